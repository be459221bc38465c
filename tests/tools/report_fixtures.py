#!/usr/bin/env python3
"""Writes the class files that the report tests open, encoded as version 21 by the independent
writer of classfile.py (and read back by its reader before they are kept), and the list of
their students for the checkers of the printouts.

Usage:
  report_fixtures.py OUTDIR
      Writes OUTDIR/roster_250.tbk and OUTDIR/roster_250.names (one student name a line, in
      table order).

roster_250.tbk: "Lakeside High School", "Biology", "Mr. Abernathy", four quarters, the second
quarter current; 250 students with distinct names "Surname, Given" and IDs "S0001" up;
names, IDs and letter grades shown. Quarter 1 is graded by total points, quarter 2 by
category weights, both with seven scored assignments; every 17th student is excused from all
of quarter 2 (no grade there), and every 23rd has a locked grade in quarter 1. Report options:
semester and year grades, breakdown by grade. The final exam counts 20 % in the semester.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
import grid_fixtures  # noqa: E402
from classfile import MAX_ASSIGNMENTS, MAX_DAYS, MAX_TERMS  # noqa: E402
from grid_fixtures import text  # noqa: E402

STUDENTS = 250
SURNAMES = ["Abbott", "Baptiste", "Carrow", "Delacroix", "Eriksen", "Fairweather", "Galloway",
            "Hawthorne", "Ingram", "Jablonski", "Kettering", "Lindqvist", "Montague", "Nakamura",
            "Oyelaran", "Pemberton", "Quintero", "Rasmussen", "Sorensen", "Thibodeaux",
            "Underhill", "Valverde", "Whitcombe", "Yarborough", "Zielinski"]
GIVEN = ["Ada", "Bruno", "Celia", "Dmitri", "Elena", "Felix", "Greta", "Hugo", "Iris", "Jonas"]

EXCUSED = -2
# (slot, name, category, points possible) per quarter; category 10 is the final exam.
QUARTER_ASSIGNMENTS = [
    [(0, "Cell Quiz", 0, 20), (1, "Lab 1", 1, 10), (2, "Lab 2", 1, 10), (3, "Unit Test", 0, 50),
     (4, "Lab 3", 1, 10), (5, "Project", 0, 40), (6, "Lab 4", 1, 10)],
    [(0, "Genetics Quiz", 0, 20), (1, "Lab 5", 1, 10), (2, "Lab 6", 1, 10),
     (3, "Unit Test 2", 0, 50), (4, "Lab 7", 1, 10), (5, "Essay", 0, 30),
     (6, "Semester Exam", 10, 100)],
]


def student_name(s):
    return "%s, %s" % (SURNAMES[s // len(GIVEN)], GIVEN[s % len(GIVEN)])


def roster_class():
    rng = random.Random(250)
    cls = grid_fixtures.algebra_class()
    header = cls["header"]
    header["school"] = text("Lakeside High School", 64)
    header["subject"] = text("Biology", 64)
    header["teacher"] = text("Mr. Abernathy", 32)
    header["finalExamWeight"] = 200
    header["finalExamMode"] = 2
    # IDs, names and letter grades shown; the second quarter current.
    header["displayWord"] = (1 << 8) | 0x70
    cls["reportOptions"] = 0x0003 | 0x0008
    cls["gradingModes"] = [0, 1, 0, 0, 0, 0]
    last_slot = STUDENTS - 1
    cls["lastSlot"] = last_slot

    template = cls["students"][0]
    students = []
    for s in range(STUDENTS):
        record = dict(template)
        record["id"] = text("S%04d" % (s + 1), 16)
        record["name"] = text(student_name(s), 32)
        record["gradeCache"] = [grid_fixtures.GRADE_STALE] * MAX_TERMS
        record["gradeOverride"] = [(700 + s) if s % 23 == 5 and t == 0 else -1
                                   for t in range(MAX_TERMS)]
        record["absences"] = [0] * MAX_TERMS
        record["tardies"] = [0] * MAX_TERMS
        students.append(record)
    cls["students"] = students

    cleared = {"name": b"\0" * 48, "category": 1, "pointsPossible": 0}
    assignments = []
    for term in range(4):
        row = [dict(cleared) for _ in range(MAX_ASSIGNMENTS)]
        for slot, name, category, points in (QUARTER_ASSIGNMENTS[term] if term < 2 else []):
            row[slot] = {"name": text(name, 48), "category": category, "pointsPossible": points}
        assignments.append(row)
    cls["assignments"] = assignments
    dates = cls["assignmentDates"]
    cls["assignmentDates"] = [list(dates[0]) for _ in range(4)]

    scores = []
    for s in range(STUDENTS):
        per_term = []
        for term in range(4):
            row = [grid_fixtures.EMPTY] * MAX_ASSIGNMENTS
            for slot, _, _, points in (QUARTER_ASSIGNMENTS[term] if term < 2 else []):
                if term == 1 and s % 17 == 3:
                    row[slot] = grid_fixtures.stored(EXCUSED)
                else:
                    row[slot] = grid_fixtures.tenths(rng.randint(points * 45, points * 100) / 100)
            per_term.append(row)
        scores.append(per_term)
    cls["scores"] = scores
    cls["attendance"] = [bytes([grid_fixtures.NO_MARK] * MAX_DAYS) for _ in range(STUDENTS)]
    cls["studentComments"] = [[b"\0" * 256] * 4 for _ in range(STUDENTS)]
    cls["footnoteMarks"] = [[bytes([grid_fixtures.NO_MARK] * MAX_ASSIGNMENTS)] * 4
                            for _ in range(STUDENTS)]
    cls["seating"] = {"rows": 0, "columns": 0, "seat": [-1] * 400}
    cls["studentEmails"] = [{"recipients": b"\0" * 256, "blindCopies": b"\0" * 256}
                            for _ in range(STUDENTS)]
    return cls


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    classfile.write(os.path.join(argv[1], "roster_250.tbk"),
                    classfile.checked_encode(roster_class(), 21))
    with open(os.path.join(argv[1], "roster_250.names"), "w", encoding="latin-1") as names:
        for s in range(STUDENTS):
            names.write(student_name(s) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
