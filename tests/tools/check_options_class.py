#!/usr/bin/env python3
"""Checks the class that the Gradebook Options test (tests/ui/options_sheet_test.cpp) saved.

Usage: check_options_class.py FILE

FILE must be the class of grid_fixtures.py (tests/fixtures/algebra_period2.tbk) taken from
four quarters to two semesters through the options sheet, read with classfile.py's reader:
the terms "Fall" (2026-09-02 to 2027-01-15) and "Spring" (2027-01-19 to 2027-06-04), a
school week of Monday to Thursday and Saturday, the first term graded by category weights
with "Tests" and "Homework" at 40 (one worst homework dropped) and "Quizzes" at 20, percents
rounded to whole numbers and the second semester current. Only the two terms of the year are
written; the attendance marks and the non-school day keep their calendar days, two slots
nearer the year's later start. Every other stored value must be the fixture's, except the
unique id and the saved time, which Save As takes from the test clock. The cached grades and
dropped-score lists must equal those of the independent grade reference, and the attendance
totals the days marked. Prints each difference; exit status 1 when there is one.
"""
import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_typed_session  # noqa: E402
import classfile  # noqa: E402
import grid_fixtures  # noqa: E402
from check_typed_session import text  # noqa: E402

LAST_TERM = 1
LAST_SLOT = 12
TERMS = LAST_TERM + 1
YEAR_SHIFT = 2          # the year starts two days later
SHOW_NAMES_AND_LETTERS = 0x0030
ROUND_PERCENTS = 0x08


def noon(year, month, day):
    days = (datetime.date(year, month, day) - datetime.date(1904, 1, 1)).days
    return days * classfile.SECONDS_PER_DAY + 12 * 3600


def expected_class():
    cls = grid_fixtures.algebra_class()
    header = cls["header"]
    header["lastTermIndex"] = LAST_TERM
    header["displayWord"] = SHOW_NAMES_AND_LETTERS | ROUND_PERCENTS | (1 << 8)
    header["classUniqueId"] = classfile.FAKE_NOW
    header["lastSaved"] = classfile.FAKE_NOW
    for table in ("assignments", "assignmentDates", "globalComments"):
        cls[table] = cls[table][:TERMS]
    for table in ("scores", "studentComments", "footnoteMarks"):
        cls[table] = [rows[:TERMS] for rows in cls[table]]

    cls["termNames"][0] = text("Fall", 22)
    cls["termNames"][1] = text("Spring", 22)
    cls["termDates"][0:4] = [noon(2026, 9, 2), noon(2027, 1, 15), noon(2027, 1, 19),
                             noon(2027, 6, 4)]
    cls["schoolWeek"] = bytes([1, 1, 1, 1, 0, 1, 0])
    cls["attendance"] = [bytes(row[YEAR_SHIFT:]) + b"\xff" * YEAR_SHIFT
                         for row in cls["attendance"]]
    cls["nonSchoolDays"] = bytes(cls["nonSchoolDays"][YEAR_SHIFT:]) + b"\0" * YEAR_SHIFT

    cls["gradingModes"][0] = 1
    first_term = cls["categories"]
    first_term[0]["weight"] = 40
    first_term[1]["weight"] = 40
    first_term[1]["dropCount"] = 1
    first_term[2] = {"name": text("Quizzes", 22), "dropCount": 0, "weight": 20}
    return cls


def check(path):
    return check_typed_session.saved_faults(path, expected_class(), LAST_TERM, LAST_SLOT)


def main(argv):
    return classfile.check_main(argv, __doc__, check, "the fixture class in two semesters, "
                                "grades and totals as counted")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
