#!/usr/bin/env python3
"""Opens the text exports of hostile texts in LibreOffice and reads every cell back.

Usage: spreadsheet_text_check.py OUTPUT_DIR

OUTPUT_DIR holds spreadsheet_manifest.jsonl (written by exchange_tests'
HostileTextsForTheSpreadsheetCheck): one export a line, with its file, its format (0 tab,
1 quote comma, 2 comma-separated) and the rows of texts the class holds.

Each file is read three times:
- by LibreOffice, headless, as a teacher opening it gets it (comma or tab separated, the
  double quote as text qualifier, formulas evaluated), converted to xlsx and read here from
  the workbook's XML: a text must be a text cell, no formula, holding the text (behind the
  one tab of the comma formats' safe form for a text that would run as a formula, blanks
  before the formula or not); a plain number ("-5", "-5.5", " -5", a score) must be a number
  cell of that value; the rows must stay where they are (no quote may take the fields or
  rows after it);
- by LibreOffice again with its option to remove the blanks around fields on: the same,
  a bare field's text compared without its blanks;
- by Python's csv: the same rows and fields, the texts exactly as the format writes them.
The tab-delimited format is the TeacherWeb service's and keeps a formula-shaped text as it
stands: there only its quoting is checked in LibreOffice, and every field by csv.
Exit status 1 with every difference printed.
"""
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
NUMBER = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)%?")
FILTERS = {0: "9,34,ANSI,1", 1: "44,34,ANSI,1", 2: "44,34,ANSI,1"}
# The same with "Remove spaces" (token 11) and formulas evaluated (token 13).
TRIMMING = ",,,false,false,,,true,,true"


def runs_as_formula(text):
    """What the comma formats write behind a tab: the writer's own rule, blanks before the
    formula passed over."""
    bare = text.lstrip(" ")
    return bare[:1] in ("=", "+", "-", "@", "\t", "\r", "\n") and not NUMBER.fullmatch(bare)


def plain_number(text):
    return NUMBER.fullmatch(text.lstrip(" ")) is not None


def tab_field(text):
    """Tab-delimited text has no tab or line break inside a field: they became blanks."""
    return text.replace("\t", " ").replace("\r", " ").replace("\n", " ")


def written(text, fmt):
    """The field's text as the format writes it, quotes undone."""
    if fmt == 0:
        return tab_field(text)
    return "\t" + text if runs_as_formula(text) else text


def convert(paths, fmt, work, books, trimming):
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if soffice is None:
        sys.exit("spreadsheet_text_check: LibreOffice (soffice) is not installed")
    profile = "file://" + os.path.join(work, "profile")
    options = FILTERS[fmt] + (TRIMMING if trimming else "")
    subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless",
                    "--infilter=Text - txt - csv (StarCalc):" + options,
                    "--convert-to", "xlsx", "--outdir", books] + paths,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=600)


def column_index(reference):
    letters = re.match(r"[A-Z]+", reference).group(0)
    index = 0
    for letter in letters:
        index = index * 26 + ord(letter) - ord("A") + 1
    return index - 1


def read_workbook(path):
    """Cells of the first sheet: {(row, column): (kind, value, formula)}, from 0."""
    with zipfile.ZipFile(path) as book:
        shared = []
        if "xl/sharedStrings.xml" in book.namelist():
            for item in ET.fromstring(book.read("xl/sharedStrings.xml")).iter(MAIN + "si"):
                shared.append("".join(t.text or "" for t in item.iter(MAIN + "t")))
        sheet = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
    cells = {}
    for cell in sheet.iter(MAIN + "c"):
        reference = cell.get("r")
        row = int(re.search(r"\d+", reference).group(0)) - 1
        value = cell.find(MAIN + "v")
        formula = cell.find(MAIN + "f")
        text = value.text if value is not None else None
        kind = cell.get("t", "n")
        if kind == "s":
            text = shared[int(text)]
        elif kind == "inlineStr":
            text = "".join(t.text or "" for t in cell.iter(MAIN + "t"))
        if text is None and formula is None:
            continue
        cells[(row, column_index(reference))] = (kind, text,
                                                 formula.text if formula is not None else None)
    return cells


def check_cells(cells, rows, fmt, trimmed):
    problems = []
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            if fmt == 0 and runs_as_formula(text):
                continue
            kind, value, formula = cells.get((r, c), ("", "", None))
            where = "row %d, column %d (%r)" % (r + 1, c + 1, text)
            if formula is not None:
                problems.append("%s: a formula %r" % (where, formula))
            elif text == "":
                if value != "":
                    problems.append("%s: %r in an empty field" % (where, value))
            elif plain_number(text):
                bare = text.strip(" ")
                number = float(bare.rstrip("%")) / (100 if bare.endswith("%") else 1)
                if kind != "n" or abs(float(value) - number) > 1e-9:
                    problems.append("%s: %s %r, not the number" % (where, kind, value))
            else:
                # a line break inside a cell is a line feed to the spreadsheet
                want = written(text, fmt).replace("\r\n", "\n").replace("\r", "\n")
                # a quoted field keeps its blanks when they are removed, a bare one not
                wanted = (want, want.strip(" ")) if trimmed else (want,)
                if kind not in ("s", "str", "inlineStr") or value not in wanted:
                    problems.append("%s: %s %r, expected the text %r" % (where, kind, value,
                                                                         want))
    extra = sorted(key for key in cells if key[0] >= len(rows) or key[1] >= len(rows[key[0]]))
    if extra:
        problems.append("cells where no field was written: %r" % extra[:5])
    return problems


def check_csv(path, rows, fmt):
    with open(path, "rb") as f:
        data = f.read().decode("cp1252")
    dialect = dict(delimiter="\t" if fmt == 0 else ",", quotechar='"')
    actual = list(csv.reader(io.StringIO(data, newline=""), **dialect))
    expected = [[written(text, fmt) for text in row] for row in rows]
    problems = []
    for r in range(max(len(actual), len(expected))):
        a = actual[r] if r < len(actual) else None
        e = expected[r] if r < len(expected) else None
        if a != e:
            problems.append("csv row %d: %r, expected %r" % (r + 1, a, e))
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    directory = argv[1]
    with open(os.path.join(directory, "spreadsheet_manifest.jsonl"), encoding="ascii") as f:
        cases = [json.loads(line) for line in f if line.strip()]
    if not cases:
        print("FAILED: the manifest lists no export")
        return 1
    problems = []
    with tempfile.TemporaryDirectory() as work:
        for trimmed in (False, True):
            books = os.path.join(work, "trimmed" if trimmed else "plain")
            for fmt in sorted({case["format"] for case in cases}):
                convert([os.path.join(directory, case["file"]) for case in cases
                         if case["format"] == fmt], fmt, work, books, trimmed)
            for case in cases:
                book = os.path.join(books, os.path.splitext(case["file"])[0] + ".xlsx")
                found = check_cells(read_workbook(book), case["rows"], case["format"], trimmed)
                problems += ["%s%s: %s" % (case["file"], " (blanks removed)" if trimmed else "",
                                           p) for p in found]
        for case in cases:
            path = os.path.join(directory, case["file"])
            found = check_csv(path, case["rows"], case["format"])
            problems += ["%s: %s" % (case["file"], p) for p in found]
    for problem in problems:
        print(problem)
    print("%d exports: %d with differences" % (len(cases),
                                               len({p.split(":")[0] for p in problems})))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
