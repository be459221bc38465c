#!/usr/bin/env python3
"""Checks the classes that the service export tests saved: the services' password field of
every class file in the folder is all zeros (the password lives in the credential store),
while the file is still a class file that classfile.py reads whole.

Usage: service_saved_check.py FOLDER NAME...
    Checks FOLDER/NAME for each name; a missing file fails. Exit status 1 with every fault
    printed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    faults = []
    for name in argv[2:]:
        path = os.path.join(argv[1], name)
        try:
            with open(path, "rb") as f:
                cls = classfile.decode(f.read())[-1]
        except (OSError, classfile.ClassFileError) as error:
            faults.append("%s: %s" % (name, error))
            continue
        password = cls["export"]["password"]
        if password != b"\0" * 16:
            faults.append("%s: the services' password field holds %r" % (name, password))
    for fault in faults:
        print(fault)
    print("%d files checked, %d faults" % (len(argv) - 2, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
