#!/usr/bin/env python3
"""Writes the class files that the window tests and scripts/run open: a class as a teacher
keeps it, with readable names, scores of every kind, footnotes, attendance and a seating
chart, encoded as version 21 by the independent writer of classfile.py (and read back by
its reader before it is kept).

Usage:
  grid_fixtures.py OUTDIR
      Writes OUTDIR/algebra_period2.tbk. The committed copy lives in tests/fixtures; the
      tests know its contents from the table below (tests/ui/class_fixture.h).

The class, "Harbor View Middle School", "Algebra I", "Ms. Okafor", four quarters, the first
running 2026-08-31 to 2026-10-30 (the window tests' clock stands at 2026-10-14):
  - students in slots 0 to 10; slot 11 is empty and slot 12 is named, so that slot shows
    as "Dropped"; student 3 has a locked grade in the first quarter;
  - first-quarter assignments in slots 0 to 4 and 6 (slot 5 is unnamed), total points;
  - scores in tenths with the codes "exc", "abs", a special score and a letter grade, and
    footnotes 1 and 3 on two scores;
  - attendance: "Ab" and "T" on a few days, Labor Day (day slot 7) a non-school day;
  - a seating chart of 4 rows by 4 columns with one unavailable and one hidden seat.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
from classfile import (FAKE_TODAY_NOON, MAX_ASSIGNMENTS, MAX_DAYS, MAX_TERMS,  # noqa: E402
                       SECONDS_PER_DAY, YEAR_START, text_field)

GRADE_STALE = 0xFFFD
DROPPED_FREE = 0xFFFD
EMPTY = 0xFFFF
NO_MARK = 0xFF

STUDENTS = [
    ("1001", "Alvarez, Maria"), ("1002", "Brennan, Liam"), ("1003", "Chen, Wei"),
    ("1004", "Dubois, Camille"), ("1005", "Edwards, Jamal"), ("1006", "Fischer, Anna"),
    ("1007", "Garcia, Sofia"), ("1008", "Haddad, Omar"), ("1009", "Ivanova, Katya"),
    ("1010", "Johnson, Tyler"), ("1011", "Kowalski, Nina"), ("", ""),
    ("1013", "Quinn, Harper"),
]
LOCKED_STUDENT = 3
LOCKED_GRADE = 925

# (slot, name, category, points possible, day of the term)
ASSIGNMENTS = [
    (0, "Chapter 1 Quiz", 0, 20, 4), (1, "Homework 1", 1, 10, 2),
    (2, "Homework 2", 1, 10, 9), (3, "Chapter 2 Test", 0, 50, 16),
    (4, "Homework 3", 1, 10, 18), (6, "Project: Linear Models", 0, 40, 30),
]

# Codes as stored (signed): -2 "exc", -4 "abs", -20 the first special score, -40 + 11 "A".
EXCUSED, ABSENT, SPECIAL_0, LETTER_A = -2, -4, -20, -29


def tenths(points):
    return int(round(points * 10))


# Scores of the first quarter by student and assignment slot; None is blank.
SCORES = {
    0: {0: 18, 1: 10, 2: 9.5, 3: 46, 4: 10, 6: 38},
    1: {0: 15, 1: 8, 2: 7, 3: 39.5, 4: EXCUSED, 6: 33},
    2: {0: 20, 1: 10, 2: 10, 3: 50, 4: 10, 6: 40},
    3: {0: 12, 1: 6, 2: ABSENT, 3: 31, 4: 7, 6: 25},
    4: {0: 17, 1: 9, 2: 8, 3: 44, 4: 9, 6: LETTER_A},
    5: {0: 16, 1: SPECIAL_0, 2: 9, 3: 41, 4: 8, 6: 35},
    6: {0: 19, 1: 10, 2: 10, 3: 47.5, 4: 10, 6: 39},
    7: {0: 14, 1: 7, 2: 8, 3: 36, 4: None, 6: 30},
    8: {0: 18.5, 1: 9, 2: 9, 3: 45, 4: 10, 6: 37},
    9: {0: 11, 1: 5, 2: 6, 3: 28, 4: 6, 6: 22},
    10: {0: 17, 1: 10, 2: 8, 3: 42, 4: 9, 6: 36},
    12: {0: 13, 1: 7},
}
# (student, slot, footnote index): "[1]" and "[3]" in the grid.
FOOTNOTE_MARKS = [(1, 3, 0), (5, 0, 2)]
FOOTNOTES = ["Late", "Revised", "Makeup"]

LABOR_DAY = 7
# (student, day slot, attendance code index): 0 "Ab" one absence, 2 "T" one tardy.
ATTENDANCE = [(0, 3, 0), (0, 10, 2), (2, 15, 0), (2, 16, 0), (5, 22, 2), (9, 29, 0),
              (9, 30, 2), (9, 31, 2)]

SEATS = [
    [0, 1, 2, -2],
    [3, 4, 5, 6],
    [7, 8, 9, -3],
    [10, -1, -1, -1],
]

QUARTERS = [(0, 60), (63, 130), (140, 200), (203, 270)]


def stored(value):
    if value is None:
        return EMPTY
    if isinstance(value, int) and value < 0:
        return value & 0xFFFF
    return tenths(value)


def text(value, size):
    return text_field(value.encode("latin-1"), size)


def attendance_totals(student):
    absences, tardies = 0, 0
    for s, day, code in ATTENDANCE:
        if s == student and QUARTERS[0][0] <= day <= QUARTERS[0][1] and day != LABOR_DAY:
            if code == 0:
                absences += 10
            elif code == 2:
                tardies += 10
    return absences, tardies


def algebra_class():
    last_slot = len(STUDENTS) - 1
    terms = 4
    cls = {}
    cls["header"] = {
        "lastTermIndex": 3, "finalExamWeight": 0, "finalExamMode": 1,
        "school": text("Harbor View Middle School", 64), "subject": text("Algebra I", 64),
        "teacher": text("Ms. Okafor", 32), "passwordHash": b"\0" * 18,
        "lastSaved": FAKE_TODAY_NOON, "classUniqueId": YEAR_START + 1,
        "dateEpochYear": 1904,
        # Show names and letter grades; start in the first quarter.
        "displayWord": 0x0030, "reserved": 0,
    }
    cls["export"] = {
        "classId": text("ALG1", 32), "section": text("02", 16), "userName": b"\0" * 64,
        "password": b"\0" * 16, "reservedText": b"\0" * 256,
    }
    cls["reportOptions"] = 0x10EF
    cls["gradingModes"] = [0] * MAX_TERMS
    cls["gradeCutoffs"] = [600, 630, 670, 700, 730, 770, 800, 830, 870, 900, 930, 970]
    cls["gradeLetters"] = [text(letter, 5) for letter in
                           ["F", "D-", "D", "D+", "C-", "C", "C+", "B-", "B", "B+", "A-", "A",
                            "A+"]]
    categories = []
    for term in range(MAX_TERMS):
        for k in range(12):
            name, weight = {0: ("Tests", 50), 1: ("Homework", 50), 9: ("Ungraded", 0xFFFF),
                            10: ("Final Exams", 0), 11: ("Extra Credit", 10)}.get(k, ("", 0))
            categories.append({"name": text(name, 22), "dropCount": 0, "weight": weight})
    cls["categories"] = categories
    codes = [("Ab", 1, 10), ("Ex", 1, 0), ("T", 2, 10)] + [("", 1, 10)] * 5
    cls["attendanceCodes"] = [{"text": text(c, 6), "reserved": 0, "kind": kind, "amount": amount}
                              for c, kind, amount in codes]
    cls["schoolWeek"] = bytes([1, 1, 1, 1, 1, 0, 0])
    dates = []
    for first, last in QUARTERS + [(270, 300), (300, 330)]:
        dates += [YEAR_START + first * SECONDS_PER_DAY, YEAR_START + last * SECONDS_PER_DAY]
    cls["termDates"] = dates
    cls["lastSlot"] = last_slot

    students = []
    for s, (ident, name) in enumerate(STUDENTS):
        absences, tardies = attendance_totals(s) if name else (0, 0)
        students.append({
            "id": text(ident, 16), "name": text(name, 32),
            "gradeCache": [GRADE_STALE if name else EMPTY] * MAX_TERMS,
            "droppedScores": [DROPPED_FREE] * 72,
            "reservedA": [0xFFFF] * 72, "reservedB": [0xFFFF] * 66,
            "gradeOverride": [LOCKED_GRADE if s == LOCKED_STUDENT and term == 0 else -1
                              for term in range(MAX_TERMS)],
            "absences": [absences] + [0] * 5, "tardies": [tardies] + [0] * 5,
        })
    cls["students"] = students

    cleared = {"name": b"\0" * 48, "category": 1, "pointsPossible": 0}
    term0 = [dict(cleared) for _ in range(MAX_ASSIGNMENTS)]
    assignment_dates = [[FAKE_TODAY_NOON] * MAX_ASSIGNMENTS for _ in range(terms)]
    for slot, name, category, points, day in ASSIGNMENTS:
        term0[slot] = {"name": text(name, 48), "category": category, "pointsPossible": points}
        assignment_dates[0][slot] = YEAR_START + day * SECONDS_PER_DAY
    cls["assignments"] = [term0] + [[dict(cleared) for _ in range(MAX_ASSIGNMENTS)]
                                    for _ in range(terms - 1)]
    cls["assignmentDates"] = assignment_dates

    scores = []
    for s in range(last_slot + 1):
        row = [EMPTY] * MAX_ASSIGNMENTS
        for slot, value in SCORES.get(s, {}).items():
            row[slot] = stored(value)
        scores.append([row] + [[EMPTY] * MAX_ASSIGNMENTS for _ in range(terms - 1)])
    cls["scores"] = scores

    attendance = [bytearray([NO_MARK] * MAX_DAYS) for _ in range(last_slot + 1)]
    for s, day, code in ATTENDANCE:
        attendance[s][day] = code
    cls["attendance"] = [bytes(row) for row in attendance]
    cls["globalComments"] = [(b"\0" * 256, b"\0" * 256) for _ in range(terms)]
    cls["studentComments"] = [[b"\0" * 256] * terms for _ in range(last_slot + 1)]
    cls["termNames"] = [text(n, 22) for n in ["1st Quarter", "2nd Quarter", "3rd Quarter",
                                               "4th Quarter", "5th Term", "6th Term"]]
    cls["footnotes"] = [text(FOOTNOTES[i] if i < len(FOOTNOTES) else "", 22) for i in range(8)]
    marks = [[bytearray([NO_MARK] * MAX_ASSIGNMENTS) for _ in range(terms)]
             for _ in range(last_slot + 1)]
    for s, slot, index in FOOTNOTE_MARKS:
        marks[s][0][slot] = index
    cls["footnoteMarks"] = [[bytes(t) for t in row] for row in marks]
    special = [("Exc", 1), ("Abs", 3), ("Inc", 3)] + [("", 2)] * 5
    cls["specialScores"] = [{"text": text(t, 6), "reserved": 0, "meaning": m}
                            for t, m in special]
    seat = [-1] * 400
    for r, row in enumerate(SEATS):
        for c, value in enumerate(row):
            seat[r * 20 + c] = value
    cls["seating"] = {"rows": len(SEATS), "columns": len(SEATS[0]), "seat": seat}
    non_school = bytearray(MAX_DAYS)
    non_school[LABOR_DAY] = 1
    cls["nonSchoolDays"] = bytes(non_school)
    cls["page"] = {"scale": 100, "orientation": 1, "left": 1000, "top": 1000, "right": 1000,
                   "bottom": 1000}
    cls["attendanceOptions"] = {"flags": 0, "allowance": 0, "deduction": 0}
    cls["email"] = {"port": 25, "server": b"\0" * 256, "user": b"\0" * 256,
                    "password": b"\0" * 256, "teacherAddress": b"\0" * 256}
    cls["studentEmails"] = [{"recipients": b"\0" * 256, "blindCopies": b"\0" * 256}
                            for _ in range(last_slot + 1)]
    return cls


def main(argv):
    return classfile.fixtures_main(argv, __doc__, {"algebra_period2.tbk": algebra_class})


if __name__ == "__main__":
    sys.exit(main(sys.argv))
