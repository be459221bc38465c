#!/usr/bin/env python3
"""Checks a Class Summary printout that the program wrote as PostScript through the test
printer, its category columns more than a page is wide: its pages are read back as text with
Ghostscript (as check_printout.py does) and compared with the class's students.

Usage:
  check_summary_printout.py PS NAMES HEADING
      PS      the PostScript file of the job
      NAMES   the class's student names, one a line, in table order
      HEADING a text every page must show (the school of the class-list heading)

Checks: the "%%Page:" comments, the "%%Pages:" trailer and the pages Ghostscript renders all
agree; every page shows HEADING; the pages come in blocks of students, each block as many
pages across as the first and each page of a block listing the same students in table order;
every student stands in exactly one block; "Breakdown by grade" stands on the last page
only, which lists nobody when it follows the last block (the breakdown's own page, printed
once); no page is blank, that is none but the breakdown's lists no student. Exit status 1
with the differences, 0 when all hold.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_printout import names_on, read_lines, read_printout  # noqa: E402


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    ps_path, names_path, heading = argv[1:]
    students = read_lines(names_path)
    known = set(students)
    texts, faults = read_printout(ps_path)
    if not texts:
        faults.append("no page printed")

    listed = [names_on(text, known) for text in texts]
    for number, text in enumerate(texts, 1):
        if heading not in text:
            faults.append("page %d does not show %r" % (number, heading))
        if ("Breakdown by grade" in text) != (number == len(texts)):
            faults.append("page %d %s the breakdown by grade"
                          % (number, "shows" if number < len(texts) else "lacks"))

    pages = len(texts)
    if listed and not listed[-1]:
        pages -= 1   # the breakdown's own page
    across = 0
    while across < pages and listed[across] == listed[0]:
        across += 1
    blocks = []
    if across == 0:
        faults.append("the first page lists nobody")
    else:
        if pages % across != 0:
            faults.append("%d pages of students are no whole blocks of %d pages across"
                          % (pages, across))
        for start in range(0, pages, across):
            block = listed[start:start + across]
            if not block[0]:
                faults.append("page %d lists nobody: a blank page" % (start + 1))
            if any(page != block[0] for page in block):
                faults.append("the pages %d to %d list different students"
                              % (start + 1, start + len(block)))
            blocks.append(block[0])
    printed = [name for block in blocks for name in block]
    if printed != students:
        faults.append("the blocks list %d students, not the class's %d in table order"
                      % (len(printed), len(students)))

    for fault in faults:
        print("check_summary_printout: " + fault)
    if faults:
        return 1
    print("check_summary_printout: %d pages: %d blocks of %d pages across%s, every student "
          "once a block" % (len(texts), len(blocks), across,
                            " and the breakdown's page" if pages < len(texts) else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
