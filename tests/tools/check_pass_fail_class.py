#!/usr/bin/env python3
"""Checks the class that the Letter Grades page test saved after choosing "Pass-Fail".

Usage: check_pass_fail_class.py FILE

FILE is read with classfile.py's reader: grade 12 must be "Pass" from 75.0 percent, grade 0
"Fail", every other grade name empty and every other cutoff unused (65535). Prints each
difference; exit status 1 when there is one.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402

UNUSED = 0xFFFF


def check(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        version, big, cls = classfile.decode(data)
    except classfile.ClassFileError as error:
        return ["%s: %s" % (path, error)]
    faults = []
    if version != 21 or big:
        faults.append("version %d%s, expected 21" % (version, " big-endian" if big else ""))
    letters = [classfile.text_value(field) for field in cls["gradeLetters"]]
    cutoffs = cls["gradeCutoffs"]
    expected_letters = [b"Fail"] + [b""] * 11 + [b"Pass"]
    expected_cutoffs = [UNUSED] * 11 + [750]
    for grade, (got, want) in enumerate(zip(letters, expected_letters)):
        if got != want:
            faults.append("grade %d: %r, expected %r" % (grade, got, want))
    for index, (got, want) in enumerate(zip(cutoffs, expected_cutoffs)):
        if got != want:
            faults.append("cutoff %d: %d, expected %d" % (index, got, want))
    return faults


def main(argv):
    return classfile.check_main(argv, __doc__, check, "Pass from 75.0, Fail below, no other grade")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
