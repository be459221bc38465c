#!/usr/bin/env python3
"""Checks the text exports, TeacherWeb files and single HTML pages the exchange tests wrote.

Usage: text_export_check.py OUTPUT_DIR

OUTPUT_DIR holds text_manifest.txt, one export per line, tab-separated: the file, the class
file (.tbk) it was written from, the kind (text, teacherweb or html), the format (0 tab,
1 quote comma, 2 comma-separated), the switches that were on (comma-separated) and the
current term. Dates are month/day/year with "/".

Every value is worked out here from the class file alone (classfile.py, with the grades of
grade_reference.py and the value texts of html_reports_check.py):
- text files are read back with Python's csv (the double quote a qualifier where it begins
  a field) and compared row by row; the bytes must also be exactly what csv's writer makes
  of the expected rows in that dialect (tab-delimited with QUOTE_NONE, quote comma with
  every field quoted, comma-separated with QUOTE_MINIMAL), with the program's two additions:
  a text that a spreadsheet would run as a formula is quoted behind a tab in the comma
  formats, and a tab-delimited field that begins with a quote is quoted, except in the
  TeacherWeb file, which goes to the service with every text as it stands; so every field is
  quoted where the format asks and nowhere else;
- HTML pages are validated as HTML 4.01 Transitional with onsgmls and read back with
  html.parser: the heading texts and every cell of the grade table.
Exit status 1 with every difference printed.
"""
import csv
import datetime
import io
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
import html_reports_check as reports  # noqa: E402
from grade_reference import Reference  # noqa: E402

EPOCH = datetime.datetime(1904, 1, 1)
# A separator with no field after it (an empty group, or the class columns of an assignment
# row with no assignment behind them): read back as an empty field, written as nothing.
NO_FIELD = object()
DAY = 86400
NO_CODE = 0xFF


def date_text(seconds):
    day = EPOCH + datetime.timedelta(seconds=seconds)
    return "%d/%d/%d" % (day.month, day.day, day.year)


