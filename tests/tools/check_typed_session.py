#!/usr/bin/env python3
"""Checks the class that the typing session test (tests/ui/typing_session_test.cpp) saved.

Usage: check_typed_session.py FILE

FILE must be the class of grid_fixtures.py (tests/fixtures/algebra_period2.tbk) as opening
it counts its students (the one after its empty slot moved up into it) with the session's
typed values, read with classfile.py's reader: a new student in the first empty slot after
them, a new first-quarter assignment with its date, name, category, points and scores, a grade
override and two attendance codes. Every other stored value must be the fixture's, except
the unique id and the saved time, which Save As takes from the test clock, and the new
student's seat. The cached term grades and dropped-score lists must equal those of the
independent grade reference (grade_reference.py), and every attendance total must equal the
days marked, counted here by the gradebook's rule. Prints each difference; exit status 1
when there is one.
"""
import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
import grid_fixtures  # noqa: E402
from classfile import SECONDS_PER_DAY, YEAR_START  # noqa: E402
from grade_reference import Reference  # noqa: E402

EMPTY = 0xFFFF
DROPPED_FREE = 0xFFFD
EMPTY_SLOT = 11         # the fixture's empty slot before its last student
NEW_STUDENT = 12
NEW_SLOT = 5
TODAY = 44              # day slot of 2026-10-14, the test clock's day
LAST_SLOT = 12
LAST_TERM = 3

# What the session types, as stored: the new assignment's scores of students 0 to 12 typed
# "22", "19.5", "25", "18", "23.5", "20", "24", "e" (completed to the special score "Exc",
# slot 0), "b+" (the letter B+ of 25 points: the middle of 870 and 900, 88.5 %, truncated),
# "90%", nothing, "21", "15".
SCORES = [220, 195, 250, 180, 235, 200, 240, 0x10000 - 20, 221, 225, EMPTY, 210, 150]
NEW_ASSIGNMENT = {"name": "Quiz 2", "category": 0, "pointsPossible": 25,
                  "date": YEAR_START + 39 * SECONDS_PER_DAY}
OVERRIDE = (2, 885)
CODES = [(0, 2), (1, 0)]        # today: "T" for student 0, "Ab" for student 1
NEW_SEAT = 3 * 20 + 1           # the first empty seat from the last row up

# The cached values checked against the reference instead of the fixture.
DERIVED = ["gradeCache", "droppedScores", "absences", "tardies"]


def text(value, size):
    return classfile.text_field(value.encode("latin-1"), size)


# The per-student tables of a decoded class, one entry per slot.
STUDENT_TABLES = ["students", "scores", "attendance", "studentComments", "footnoteMarks",
                  "studentEmails"]


def opened_algebra_class():
    """The fixture class as opening it leaves it: the student after its empty slot moved up
    into it, the empty slot after him."""
    cls = grid_fixtures.algebra_class()
    for table in STUDENT_TABLES:
        cls[table].insert(NEW_STUDENT, cls[table].pop(EMPTY_SLOT))
    return cls


def expected_class():
    cls = opened_algebra_class()
    cls["header"]["classUniqueId"] = classfile.FAKE_NOW
    cls["header"]["lastSaved"] = classfile.FAKE_NOW
    cls["students"][NEW_STUDENT]["name"] = text("Lin, Mei", 32)
    cls["assignments"][0][NEW_SLOT] = {
        "name": text(NEW_ASSIGNMENT["name"], 48), "category": NEW_ASSIGNMENT["category"],
        "pointsPossible": NEW_ASSIGNMENT["pointsPossible"]}
    cls["assignmentDates"][0][NEW_SLOT] = NEW_ASSIGNMENT["date"]
    for s, score in enumerate(SCORES):
        cls["scores"][s][0][NEW_SLOT] = score
    student, grade = OVERRIDE
    cls["students"][student]["gradeOverride"][0] = grade
    for s, code in CODES:
        row = bytearray(cls["attendance"][s])
        row[TODAY] = code
        cls["attendance"][s] = bytes(row)
    cls["seating"]["seat"][NEW_SEAT] = NEW_STUDENT
    return cls


def signed(value):
    return value - 0x10000 if value >= 0x8000 else value


