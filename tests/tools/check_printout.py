#!/usr/bin/env python3
"""Checks a class-list printout that the program wrote as PostScript through the test
printer: its pages are read back as text with Ghostscript (txtwrite, one text file per page)
and compared with the class's students.

Usage:
  check_printout.py PS NAMES HEADING
      PS      the PostScript file of the job
      NAMES   the class's student names, one a line, in table order
      HEADING a text every page must show (the school of the class-list heading)

Checks: the "%%Page:" comments, the "%%Pages:" trailer and the pages Ghostscript renders all
agree; every page shows HEADING (no blank page); every student appears exactly once across
the pages, in table order; every page of students but the last holds the same number of
rows R, the pages of students are the students divided by R rounded up, and a page after
them holds only the breakdown by grade. Exit status 1 with the differences, 0 when all hold.
"""
import math
import os
import re
import subprocess
import sys
import tempfile


def ps_page_count(path):
    pages = 0
    trailer = None
    with open(path, "rb") as ps:
        for line in ps:
            if line.startswith(b"%%Page:"):
                pages += 1
            elif line.startswith(b"%%Pages:"):
                trailer = line[len(b"%%Pages:"):].strip()
    return pages, trailer


def page_texts(path):
    with tempfile.TemporaryDirectory() as folder:
        pattern = os.path.join(folder, "page-%04d.txt")
        subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                        "-sOutputFile=" + pattern, path], check=True)
        texts = []
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as page:
                texts.append(page.read())
        return texts


def read_printout(path):
    """The pages of a PostScript job as Ghostscript renders them to text, and the faults of
    its page accounting: the "%%Page:" comments, the "%%Pages:" trailer and the rendered
    pages must agree."""
    faults = []
    comments, trailer = ps_page_count(path)
    texts = page_texts(path)
    if trailer != str(comments).encode():
        faults.append("%%%%Pages trailer %r for %d %%%%Page comments" % (trailer, comments))
    if len(texts) != comments:
        faults.append("Ghostscript rendered %d pages for %d %%%%Page comments"
                      % (len(texts), comments))
    return texts, faults


def read_lines(path):
    """The lines of a list the test wrote, blank ones left out."""
    with open(path, encoding="latin-1") as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def names_on(text, known):
    """The students' names among the columns of the page's lines, top to bottom."""
    found = []
    for line in text.splitlines():
        for field in re.split(r"\s{2,}", line.strip()):
            if field in known:
                found.append(field)
    return found


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    ps_path, names_path, heading = argv[1:]
    students = read_lines(names_path)
    known = set(students)
    texts, faults = read_printout(ps_path)

    printed = []
    per_page = []
    for number, text in enumerate(texts, 1):
        if heading not in text:
            faults.append("page %d does not show %r" % (number, heading))
        names = names_on(text, known)
        per_page.append(len(names))
        printed += names

    if printed != students:
        missing = [n for n in students if n not in printed]
        twice = sorted({n for n in printed if printed.count(n) > 1})
        faults.append("students printed differ from the class: %d printed, %d missing %s, "
                      "twice %s" % (len(printed), len(missing), missing[:5], twice[:5]))

    with_names = [count for count in per_page if count > 0]
    if with_names:
        rows = with_names[0]
        if any(count != rows for count in with_names[:-1]):
            faults.append("rows per page differ: %s" % per_page)
        if len(with_names) != math.ceil(len(students) / rows):
            faults.append("%d pages of students for %d students at %d a page"
                          % (len(with_names), len(students), rows))
        if per_page[:len(with_names)] != with_names:
            faults.append("a page without students among them: %s" % per_page)
        for number in range(len(with_names), len(texts)):
            if "Breakdown by grade" not in texts[number]:
                faults.append("page %d after the students holds no breakdown" % (number + 1))
        if len(texts) > len(with_names) + 1:
            faults.append("%d pages after the students" % (len(texts) - len(with_names)))

    for fault in faults:
        print("check_printout: " + fault)
    if faults:
        return 1
    print("check_printout: %d pages, %d students in table order, %d a page"
          % (len(texts), len(printed), with_names[0] if with_names else 0))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
