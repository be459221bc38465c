#!/usr/bin/env python3
"""Checks the HTML student reports that the exchange tests wrote: validity and figures.

Usage: html_reports_check.py OUTPUT_DIR

OUTPUT_DIR holds manifest.txt, one document per line, tab-separated: the HTML file, the class
file (.tbk) it was written from, the report (7 progress report, 8 progress summary, 9
attendance report, 11 missing assignments), the student slot, whether the name line is
shown (1 or 0), the long-date order, the current term and today's date (YYYY-MM-DD).

1. Every document is validated as HTML 4.01 Transitional by onsgmls (Debian's opensp) with
   the W3C DTDs of w3c-sgml-lib. A missing validator fails the check, and so does a
   validator that lets a known-bad document through.
2. Every document is read back with html.parser, and its table rows are compared cell by
   cell with rows computed here from the class tables alone: the class file is read by
   classfile.py, the grades come from grade_reference.py, everything else (listed and
   missing assignments, category sums, attendance dates, value texts) is worked out below
   from the rules of the reports.
Exit status 1 with every difference printed.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
from html.parser import HTMLParser

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
from grade_reference import EXAM_NONE, PENDING, ZERO_POINTS, Reference, per_mille  # noqa: E402

CATALOG = "/usr/share/xml/w3c-sgml-lib/schema/dtd/sgml.soc"
BLANK = 0xFFFF
NOT_GRADED = 0xFFFF
FINAL_EXAMS = 10
EXTRA_CREDIT = 11
NO_FOOTNOTE = 0xFF
NO_MARK = 0xFF

HIDE_PERCENTS = 0x02
ROUND_PERCENTS = 0x08
SHOW_LETTERS = 0x10
SHOW_ID = 0x40

YEAR_GRADE = 0x0001
SEMESTER_GRADES = 0x0002
CATEGORY_SUMMARY = 0x0020
ATTENDANCE_TOTALS = 0x0040
GRADES_SUMMARY = 0x0080
STUDENT_COMMENTS = 0x1000

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
MONTH_NAMES = ["January", "February", "March", "April", "May", "June", "July", "August",
               "September", "October", "November", "December"]
EPOCH = datetime.datetime(1904, 1, 1)

KNOWN_BAD = (b'<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN" '
             b'"http://www.w3.org/TR/html4/loose.dtd">\r\n<html><head><title>t</title>'
             b'</head><body><table><tr><th></td></tr></table><table></table></body></html>\r\n')


# ---- Validation ----------------------------------------------------------------------

def validator():
    program = shutil.which("onsgmls")
    if program is None:
        return None, "onsgmls is not installed (Debian package opensp)"
    if not os.path.exists(CATALOG):
        return None, "the W3C DTD catalog %s is missing (package w3c-sgml-lib)" % CATALOG
    return program, None


def validate(program, path):
    """The validator's messages for a file; empty when it is valid."""
    env = dict(os.environ, SP_CHARSET_FIXED="YES", SP_ENCODING="iso-8859-1")
    run = subprocess.run([program, "-s", "-c", CATALOG, path], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    messages = (run.stdout + run.stderr).decode("latin-1").strip()
    if run.returncode != 0 and not messages:
        messages = "onsgmls exited with %d" % run.returncode
    return messages


# ---- Reading the documents back ------------------------------------------------------

class ReportReader(HTMLParser):
    """The h2 heading, the title, every table row as a list of cell texts (rows and cells
    may end implicitly, as HTML allows) and every link."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.links, self.h2, self.title = [], [], "", ""
        self.row = self.cell = self.link = None
        self.where = None
        self.problems = []

    def end_cell(self):
        if self.cell is not None:
            self.row.append(self.cell.strip())
            self.cell = None

    def end_row(self):
        self.end_cell()
        if self.row is not None:
            self.rows.append(self.row)
            self.row = None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.end_row()
            self.row = []
        elif tag in ("td", "th"):
            self.end_cell()
            if self.row is None:
                self.problems.append("a %s cell outside any row" % tag)
                self.row = []
            self.cell = ""
        elif tag == "table":
            self.end_row()
        elif tag == "a":
            self.link = [dict(attrs).get("href"), ""]
        elif tag in ("h2", "title"):
            self.where = tag

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.end_cell()
        elif tag in ("tr", "table"):
            self.end_row()
        elif tag == "a" and self.link is not None:
            self.links.append(tuple(self.link))
            self.link = None
        elif tag in ("h2", "title"):
            self.where = None

    def handle_data(self, data):
        if self.link is not None:
            self.link[1] += data
        if self.cell is not None:
            self.cell += data
        elif self.where == "h2":
            self.h2 += data
        elif self.where == "title":
            self.title += data


def shown(text):
    """Cell text as compared: the fraction slash of a typed "/" read back as "/"."""
    return text.replace("\u2044", "/").strip()


# ---- The class and its figures -------------------------------------------------------

def text(field):
    return classfile.text_value(field).decode("latin-1")


def signed16(value):
    return value - 0x10000 if value >= 0x8000 else value


def reference_class(cls):
    """The class in the form grade_reference.py reads."""
    header = cls["header"]
    layout = header["lastTermIndex"]
    options = cls["attendanceOptions"]
    students = []
    for record in cls["students"]:
        students.append({"name": text(record["name"]), "overrides": record["gradeOverride"],
                         "absences": record["absences"], "tardies": record["tardies"]})
    students.append({"name": "", "overrides": [-1] * 6, "absences": [0] * 6,
                     "tardies": [0] * 6})
    scores = {}
    for s, per_term in enumerate(cls["scores"]):
        for t, values in enumerate(per_term):
            for slot, value in enumerate(values):
                if value != BLANK:
                    scores[(s, t, slot)] = value
    return {
        "name": "fixture",
        "layout": layout,
        "exam_mode": header["finalExamMode"],
        "exam_weight": header["finalExamWeight"],
        "grading_modes": cls["gradingModes"],
        "attendance": (options["flags"], options["allowance"], options["deduction"]),
        "letters": [text(letter) for letter in cls["gradeLetters"]],
        "cutoffs": cls["gradeCutoffs"],
        "specials": [(text(sp["text"]), sp["meaning"]) for sp in cls["specialScores"]],
        "categories": [[(text(c["name"]), c["dropCount"], c["weight"])
                        for c in cls["categories"][12 * t:12 * t + 12]] for t in range(6)],
        "assignments": [{slot: (text(a["name"]), a["category"], a["pointsPossible"])
                         for slot, a in enumerate(cls["assignments"][t]) if text(a["name"])}
                        for t in range(layout + 1)],
        "students": students,
        "scores": scores,
    }


def tenths(value):
    return "%d" % (value // 10) if value % 10 == 0 else "%d.%d" % (value // 10, value % 10)


class Report:
    """Expected rows of one student's reports of the current term."""

    def __init__(self, cls, ref, student, term, include_name, date_order, today):
        self.c, self.ref, self.s, self.t = cls, ref, student, term
        self.include_name, self.order, self.today = include_name, date_order, today
        self.header = cls["header"]
        self.flags = self.header["displayWord"] & 0xFF
        self.options = cls["reportOptions"]
        self.layout = self.header["lastTermIndex"]
        self.weight = self.header["finalExamWeight"]
        self.mode = self.header["finalExamMode"]
        self.student = cls["students"][student]
        self.categories = cls["categories"][12 * term:12 * term + 12]
        self.assignments = cls["assignments"][term]

    # Value texts.

    def score_text(self, value):
        value = signed16(value)
        if value >= 0:
            return tenths(value)
        codes = {-1: "", -2: "exc", -4: "abs", -6: "inc"}
        if value in codes:
            return codes[value]
        if -40 <= value <= -28:
            # Letter names are padded to line up: "B" and two blanks, "B-" and one.
            name = text(self.c["gradeLetters"][value + 40])
            if not name:
                return "??"
            return name + ("  " if len(name) == 1 else " " if name[1] == "-" else "")
        if -20 <= value <= -13:
            special = text(self.c["specialScores"][value + 20]["text"])
            if special == "\xc3":
                return "\u221a"
            return special or "??"
        return "??"

    def whole_percent(self, percent):
        return percent // 10 + (1 if percent % 10 > 4 else 0)

    def percent(self, percent):
        if percent < 0:
            return "--"
        if self.flags & HIDE_PERCENTS:
            return ""
        if self.flags & ROUND_PERCENTS:
            return "%d%%" % self.whole_percent(percent)
        return "%d.%d%%" % (percent // 10, percent % 10)

    def shown_percent(self, percent):
        return "" if self.flags & HIDE_PERCENTS else self.percent(percent)

    def letter(self, percent):
        if percent < 0 or not self.flags & SHOW_LETTERS:
            return ""
        if self.flags & ROUND_PERCENTS:
            percent = self.whole_percent(percent) * 10
        letter = 0
        for i in range(11, -1, -1):
            if self.c["gradeCutoffs"][i] != 0xFFFF and self.c["gradeCutoffs"][i] <= percent:
                letter = i + 1
                break
        return text(self.c["gradeLetters"][letter])

    def date_cells(self, seconds):
        day = EPOCH + datetime.timedelta(seconds=seconds)
        month, number = MONTHS[day.month - 1], "%d" % day.day
        if self.order in (0, 2):
            return [month, number]
        if self.order == 1:
            return [number, month]
        return []

    def long_date(self):
        year, month, day = (int(part) for part in self.today.split("-"))
        name = MONTH_NAMES[month - 1]
        return {0: "%s %d, %d" % (name, day, year), 1: "%d %s %d" % (day, name, year),
                2: "%d %s %d" % (year, name, day)}.get(self.order, "")

    # Figures.

    def stored(self, slot):
        return self.c["scores"][self.s][self.t][slot]

    def effective(self, slot):
        return self.ref.effective(self.t, slot, self.stored(slot))

    def scored(self, slot):
        return self.ref.counts.get((self.t, slot), 0) > 0

    def graded_category(self, category):
        return category < 12 and self.categories[category]["weight"] != NOT_GRADED

    def listed(self):
        return [slot for slot, a in enumerate(self.assignments)
                if text(a["name"]) and self.scored(slot) and a["category"] != FINAL_EXAMS
                and self.graded_category(a["category"])]

    def missing(self):
        return [slot for slot, a in enumerate(self.assignments)
                if text(a["name"]) and self.scored(slot) and a["pointsPossible"] != 0
                and a["category"] not in (FINAL_EXAMS, EXTRA_CREDIT)
                and self.graded_category(a["category"])
                and self.effective(slot) in (ZERO_POINTS, PENDING)]

    def dropped(self, slot):
        return slot in self.ref.dropped.get((self.s, self.t), [])

    def category_sums(self, category):
        earned = possible = 0
        for slot, a in enumerate(self.assignments):
            if (a["category"] != category or not text(a["name"]) or not self.scored(slot)
                    or self.dropped(slot)):
                continue
            points = a["pointsPossible"] * 10
            value = self.effective(slot)
            if value == ZERO_POINTS:
                if category != EXTRA_CREDIT:
                    possible += points
            elif value >= 0:
                earned += value
                possible += points
        return earned, possible

    def category_percent(self, category):
        earned, possible = self.category_sums(category)
        return -1 if possible == 0 else per_mille(earned, possible)

    def term_points(self):
        earned = possible = 0
        for c in range(10):
            if self.categories[c]["weight"] != NOT_GRADED:
                e, p = self.category_sums(c)
                earned += e
                possible += p
        return earned + self.category_sums(EXTRA_CREDIT)[0], possible

    # Rows.

    def heading(self, kind):
        rows = [[""]]
        if self.include_name:
            name = text(self.student["name"])
            if self.flags & SHOW_ID:
                name = text(self.student["id"]) + " " + name
            rows.append([name])
        subject = text(self.header["subject"])
        if self.layout != 0:
            subject += " (" + text(self.c["termNames"][self.t]) + ")"
        rows.append([subject])
        teacher = text(self.header["teacher"])
        rows.append([self.long_date()] if kind == 11 else [teacher, self.long_date()])
        rows.append([""])
        return rows

    def assignment_row(self, slot, mark_dropped):
        a = self.assignments[slot]
        dropped = mark_dropped and self.dropped(slot)
        wrap = (lambda value: "(" + value + ")") if dropped else (lambda value: value)
        row = self.date_cells(self.c["assignmentDates"][self.t][slot])
        row += ["", text(a["name"]), text(self.categories[a["category"]]["name"]),
                wrap(self.score_text(self.stored(slot))).strip(), "",
                wrap("%d" % a["pointsPossible"]), ""]
        footnote = self.c["footnoteMarks"][self.s][self.t][slot]
        if footnote != NO_FOOTNOTE:
            row.append(text(self.c["footnotes"][footnote]))
        return row

    def score_list(self):
        rows = [["Date", "Assignment", "Category", "Points", "Possible"]]
        rows += [self.assignment_row(slot, True) for slot in self.listed()]
        if self.c["gradingModes"][self.t] == 0:
            earned, possible = self.term_points()
            rows.append(["Total", tenths(earned), "", tenths(possible), ""])
        return rows

    def grade_cells(self, value):
        return [cell for cell, show in ((self.percent(value), not self.flags & HIDE_PERCENTS),
                                        (self.letter(value), self.flags & SHOW_LETTERS)) if show]

    def category_summary(self):
        rows = [["Category", "Points", "Possible", "Grade"]]
        for c in range(10):
            category = self.categories[c]
            if not text(category["name"]) or category["weight"] == NOT_GRADED:
                continue
            earned, possible = self.category_sums(c)
            rows.append([text(category["name"]), tenths(earned), "", tenths(possible), ""]
                        + self.grade_cells(self.category_percent(c)))
        if any(text(a["name"]) and a["category"] == EXTRA_CREDIT for a in self.assignments):
            earned, possible = self.category_sums(EXTRA_CREDIT)
            blank = [""] * len(self.grade_cells(0))
            rows.append(["Extra Credit", tenths(earned), "", tenths(possible), ""] + blank)
        if self.weight > 0 and self.mode == 1:
            earned, possible = self.category_sums(FINAL_EXAMS)
            rows.append(["Final Exam", tenths(earned), "", tenths(possible), ""]
                        + self.grade_cells(self.ref.exam_percent(self.s, self.t)))
        earned, possible = self.term_points()
        row = [text(self.c["termNames"][self.t])]
        if (self.c["gradingModes"][self.t] == 0 and possible != 0
                and not (self.weight != 0 and self.mode == 1)):
            row += [tenths(earned), "", tenths(possible), ""]
        else:
            row += [""]
        rows.append(row + self.grade_cells(self.ref.term_grade(self.s, self.t)))
        return rows

    def grade_row(self, label, absences, tardies, exam_filled, exam_term, grade):
        row = [label]
        if self.options & ATTENDANCE_TOTALS:
            row += [tenths(absences), "", tenths(tardies), ""]
        if self.options & GRADES_SUMMARY:
            if self.weight > 0:
                exam = self.ref.exam_percent(self.s, exam_term) if exam_filled else None
                row += ["" if exam is None else self.shown_percent(exam),
                        "" if exam is None else self.letter(exam), ""]
            row += [self.shown_percent(grade), self.letter(grade)]
        return row

    def grades_summary(self):
        rows = [["Term"] + (["Absences", "Tardies"] if self.options & ATTENDANCE_TOTALS else [])
                + ((["Exam", ""] if self.weight > 0 else []) + ["Grade"]
                   if self.options & GRADES_SUMMARY else [])]
        s, ref = self.s, self.ref
        for t in range(self.layout + 1):
            rows.append(self.grade_row(text(self.c["termNames"][t]), self.student["absences"][t],
                                       self.student["tardies"][t], self.mode == 1, t,
                                       ref.term_grade(s, t)))
        if self.options & SEMESTER_GRADES and self.layout in (3, 5):
            size = 2 if self.layout == 3 else 3
            rows.append([""])
            for semester in (0, 1):
                terms = range(semester * size, semester * size + size)
                rows.append(self.grade_row(
                    ("1st", "2nd")[semester] + " Semester",
                    sum(self.student["absences"][t] for t in terms),
                    sum(self.student["tardies"][t] for t in terms), self.mode == 2, terms[-1],
                    ref.semester_grade(s, semester)))
        if self.options & YEAR_GRADE:
            rows.append([""])
            terms = range(self.layout + 1)
            rows.append(self.grade_row(
                "Year Grade", sum(self.student["absences"][t] for t in terms),
                sum(self.student["tardies"][t] for t in terms), self.mode == 3, self.layout,
                ref.year_grade(s)))
        return rows

    def comments(self):
        before, after = (text(part) for part in self.c["globalComments"][self.t])
        comment = ""
        if self.options & STUDENT_COMMENTS:
            comment = text(self.c["studentComments"][self.s][self.t])
        rows = []
        for value, spacer in ((before, True), (comment, True), (after, False)):
            if value:
                rows.append([value])
                if spacer:
                    rows.append([""])
        return rows

    def progress_tail(self):
        rows = []
        if self.options & CATEGORY_SUMMARY:
            rows += self.category_summary() + [[""]]
        if self.options & (ATTENDANCE_TOTALS | GRADES_SUMMARY):
            if self.layout != 0:
                rows += self.grades_summary() + [[""]]
            elif self.options & ATTENDANCE_TOTALS:
                rows += [["Tardies", tenths(self.student["tardies"][self.t])],
                         ["Absences", tenths(self.student["absences"][self.t])], [""]]
        return rows + self.comments()

    def attendance(self):
        rows = [["Code", "Dates"]]
        year_start = self.c["termDates"][0]
        start, end = self.c["termDates"][2 * self.t], self.c["termDates"][2 * self.t + 1]
        days = range(max(0, (start - year_start) // 86400), min(359, (end - year_start) // 86400) + 1)
        marks = self.c["attendance"][self.s]
        columns = None
        for code, record in enumerate(self.c["attendanceCodes"]):
            label = text(record["text"])
            if not label:
                continue
            dates = [day for day in days
                     if self.c["nonSchoolDays"][day] == 0 and marks[day] == code]
            if not dates:
                rows.append([label, "None"])
                columns = 1
                continue
            for i in range(0, len(dates), 7):
                row = [label if i == 0 else ""]
                for day in dates[i:i + 7]:
                    row += self.date_cells(year_start + day * 86400) + [""]
                rows.append(row)
            columns = len(dates) - (len(dates) - 1) // 7 * 7
        if columns is not None:
            rows[-1] += ["", "", ""] * (7 - columns)
        rows.append([""])
        return rows

    def expected(self, kind):
        rows = self.heading(kind)
        if kind == 7:
            rows += self.score_list() + [[""]] + self.progress_tail()
        elif kind == 8:
            rows += self.progress_tail()
        elif kind == 9:
            rows += self.attendance()
        elif kind == 11:
            rows.append(["Date", "Missing Assignment", "Category", "Points", "Possible"])
            missing = self.missing()
            rows += [self.assignment_row(slot, False) for slot in missing]
            if not missing:
                rows.append(["No missing assignments"])
            rows.append([""])
            if self.options & CATEGORY_SUMMARY:
                rows += [[""]] + self.category_summary()
        return rows


def link_target(shown_text):
    if "@" in shown_text and not shown_text.startswith(("http://", "https://", "www.")):
        return "mailto:" + shown_text
    return ("http://" + shown_text) if shown_text.startswith("www.") else shown_text


def check_document(directory, line, classes, program):
    fields = line.split("\t")
    name, class_file, kind, student, include_name, order, term, today = fields
    kind, student, term, order = int(kind), int(student), int(term), int(order)
    path = os.path.join(directory, name)
    problems = []
    messages = validate(program, path)
    if messages:
        problems.append("not valid HTML 4.01 Transitional:\n" + messages)

    if class_file not in classes:
        with open(os.path.join(directory, class_file), "rb") as f:
            # The tables are the last item of what the reader returns.
            cls = classfile.decode(f.read())[-1]
        classes[class_file] = (cls, Reference(reference_class(cls)))
    cls, ref = classes[class_file]

    with open(path, "rb") as f:
        reader = ReportReader()
        reader.feed(f.read().decode("latin-1"))
        reader.close()
    problems += reader.problems
    report = Report(cls, ref, student, term, include_name == "1", order, today)
    if shown(reader.h2) != text(cls["header"]["school"]):
        problems.append("heading %r, expected the school name" % reader.h2)
    actual = [[shown(cell) for cell in row] for row in reader.rows]
    expected = [[shown(cell) for cell in row] for row in report.expected(kind)]
    for i in range(max(len(actual), len(expected))):
        a = actual[i] if i < len(actual) else None
        e = expected[i] if i < len(expected) else None
        if a != e:
            problems.append("row %d: %r, expected %r" % (i, a, e))
            break
    for href, link_text in reader.links:
        if href is None or not href.startswith(("http://", "https://", "mailto:")):
            problems.append("link %r to %r" % (link_text, href))
        elif href != link_target(link_text):
            problems.append("link %r goes to %r" % (link_text, href))
    return ["%s: %s" % (name, p) for p in problems]


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    directory = argv[1]
    program, missing = validator()
    if program is None:
        print("FAILED: " + missing)
        return 1
    with tempfile.NamedTemporaryFile(suffix=".html", delete=False) as bad:
        bad.write(KNOWN_BAD)
    try:
        if not validate(program, bad.name):
            print("FAILED: the validator accepts a document with a th closed by /td")
            return 1
    finally:
        os.unlink(bad.name)

    with open(os.path.join(directory, "manifest.txt"), encoding="ascii") as f:
        lines = [line.rstrip("\n") for line in f if line.strip()]
    if not lines:
        print("FAILED: the manifest lists no document")
        return 1
    classes, problems = {}, []
    for line in lines:
        problems += check_document(directory, line, classes, program)
    for problem in problems:
        print(problem)
    kinds = sorted({line.split("\t")[2] for line in lines}, key=int)
    print("%d documents (reports %s): %d valid and matching, %d with differences" % (
        len(lines), ", ".join(kinds), len(lines) - len({p.split(":")[0] for p in problems}),
        len({p.split(":")[0] for p in problems})))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
