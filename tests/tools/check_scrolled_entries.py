#!/usr/bin/env python3
"""Checks the classes that tests/ui/scrolled_entry_test.cpp saved after values were typed
into a scrolled grid by real keys and clicks, read with classfile.py's reader.

Usage: check_scrolled_entries.py FOLDER

FOLDER holds, for each test's roads, scrolled_ROADS_base.tbk, the class its roads started
from, and scrolled_ROADS_entries.txt, one line per value typed: the saved file, the term
(from 0), "gradebook" or "attendance", the heading the screen showed at the cell (an
assignment's name, or the day's long date such as "December 15, 2026"), the student slot and
the text typed; and the classes the roads saved. Each value must be stored under that
heading: a score in the assignment of that name, in tenths of a point; an attendance code on
the day of that date. Every other score and attendance entry must be as in the road's
starting class. Prints each difference; exit status 1 when there is one.
"""
import datetime
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402

EPOCH = datetime.date(1904, 1, 1)
# The roads of the test: five scrolled by keys and the bar, eight through a new layout.
ROADS = 13
NO_CODE = 0xFF


def text(field):
    return classfile.text_value(field).decode("latin-1")


def read(path):
    with open(path, "rb") as f:
        return classfile.decode(f.read())[2]


def day_of_heading(heading):
    for form in ("%B %d, %Y", "%d %B %Y", "%Y %B %d"):
        try:
            return datetime.datetime.strptime(heading, form).date()
        except ValueError:
            pass
    return None


def expected_cell(cls, term, kind, heading, typed, faults, where):
    """The table, the key of the cell under the heading and the value it must hold."""
    if kind == "gradebook":
        slots = [a for a, assignment in enumerate(cls["assignments"][term])
                 if text(assignment["name"]) == heading]
        if len(slots) != 1:
            faults.append("%s: %d assignments named %r in term %d"
                          % (where, len(slots), heading, term + 1))
            return None
        return "scores", slots[0], round(float(typed) * 10)
    date = day_of_heading(heading)
    if date is None:
        faults.append("%s: the heading %r is no date" % (where, heading))
        return None
    year_start = EPOCH + datetime.timedelta(days=cls["termDates"][0] // 86400)
    codes = [c for c, code in enumerate(cls["attendanceCodes"]) if text(code["text"]) == typed]
    if len(codes) != 1:
        faults.append("%s: %d attendance codes %r" % (where, len(codes), typed))
        return None
    return "attendance", (date - year_start).days, codes[0]


def cells(cls):
    """The scores of the first two terms and every attendance entry, by (table, student,
    key); a score's key is (term, slot)."""
    found = {}
    for s, student in enumerate(cls["scores"]):
        for term in range(min(2, len(student))):
            for a, score in enumerate(student[term]):
                found[("scores", s, (term, a))] = score
    for s, days in enumerate(cls["attendance"]):
        for d, code in enumerate(days):
            found[("attendance", s, d)] = code
    return found


def check(folder):
    bases = {}
    roads = {}
    for listing in sorted(glob.glob(os.path.join(folder, "scrolled_*_entries.txt"))):
        base = listing[:-len("_entries.txt")] + "_base.tbk"
        with open(listing, encoding="latin-1") as listed:
            for line in listed:
                name, term, kind, heading, student, typed = line.rstrip("\n").split("\t")
                bases[name] = base
                roads.setdefault(name, []).append((int(term), kind, heading, int(student), typed))
    faults = []
    if len(roads) != ROADS:
        faults.append("%d roads listed, not %d" % (len(roads), ROADS))
    for name, entries in sorted(roads.items()):
        saved = read(os.path.join(folder, name))
        expected = cells(read(bases[name]))
        for term, kind, heading, student, typed in entries:
            where = "%s, %r under %r" % (name, typed, heading)
            cell = expected_cell(saved, term, kind, heading, typed, faults, where)
            if cell is not None:
                table, key, value = cell
                if table == "scores":
                    key = (term, key)
                expected[(table, student, key)] = value
        actual = cells(saved)
        for key in sorted(set(expected) | set(actual), key=str):
            if expected.get(key) != actual.get(key):
                faults.append("%s: %s of student %d at %s is %s, not %s"
                              % (name, key[0], key[1], key[2], actual.get(key),
                                 expected.get(key)))
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    if not faults:
        print("scrolled entries: every value under the heading shown")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
