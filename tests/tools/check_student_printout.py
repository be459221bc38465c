#!/usr/bin/env python3
"""Checks a Student Scores printout that the program wrote as PostScript through the test
printer: its pages are read back as text with Ghostscript (as check_printout.py does) and
compared with the class's students and the assignments the report lists.

Usage:
  check_student_printout.py PS NAMES LISTED
      PS      the PostScript file of the job
      NAMES   the class's student names, one a line, in table order
      LISTED  the names of the assignments the report lists, one a line

Checks: the "%%Page:" comments, the "%%Pages:" trailer and the pages Ghostscript renders all
agree; every page names exactly one student (in the heading), the students' blocks of pages
come in table order, each student once, all blocks equally long; the last page of each block,
and only that one, carries "Signature"; every listed assignment appears exactly once in each
student's block. Exit status 1 with the differences, 0 when all hold.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_printout import read_lines, read_printout  # noqa: E402


def occurrences(text, name):
    """How often name stands in the text as a whole (not inside a longer word); Ghostscript
    may join texts drawn apart with a single blank, so the page is not split into fields."""
    return len(re.findall(r"(?<![\w])%s(?![\w])" % re.escape(name), text))


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    ps_path, names_path, listed_path = argv[1:]
    students = read_lines(names_path)
    listed = read_lines(listed_path)
    texts, faults = read_printout(ps_path)

    # Blocks of consecutive pages by the student each page names.
    blocks = []
    for number, text in enumerate(texts, 1):
        named = {student for student in students if occurrences(text, student)}
        if len(named) != 1:
            faults.append("page %d names %s, not one student" % (number, sorted(named)))
            continue
        student = named.pop()
        if not blocks or blocks[-1][0] != student:
            blocks.append((student, []))
        blocks[-1][1].append(text)

    if [student for student, _ in blocks] != students:
        faults.append("students' blocks in the order %s" % [s for s, _ in blocks][:8])
    sizes = {len(pages) for _, pages in blocks}
    if len(sizes) > 1:
        faults.append("blocks of %s pages" % sorted(sizes))
    for student, pages in blocks:
        signed = [n for n, text in enumerate(pages) if "Signature" in text]
        if signed != [len(pages) - 1]:
            faults.append("%s: \"Signature\" on pages %s of %d" % (student, signed, len(pages)))
        for assignment in listed:
            count = sum(occurrences(text, assignment) for text in pages)
            if count != 1:
                faults.append("%s: %r appears %d times" % (student, assignment, count))

    for fault in faults[:40]:
        print("check_student_printout: " + fault)
    if faults:
        return 1
    print("check_student_printout: %d pages, %d students in table order, %d pages each, "
          "%d assignments each" % (len(texts), len(blocks), len(blocks[0][1]), len(listed)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
