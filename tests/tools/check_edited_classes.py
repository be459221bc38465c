#!/usr/bin/env python3
"""Checks the classes that the class edits test (tests/ui/class_edits_test.cpp) saved.

Usage: check_edited_classes.py OUTDIR

Each class is read with classfile.py's reader; the cached term grades and dropped lists of
every one must equal those of the independent grade reference (grade_reference.py), which
counts an assignment's scores itself. Besides:
  - deleted_row_key.tbk and deleted_row_menu.tbk with the .txt files of the same names: the
    class of 30 (report_fixtures.py's progress_30) with its fifth row deleted by the Del key
    and by Edit > Delete: the other 29 students in order with no empty slot among them, and
    the names and term percents exported, read as tab-delimited text, the reference's;
  - pasted_back_lock.tbk: the algebra class's student with the locked grade cut and pasted
    back before row 7 keeps his lock;
  - cut_and_quiz.tbk: Homework 2 cut from five homeworks at 9 of 10, a quiz named after them
    with no scores: every student keeps 90.0 %;
  - winter_quiz.tbk: the second quarter's new assignment dated 5 January 2027;
  - seats_after_cut.tbk: no student holds two seats of the whole chart, and the seat of the
    fourth row kept while the chart had three is Kowalski's;
  - whole_percents.tbk with whole_percents.shown: each student's grade cell as the window
    showed it is the reference's whole percent, rounded once from the exact grade, and the
    letter of that whole percent;
  - old_class_dates.tbk: every named assignment falls on its own term's class days in order
    (the day slots of the term whose weekday is in the school week), the last one again past
    them;
  - unnamed_students.tbk: the algebra class (tests/fixtures/algebra_period2.tbk) whose file
    held Fischer and Ivanova without a name (tests/ui/class_fixture.cpp adds to them what
    UNNAMED_ADDED lists) opened and saved: the two under the stand-in name, Fischer's with
    her ID, the fixture's empty slot closed up, and every student's ID, scores, footnote
    marks, attendance, comments, addresses and locked grades the fixture's.
Prints each difference; exit status 1 when there is one.
"""
import csv
import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
from check_typed_session import grade_faults, reference_of  # noqa: E402
from classfile import SECONDS_PER_DAY  # noqa: E402
from grade_reference import Reference, whole  # noqa: E402
from report_fixtures import PROGRESS_STUDENTS, progress_name  # noqa: E402

EMPTY = 0xFFFF
HIDE_PERCENTS = 0x02
ROUND_PERCENTS = 0x08
DELETED_ROW = 4
EPOCH = datetime.datetime(1904, 1, 1)


def read(path):
    with open(path, "rb") as f:
        version, big, cls = classfile.decode(f.read())
    if version != 21 or big:
        raise classfile.ClassFileError("%s: version %d, expected 21" % (path, version))
    return cls


def name(field):
    return classfile.text_value(field).decode("latin-1")


def noon(year, month, day):
    return int((datetime.datetime(year, month, day, 12) - EPOCH).total_seconds())


def cut_and_quiz_faults(cls, _):
    faults = []
    names = [name(a["name"]) for a in cls["assignments"][0][:6]]
    if names != ["Homework 1", "Homework 3", "Homework 4", "Homework 5", "Quiz", ""]:
        faults.append("assignments %r" % names)
    quiz = cls["assignments"][0][4]
    if quiz["pointsPossible"] != 10 or any(row[0][4] != EMPTY for row in cls["scores"]):
        faults.append("the quiz has %d points and scores" % quiz["pointsPossible"])
    for s, student in enumerate(cls["students"][:3]):
        if student["gradeCache"][0] != 900:
            faults.append("student %d: grade %d, expected 900" % (s, student["gradeCache"][0]))
    return faults


def winter_quiz_faults(cls, _):
    quiz = cls["assignments"][1][0]
    date = cls["assignmentDates"][1][0]
    if name(quiz["name"]) != "Winter Quiz" or date != noon(2027, 1, 5):
        return ["the second quarter's first assignment: %r on %r" % (name(quiz["name"]), date)]
    return []


