#!/usr/bin/env python3
"""Files for the text import tests, as spreadsheets write them, and the check of the classes
the program saved after importing them.

    import_fixtures.py generate OUTDIR FODS_FOLDER
        Writes the delimited files with Python's csv module (minimal and full quoting, CR LF
        and LF, doubled quotes, UTF-8 files with and without the byte-order mark, UTF-16
        files with and without the mark in both byte orders, code page 1252 files that are
        no UTF-8, no final line break, tab files with bytes above 0x7F, stray control bytes
        in fields, a stray zero byte, which no text holds, rows whose student cannot be
        told, several rows for one student, blank lines and rows with neither ID nor name,
        blank lines among rows in student order in files of each line end;
        no cell holds a line break, which ends a quoted field in the import) and has
        LibreOffice
        convert the flat spreadsheets of FODS_FOLDER to a CSV and a tab file in code page
        1252. OUTDIR/cases.txt names each file with its format (0 tab, 1 comma) and the
        options chosen for it.
    import_fixtures.py check FIXTURE_DIR OUTDIR
        For each case of FIXTURE_DIR/cases.txt the test saved the class before (NAME.base.tbk) and after (NAME.tbk)
        the import; reads both with tests/tools/classfile.py and compares what was imported
        with this script's own reading of the file (or, for the LibreOffice files, of the
        spreadsheet's cells), and everything else with the class before. A file the import
        refuses leaves the whole class as it was.

The classes the test starts from: students "1001" "Adams, Ann", "1002" "Baker, Ben", "1003"
"Chen, Cy", "1004" "Müller, Jürgen" (in code page 1252), and "1005" and "1006" both
"Evans, Eve"; assignment "Quiz 1" (10 points) in slot 0 of term 1, whose dates run from
2026-08-31 for 100 days; a new class's categories (Tests, Homework, Ungraded) and attendance
codes (Ab, Ex, T).
"""
import csv
import datetime
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402

TAB, COMMA = 0, 1
EMPTY_SCORE = 65535
CUT = {"id": 15, "name": 31, "comment": 255, "assignment": 47, "category": 21, "code": 5}
FIRST_DAY = datetime.date(2026, 8, 31)
NS = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}


def day(n):
    d = FIRST_DAY + datetime.timedelta(days=n)
    return "%d/%d/%d" % (d.month, d.day, d.year)


def write_csv(path, rows, encoding="cp1252", quoting=csv.QUOTE_MINIMAL, line_end="\r\n",
              delimiter=",", final_line_end=True, mark=False):
    out = io.StringIO()
    csv.writer(out, quoting=quoting, lineterminator=line_end, delimiter=delimiter).writerows(rows)
    text = out.getvalue()
    if not final_line_end:
        text = text[: -len(line_end)]
    if mark:
        text = "\ufeff" + text
    with open(path, "w", encoding=encoding, newline="") as f:
        f.write(text)


def write_tab(path, rows):
    with open(path, "wb") as f:
        f.write(b"".join("\t".join(row).encode("cp1252") + b"\r\n" for row in rows))


