#!/usr/bin/env python3
"""Checks a class file that File > Save As wrote from a pattern class (classfile.py).

Usage: check_saved_copy.py FILE SHAPE

FILE must be the pattern class of SHAPE ("full" or "small") exactly as classfile.py's check
expects it, read block by block with classfile.py's own reader, except for the class unique id,
which Save As renews from the clock: the window tests' clock stands at classfile.FAKE_NOW.
Prints each difference; exit status 1 when there is one.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402


def check(path, shape):
    last_term, last_slot, _ = classfile.SHAPES[shape]
    cls, faults = classfile.read_written(path, last_term, last_slot)
    if cls is None:
        return faults
    expected = classfile.pattern_class(shape)
    expected["header"]["classUniqueId"] = classfile.FAKE_NOW
    faults += classfile.compare(expected, cls)
    return faults


def main(argv):
    if len(argv) != 3 or argv[2] not in classfile.SHAPES:
        print(__doc__, file=sys.stderr)
        return 2
    return classfile.print_faults(argv[1], check(argv[1], argv[2]),
                                  "the %s pattern class with its new unique id" % argv[2])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