def seats_faults(cls, _):
    faults = []
    seats = cls["seating"]["seat"]
    for s, student in enumerate(cls["students"]):
        if not name(student["name"]):
            break
        held = seats.count(s)
        if held != 1:
            faults.append("%s holds %d seats" % (name(student["name"]), held))
    kept = seats[3 * 20 + 0]
    if kept < 0 or name(cls["students"][kept]["name"]) != "Kowalski, Nina":
        faults.append("the seat in the fourth row holds slot %d" % kept)
    return faults


def letter_of(cls, percent):
    cutoffs = cls["gradeCutoffs"]
    letter = 0
    for i in range(11, -1, -1):
        if cutoffs[i] != 0xFFFF and cutoffs[i] <= percent:
            letter = i + 1
            break
    return name(cls["gradeLetters"][letter])


def whole_percent_faults(cls, outdir):
    with open(os.path.join(outdir, "whole_percents.shown"), encoding="latin-1") as f:
        shown = [line.rstrip("\n") for line in f]
    ref = Reference(reference_of(cls))
    faults = []
    for s, cell in enumerate(shown):
        percent = whole(ref.term_exact(s, 0))
        expected = "%d%% %s" % (percent, letter_of(cls, percent * 10))
        if cell != expected:
            faults.append("student %d shown %r, reference %r" % (s, cell, expected))
    if len(shown) != 3:
        faults.append("%d grade cells shown, expected 3" % len(shown))
    return faults