# name: (format, options, rows, options of write_csv or None for write_tab); the rows are also
# the expected cells.
def python_cases():
    roster = [
        ["1002", "Ben Baker", "Moved up a group"],
        ["2001", 'O\'Hara, "Red" Kim', "Line one, line two; \"three\""],
        ["2002", "Núñez, José", "Uses, commas; and \"quotes\""],
        ["1003", "Chen, Cy", ""],
    ]
    scores_header = [
        ["", day(3), day(4), "no date", day(6), day(7), day(8), day(9), day(10), day(11)],
        ["", "Essay", "Lab", "Quiz 2", "Project", "Poster", "Debate", "Reading", "Journal",
         "Final draft"],
        ["", "Homework", "Labs", "Quizzes", "Projects", "Posters", "Debates", "Readings",
         "Journals", "Drafts"],
        ["", "20", "10", "1001", "40", "5", "8", "10", "10", "12"],
    ]
    scores_rows = [
        ["Adams, Ann", "18.5", "90%", "", "-2", "4/5", "Exc", "7", "junk", "11", "3", "4"],
        ["Dunn, Di", "20", "", "7", "38", "5", "8", "B", "10", "12.5"],
    ]
    return {
        "minimal.csv": (COMMA, "ids names comments", roster,
                        dict(quoting=csv.QUOTE_MINIMAL)),
        "all_lf.csv": (COMMA, "names comments", [r[1:] for r in roster],
                       dict(quoting=csv.QUOTE_ALL, line_end="\n", final_line_end=False)),
        "bom.csv": (COMMA, "ids names comments",
                    [["3001", "Zhang 张, Wei", "Café crème, à la carte"],
                     ["1001", "ann adams", "Ünïcødé ok"]],
                    dict(encoding="utf-8-sig")),
        "assignments.csv": (COMMA, "names dates anames categories points scores",
                            scores_header + scores_rows, {}),
        "emails.csv": (COMMA, "names email",
                       [["Adams, Ann", "mom@example.org; dad@example.org", "tutor@example.org"],
                        ["Baker, Ben", "", "coach@example.org"],
                        ["Chen, Cy", "not an address", ""]], {}),
        "attendance.txt": (TAB, "names attendance",
                           [["Adams, Ann", day(2), "T", day(5), "Sick", day(150), "Ab",
                             day(7), "Ab"],
                            ["Chen, Cy", day(4), "Ex", "not a date", "Ab", day(9), "Trip"]],
                           None),
        "tab_high.txt": (TAB, "ids names comments",
                         [["4001", "Ødegård, Åsa", "Très bien – «merci»"],
                          ["1002", "Baker, Ben", "Tab\u00a0file"]], None),
        "many.txt": (TAB, "names", [["Student%03d, Pat" % i] for i in range(260)], None),
        # the rows of a roster as they come, with no mark: the real Müller gets his comment
        "utf8_plain.csv": (COMMA, "names comments",
                           [["Müller, Jürgen", "Sehr gut · weiter so"],
                            ["Zoë Renée", "Café, «très» bien"]], dict(encoding="utf-8")),
        # the first letter above 0x7F lies past the first 1,023 bytes
        "utf8_late.txt": (TAB, "names comments",
                          [["Adams, Ann", "x" * 1100], ["Müller, Jürgen", "spät · ok"]],
                          dict(encoding="utf-8", delimiter="\t")),
        # a pair that would be UTF-8 early, a byte that cannot be far behind it
        "cp1252_late.txt": (TAB, "names comments",
                            [["NiÃ±o, Ana", "x" * 1100], ["Renée, Zoë", "à bientôt"]],
                            dict(delimiter="\t")),
        # "Unicode text" of a spreadsheet; the letters of every file that are in code page 1252
        # are Latin-1 ones, which the host tree's conversion keeps too
        "utf16le.txt": (TAB, "ids names comments",
                        [["1004", "Müller, Jürgen", "Grüße ¡ 张"],
                         ["5001", "Öz, Ayşe", "\"quoted\""]],
                        dict(encoding="utf-16-le", delimiter="\t", mark=True)),
        "utf16be.csv": (COMMA, "ids names comments",
                        [["1002", "Baker, Ben", "£5, «paid»"], ["5002", "Ibáñez, Íñigo", "ñ"]],
                        dict(encoding="utf-16-be", mark=True)),
        "controls.txt": (TAB, "ids names comments",
                         [["1001", "Adams,\x01Ann", "good\x1fwork\x7f"],
                          ["6001", "Sub\x1al, Ned", "x\x0by\x08z"]], None),
        # a zero byte is no text: the file is refused and the class left as it was
        "stray_zero.txt": (TAB, "ids names comments",
                           [["1001", "Adams, Ann", "new"], ["6002", "Nul\x00l, Ned", "x"]],
                           None),
        "controls.csv": (COMMA, "names comments",
                         [["Chen,\x02Cy", "a\x1bb"], ["Baker, Ben", "one, \x03two"]], {}),
        # rows whose student cannot be told, and one the ID tells
        "same_names.csv": (COMMA, "ids names anames points scores",
                           [["", "", "Quiz 2"], ["", "", "10"],
                            ["", "Evans, Eve", "9"], ["1005", "Evans, Eve", "3"],
                            ["", "Eve Evans", "4"], ["1001", "Adams, Ann", "8"],
                            ["", "ann adams", "7"], ["2001", "", "5"], ["", "Fox, Flo", "6"],
                            ["", "Flo Fox", "2"], ["2002", "Fox, Flo", "1"],
                            ["1006", "", "10"]], {}),
        # attendance as exported a row a mark, for students of the class and one new; a mark
        # over an earlier row's mark of that day is left out
        "attendance_rows.csv": (COMMA, "ids names attendance",
                                [["1001", "Adams, Ann", day(1), "Ab"],
                                 ["1002", "Baker, Ben", day(1), "T"],
                                 ["1001", "Adams, Ann", day(2), "T"],
                                 ["7001", "Gray, Gus", day(3), "Sick"],
                                 ["7001", "Gray, Gus", day(4), "Sick"],
                                 ["1001", "Adams, Ann", day(2), "T", day(5), "Ex"],
                                 ["1002", "Baker, Ben", day(1), "Ab", day(6), "Trip"],
                                 ["7001", "Gray, Gus", day(3), "Ab"]], {}),
        # score rows for other assignments, the same score again, and an overwriting one
        "score_rows.csv": (COMMA, "names anames points scores",
                           [["", "Quiz 2", "Lab"], ["", "10", "20"],
                            ["Adams, Ann", "9", ""], ["Baker, Ben", "", "15"],
                            ["Adams, Ann", "9.0", "18"], ["Baker, Ben", "8", "12"],
                            ["Hill, Hal", "7", ""], ["Hill, Hal", "", "11"],
                            ["Hill, Hal", "6", ""]], {}),
        # blank lines before, among and after the rows, and rows with neither ID nor name
        "blank_lines.csv": (COMMA, "ids names comments",
                            [[], ["1001", "Adams, Ann", "first"], [], [],
                             ["", "", "for nobody"], ["8001", "Ivy, Ida", "new"], [],
                             ["", " ", ""], ["1003", "Chen, Cy", "last"], [], []], {}),
        "blank_lines_lf.txt": (TAB, "names comments",
                               [["Adams, Ann", "a"], [], [], ["Kim, Kai", "b"], []],
                               dict(delimiter="\t", line_end="\n")),
        # rows in student order, neither IDs nor names: a blank line is the row of the student
        # in its place, in files of CR LF, LF and CR line ends
        "order_comments.csv": (COMMA, "comments",
                               [["Works hard."], [], ["Must revise."], ["Excellent, really"]], {}),
        "order_attendance_lf.txt": (TAB, "attendance",
                                    [[day(1), "Ab"], [], [day(2), "T", day(3), "Sick"]],
                                    dict(delimiter="\t", line_end="\n")),
        "order_email_cr.csv": (COMMA, "email",
                               [["a@example.org", ""], [], ["c@example.org", "cc@example.org"]],
                               dict(line_end="\r")),
        # UTF-16 without its mark, in both byte orders, with letters past one byte (none of
        # code page 1252 beyond Latin-1, as above)
        "utf16le_nomark.txt": (TAB, "ids names comments",
                               [["1004", "Müller, Jürgen", "Grüße aus Łódź 张"],
                                ["5003", "Öz, Ayşe", "\"quoted\""]],
                               dict(encoding="utf-16-le", delimiter="\t")),
        "utf16be_nomark.csv": (COMMA, "ids names comments",
                               [["1002", "Baker, Ben", "£5, «paid»"],
                                ["5004", "Ibáñez, Íñigo", "ñ"]],
                               dict(encoding="utf-16-be", line_end="\n")),
    }


