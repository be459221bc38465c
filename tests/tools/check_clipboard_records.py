#!/usr/bin/env python3
"""Checks what the clipboard tests (tests/ui/clipboard_test.cpp) put on the real clipboard
and the class they pasted a student into.

Usage: check_clipboard_records.py FIXTURE STUDENT_RECORD ASSIGNMENT_RECORD PASTED_CLASS

FIXTURE is tests/fixtures/algebra_period2.tbk, read with classfile.py's reader. The test
opened it, gave student 5 the e-mail addresses and comments below (the fixture has none),
copied the student and then the first quarter's assignment 3 to the clipboard, and
clipboard_tool.exe dumped each block as another program sees it: STUDENT_RECORD and
ASSIGNMENT_RECORD, which must hold the student's and the assignment's values at the record
formats' offsets. The test then pasted the student into the first row of a new class and
saved it with Save As: PASTED_CLASS, whose first student must be the fixture's student 5 with
every score, comment, address, footnote mark and attendance code, seated where he sat.
Prints each difference; exit status 1 when there is one.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402

STUDENT = 5
TERM, ASSIGNMENT = 0, 3
RECIPIENTS = b"anna.fischer@example.org; guardian@example.org"
BLIND_COPIES = b"counselor@example.org"
COMMENTS = {0: b"Anna asks good questions in class.", 3: b"Keep up the steady work."}

STUDENT_RECORD_SIZE = 6964
ASSIGNMENT_RECORD_SIZE = 1312
TERMS, SLOTS, DAYS, STUDENTS = 6, 150, 360, 250
EMPTY_SCORE, NO_MARK = 0xFFFF, 0xFF


def signed(value):
    return value - 0x10000 if value >= 0x8000 else value


def read_class(path):
    with open(path, "rb") as f:
        _, _, cls = classfile.decode(f.read())
    return cls


class Checker:
    def __init__(self, name, data):
        self.name = name
        self.data = data
        self.faults = []

    def expect(self, where, actual, expected):
        if actual != expected:
            self.faults.append("%s %s: %r, expected %r" % (self.name, where, actual, expected))

    def text(self, offset, size, expected, where):
        field = self.data[offset:offset + size]
        if b"\0" not in field:
            self.faults.append("%s %s: no terminator in its %d bytes" % (self.name, where, size))
        self.expect(where, classfile.text_value(field), expected)

    def i32(self, offset):
        return struct.unpack_from("<i", self.data, offset)[0]


def term_value(table, term, default):
    """A per-term list of the file, which holds only the terms of its layout."""
    return table[term] if term < len(table) else default


def student_values(cls, s):
    """What a class keeps of student s, as the student record carries it."""
    st = cls["students"][s]
    email = cls["studentEmails"][s]
    seat = cls["seating"]["seat"].index(s) if s in cls["seating"]["seat"] else None
    return {
        "id": classfile.text_value(st["id"]),
        "name": classfile.text_value(st["name"]),
        "recipients": classfile.text_value(email["recipients"]),
        "blindCopies": classfile.text_value(email["blindCopies"]),
        "comments": [classfile.text_value(term_value(cls["studentComments"][s], t, b""))
                     for t in range(TERMS)],
        "marks": [bytes(term_value(cls["footnoteMarks"][s], t, bytes([NO_MARK] * SLOTS)))
                  for t in range(TERMS)],
        "scores": [[signed(v) for v in term_value(cls["scores"][s], t, [EMPTY_SCORE] * SLOTS)]
                   for t in range(TERMS)],
        "seat": (-1, -1) if seat is None else divmod(seat, 20),
        "attendance": bytes(cls["attendance"][s]),
    }


def expected_student(fixture):
    values = student_values(fixture, STUDENT)
    values["recipients"] = RECIPIENTS
    values["blindCopies"] = BLIND_COPIES
    for term, comment in COMMENTS.items():
        values["comments"][term] = comment
    return values


def check_student_record(data, expected):
    c = Checker("student record", data)
    c.expect("size", len(data), STUDENT_RECORD_SIZE)
    if len(data) < STUDENT_RECORD_SIZE:
        return c.faults
    c.text(0, 16, expected["id"], "ID")
    c.text(16, 32, expected["name"], "name")
    c.text(48, 256, expected["recipients"], "recipients")
    c.text(304, 256, expected["blindCopies"], "blind copies")
    for t in range(TERMS):
        c.text(560 + 256 * t, 256, expected["comments"][t], "comment of term %d" % t)
        c.expect("footnote marks of term %d" % t,
                 data[2096 + SLOTS * t:2096 + SLOTS * (t + 1)], expected["marks"][t])
        scores = list(struct.unpack_from("<%di" % SLOTS, data, 2996 + 4 * SLOTS * t))
        c.expect("scores of term %d" % t, scores, expected["scores"][t])
    c.expect("seat", (c.i32(6596), c.i32(6600)), expected["seat"])
    c.expect("attendance", data[6604:6604 + DAYS], expected["attendance"])
    return c.faults


def check_assignment_record(data, fixture):
    c = Checker("assignment record", data)
    c.expect("size", len(data), ASSIGNMENT_RECORD_SIZE)
    if len(data) < ASSIGNMENT_RECORD_SIZE:
        return c.faults
    record = fixture["assignments"][TERM][ASSIGNMENT]
    c.text(0, 48, classfile.text_value(record["name"]), "name")
    c.expect("category", c.i32(48), record["category"])
    c.expect("points possible", c.i32(52), record["pointsPossible"])
    students = len(fixture["students"])
    scores = [signed(fixture["scores"][s][TERM][ASSIGNMENT]) if s < students else -1
              for s in range(STUDENTS)]
    c.expect("scores", list(struct.unpack_from("<%di" % STUDENTS, data, 56)), scores)
    marks = bytes(fixture["footnoteMarks"][s][TERM][ASSIGNMENT] if s < students else NO_MARK
                  for s in range(STUDENTS))
    c.expect("footnote marks", data[1056:1306], marks)
    c.expect("date", struct.unpack_from("<I", data, 1308)[0],
             fixture["assignmentDates"][TERM][ASSIGNMENT])
    return c.faults


def check_pasted_class(path, expected):
    cls, faults = classfile.read_written(path, 3, 0)
    if cls is None:
        return faults
    pasted = student_values(cls, 0)
    # The file keeps the four quarters of the new class; the record's other terms are empty.
    for key in ("id", "name", "recipients", "blindCopies", "seat", "attendance"):
        if pasted[key] != expected[key]:
            faults.append("pasted student %s: %r, expected %r" % (key, pasted[key], expected[key]))
    for t in range(4):
        for key in ("comments", "marks", "scores"):
            if pasted[key][t] != expected[key][t]:
                faults.append("pasted student %s of term %d: %r, expected %r"
                              % (key, t, pasted[key][t], expected[key][t]))
    return faults


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    fixture = read_class(argv[1])
    expected = expected_student(fixture)
    with open(argv[2], "rb") as f:
        faults = check_student_record(f.read(), expected)
    with open(argv[3], "rb") as f:
        faults += check_assignment_record(f.read(), fixture)
    faults += check_pasted_class(argv[4], expected)
    for fault in faults[:50]:
        print(fault)
    if faults:
        print("%d differences" % len(faults))
        return 1
    print("the student and assignment records and the pasted student match the fixture")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