def class_days(cls, t):
    """Dates of the class days of term t: its day slots from the year start whose weekday is
    in the school week (non-school days are columns unless hidden)."""
    dates = cls["termDates"]
    year_start = dates[0]
    hide = cls["header"]["displayWord"] & 0x04
    days = []
    slot = (dates[2 * t] - year_start) // SECONDS_PER_DAY
    last = min((dates[2 * t + 1] - year_start) // SECONDS_PER_DAY, classfile.MAX_DAYS - 1)
    while slot <= last:
        date = year_start + slot * SECONDS_PER_DAY
        weekday = (EPOCH + datetime.timedelta(seconds=date)).weekday()
        if cls["schoolWeek"][weekday] and not (hide and cls["nonSchoolDays"][slot] == 1):
            days.append(date)
        slot += 1
    return days


def old_class_faults(cls, _):
    faults = []
    for t in range(cls["header"]["lastTermIndex"] + 1):
        days = class_days(cls, t)
        for a, assignment in enumerate(cls["assignments"][t]):
            if not name(assignment["name"]):
                continue
            expected = days[min(a, len(days) - 1)] if days else cls["termDates"][2 * t]
            if cls["assignmentDates"][t][a] != expected:
                faults.append("term %d assignment %d dated %d, expected %d"
                              % (t, a, cls["assignmentDates"][t][a], expected))
    return faults


def percent_text(cls, tenths):
    """A term percent as the export writes it: one decimal and "%", "-- " for none."""
    flags = cls["header"]["displayWord"] & 0xFF
    if flags & (HIDE_PERCENTS | ROUND_PERCENTS):
        raise classfile.ClassFileError("percents hidden or rounded: flags 0x%02x" % flags)
    return "-- " if tenths < 0 else "%d.%d%%" % (tenths // 10, tenths % 10)


def deleted_row_faults(exported):
    """The class of 30 with its fifth row deleted, and its names and term percents exported:
    the other 29 in order, no empty slot among them, each percent the reference's."""
    def check(cls, outdir):
        faults = []
        names = [name(student["name"]) for student in cls["students"]]
        expected = [progress_name(s) for s in range(PROGRESS_STUDENTS) if s != DELETED_ROW]
        if names != expected:
            faults.append("students %r, expected %r" % (names, expected))
        term = cls["header"]["displayWord"] >> 8
        ref = Reference(reference_of(cls))
        with open(os.path.join(outdir, exported), newline="", encoding="latin-1") as f:
            rows = list(csv.reader(f, delimiter="\t"))
        want = [[student, percent_text(cls, ref.term_grade(s, term))]
                for s, student in enumerate(expected)]
        if rows != want:
            faults.append("%s holds %r, expected %r" % (exported, rows, want))
        return faults
    return check


def pasted_back_faults(cls, _):
    """The student with the locked grade cut from row 4 and pasted before row 7: he keeps
    it."""
    student = cls["students"][6]
    if name(student["name"]) != "Dubois, Camille" or student["gradeOverride"][0] != 925:
        return ["row 7: %r locked at %d" % (name(student["name"]), student["gradeOverride"][0])]
    return []


ALGEBRA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures",
                       "algebra_period2.tbk")
FISCHER, IVANOVA, ALGEBRA_EMPTY_SLOT = 5, 8, 11
# What the test gives the two students before their names are cleared.
UNNAMED_ADDED = {
    FISCHER: {"comments": {0: "Anna asks good questions in class.",
                           2: "Keep up the steady work."},
              "recipients": "anna.fischer@example.org", "blindCopies": "guardian@example.org",
              "override": (1, 880)},
    IVANOVA: {"attendance": (3, 0), "id": ""},
}


def student_data(cls, s):
    """What the class holds of the student in slot s but his name and what is worked out."""
    student = cls["students"][s]
    return {
        "id": classfile.text_value(student["id"]),
        "gradeOverride": list(student["gradeOverride"]),
        "scores": [list(row) for row in cls["scores"][s]],
        "footnoteMarks": [bytes(row) for row in cls["footnoteMarks"][s]],
        "attendance": bytes(cls["attendance"][s]),
        "comments": [classfile.text_value(c) for c in cls["studentComments"][s]],
        "recipients": classfile.text_value(cls["studentEmails"][s]["recipients"]),
        "blindCopies": classfile.text_value(cls["studentEmails"][s]["blindCopies"]),
    }


def unnamed_students_faults(cls, _):
    """The two students kept without a name named "(unnamed)" and "(unnamed), ID 1006", with
    everything the fixture and the test gave them; every other student the fixture's."""
    with open(ALGEBRA, "rb") as f:
        _, _, algebra = classfile.decode(f.read())
    expected_names, expected_data = [], []
    for s, student in enumerate(algebra["students"]):
        if s == ALGEBRA_EMPTY_SLOT:
            continue
        data = student_data(algebra, s)
        added = UNNAMED_ADDED.get(s, {})
        for term, comment in added.get("comments", {}).items():
            data["comments"][term] = comment.encode("latin-1")
        for field in ("recipients", "blindCopies", "id"):
            if field in added:
                data[field] = added[field].encode("latin-1")
        if "override" in added:
            term, grade = added["override"]
            data["gradeOverride"][term] = grade
        if "attendance" in added:
            day, code = added["attendance"]
            marks = bytearray(data["attendance"])
            marks[day] = code
            data["attendance"] = bytes(marks)
        if s in UNNAMED_ADDED:
            ident = data["id"].decode("latin-1")
            expected_names.append("(unnamed), ID " + ident if ident else "(unnamed)")
        else:
            expected_names.append(name(student["name"]))
        expected_data.append(data)
    faults = []
    names = [name(student["name"]) for student in cls["students"]]
    if names != expected_names:
        faults.append("students %r, expected %r" % (names, expected_names))
    for s, data in enumerate(expected_data[:len(names)]):
        got = student_data(cls, s)
        for field in data:
            if got[field] != data[field]:
                faults.append("%s: %s %r, expected %r" % (expected_names[s], field, got[field],
                                                          data[field]))
    return faults


CHECKS = [
    ("deleted_row_key.tbk", deleted_row_faults("deleted_row_key.txt")),
    ("deleted_row_menu.tbk", deleted_row_faults("deleted_row_menu.txt")),
    ("pasted_back_lock.tbk", pasted_back_faults),
    ("cut_and_quiz.tbk", cut_and_quiz_faults),
    ("winter_quiz.tbk", winter_quiz_faults),
    ("seats_after_cut.tbk", seats_faults),
    ("whole_percents.tbk", whole_percent_faults),
    ("old_class_dates.tbk", old_class_faults),
    ("unnamed_students.tbk", unnamed_students_faults),
]


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    outdir = argv[1]
    faults = []
    for file_name, check in CHECKS:
        path = os.path.join(outdir, file_name)
        try:
            cls = read(path)
        except (OSError, classfile.ClassFileError) as error:
            faults.append("%s: %s" % (file_name, error))
            continue
        found = grade_faults(cls) + check(cls, outdir)
        faults += ["%s: %s" % (file_name, fault) for fault in found]
    for fault in faults:
        print(fault)
    if not faults:
        print("%d edited classes graded as the reference grades them" % len(CHECKS))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