LIBREOFFICE_CASES = {
    # file: (spreadsheet, filter options, format, options)
    "lo_roster.csv": ("roster.fods", "44,34,1252", COMMA, "ids names comments"),
    "lo_scores.txt": ("scores.fods", "9,34,1252", TAB, "ids names anames points scores"),
}


def read_fods(path):
    """The cells of the first table, row by row (each cell one paragraph)."""
    rows = []
    table = ET.parse(path).getroot().find(".//table:table", NS)
    for row in table.findall("table:table-row", NS):
        cells = []
        for cell in row.findall("table:table-cell", NS):
            text = "\n".join("".join(p.itertext()) for p in cell.findall("text:p", NS))
            repeat = int(cell.get("{%s}number-columns-repeated" % NS["table"], "1"))
            cells.extend([text] * repeat)
        rows.append(cells)
    return rows


def convert_with_libreoffice(fods, filter_options, out_path):
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if soffice is None:
        sys.exit("import_fixtures: LibreOffice (soffice) is not installed")
    with tempfile.TemporaryDirectory() as work:
        profile = "file://" + os.path.join(work, "profile")
        subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless",
                        "--convert-to", "csv:Text - txt - csv (StarCalc):" + filter_options,
                        "--outdir", work, fods], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
        produced = os.path.join(work, os.path.splitext(os.path.basename(fods))[0] + ".csv")
        shutil.copyfile(produced, out_path)