def reference_of(cls):
    """The decoded class in the grade reference's form."""
    name = lambda field: classfile.text_value(field).decode("latin-1")  # noqa: E731
    header = cls["header"]
    terms = header["lastTermIndex"] + 1
    options = cls["attendanceOptions"]
    klass = {
        "layout": header["lastTermIndex"],
        "exam_mode": header["finalExamMode"],
        "exam_weight": header["finalExamWeight"],
        "grading_modes": cls["gradingModes"],
        "attendance": (options["flags"], options["allowance"], options["deduction"]),
        "letters": [name(letter) for letter in cls["gradeLetters"]],
        "cutoffs": cls["gradeCutoffs"],
        "specials": [(name(s["text"]), s["meaning"]) for s in cls["specialScores"]],
        "categories": [[(name(c["name"]), c["dropCount"], c["weight"])
                        for c in cls["categories"][t * 12:(t + 1) * 12]]
                       for t in range(terms)],
        "assignments": [{a: (name(r["name"]), r["category"], r["pointsPossible"])
                         for a, r in enumerate(cls["assignments"][t]) if name(r["name"])}
                        for t in range(terms)],
        "students": [{"name": name(s["name"]), "overrides": s["gradeOverride"],
                      "absences": s["absences"], "tardies": s["tardies"]}
                     for s in cls["students"]],
        "scores": {(s, t, a): value
                   for s, rows in enumerate(cls["scores"])
                   for t, row in enumerate(rows)
                   for a, value in enumerate(row) if value != EMPTY},
    }
    # The students counted end at the first empty name: one past the file's last slot.
    klass["students"].append({"name": "", "overrides": [-1] * 6, "absences": [0] * 6,
                              "tardies": [0] * 6})
    return klass


def grade_faults(cls):
    ref = Reference(reference_of(cls))
    faults = []
    terms = cls["header"]["lastTermIndex"] + 1
    for s, student in enumerate(cls["students"]):
        for t in range(terms):
            average = ref.averages[(s, t)]
            expected = EMPTY if average < 0 else average
            if student["gradeCache"][t] != expected:
                faults.append("student %d term %d: grade cache %d, reference %d"
                              % (s, t, student["gradeCache"][t], expected))
            dropped = ref.dropped.get((s, t), [])
            expected_list = dropped + [DROPPED_FREE] * (12 - len(dropped))
            if student["droppedScores"][t * 12:(t + 1) * 12] != expected_list:
                faults.append("student %d term %d: dropped %r, reference %r"
                              % (s, t, student["droppedScores"][t * 12:(t + 1) * 12],
                                 expected_list))
    return faults


def attendance_totals(cls, s, t):
    """Absences and tardies of student s in term t: the amounts of the codes with a text on
    the term's class days (not marked non-school, on a day of the school week)."""
    dates = cls["termDates"]
    year_start = dates[0]
    first = (dates[2 * t] - year_start) // SECONDS_PER_DAY
    last = min((dates[2 * t + 1] - year_start) // SECONDS_PER_DAY, classfile.MAX_DAYS - 1)
    absences = tardies = 0
    for d in range(first, last + 1):
        if cls["nonSchoolDays"][d] == 1:
            continue
        day = datetime.datetime(1904, 1, 1) + datetime.timedelta(
            seconds=year_start + d * SECONDS_PER_DAY)
        if not cls["schoolWeek"][day.weekday()]:
            continue
        code = cls["attendance"][s][d]
        if code >= 8:
            continue
        entry = cls["attendanceCodes"][code]
        if not classfile.text_value(entry["text"]):
            continue
        if entry["kind"] == 1:
            absences += entry["amount"]
        elif entry["kind"] == 2:
            tardies += entry["amount"]
    return absences & 0xFFFF, tardies & 0xFFFF


def total_faults(cls):
    faults = []
    terms = cls["header"]["lastTermIndex"] + 1
    for s, student in enumerate(cls["students"]):
        for t in range(terms):
            expected = attendance_totals(cls, s, t)
            actual = (student["absences"][t], student["tardies"][t])
            if actual != expected:
                faults.append("student %d term %d: absences and tardies %r, counted %r"
                              % (s, t, actual, expected))
    return faults


def saved_faults(path, expected, last_term, last_slot):
    """The differences of the class saved at path from the expected one, except its cached
    grades and attendance totals, which must equal the reference's and the days marked."""
    cls, faults = classfile.read_written(path, last_term, last_slot)
    if cls is None:
        return faults
    for theirs, ours in zip(expected["students"], cls["students"]):
        for field in DERIVED:
            theirs[field] = ours[field]
    faults += classfile.compare(expected, cls)
    faults += grade_faults(cls)
    faults += total_faults(cls)
    return faults


def check(path):
    return saved_faults(path, expected_class(), LAST_TERM, LAST_SLOT)


def main(argv):
    return classfile.check_main(argv, __doc__, check, "the fixture class with the typed "
                                "session, grades and totals as counted")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
