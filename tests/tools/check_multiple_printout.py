#!/usr/bin/env python3
"""Checks a multiple-class report that the program printed as PostScript through the test
printer: its pages are read back as text with Ghostscript (as check_printout.py does) and
compared with the merge tests/tools/merge_fixtures.py worked out for the classes.

Usage:
  check_multiple_printout.py PS NAMES
      PS      the PostScript file of the job
      NAMES   the merged students in report order, one a line: the name, a tab, and the
              student's subjects in order joined by "|"

Checks: the "%%Page:" comments, the "%%Pages:" trailer and the pages Ghostscript renders all
agree; every page names exactly one merged student, the students come in report order, each
on as many pages as every other (one page each with the report's default switches); each
student's grades table has one row per subject, in order, each row beginning with the
subject's name, and names no subject the student does not have. Exit status 1 with the
differences, 0 when all hold.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_printout import read_printout  # noqa: E402
from check_student_printout import occurrences  # noqa: E402


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    ps_path, names_path = argv[1:]
    students = []
    with open(names_path, encoding="latin-1") as f:
        for line in f:
            if line.strip():
                name, subjects = line.rstrip("\n").split("\t")
                students.append((name, subjects.split("|")))
    all_subjects = {subject for _, subjects in students for subject in subjects}
    texts, faults = read_printout(ps_path)

    blocks = []
    for number, text in enumerate(texts, 1):
        named = [name for name, _ in students if occurrences(text, name)]
        if len(named) != 1:
            faults.append("page %d names %s, not one student" % (number, named))
            continue
        if not blocks or blocks[-1][0] != named[0]:
            blocks.append((named[0], []))
        blocks[-1][1].append(text)
    if [name for name, _ in blocks] != [name for name, _ in students]:
        faults.append("students' pages in the order %s" % [name for name, _ in blocks])
    if len({len(pages) for _, pages in blocks}) > 1:
        faults.append("blocks of %s pages" % sorted({len(pages) for _, pages in blocks}))

    subjects_of = dict(students)
    for name, pages in blocks:
        # The rows of the grades table: lines that begin with a subject's name.
        rows = []
        for line in pages[0].splitlines():
            first = re.split(r"\s{2,}", line.strip())[0]
            if first in all_subjects:
                rows.append(first)
        if rows != subjects_of[name]:
            faults.append("%s: grade rows %s, subjects %s" % (name, rows, subjects_of[name]))

    for fault in faults[:40]:
        print("check_multiple_printout: " + fault)
    if faults:
        return 1
    print("check_multiple_printout: %d pages, %d students in report order, one grades row "
          "per subject" % (len(texts), len(blocks)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