def generate(outdir, fods_folder):
    os.makedirs(outdir, exist_ok=True)
    lines = []
    for name, (fmt, options, rows, csv_options) in python_cases().items():
        path = os.path.join(outdir, name)
        if csv_options is None:
            write_tab(path, rows)
        else:
            write_csv(path, rows, **csv_options)
        lines.append("%s\t%d\t%s" % (name, fmt, options))
    for name, (fods, filter_options, fmt, options) in LIBREOFFICE_CASES.items():
        convert_with_libreoffice(os.path.join(fods_folder, fods), filter_options,
                                 os.path.join(outdir, name))
        lines.append("%s\t%d\t%s" % (name, fmt, options))
    with open(os.path.join(outdir, "cases.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


# ---- The check --------------------------------------------------------------------------

def field(text, cut, utf8):
    """A cell as the class keeps it: white space and control characters made blanks, trimmed,
    in code page 1252 ("?" where it lacks a character), cut to the field's length."""
    text = re.sub(r"[\x00-\x1f\x7f]", " ", text).strip(" ")
    data = text.encode("cp1252", errors="replace") if utf8 else text.encode("cp1252")
    return data[:255][:cut]


def last_first(name):
    """A name in last-name-first form, lower-cased for comparison."""
    name = name.strip()
    if b"," in name or not name:
        form = name
    else:
        words = name.split()
        form = words[-1] + b", " + b" ".join(words[:-1])
    return form.lower()


def tenths(text):
    m = re.fullmatch(r"(\d*)(?:[.,](\d?))?", text)
    if not m or (not m.group(1) and not m.group(2)):
        return None
    return int(m.group(1) or 0) * 10 + int(m.group(2) or 0)


def parse_score(text, points):
    """The score of a cell: points, a percent, points off, a ratio or the special "Exc"."""
    if text == "":
        return EMPTY_SCORE
    if text == "Exc":
        return 65536 - 20
    value = tenths(text)
    if value is not None and value <= 10000:
        return value
    if text.endswith("%") and tenths(text[:-1]) is not None:
        return points * tenths(text[:-1]) // 100
    if text.startswith("-") and tenths(text[1:]) is not None:
        return max(points * 10 - tenths(text[1:]), 0)
    m = re.fullmatch(r"(\d+)/(\d+)", text)
    if m and int(m.group(2)):
        return (2 * points * int(m.group(1)) * 10 // int(m.group(2)) + 1) // 2
    return None   # a letter grade or nothing the parsers take: checked apart


def date1904(text):
    m = re.fullmatch(r"(\d+)/(\d+)/(\d{4})", text)
    if not m:
        return 0
    d = datetime.date(int(m.group(3)), int(m.group(1)), int(m.group(2)))
    return (d - datetime.date(1904, 1, 1)).days * 86400 + 12 * 3600


class Expectation:
    """The class after the import, built from the class before and the file's cells."""

    def __init__(self, base, options, rows, utf8):
        self.o = set(options.split())
        self.utf8 = utf8
        self.students = [[s["id"].split(b"\0")[0], s["name"].split(b"\0")[0]]
                         for s in base["students"] if s["name"][:1] != b"\0"]
        self.first_new = len(self.students)
        self.taken = set()
        self.comments = {}
        self.emails = {}
        self.attendance = {}
        self.scores = {}
        self.base = base
        self.codes = [c["text"].split(b"\0")[0] for c in base["attendanceCodes"]]
        self.categories = [c["name"].split(b"\0")[0] for c in base["categories"][:12]]
        self.new_categories = {}
        self.assignments = {}
        self.dates = {}
        self.apply(rows)

    def apply(self, rows):
        header_kinds = [k for k in ("dates", "anames", "categories", "points") if k in self.o]
        student_columns = sum(k in self.o for k in ("ids", "names", "comments"))
        for kind, row in zip(header_kinds, rows):
            for i, text in enumerate(row[student_columns:]):
                slot = 1 + i
                if text.strip() == "" or slot >= 150:
                    break
                self.header(kind, slot, text)
        if "ids" in self.o or "names" in self.o:
            for row in rows[len(header_kinds):]:
                if row:   # an empty list is a blank line, passed over
                    self.student_row(list(row))
            return
        # rows go to the students in order from the first, a blank line too; comments or
        # addresses alone only to the students the class has
        last = 249 if header_kinds or "attendance" in self.o else len(self.students) - 1
        for slot, row in enumerate(rows[len(header_kinds):]):
            if slot > last:
                break
            cells = list(row)
            codes = list(self.codes)
            staged = self.stage(lambda: cells.pop(0) if cells else "", codes)
            self.codes = codes
            self.store(slot, staged, False)

    def header(self, kind, slot, text):
        a = self.assignments.setdefault(slot, {})
        if kind == "dates":
            if date1904(text.strip()):
                self.dates[slot] = date1904(text.strip())
        elif kind == "anames":
            a["name"] = field(text, CUT["assignment"], self.utf8)
        elif kind == "categories":
            name = field(text, CUT["category"], self.utf8)
            if name in self.categories[:12]:
                a["category"] = self.categories.index(name)
            else:
                free = [i for i in range(10) if self.categories[i] == b""]
                a["category"] = free[0] if free else 0
                if free:
                    self.categories[free[0]] = name
                    self.new_categories[free[0]] = name
        elif kind == "points":
            n = text.strip()
            a["points"] = int(n) if n.isdigit() and int(n) <= 1000 else 0

    def student_row(self, row):
        take = lambda: row.pop(0) if row else ""  # noqa: E731
        sid = field(take(), CUT["id"], self.utf8) if "ids" in self.o else b""
        name = field(take(), CUT["name"], self.utf8) if "names" in self.o else b""
        codes = list(self.codes)
        staged = self.stage(take, codes)
        if not sid and not name:
            return   # left out
        fits = [i for i, (i_id, i_name) in enumerate(self.students)
                if (not sid or i_id.lower() == sid.lower())
                and (not name or last_first(i_name) == last_first(name))]
        # A row is never given to a student by guess: one that fits several students of the
        # class is left out. A later row for a student is taken when it overwrites nothing
        # an earlier row stored; when it would, it is left out, or, for a student the file
        # added, added as a new student when it has a name. A row that fits nobody is a new
        # student when it has a name to give one, and room for one.
        of_class = [i for i in fits if i < self.first_new]
        one = len(fits) == 1 and (fits[0] not in self.taken
                                  or not self.overwrites(fits[0], sid, name, staged))
        later = False
        if of_class:
            if not one:
                return
            slot = fits[0]
        elif one:
            slot = fits[0]
        elif not name or len(self.students) >= 250:
            return
        else:
            self.students.append([b"", b""])
            slot = len(self.students) - 1
        later = slot in self.taken
        self.taken.add(slot)
        self.codes = codes
        if sid:
            self.students[slot][0] = sid
        if name:
            self.students[slot][1] = name
        self.store(slot, staged, later)

    def stage(self, take, codes):
        """The rest of a student row; the codes it adds go into codes."""
        staged = {}
        if "comments" in self.o:
            staged["comment"] = field(take(), CUT["comment"], self.utf8)
        if "scores" in self.o:
            staged["scores"] = [take() for _ in range(1, 150)]
        if "email" in self.o:
            staged["emails"] = [re.sub(r"[,;]", " ", take()).strip() for _ in range(2)]
        if "attendance" in self.o:
            pairs = staged["attendance"] = {}
            while True:
                date_text, code_text = take().strip(), None
                if not date_text:
                    break
                code_text = field(take(), CUT["code"], self.utf8)
                if not code_text:
                    break
                if code_text not in codes[:7]:
                    free = [i for i in range(7) if codes[i] == b""]
                    if free:
                        codes[free[0]] = code_text
                code = codes.index(code_text) if code_text in codes else 0
                date = date1904(date_text)
                start, end = self.base["termDates"][0], self.base["termDates"][1]
                if date and start <= date <= end:
                    pairs[(date - start) // 86400] = code
        return staged

    def score_value(self, cell, slot):
        """A score cell's value for telling rows apart: EMPTY for a blank or refused one."""
        cell = cell.strip()
        points = self.assignments.get(slot, {}).get("points", 0)
        value = parse_score(cell, points)
        if value is None:
            return cell if cell == "B" else EMPTY_SCORE
        return value

    def overwrites(self, slot, sid, name, staged):
        """Whether a later row would overwrite what the earlier rows stored for slot."""
        def differs(stored, new):
            return bool(stored) and bool(new) and stored != new
        if differs(self.students[slot][0], sid) or differs(self.students[slot][1], name):
            return True
        if "comment" in staged and differs(self.comments[slot], staged["comment"]):
            return True
        if "scores" in staged:
            for a, (old, new) in enumerate(zip(self.scores[slot], staged["scores"]), start=1):
                old, new = self.score_value(old, a), self.score_value(new, a)
                if EMPTY_SCORE not in (old, new) and old != new:
                    return True
        if "emails" in staged and any(differs(old, new) for old, new in
                                      zip(self.emails[slot], staged["emails"])):
            return True
        marks = self.attendance.get(slot, {})
        return any(day in marks and marks[day] != code
                   for day, code in staged.get("attendance", {}).items())

    def store(self, slot, staged, later):
        """The first row for a student stores every chosen field, a later one what it holds."""
        if "comment" in staged and (not later or staged["comment"]):
            self.comments[slot] = staged["comment"]
        if "scores" in staged:
            if not later:
                self.scores[slot] = staged["scores"]
            else:
                self.scores[slot] = [
                    new if self.score_value(new, a) != EMPTY_SCORE else old
                    for a, (old, new) in enumerate(zip(self.scores[slot], staged["scores"]),
                                                   start=1)]
        if "emails" in staged:
            old = self.emails.get(slot, ["", ""])
            self.emails[slot] = [new if new or not later else was
                                 for was, new in zip(old, staged["emails"])]
        if "attendance" in staged:
            self.attendance.setdefault(slot, {}).update(staged["attendance"])


def text(data):
    return data.split(b"\0")[0]


def check_case(outdir, name, fmt, options, rows, utf8, refused):
    problems = []
    with open(os.path.join(outdir, name + ".base.tbk"), "rb") as f:
        base = classfile.decode(f.read())[2]
    with open(os.path.join(outdir, name + ".tbk"), "rb") as f:
        saved = classfile.decode(f.read())[2]

    def expect(what, got, wanted):
        if got != wanted:
            problems.append("%s: %s: got %r, expected %r" % (name, what, got, wanted))

    if refused:
        for key in base:
            expect("refused file, " + key, saved[key], base[key])
        return problems
    e = Expectation(base, options, rows, utf8)

    got_students = [[text(s["id"]), text(s["name"])] for s in saved["students"]]
    expect("students", got_students, e.students)
    if len(saved["students"]) < len(e.students):
        return problems   # the slots of the rest are not in the file
    for slot, comment in e.comments.items():
        expect("comment of %d" % slot, text(saved["studentComments"][slot][0]), comment)
    for slot, (to, bcc) in e.emails.items():
        mail = saved["studentEmails"][slot]
        expect("recipients of %d" % slot, text(mail["recipients"]), to.encode())
        expect("blind copies of %d" % slot, text(mail["blindCopies"]), bcc.encode())
    for slot, a in e.assignments.items():
        got = saved["assignments"][0][slot]
        if "name" in a:
            expect("assignment name %d" % slot, text(got["name"]), a["name"])
        if "category" in a:
            expect("category of %d" % slot, got["category"], a["category"])
        if "points" in a:
            expect("points of %d" % slot, got["pointsPossible"], a["points"])
    for slot, date in e.dates.items():
        expect("date of %d" % slot, saved["assignmentDates"][0][slot], date)
    for i, new in e.new_categories.items():
        c = saved["categories"][i]
        expect("new category %d" % i, (text(c["name"]), c["weight"], c["dropCount"]), (new, 1, 0))
    for slot, cells in e.scores.items():
        for a, cell in enumerate(cells, start=1):
            points = saved["assignments"][0][a]["pointsPossible"]
            wanted = parse_score(cell.strip(), points)
            got = saved["scores"][slot][0][a]
            if wanted is None:
                wanted = got if cell.strip() == "B" and got != EMPTY_SCORE else EMPTY_SCORE
            expect("score of %d in %d (%r)" % (slot, a, cell), got, wanted)
    for slot in range(len(e.students)):
        wanted = [255] * 360
        for d, code in e.attendance.get(slot, {}).items():
            wanted[d] = code
        if "attendance" in e.o:
            expect("attendance of %d" % slot, list(saved["attendance"][slot]), wanted)
    expect("attendance codes", [text(c["text"]) for c in saved["attendanceCodes"]], e.codes)
    for i, c in enumerate(saved["attendanceCodes"]):
        if text(c["text"]) != text(base["attendanceCodes"][i]["text"]):
            expect("new code %d" % i, (c["kind"], c["amount"]), (1, 10))
    touched = {"students", "assignments", "scores", "attendance", "studentComments",
               "footnoteMarks", "studentEmails", "categories", "attendanceCodes",
               "assignmentDates", "lastSlot"}
    for key in base:
        if key not in touched:
            expect("untouched " + key, saved[key], base[key])
    return problems


def check(fixtures, outdir):
    problems = []
    cases = python_cases()
    fods_rows = {}
    with open(os.path.join(fixtures, "cases.txt")) as f:
        entries = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    for name, fmt, options in entries:
        refused = False
        if name in cases:
            rows, utf8 = cases[name][2], cases[name][3] and "utf" in cases[name][3].get(
                "encoding", "")
            # a zero byte anywhere but in UTF-16 text makes the file no text
            refused = not (cases[name][3] and "utf-16" in cases[name][3].get("encoding", "")) \
                and any("\x00" in cell for row in rows for cell in row)
        else:
            fods = LIBREOFFICE_CASES[name][0]
            folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures",
                                  "import")
            rows = fods_rows.setdefault(fods, read_fods(os.path.join(folder, fods)))
            utf8 = False
        problems += check_case(outdir, name, int(fmt), options, rows, bool(utf8), refused)
    for p in problems:
        print(p)
    print("import_fixtures: %d cases, %d differences" % (len(entries), len(problems)))
    return 1 if problems or not entries else 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "generate":
        generate(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)