class Expected(reports.Report):
    """The rows of one export of the class's current term."""

    def __init__(self, cls, ref, term, switches, kind):
        super().__init__(cls, ref, 0, term, True, 0, "2026-10-14")
        self.on = set(switches)
        self.kind = kind

    def score_text(self, value):
        text = super().score_text(value)
        # The check mark special is the byte 0xC3 in a text file.
        return "\xc3" if text == "\u221a" else text

    def percent(self, percent):
        return "-- " if percent < 0 else super().percent(percent)

    def texts(self, field):
        return reports.text(field)

    def named_slots(self):
        return [a for a, record in enumerate(self.assignments) if self.texts(record["name"])]

    def class_columns(self):
        header = self.header
        pairs = [("school", header["school"]), ("subject", header["subject"]),
                 ("term", self.c["termNames"][self.t]), ("teacher", header["teacher"])]
        return [self.texts(value) for name, value in pairs if name in self.on]

    def assignment_rows(self):
        rows = []
        lead = self.class_columns() + [""] * len(
            self.on & {"studentIds", "studentNames", "studentIdAfterName", "comments"})
        categories = self.c["categories"][12 * self.t:12 * self.t + 12]
        makers = [
            ("assignmentDates",
             lambda a: date_text(self.c["assignmentDates"][self.t][a])),
            ("assignmentNames", lambda a: self.texts(self.assignments[a]["name"])),
            ("categories",
             lambda a: self.texts(categories[self.assignments[a]["category"]]["name"])),
            ("pointsPossible", lambda a: "%d" % self.assignments[a]["pointsPossible"]),
        ]
        for switch, make in makers:
            if switch in self.on:
                values = [make(a) for a in self.named_slots()]
                rows.append(lead + (values or ([NO_FIELD] if lead else [])))
        return rows

    def grade_pair(self, prefix, grade):
        values = []
        if prefix + "Percents" in self.on:
            values.append(self.percent(grade))
        if prefix + "Grades" in self.on:
            values.append(self.letter(grade))
        return values

    def semester(self):
        if (self.layout == 3 and self.t in (2, 3)) or (self.layout == 5 and self.t >= 3):
            return 1
        return 0

    def student_row(self, s):
        self.s = s
        record = self.c["students"][s]
        t = self.t
        row = self.class_columns()
        identity = [("studentIds", record["id"]), ("studentNames", record["name"]),
                    ("studentIdAfterName", record["id"]),
                    ("comments", self.c["studentComments"][s][t])]
        row += [self.texts(value) for name, value in identity if name in self.on]
        if "scores" in self.on:
            row += [self.score_text(self.c["scores"][s][t][a])
                    for a in self.named_slots()] or [NO_FIELD]
        if "emailAddresses" in self.on:
            emails = self.c["studentEmails"][s]
            row += [self.texts(emails["recipients"]), self.texts(emails["blindCopies"])]
        if "tardies" in self.on:
            row.append(reports.tenths(record["tardies"][t]))
        if "absences" in self.on:
            row.append(reports.tenths(record["absences"][t]))
        row += self.grade_pair("exam", self.ref.exam_percent(s, t)
                               if self.ref.exam_applies(t) else -2)
        row += self.grade_pair("term", self.ref.term_grade(s, t))
        row += self.grade_pair("semester", self.ref.semester_grade(s, self.semester()))
        row += self.grade_pair("year", self.ref.year_grade(s))
        if "datesAndCodes" in self.on:
            dates = self.c["termDates"]
            first = (dates[2 * t] - dates[0]) // DAY
            last = min((dates[2 * t + 1] - dates[0]) // DAY, 359)
            codes = []
            for d in range(first, last + 1):
                code = self.c["attendance"][s][d]
                if code != NO_CODE:
                    codes += [date_text(dates[0] + d * DAY),
                              self.texts(self.c["attendanceCodes"][code]["text"])]
            # A student without codes still gets the group's separator.
            row += codes or ([NO_FIELD] if row else [])
        return row

    def students(self):
        rows = []
        for s, record in enumerate(self.c["students"]):
            if not self.texts(record["name"]):
                break
            if self.kind != "text" and not self.texts(record["id"]):
                continue
            rows.append(self.student_row(s))
        return rows


def tab_field(value):
    """Tab-delimited text quotes no tab or line break: what would split a row became a
    blank."""
    return value.replace("\t", " ").replace("\r", " ").replace("\n", " ")


NUMBER = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)%?")


def runs_as_formula(value):
    """A text a spreadsheet would run as a formula, blanks before it or not: the comma formats
    quote it behind a tab."""
    bare = value.lstrip(" ")
    return bare[:1] in ("=", "+", "-", "@", "\t", "\r", "\n") and not NUMBER.fullmatch(bare)


def read_back(value, fmt):
    """The field as csv reads it back."""
    if value is NO_FIELD:
        return ""
    return "\t" + value if fmt != 0 and runs_as_formula(value) else value


DIALECTS = {
    0: dict(delimiter="\t", quoting=csv.QUOTE_NONE, quotechar=None, lineterminator="\r\n"),
    1: dict(delimiter=",", quoting=csv.QUOTE_ALL, lineterminator="\r\n"),
    2: dict(delimiter=",", quoting=csv.QUOTE_MINIMAL, lineterminator="\r\n"),
}


def written_row(row, dialect, quoted_tabs):
    """A row as csv's writer writes each field in this dialect; NO_FIELD as nothing. A text
    that would run as a formula goes in quotes behind a tab, and in tab-delimited text a field
    that begins with a quote is quoted when quoted_tabs."""
    def encoded(value):
        if value is NO_FIELD:
            return ""
        comma = dialect["delimiter"] == ","
        quoted_tab = not comma and quoted_tabs and value.startswith('"')
        if (comma and runs_as_formula(value)) or quoted_tab:
            return '"%s%s"' % ("\t" if comma else "", value.replace('"', '""'))
        line = io.StringIO(newline="")
        csv.writer(line, **dict(dialect, lineterminator="")).writerow([value, "x"])
        marker = io.StringIO(newline="")
        csv.writer(marker, **dict(dialect, lineterminator="")).writerow(["x"])
        return line.getvalue()[:-len(dialect["delimiter"] + marker.getvalue())]
    return dialect["delimiter"].join(encoded(v) for v in row) + "\r\n"


