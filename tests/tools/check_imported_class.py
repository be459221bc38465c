#!/usr/bin/env python3
"""Checks the classes that the import dialog tests saved, read with classfile.py:
  stray_quote.tbk         the student the test started with and the four rows of the file,
                          each its own student, the first named from its quoted field up to
                          the end of its line;
  undo_after_import.tbk   the student the test renamed before the import, with the comment
                          the import gave him, and the student it added; the Undo after the
                          import put nothing back;
  nameless_row.tbk        the two named new students of the file, and no slot for the row
                          between them that had an ID and no name;
  same_names.tbk          no score for either of the class's two students of one name, and
                          two new students of one name, each with the score of its own row;
  typed_after_ids.tbk     the address of the one known ID, and the student typed into the
                          next row after the import without the ID or the addresses of the
                          row the import left out;
  attendance_rows.tbk     the student of the class and the one the file added, each with the
                          marks of all his rows but the one that would have changed an
                          earlier row's mark, and nobody with the marks of the empty row;
  student_order_exports.tbk
                          the class's own tab exports of comments alone and of dates and
                          codes alone, whose second student had neither, imported back over
                          other comments and without the marks: every student has his own
                          comment and marks again, the second none;
  repeated_name.tbk       a roster without IDs listing one new name twice: one student of
                          that name beside the other new one;
  repeated_name_texts.tbk two names of one family, each a student; then rosters without IDs
                          naming one student twice, the later row with a comment, then with
                          blind copies: one student with the comment and both addresses;
  blank_header_row.tbk    a blank line where the Points possible row stands: the new
                          assignments without points, "Points possible" a student with the
                          scores of the points row, and the student below him his own;
  header_rows.tbk         the same file without the blank line: the points of the new
                          assignments, and the one student with his scores;
  category_after.tbk      beside category_before.tbk in the same folder: the class before
                          and after a new category was imported; every student's grades are
                          the same, the unnamed category scores are graded under kept its
                          weight and drops, and the new one took the next slot with weight 1.
No other slot holds a student.

Usage: check_imported_class.py FILE...
    Exit status 1 with every fault printed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402

EMPTY = 65535
NONE = (b"", EMPTY, b"", b"")

# (ID, name, comment of the current term, score in the first assignment of the current term,
# recipients, blind copies), slot by slot.
EXPECTED = {
    # the file's rows were
    #   1,"Smith, Jo,ok
    #   2,Lee,Quiet
    #   3,Kim,Kind
    #   4,Day,Tall
    "stray_quote.tbk": [
        (b"1001", b"Adams, Ann") + NONE,
        (b"1", b"Smith, Jo,ok") + NONE,
        (b"2", b"Lee", b"Quiet", EMPTY, b"", b""),
        (b"3", b"Kim", b"Kind", EMPTY, b"", b""),
        (b"4", b"Day", b"Tall", EMPTY, b"", b""),
    ],
    #   1001,"Adams, Annie",Imported note
    #   2001,Baker,Second
    "undo_after_import.tbk": [
        (b"1001", b"Adams, Annie", b"Imported note", EMPTY, b"", b""),
        (b"2001", b"Baker", b"Second", EMPTY, b"", b""),
    ],
    #   2001,"Dunn, Di",First
    #   2002,,No name
    #   2003,"Evans, Ed",Third
    "nameless_row.tbk": [
        (b"1001", b"Adams, Ann") + NONE,
        (b"2001", b"Dunn, Di", b"First", EMPTY, b"", b""),
        (b"2003", b"Evans, Ed", b"Third", EMPTY, b"", b""),
    ],
    #   ,Quiz / ,10 / "Smith, John",9 / "Smith, John",3 / "Lee, Al",8 / "Lee, Al",4
    "same_names.tbk": [
        (b"1001", b"Adams, Ann") + NONE,
        (b"", b"Smith, John") + NONE,
        (b"", b"John Smith") + NONE,
        (b"", b"Lee, Al", b"", 80, b"", b""),
        (b"", b"Lee, Al", b"", 40, b"", b""),
    ],
    #   1001,ann@example.org,
    #   9999,other@example.org,family@example.org
    # then "Baker, Ben" typed into the next row's name
    "typed_after_ids.tbk": [
        (b"1001", b"Adams, Ann", b"", EMPTY, b"ann@example.org", b""),
        (b"", b"Baker, Ben") + NONE,
    ],
    # days counted from the first day of the current term
    #   1001,"Adams, Ann",day 0,Ab
    #   (a blank line)
    #   1001,"Adams, Ann",day 1,T
    #   ,,day 2,Ab
    #   2001,"Baker, Bo",day 0,Ab
    #   2001,"Baker, Bo",day 2,Ex
    #   1001,"Adams, Ann",day 0,T
    "attendance_rows.tbk": [
        (b"1001", b"Adams, Ann") + NONE,
        (b"2001", b"Baker, Bo") + NONE,
    ],
    # the exports were
    #   Works hard. / (an empty line) / Must revise. / Excellent.
    #   day 0,Ab,day 1,T / (an empty line) / day 2,Ab,day 3,T / day 3,Ab,day 4,T
    # tab-delimited, imported over "stale" comments and without marks
    "student_order_exports.tbk": [
        (b"1001", b"Adams, Ann", b"Works hard.", EMPTY, b"", b""),
        (b"", b"Baker, Bo") + NONE,
        (b"", b"Cole, Cy", b"Must revise.", EMPTY, b"", b""),
        (b"", b"Diaz, Di", b"Excellent.", EMPTY, b"", b""),
    ],
    #   Smith, Jane,(no comment) / Smith, John,Kind.
    #   Lee, Al,(no comment) / Lee, Al,Good.
    #   Lee, Al,a@x.org,(none) / Lee, Al,(none),b@x.org
    "repeated_name_texts.tbk": [
        (b"1001", b"Adams, Ann") + NONE,
        (b"", b"Smith, Jane") + NONE,
        (b"", b"Smith, John", b"Kind.", EMPTY, b"", b""),
        (b"", b"Lee, Al", b"Good.", EMPTY, b"a@x.org", b"b@x.org"),
    ],
    #   Student,Quiz A,Quiz B / (a blank line) / Points possible,10,20 / Evans, Eve,9,18
    # tab-delimited with LF line ends; scores in tenths of a point
    "blank_header_row.tbk": [
        (b"1001", b"Adams, Ann") + NONE,
        (b"", b"Points possible", b"", 100, b"", b""),
        (b"", b"Evans, Eve", b"", 90, b"", b""),
    ],
    "header_rows.tbk": [
        (b"1001", b"Adams, Ann") + NONE,
        (b"", b"Evans, Eve", b"", 90, b"", b""),
    ],
    #   Smith, John / Lee, Al / Smith, John
    "repeated_name.tbk": [
        (b"1001", b"Adams, Ann") + NONE,
        (b"", b"Smith, John") + NONE,
        (b"", b"Lee, Al") + NONE,
    ],
}

# The attendance of each slot: {day of the current term: code text}.
ATTENDANCE = {
    "attendance_rows.tbk": [{0: b"Ab", 1: b"T"}, {0: b"Ab", 2: b"Ex"}],
    "student_order_exports.tbk": [{0: b"Ab", 1: b"T"}, {}, {2: b"Ab", 3: b"T"},
                                  {3: b"Ab", 4: b"T"}],
}


# The named assignments of the current term: (name, points possible, score of each slot above).
ASSIGNMENTS = {
    "blank_header_row.tbk": [(b"Quiz A", 0, [EMPTY, 100, 90]), (b"Quiz B", 0, [EMPTY, 200, 180])],
    "header_rows.tbk": [(b"Quiz A", 10, [EMPTY, 90]), (b"Quiz B", 20, [EMPTY, 180])],
}


def read(path):
    with open(path, "rb") as f:
        return classfile.decode(f.read())[-1]


def students(cls):
    """The records of the slots that hold anything."""
    term = cls["header"]["displayWord"] >> 8
    got = []
    for slot, student in enumerate(cls["students"]):
        mail = cls["studentEmails"][slot]
        record = (classfile.text_value(student["id"]), classfile.text_value(student["name"]),
                  classfile.text_value(cls["studentComments"][slot][term]),
                  cls["scores"][slot][term][0], classfile.text_value(mail["recipients"]),
                  classfile.text_value(mail["blindCopies"]))
        if record != (b"", b"") + NONE:
            got.append(record)
    return got


def check_attendance(cls, expected):
    """The faults of the marks of a class against {day of the current term: code} by slot."""
    faults = []
    term = cls["header"]["displayWord"] >> 8
    first = (cls["termDates"][2 * term] - cls["termDates"][0]) // 86400
    codes = [classfile.text_value(c["text"]) for c in cls["attendanceCodes"]]
    for slot, row in enumerate(cls["attendance"]):
        wanted = expected[slot] if slot < len(expected) else {}
        got = {day - first: codes[code] for day, code in enumerate(row) if code != 0xFF}
        if got != wanted:
            faults.append("attendance of %d: got %r, expected %r" % (slot, got, wanted))
    return faults


def check_assignments(cls, expected):
    """The faults of the named assignments of the current term against the expected ones."""
    term = cls["header"]["displayWord"] >> 8
    got = []
    for slot, assignment in enumerate(cls["assignments"][term]):
        name = classfile.text_value(assignment["name"])
        if name:
            scores = [cls["scores"][s][term][slot] for s in range(len(expected[0][2]))]
            got.append((name, assignment["pointsPossible"], scores))
    if got != expected:
        return ["assignments: got %r, expected %r" % (got, expected)]
    return []


def check_category(before, after):
    """The faults of the class after the import of a new category, beside the one before."""
    faults = []
    term = after["header"]["displayWord"] >> 8
    for slot, (old, new) in enumerate(zip(before["students"], after["students"])):
        if old["gradeCache"] != new["gradeCache"]:
            faults.append("grades of student %d: %r before, %r after"
                          % (slot, old["gradeCache"], new["gradeCache"]))
    categories = after["categories"][term * 12:term * 12 + 12]
    unnamed = categories[2]
    got = (classfile.text_value(unnamed["name"]), unnamed["weight"], unnamed["dropCount"])
    if got != (b"", 40, 1):
        faults.append("the unnamed category: got %r, expected (b'', 40, 1)" % (got,))
    new = categories[3]
    got = (classfile.text_value(new["name"]), new["weight"], new["dropCount"])
    if got != (b"Labs", 1, 0):
        faults.append("the new category: got %r, expected (b'Labs', 1, 0)" % (got,))
    essay = after["assignments"][term][4]
    if (classfile.text_value(essay["name"]), essay["category"]) != (b"Essay", 3):
        faults.append("the new assignment: %r in category %d"
                      % (classfile.text_value(essay["name"]), essay["category"]))
    return faults


def check(path):
    """The faults of one saved class, and the number of students it holds."""
    name = os.path.basename(path)
    try:
        cls = read(path)
        before = read(os.path.join(os.path.dirname(path), "category_before.tbk")) \
            if name == "category_after.tbk" else None
    except (OSError, classfile.ClassFileError) as error:
        return ["%s: %s" % (path, error)], 0
    got = students(cls)
    if before is not None:
        return check_category(before, cls), len(got)
    expected = EXPECTED[name]
    if got != expected:
        return ["students: got %r, expected %r" % (got, expected)], len(got)
    faults = check_attendance(cls, ATTENDANCE[name]) if name in ATTENDANCE else []
    if name in ASSIGNMENTS:
        faults += check_assignments(cls, ASSIGNMENTS[name])
    return faults, len(got)


def main(argv):
    known = set(EXPECTED) | {"category_after.tbk"}
    if len(argv) < 2 or any(os.path.basename(path) not in known for path in argv[1:]):
        print(__doc__, file=sys.stderr)
        return 2
    failed = False
    for path in argv[1:]:
        faults, count = check(path)
        for fault in faults:
            print(fault)
        print("%s: %d students, %d faults" % (path, count, len(faults)))
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
