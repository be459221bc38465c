#!/usr/bin/env python3
"""Checks the class that the stray-quote import test saved: read with classfile.py, it holds
the student the test started with and the four rows of the file, each its own student, the
first named from its quoted field up to the end of its line; no other slot holds a student.

Usage: check_imported_class.py FILE
    Exit status 1 with every fault printed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402

# (ID, name, comment of the current term), slot by slot; the file's rows were
#   1,"Smith, Jo,ok
#   2,Lee,Quiet
#   3,Kim,Kind
#   4,Day,Tall
EXPECTED = [
    (b"1001", b"Adams, Ann", b""),
    (b"1", b"Smith, Jo,ok", b""),
    (b"2", b"Lee", b"Quiet"),
    (b"3", b"Kim", b"Kind"),
    (b"4", b"Day", b"Tall"),
]


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with open(argv[1], "rb") as f:
            cls = classfile.decode(f.read())[-1]
    except (OSError, classfile.ClassFileError) as error:
        print("%s: %s" % (argv[1], error))
        return 1
    term = cls["header"]["displayWord"] >> 8
    got = []
    for slot, student in enumerate(cls["students"]):
        record = (classfile.text_value(student["id"]), classfile.text_value(student["name"]),
                  classfile.text_value(cls["studentComments"][slot][term]))
        if record != (b"", b"", b""):
            got.append(record)
    faults = []
    if got != EXPECTED:
        faults.append("students: got %r, expected %r" % (got, EXPECTED))
    for fault in faults:
        print(fault)
    print("%s: %d students, %d faults" % (argv[1], len(got), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