def check_text(path, expected_rows, fmt, kind):
    problems = []
    quoted_tabs = kind != "teacherweb"
    with open(path, "rb") as f:
        data = f.read().decode("latin-1")
    if fmt == 0:
        expected_rows = [[v if v is NO_FIELD else tab_field(v) for v in row]
                         for row in expected_rows]
    dialect = dict(DIALECTS[fmt])
    reader_dialect = {k: v for k, v in dialect.items() if k != "lineterminator"}
    # a quote reads as a qualifier only where it begins a field, in tab-delimited text too
    # (the TeacherWeb service reads every text as it stands)
    if quoted_tabs:
        reader_dialect["quoting"] = csv.QUOTE_MINIMAL
        reader_dialect["quotechar"] = '"'
    actual = list(csv.reader(io.StringIO(data, newline=""), **reader_dialect))
    read = [[read_back(v, fmt) for v in row] for row in expected_rows]
    for i in range(max(len(actual), len(read))):
        a = actual[i] if i < len(actual) else None
        e = read[i] if i < len(read) else None
        if a != e:
            problems.append("row %d: %r, expected %r" % (i, a, e))
            break
    written = "".join(written_row(row, dialect, quoted_tabs) for row in expected_rows)
    if not problems and written != data:
        problems.append("bytes differ from csv's own writing in this format:\n%r\n%r" % (
            data[:400], written[:400]))
    return problems


def check_html(path, expected, program):
    problems = []
    messages = reports.validate(program, path)
    if messages:
        problems.append("not valid HTML 4.01 Transitional:\n" + messages)
    with open(path, "rb") as f:
        reader = reports.ReportReader()
        reader.feed(f.read().decode("latin-1"))
        reader.close()
    header = expected.header
    subject = expected.texts(header["subject"])
    if reader.title.strip() != subject:
        problems.append("title %r" % reader.title)
    if reader.h2.strip() != expected.texts(header["school"]):
        problems.append("heading %r" % reader.h2)
    shown = subject
    if expected.layout != 0:
        shown += " (%s)" % expected.texts(expected.c["termNames"][expected.t])
    heading = [[shown], [expected.texts(header["teacher"])]]
    if reader.rows[1:3] != heading:
        problems.append("class rows %r, expected %r" % (reader.rows[1:3], heading))
    rows = [row for row in reader.rows if row and row != [""]][2:]
    table = [[cell.strip() for cell in row] for row in rows[1:]]
    want = [[cell.strip() for cell in row] for row in expected.students()]
    if table != want:
        problems.append("grade rows %r, expected %r" % (table, want))
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    directory = argv[1]
    program, missing = reports.validator()
    if program is None:
        print("FAILED: " + missing)
        return 1
    with open(os.path.join(directory, "text_manifest.txt"), encoding="ascii") as f:
        lines = [line.rstrip("\n") for line in f if line.strip()]
    if not lines:
        print("FAILED: the manifest lists no export")
        return 1
    classes, problems = {}, []
    for line in lines:
        name, class_file, kind, fmt, switches, term = line.split("\t")
        if class_file not in classes:
            with open(os.path.join(directory, class_file), "rb") as f:
                cls = classfile.decode(f.read())[-1]
            classes[class_file] = (cls, Reference(reports.reference_class(cls)))
        cls, ref = classes[class_file]
        expected = Expected(cls, ref, int(term), switches.split(",") if switches else [], kind)
        path = os.path.join(directory, name)
        if kind == "html":
            found = check_html(path, expected, program)
        else:
            found = check_text(path, expected.assignment_rows() + expected.students(), int(fmt),
                               kind)
        problems += ["%s: %s" % (name, p) for p in found]
    for problem in problems:
        print(problem)
    print("%d exports: %d with differences" % (len(lines),
                                               len({p.split(":")[0] for p in problems})))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
