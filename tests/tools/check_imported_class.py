#!/usr/bin/env python3
"""Checks the classes that the import dialog tests saved, read with classfile.py:
  stray_quote.tbk         the student the test started with and the four rows of the file,
                          each its own student, the first named from its quoted field up to
                          the end of its line;
  undo_after_import.tbk   the student the test renamed before the import, with the comment
                          the import gave him, and the student it added; the Undo after the
                          import put nothing back.
No other slot holds a student.

Usage: check_imported_class.py FILE...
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
EXPECTED = {
    "stray_quote.tbk": [
        (b"1001", b"Adams, Ann", b""),
        (b"1", b"Smith, Jo,ok", b""),
        (b"2", b"Lee", b"Quiet"),
        (b"3", b"Kim", b"Kind"),
        (b"4", b"Day", b"Tall"),
    ],
    # the file's rows were
    #   1001,"Adams, Annie",Imported note
    #   2001,Baker,Second
    "undo_after_import.tbk": [
        (b"1001", b"Adams, Annie", b"Imported note"),
        (b"2001", b"Baker", b"Second"),
    ],
}


def check(path):
    """The faults of one saved class, and the number of students it holds."""
    try:
        with open(path, "rb") as f:
            cls = classfile.decode(f.read())[-1]
    except (OSError, classfile.ClassFileError) as error:
        return ["%s: %s" % (path, error)], 0
    term = cls["header"]["displayWord"] >> 8
    got = []
    for slot, student in enumerate(cls["students"]):
        record = (classfile.text_value(student["id"]), classfile.text_value(student["name"]),
                  classfile.text_value(cls["studentComments"][slot][term]))
        if record != (b"", b"", b""):
            got.append(record)
    expected = EXPECTED[os.path.basename(path)]
    if got != expected:
        return ["students: got %r, expected %r" % (got, expected)], len(got)
    return [], len(got)


def main(argv):
    if len(argv) < 2 or any(os.path.basename(path) not in EXPECTED for path in argv[1:]):
        print(__doc__, file=sys.stderr)
        return 2
    failed = False
    for path in argv[1:]:
        faults, students = check(path)
        for fault in faults:
            print(fault)
        print("%s: %d students, %d faults" % (path, students, len(faults)))
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
