#!/usr/bin/env python3
"""Checks the classes that the window tests saved after changes off the main roads, each
against the fixture class (grid_fixtures.py, tests/fixtures/algebra_period2.tbk) changed as a
teacher expects it, read with classfile.py's reader.

Usage: check_kept_classes.py FOLDER

FOLDER holds:
  moved_student.tbk         student 3, whose first-quarter grade is locked, dragged onto
                            row 6 (tests/ui/mouse_test.cpp): the whole student moves, the
                            locked grade with him, and the seats follow the new slots;
  deleted_student.tbk       row 2 deleted, undone and redone
                            (tests/ui/edit_commands_test.cpp): the rows after it move up, its
                            seat is emptied and the students after it keep theirs;
  session_end.tbk           opened (the student after the empty slot moving up into it), the
                            name of the first empty slot, 12, typed, then the end of the
                            Windows session answered Yes (tests/ui/document_test.cpp): saved
                            with the name;
  weighted_categories.tbk   the first quarter switched to category weights, "Homework"
                            renamed "Practice" and the unused "Ungraded" category emptied on
                            the Categories page, after the page refused to empty "Homework"
                            (tests/ui/options_sheet_test.cpp);
  pasted_column.tbk         Chapter 1 Quiz copied, row 12 deleted, the quiz pasted before
                            column 5 and a student typed into the first empty row, 11
                            (tests/ui/edit_commands_test.cpp): the pasted column holds the
                            quiz's scores and footnote marks of rows 0 to 10 and nothing for
                            the new student, whom the deleted student's quiz score may not
                            follow.
Every stored value must be the expected one, except the cached grades, dropped-score lists
and attendance totals, which must equal those of the independent grade reference
(grade_reference.py) and the days marked. Prints each difference; exit status 1 when there
is one.
"""
import copy
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
import grid_fixtures  # noqa: E402
from check_typed_session import (STUDENT_TABLES, opened_algebra_class, saved_faults,  # noqa: E402
                                 text)

LAST_TERM = 3
LAST_SLOT = 12
EMPTY = 0xFFFF
NO_MARK = 0xFF
SEAT_EMPTY = -1
# Seats of the chart's rows lie this many apart in the saved chart.
SEAT_ROW_STRIDE = 20


def saved_as(cls):
    """The class as Save As writes it: a new unique id and the saved time, both the test
    clock's."""
    cls["header"]["classUniqueId"] = classfile.FAKE_NOW
    cls["header"]["lastSaved"] = classfile.FAKE_NOW
    return cls


def renumber_seats(cls, number):
    seats = cls["seating"]["seat"]
    for i, seat in enumerate(seats):
        if seat >= 0:
            seats[i] = number(seat)


def moved_student():
    cls = grid_fixtures.algebra_class()
    source, target = grid_fixtures.LOCKED_STUDENT, 6
    for table in STUDENT_TABLES:
        cls[table].insert(target, cls[table].pop(source))

    def number(seat):
        if seat == source:
            return target
        return seat - 1 if source < seat <= target else seat
    renumber_seats(cls, number)
    return saved_as(cls)


def deleted_student():
    cls = grid_fixtures.algebra_class()
    deleted = 2
    for table in STUDENT_TABLES:
        cls[table].pop(deleted)
    cls["lastSlot"] -= 1
    renumber_seats(cls, lambda seat: SEAT_EMPTY if seat == deleted else
                   seat - 1 if seat > deleted else seat)
    return saved_as(cls)


def session_end():
    cls = opened_algebra_class()
    cls["header"]["lastSaved"] = classfile.FAKE_NOW
    cls["students"][12]["name"] = text("Lin, Mei", 32)
    # the new student's seat: the first empty seat from the last row up
    cls["seating"]["seat"][3 * 20 + 1] = 12
    return cls


def weighted_categories():
    cls = grid_fixtures.algebra_class()
    cls["gradingModes"][0] = 1
    cls["categories"][1]["name"] = text("Practice", 22)
    cls["categories"][9]["name"] = text("", 22)
    return saved_as(cls)


def first_empty_seat(cls):
    """The seat a new student takes: the first empty one from the last row up."""
    chart = cls["seating"]
    for row in reversed(range(chart["rows"])):
        for column in range(chart["columns"]):
            index = row * SEAT_ROW_STRIDE + column
            if chart["seat"][index] == SEAT_EMPTY:
                return index
    raise AssertionError("no empty seat")


def pasted_column():
    source = grid_fixtures.algebra_class()
    cls = copy.deepcopy(source)
    term, quiz, pasted, deleted, row = 0, 0, 5, 12, 11
    for table in STUDENT_TABLES:
        cls[table].pop(deleted)
    cls["lastSlot"] -= 1
    renumber_seats(cls, lambda seat: SEAT_EMPTY if seat == deleted else seat)
    cls["students"][row]["name"] = text("Quinn, Avery", 32)
    cls["seating"]["seat"][first_empty_seat(cls)] = row
    for table in ("assignments", "assignmentDates"):
        column = cls[table][term]
        column.insert(pasted, copy.deepcopy(source[table][term][quiz]))
        column.pop()
    for s in range(row + 1):
        scores = cls["scores"][s][term]
        scores.insert(pasted, source["scores"][s][term][quiz] if s != row else EMPTY)
        scores.pop()
        marks = bytearray(cls["footnoteMarks"][s][term])
        marks.insert(pasted, source["footnoteMarks"][s][term][quiz] if s != row else NO_MARK)
        cls["footnoteMarks"][s][term] = bytes(marks[:-1])
    return saved_as(cls)


CLASSES = {
    "moved_student.tbk": moved_student,
    "deleted_student.tbk": deleted_student,
    "session_end.tbk": session_end,
    "weighted_categories.tbk": weighted_categories,
    "pasted_column.tbk": pasted_column,
}


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    failed = False
    for name, expected in CLASSES.items():
        path = os.path.join(argv[1], name)
        if os.path.exists(path):
            cls = expected()
            faults = saved_faults(path, cls, LAST_TERM, cls["lastSlot"])
        else:
            faults = ["not saved"]
        for fault in faults:
            print("%s: %s" % (name, fault))
        print("%s: %s" % (name, "%d faults" % len(faults) if faults else "as expected"))
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
