#!/usr/bin/env python3
"""Independent reader and generator of Tallowbrook class files (.tbk), versions 11 to 21, in
either byte order.

Written from the file format's block tables, with Python's standard library only; it shares
no code with the program. A file of the program's own byte order has little-endian numbers
and texts in fixed-size fields ending in a zero byte. A file written on a big-endian machine
carries its version in the high byte of the first word, big-endian numbers and texts as
length-prefixed strings (a length byte, the characters, zeros to the end of the field); its
report options word, header display and reserved words, attendance flags word and byte
tables are as in a file of the own byte order.

Usage:
  classfile.py generate OUTDIR
      Writes the fixtures of the class file tests:
      - the pattern class of shape "full" (six terms, 250 students) as version 21, the
        "small" shape (four quarters, students in slots 0 to 4, slot 2 unnamed) as versions
        18 to 21, its block boundaries, a file whose texts have no terminators;
      - versions/vNN_le.tbk and versions/vNN_be.tbk for every version NN from 11 to 21: one
        class that every version can carry, in both byte orders, and semesters_v21_le.tbk
        and semesters_v21_be.tbk, that class with two semesters and the final exam counted
        in the semester, and weekdays_v15_le.tbk, that class with a school week of Monday
        to Friday as version 15 (which keeps no assignment dates);
      - damaged files with damaged.list naming what each one must do ("corrupted" or
        "accepted").
      Every file written is read back by this module's reader before it is kept.
  classfile.py check FILE SHAPE
      Reads FILE block by block and compares every table with the pattern class of SHAPE
      ("full" or "small") as the program writes it: version 21, exactly the announced
      length, zeros behind every text's terminator. Prints each difference; exit status 1
      when there is one.

The pattern classes are defined here and, independently, in tests/model/class_pattern.cpp;
the two must give the same values.
"""
import os
import struct
import sys

MAX_STUDENTS = 250
MAX_TERMS = 6
MAX_ASSIGNMENTS = 150
MAX_DAYS = 360
SECONDS_PER_DAY = 86400

# Versions 11 and 12 to 17.
V11_STUDENTS = 48
V11_SLOTS = 54
V11_DAYS = 350
OLD_SLOTS = 100

# The fake clock of the model tests, 2026-10-14 09:30:15, as seconds since 1904.
FAKE_NOW = 3874815015
# Its day at noon: what a new class gives an assignment slot as its date.
FAKE_TODAY_NOON = FAKE_NOW - (9 * 3600 + 30 * 60 + 15) + 12 * 3600
# The first term's start in the pattern classes: 2026-08-31 12:00.
YEAR_START = 3871022400

SHAPES = {
    # last term index, last used student slot, unnamed slot below it
    "full": (5, 249, None),
    "small": (3, 4, 2),
}


class ClassFileError(Exception):
    pass


# ---- Records ---------------------------------------------------------------------------
# A record is a list of (field name, code). Codes: "Ns" a text field of N bytes; "H", "h",
# "I" (with a count in front for a run, "6H") numbers, swapped in the other byte order;
# "=H" a word kept as stored in either byte order; "Nx" N bytes kept as stored.

CLASS_HEADER = [
    ("lastTermIndex", "h"), ("finalExamWeight", "H"), ("finalExamMode", "H"),
    ("school", "64s"), ("subject", "64s"), ("teacher", "32s"), ("passwordHash", "18s"),
    ("lastSaved", "I"), ("classUniqueId", "I"), ("dateEpochYear", "I"),
    ("displayWord", "=H"), ("reserved", "=H"),
]
EXPORT_SETTINGS = [
    ("classId", "32s"), ("section", "16s"), ("userName", "64s"), ("password", "16s"),
    ("reservedText", "256s"),
]
CATEGORY = [("name", "22s"), ("dropCount", "H"), ("weight", "H")]
ATTENDANCE_CODE = [("text", "6s"), ("reserved", "H"), ("kind", "H"), ("amount", "h")]
STUDENT = [
    ("id", "16s"), ("name", "32s"), ("gradeCache", "6H"), ("droppedScores", "72H"),
    ("reservedA", "72H"), ("reservedB", "66H"), ("gradeOverride", "6h"),
    ("absences", "6H"), ("tardies", "6H"),
]
ASSIGNMENT = [("name", "48s"), ("category", "H"), ("pointsPossible", "H")]
SPECIAL_SCORE = [("text", "6s"), ("reserved", "H"), ("meaning", "H")]
SEATING_CHART = [("rows", "H"), ("columns", "H"), ("seat", "400h")]
PAGE_SETTINGS = [("scale", "H"), ("orientation", "H"), ("left", "I"), ("top", "I"),
                 ("right", "I"), ("bottom", "I")]
ATTENDANCE_OPTIONS = [("flags", "=H"), ("allowance", "h"), ("deduction", "h")]
EMAIL_SETTINGS = [("port", "h"), ("server", "256s"), ("user", "256s"), ("password", "256s"),
                  ("teacherAddress", "256s")]
STUDENT_EMAIL = [("recipients", "256s"), ("blindCopies", "256s")]
# Versions 11 to 17.
OLD_ASSIGNMENT = [("name", "22s"), ("category", "H"), ("pointsPossible", "H")]
V11_HEADER = [("lastTermIndex", "h"), ("finalExamWeight", "H"), ("finalExamMode", "H"),
              ("flags", "1x"), ("unused", "1x")]
V11_STUDENT = [("id", "16s"), ("name", "32s"), ("gradeCache", "6H"), ("droppedList", "144H"),
               ("absences", "6H"), ("tardies", "6H")]

RECORD_SIZES = {
    "CLASS_HEADER": 200, "EXPORT_SETTINGS": 384, "CATEGORY": 26, "ATTENDANCE_CODE": 12,
    "STUDENT": 516, "ASSIGNMENT": 52, "SPECIAL_SCORE": 10, "SEATING_CHART": 804,
    "PAGE_SETTINGS": 20, "ATTENDANCE_OPTIONS": 6, "EMAIL_SETTINGS": 1026, "STUDENT_EMAIL": 512,
    "OLD_ASSIGNMENT": 26, "V11_HEADER": 8, "V11_STUDENT": 372,
}


def parse_code(code):
    """(kind, count, struct letter): kind "text", "bytes", "number" or "kept"."""
    if code.endswith("s"):
        return "text", int(code[:-1]), None
    if code.endswith("x"):
        return "bytes", int(code[:-1]), None
    if code.startswith("="):
        return "kept", 1, code[1:]
    return "number", int(code[:-1] or 1), code[-1]


def code_size(code):
    kind, count, letter = parse_code(code)
    return count if kind in ("text", "bytes") else count * struct.calcsize("<" + letter)


def record_size(fields):
    return sum(code_size(code) for _, code in fields)


for _name, _size in RECORD_SIZES.items():
    assert record_size(globals()[_name]) == _size, _name


def text_field(text, size, unterminated=False):
    """A text field's bytes: the text, then zeros (or, unterminated, the text fills it)."""
    if unterminated:
        return (text * (size // max(len(text), 1) + 1))[:size] if text else b"\x01" * size
    assert len(text) < size
    return text + b"\0" * (size - len(text))


def text_value(field):
    return field.split(b"\0", 1)[0]


# ---- One walk for writing and reading ----------------------------------------------------
# The walks below say once, block by block, what a version's file holds. A Writer appends
# each value to the file; a Reader takes it from the file; both return the value, so the
# same walk builds a file from a class or a class from a file.

class Codec:
    def __init__(self, big):
        self.big = big
        self.position = 0
        self.marks = []

    def mark(self, name):
        self.marks.append((self.position, name))

    def order(self, kept=False):
        return ">" if self.big and not kept else "<"

    def record(self, fields, value):
        record = {}
        for name, code in fields:
            record[name] = self.field(code, None if value is None else value[name], name)
        return record

    def numbers(self, code, value, what="numbers"):
        return self.field(code, value, what)


class Writer(Codec):
    def __init__(self, big):
        Codec.__init__(self, big)
        self.chunks = []

    def put(self, data):
        self.chunks.append(bytes(data))
        self.position += len(data)

    def field(self, code, value, what):
        kind, count, letter = parse_code(code)
        if kind == "text":
            assert len(value) == count, what
            if self.big:
                text = text_value(value)
                assert len(text) < count, what
                self.put(bytes([len(text)]) + text + b"\0" * (count - 1 - len(text)))
            else:
                self.put(value)
        elif kind == "bytes":
            assert len(value) == count, what
            self.put(value)
        else:
            values = value if count > 1 else [value]
            self.put(struct.pack("%s%d%s" % (self.order(kind == "kept"), count, letter),
                                 *values))
        return value

    def take(self, count, value, what="bytes"):
        assert len(value) == count, what
        self.put(value)
        return value

    def text(self, size, value, what="text"):
        return self.field("%ds" % size, value, what)

    def data(self):
        return b"".join(self.chunks)


class Reader(Codec):
    def __init__(self, data, big):
        Codec.__init__(self, big)
        self.bytes = data

    def raw(self, count, what):
        if self.position + count > len(self.bytes):
            raise ClassFileError("file ends inside %s at byte %d" % (what, self.position))
        chunk = self.bytes[self.position:self.position + count]
        self.position += count
        return chunk

    def field(self, code, value, what):
        kind, count, letter = parse_code(code)
        if kind == "text":
            chunk = self.raw(count, what)
            if not self.big:
                return chunk
            if chunk[0] >= count:
                raise ClassFileError("%s: length %d in a field of %d" % (what, chunk[0], count))
            return text_field(chunk[1:1 + chunk[0]], count)
        if kind == "bytes":
            return self.raw(count, what)
        size = count * struct.calcsize("<" + letter)
        values = struct.unpack("%s%d%s" % (self.order(kind == "kept"), count, letter),
                               self.raw(size, what))
        return values[0] if count == 1 else list(values)

    def take(self, count, value, what="bytes"):
        return self.raw(count, what)

    def text(self, size, value, what="text"):
        return self.field("%ds" % size, None, what)


def each(count, old, step):
    """A list of count values made by step(i, old value or None)."""
    return [step(i, None if old is None else old[i]) for i in range(count)]


def walk_v12_to_21(io, cls, version):
    """Blocks 2 onward of versions 12 to 21; cls holds the file's values (assignments in the
    version's record, per-assignment lists as long as the version's slots)."""
    get = cls.get
    io.mark("class header")
    cls["header"] = io.record(CLASS_HEADER, get("header"))
    last_term = cls["header"]["lastTermIndex"]
    if not 0 <= last_term <= 5:
        raise ClassFileError("last term index %d" % last_term)
    terms = last_term + 1
    slots = MAX_ASSIGNMENTS if version >= 18 else OLD_SLOTS
    if version >= 18:
        io.mark("export settings")
        cls["export"] = io.record(EXPORT_SETTINGS, get("export"))
    io.mark("report options")
    cls["reportOptions"] = io.numbers("=H", get("reportOptions"))
    io.mark("grading modes")
    cls["gradingModes"] = io.numbers("6H", get("gradingModes"))
    io.mark("grade cutoffs")
    cls["gradeCutoffs"] = io.numbers("12H", get("gradeCutoffs"))
    io.mark("grade letters")
    cls["gradeLetters"] = each(13, get("gradeLetters"), lambda i, v: io.text(5, v))
    io.mark("categories")
    cls["categories"] = each(72, get("categories"), lambda i, v: io.record(CATEGORY, v))
    io.mark("attendance codes")
    cls["attendanceCodes"] = each(8, get("attendanceCodes"),
                                  lambda i, v: io.record(ATTENDANCE_CODE, v))
    io.mark("school week")
    cls["schoolWeek"] = io.take(7, get("schoolWeek"), "school week")
    io.mark("term dates")
    cls["termDates"] = io.numbers("12I", get("termDates"))
    io.mark("last student slot")
    cls["lastSlot"] = io.numbers("h", get("lastSlot"))
    last_slot = cls["lastSlot"]
    if not 0 <= last_slot < MAX_STUDENTS:
        raise ClassFileError("last student slot %d" % last_slot)
    students = last_slot + 1

    def student(s, v):
        io.mark("student %d" % s)
        return io.record(STUDENT, v)
    cls["students"] = each(students, get("students"), student)

    assignment_record = ASSIGNMENT if version >= 18 else OLD_ASSIGNMENT

    def assignments(t, v):
        io.mark("assignments term %d" % t)
        return each(slots, v, lambda a, r: io.record(assignment_record, r))
    cls["assignments"] = each(terms, get("assignments"), assignments)

    def scores(s, v):
        def term(t, w):
            io.mark("scores student %d term %d" % (s, t))
            return io.numbers("%dH" % slots, w)
        return each(terms, v, term)
    cls["scores"] = each(students, get("scores"), scores)

    def attendance(s, v):
        io.mark("attendance student %d" % s)
        return io.take(MAX_DAYS, v, "attendance")
    cls["attendance"] = each(students, get("attendance"), attendance)

    if version >= 13:
        def global_comments(t, v):
            io.mark("global comments term %d" % t)
            return (io.text(256, v and v[0]), io.text(256, v and v[1]))
        cls["globalComments"] = each(terms, get("globalComments"), global_comments)

        def student_comments(s, v):
            def term(t, w):
                io.mark("comment student %d term %d" % (s, t))
                return io.text(256, w)
            return each(terms, v, term)
        cls["studentComments"] = each(students, get("studentComments"), student_comments)
    if version >= 14:
        io.mark("term names")
        cls["termNames"] = each(6, get("termNames"), lambda i, v: io.text(22, v))
        io.mark("footnotes")
        cls["footnotes"] = each(8, get("footnotes"), lambda i, v: io.text(22, v))

        def marks(s, v):
            def term(t, w):
                io.mark("footnote marks student %d term %d" % (s, t))
                return io.take(slots, w, "footnote marks")
            return each(terms, v, term)
        cls["footnoteMarks"] = each(students, get("footnoteMarks"), marks)
    if version >= 15:
        io.mark("special scores")
        cls["specialScores"] = each(8, get("specialScores"),
                                    lambda i, v: io.record(SPECIAL_SCORE, v))
    if version >= 16:
        def dates(t, v):
            io.mark("assignment dates term %d" % t)
            return io.numbers("%dI" % slots, v)
        cls["assignmentDates"] = each(terms, get("assignmentDates"), dates)
        io.mark("seating chart")
        cls["seating"] = io.record(SEATING_CHART, get("seating"))
    if version >= 17:
        io.mark("non-school days")
        cls["nonSchoolDays"] = io.take(MAX_DAYS, get("nonSchoolDays"), "non-school days")
        io.mark("page settings")
        cls["page"] = io.record(PAGE_SETTINGS, get("page"))
    if version >= 19:
        io.mark("attendance options")
        cls["attendanceOptions"] = io.record(ATTENDANCE_OPTIONS, get("attendanceOptions"))
    if version >= 20:
        io.mark("e-mail settings")
        cls["email"] = io.record(EMAIL_SETTINGS, get("email"))

        def emails(s, v):
            io.mark("student e-mails %d" % s)
            return io.record(STUDENT_EMAIL, v)
        cls["studentEmails"] = each(students, get("studentEmails"), emails)
    return cls


def walk_v11(io, cls):
    """Blocks 2 onward of version 11: fixed counts of students, slots, terms and days."""
    get = cls.get
    io.mark("header")
    cls["header"] = io.record(V11_HEADER, get("header"))
    io.mark("report options")
    cls["reportOptions"] = io.numbers("=H", get("reportOptions"))
    io.mark("grading modes")
    cls["gradingModes"] = io.numbers("6H", get("gradingModes"))
    io.mark("grade letters")
    cls["gradeLetters"] = each(13, get("gradeLetters"), lambda i, v: io.text(5, v))
    io.mark("grade cutoffs")
    cls["gradeCutoffs"] = io.numbers("12H", get("gradeCutoffs"))

    def student(s, v):
        io.mark("student %d" % s)
        return io.record(V11_STUDENT, v)
    cls["students"] = each(V11_STUDENTS, get("students"), student)

    def scores(s, v):
        def term(t, w):
            io.mark("scores student %d term %d" % (s, t))
            return io.numbers("%dH" % V11_SLOTS, w)
        return each(MAX_TERMS, v, term)
    cls["scores"] = each(V11_STUDENTS, get("scores"), scores)
    io.mark("categories")
    cls["categories"] = each(72, get("categories"), lambda i, v: io.record(CATEGORY, v))

    def assignments(t, v):
        io.mark("assignments term %d" % t)
        return each(V11_SLOTS, v, lambda a, r: io.record(OLD_ASSIGNMENT, r))
    cls["assignments"] = each(MAX_TERMS, get("assignments"), assignments)
    io.mark("school week")
    cls["schoolWeek"] = io.take(7, get("schoolWeek"), "school week")
    io.mark("term dates")
    cls["termDates"] = io.numbers("12I", get("termDates"))
    io.mark("attendance codes")
    cls["attendanceCodes"] = each(8, get("attendanceCodes"),
                                  lambda i, v: io.record(ATTENDANCE_CODE, v))

    def attendance(s, v):
        io.mark("attendance student %d" % s)
        return io.take(V11_DAYS, v, "attendance")
    cls["attendance"] = each(V11_STUDENTS, get("attendance"), attendance)
    return cls


def walk(io, cls, version):
    return walk_v11(io, cls) if version == 11 else walk_v12_to_21(io, cls, version)


def encode(cls, version, big=False):
    """The file of the file values cls: the version word, then the version's blocks."""
    writer = Writer(big)
    writer.mark("version")
    writer.put(bytes([0, version]) if big else struct.pack("<H", version))
    walk(writer, dict(cls), version)
    writer.mark("end")
    return writer.data()


def block_offsets(cls, version, big=False):
    """(offset, name) of every block start, and the file's end."""
    writer = Writer(big)
    writer.mark("version")
    writer.put(b"\0\0")
    walk(writer, dict(cls), version)
    writer.mark("end")
    return writer.marks


def decode(data):
    """The version, the byte order (True for big-endian) and the file values of a class file
    of versions 11 to 21; nothing may follow the last block."""
    if len(data) < 2:
        raise ClassFileError("no version word")
    big = data[1] != 0
    version = data[1] if big else data[0]
    if not 11 <= version <= 21:
        raise ClassFileError("version %d is not 11 to 21" % version)
    reader = Reader(data, big)
    reader.position = 2
    cls = walk(reader, {}, version)
    if reader.position != len(data):
        raise ClassFileError("%d bytes behind the last block" % (len(data) - reader.position))
    return version, big, cls


def file_size(version, last_term, last_slot):
    """Bytes of a file of versions 18 to 21."""
    terms, students = last_term + 1, last_slot + 1
    size = (2 + 200 + 384 + 2 + 12 + 24 + 65 + 1872 + 96 + 7 + 48 + 2
            + students * 516 + terms * 7800 + students * terms * 300 + students * 360
            + terms * 512 + students * terms * 256 + 132 + 176 + students * terms * 150
            + 80 + terms * 600 + 804 + 360 + 20)
    if version >= 19:
        size += 6
    if version >= 20:
        size += 1026 + students * 512
    return size


# ---- The pattern classes ------------------------------------------------------------------

ALPHABET = b"abcdefghijklmnopqrstuvwxyz \xe9ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-,"


def ptext(tag, index, size):
    """Pattern text: 1 to size-1 characters, the tag, the index, then the alphabet."""
    length = 1 + (index * 7 + len(tag)) % (size - 1)
    seed = (tag + str(index)).encode("ascii")
    text = seed
    while len(text) < length:
        text += ALPHABET
    return text[:length]


def pu16(seed, i):
    return (seed * 40503 + i * 7919 + (i >> 3)) & 0xFFFF


def pu32(seed, i):
    return (seed * 2654435761 + i * 2246822519) & 0xFFFFFFFF


def signed16(value):
    return value - 0x10000 if value >= 0x8000 else value


def words_of_bytes(data):
    """Little-endian words of a run of bytes, as the program keeps them in memory."""
    data = bytes(data)
    return list(struct.unpack("<%dH" % (len(data) // 2), data))


def pattern_class(shape, unterminated=False):
    """The tables of a pattern class as a version-21 file carries them."""
    last_term, last_slot, hole = SHAPES[shape]

    def t(tag, index, size):
        return text_field(ptext(tag, index, size), size, unterminated)

    cls = {}
    cls["header"] = {
        "lastTermIndex": last_term, "finalExamWeight": 150, "finalExamMode": 2,
        "school": t("school", 0, 64), "subject": t("subject", 0, 64),
        "teacher": t("teacher", 0, 32), "passwordHash": b"\0" * 18,
        "lastSaved": FAKE_NOW, "classUniqueId": 0x12345678, "dateEpochYear": 1904,
        "displayWord": (last_term << 8) | 0x71, "reserved": 0xBEEF,
    }
    cls["export"] = {
        "classId": t("class", 0, 32), "section": t("sect", 0, 16),
        "userName": t("user", 0, 64), "password": t("pw", 0, 16),
        "reservedText": t("res", 0, 256),
    }
    cls["reportOptions"] = 0x5AF3
    cls["gradingModes"] = [term % 2 for term in range(MAX_TERMS)]
    cls["gradeCutoffs"] = [500 + 37 * i for i in range(12)]
    cls["gradeLetters"] = [t("L", i, 5) for i in range(13)]
    cls["categories"] = [
        {"name": t("cat", k, 22), "dropCount": k % 4, "weight": pu16(1, k)}
        for k in range(MAX_TERMS * 12)]
    cls["attendanceCodes"] = [
        {"text": t("ac", i, 6), "reserved": pu16(2, i), "kind": 1 + i % 2,
         "amount": i * 10 - 20} for i in range(8)]
    cls["schoolWeek"] = bytes((d * 37) & 0xFF for d in range(7))
    cls["termDates"] = []
    for term in range(MAX_TERMS):
        start = YEAR_START + term * 50 * SECONDS_PER_DAY
        cls["termDates"] += [start, start + 45 * SECONDS_PER_DAY]
    cls["lastSlot"] = last_slot
    students = []
    for s in range(last_slot + 1):
        students.append({
            "id": t("id", s, 16),
            "name": b"\0" * 32 if s == hole else t("name", s, 32),
            "gradeCache": [pu16(3, s * 6 + k) for k in range(6)],
            "droppedScores": [pu16(4, s * 72 + k) for k in range(72)],
            "reservedA": words_of_bytes((s + k) & 0xFF for k in range(144)),
            "reservedB": words_of_bytes((s * 3 + k) & 0xFF for k in range(132)),
            "gradeOverride": [signed16(pu16(5, s * 6 + k)) for k in range(6)],
            "absences": [pu16(6, s * 6 + k) for k in range(6)],
            "tardies": [pu16(7, s * 6 + k) for k in range(6)],
        })
    cls["students"] = students
    cls["assignments"] = [
        [{"name": t("asg", term * 150 + a, 48), "category": (term + a) % 12,
          "pointsPossible": (a * 13) % 1001} for a in range(MAX_ASSIGNMENTS)]
        for term in range(last_term + 1)]
    cls["scores"] = [[[pu16(8, (s * 6 + term) * 150 + a) for a in range(MAX_ASSIGNMENTS)]
                      for term in range(last_term + 1)] for s in range(last_slot + 1)]
    cls["attendance"] = [bytes(0xFF if (s + d) % 9 == 0 else (s + d) % 8
                               for d in range(MAX_DAYS)) for s in range(last_slot + 1)]
    cls["globalComments"] = [(t("gb", term, 256), t("ga", term, 256))
                             for term in range(last_term + 1)]
    cls["studentComments"] = [[t("sc", s * 6 + term, 256) for term in range(last_term + 1)]
                              for s in range(last_slot + 1)]
    cls["termNames"] = [t("term", term, 22) for term in range(MAX_TERMS)]
    cls["footnotes"] = [t("fn", i, 22) for i in range(8)]
    cls["footnoteMarks"] = [[bytes(0xFF if (s + term + a) % 5 == 0 else (s + term + a) % 8
                                   for a in range(MAX_ASSIGNMENTS))
                             for term in range(last_term + 1)] for s in range(last_slot + 1)]
    cls["specialScores"] = [
        {"text": t("sp", i, 6), "reserved": pu16(9, i), "meaning": 1 + i % 4}
        for i in range(8)]
    cls["assignmentDates"] = [[pu32(10, term * 150 + a) for a in range(MAX_ASSIGNMENTS)]
                              for term in range(last_term + 1)]
    cls["seating"] = {"rows": 7, "columns": 9,
                      "seat": [(k % (last_slot + 4)) - 3 for k in range(400)]}
    cls["nonSchoolDays"] = bytes(1 if d % 3 == 0 else 0 for d in range(MAX_DAYS))
    cls["page"] = {"scale": 90, "orientation": 2, "left": 500, "top": 600, "right": 700,
                   "bottom": 800}
    cls["attendanceOptions"] = {"flags": 0x0301, "allowance": 3, "deduction": 25}
    cls["email"] = {"port": -465, "server": t("srv", 0, 256), "user": t("eu", 0, 256),
                    "password": t("ep", 0, 256), "teacherAddress": t("ta", 0, 256)}
    cls["studentEmails"] = [{"recipients": t("to", s, 256), "blindCopies": t("bcc", s, 256)}
                            for s in range(last_slot + 1)]
    return cls


# ---- The class every version carries ------------------------------------------------------
# Four quarters, students in slots 0 to 5 with slot 4 unnamed, named assignments only in
# slots 0 to 53 (names of at most 21 characters), attendance only in day slots 0 to 349,
# every dropped-score list of a term holding one value, a school week of seven class days
# and terms of 59 days: values that version 11 can hold as well as version 21. The program
# holds them after opening a file of any version, but for what that version lacks.

EVERY_LAST_TERM = 3
# Monday to Friday, Monday first.
WEEKDAYS = bytes([1, 1, 1, 1, 1, 0, 0])
EVERY_LAST_SLOT = 5
EVERY_HOLE = 4
# Old score codes of versions up to 14 and the special scores they became.
OLD_SCORE_CODES = {-20: -2, -19: -4, -18: -6}
SCORE_CODES = [-20, -19, -18, -7, -40, -28, -13, -1]


def every_named(a):
    return a < V11_SLOTS and a % 10 != 9


def every_score(s, t, a):
    if not every_named(a):
        return 0xFFFF
    k = s * 1000 + t * 150 + a
    if k % 7 == 0:
        return SCORE_CODES[(k // 7) % len(SCORE_CODES)] & 0xFFFF
    return pu16(8, k) & 0x7FFF


def every_class(last_term=EVERY_LAST_TERM, final_exam_mode=2):
    """The class's tables as a version-21 file carries them."""
    def t(tag, index, size, field=None):
        return text_field(ptext(tag, index, size), field or size)

    terms = range(last_term + 1)
    students = range(EVERY_LAST_SLOT + 1)
    cls = {}
    cls["header"] = {
        "lastTermIndex": last_term, "finalExamWeight": 0x0102,
        "finalExamMode": final_exam_mode,
        "school": t("school", 8, 64), "subject": t("subject", 1, 64),
        "teacher": t("teacher", 2, 32), "passwordHash": b"\0" * 18,
        "lastSaved": 0x11223344, "classUniqueId": 0x55667788, "dateEpochYear": 1904,
        "displayWord": 0x0271, "reserved": 0xBEEF,
    }
    cls["export"] = {
        "classId": t("class", 1, 32), "section": t("sect", 1, 16),
        "userName": t("user", 1, 64), "password": t("pw", 2, 16),
        "reservedText": b"\0" * 256,
    }
    cls["reportOptions"] = 0x5AF3
    cls["gradingModes"] = [term % 2 for term in range(MAX_TERMS)]
    cls["gradeCutoffs"] = [500 + 37 * i for i in range(12)]
    cls["gradeLetters"] = [t("L", i, 5) for i in range(13)]
    cls["categories"] = [
        {"name": t("cat", k, 22), "dropCount": k % 4, "weight": pu16(1, k)}
        for k in range(MAX_TERMS * 12)]
    cls["attendanceCodes"] = [
        {"text": t("ac", i, 6), "reserved": pu16(2, i), "kind": 1 + i % 2,
         "amount": i * 10 - 20} for i in range(8)]
    cls["schoolWeek"] = bytes([1] * 7)
    cls["termDates"] = []
    for term in range(MAX_TERMS):
        start = YEAR_START + term * 60 * SECONDS_PER_DAY
        cls["termDates"] += [start, start + 58 * SECONDS_PER_DAY]
    cls["lastSlot"] = EVERY_LAST_SLOT
    cls["students"] = [{
        "id": t("id", s, 16),
        "name": b"\0" * 32 if s == EVERY_HOLE else t("name", s, 32),
        "gradeCache": [pu16(3, s * 6 + k) for k in range(6)],
        "droppedScores": [pu16(4, s * 6 + k // 12) for k in range(72)],
        "reservedA": [pu16(11, s * 72 + k) for k in range(72)],
        "reservedB": [pu16(12, s * 66 + k) for k in range(66)],
        "gradeOverride": [signed16(pu16(5, s * 6 + k)) for k in range(6)],
        "absences": [pu16(6, s * 6 + k) for k in range(6)],
        "tardies": [pu16(7, s * 6 + k) for k in range(6)],
    } for s in students]
    cleared = {"name": b"\0" * 48, "category": 1, "pointsPossible": 0}
    cls["assignments"] = [
        [{"name": t("asg", term * 150 + a, 22, 48), "category": (term + a) % 12,
          "pointsPossible": (a * 13) % 1001} if every_named(a) else cleared
         for a in range(MAX_ASSIGNMENTS)] for term in terms]
    cls["scores"] = [[[every_score(s, term, a) for a in range(MAX_ASSIGNMENTS)]
                      for term in terms] for s in students]
    cls["attendance"] = [bytes(0xFF if d >= V11_DAYS or (s + d) % 9 == 0 else (s + d) % 8
                               for d in range(MAX_DAYS)) for s in students]
    cls["globalComments"] = [(t("gb", term, 256), t("ga", term + 1, 256)) for term in terms]
    cls["studentComments"] = [[t("sc", s * 6 + term, 256) for term in terms]
                              for s in students]
    cls["termNames"] = [t("term", term, 22) for term in range(MAX_TERMS)]
    cls["footnotes"] = [t("fn", i, 22) for i in range(8)]
    cls["footnoteMarks"] = [[bytes(0xFF if not every_named(a) or (s + term + a) % 5 == 0
                                   else (s + term + a) % 8 for a in range(MAX_ASSIGNMENTS))
                             for term in terms] for s in students]
    cls["specialScores"] = [
        {"text": t("sp", i, 6), "reserved": pu16(9, i), "meaning": 1 + i % 4}
        for i in range(8)]
    cls["assignmentDates"] = [
        [cls["termDates"][2 * term] + (a * 3 % 57) * SECONDS_PER_DAY if every_named(a)
         else FAKE_TODAY_NOON for a in range(MAX_ASSIGNMENTS)] for term in terms]
    cls["seating"] = {"rows": 4, "columns": 5, "seat": [(k % 9) - 3 for k in range(400)]}
    cls["nonSchoolDays"] = bytes(1 if d % 3 == 0 else 0 for d in range(MAX_DAYS))
    cls["page"] = {"scale": 90, "orientation": 2, "left": 70000, "top": 600, "right": 700,
                   "bottom": 0x01020304}
    cls["attendanceOptions"] = {"flags": 0x0301, "allowance": 3, "deduction": -25}
    cls["email"] = {"port": -465, "server": t("srv", 3, 256), "user": t("eu", 0, 256),
                    "password": t("ep", 0, 256), "teacherAddress": t("ta", 0, 256)}
    cls["studentEmails"] = [{"recipients": t("to", s, 256), "blindCopies": t("bcc", s, 256)}
                            for s in students]
    return cls


def old_score(value):
    """A score as versions up to 14 stored it."""
    return OLD_SCORE_CODES.get(signed16(value), signed16(value)) & 0xFFFF


def file_values(cls, version):
    """The values a file of version 12 to 21 holds for a class of the version-21 tables:
    old assignment records and 100 slots before version 18, old score codes up to 14."""
    values = dict(cls)
    if version >= 18:
        return values
    values["assignments"] = [[{"name": text_field(text_value(a["name"]), 22),
                               "category": a["category"],
                               "pointsPossible": a["pointsPossible"]} for a in term[:OLD_SLOTS]]
                             for term in cls["assignments"]]
    scores = [[term[:OLD_SLOTS] for term in student] for student in cls["scores"]]
    if version <= 14:
        scores = [[[old_score(v) for v in term] for term in student] for student in scores]
    values["scores"] = scores
    values["footnoteMarks"] = [[term[:OLD_SLOTS] for term in student]
                               for student in cls["footnoteMarks"]]
    values["assignmentDates"] = [term[:OLD_SLOTS] for term in cls["assignmentDates"]]
    return values


def v11_values(cls):
    """The values a version-11 file holds for the class: 48 students, 54 slots and all six
    terms (what the class does not use written as a new class clears it), term dates at
    midnight, old score codes, one word of each term's dropped-score list."""
    header = cls["header"]
    values = {
        "header": {"lastTermIndex": header["lastTermIndex"],
                   "finalExamWeight": header["finalExamWeight"],
                   "finalExamMode": header["finalExamMode"],
                   "flags": bytes([header["displayWord"] & 0xFF]), "unused": b"\xa5"},
        "reportOptions": cls["reportOptions"],
        "gradingModes": cls["gradingModes"],
        "gradeLetters": cls["gradeLetters"],
        "gradeCutoffs": cls["gradeCutoffs"],
        "categories": cls["categories"],
        "schoolWeek": cls["schoolWeek"],
        "termDates": [d - SECONDS_PER_DAY // 2 for d in cls["termDates"]],
        "attendanceCodes": cls["attendanceCodes"],
    }
    last_term, last_slot = header["lastTermIndex"], cls["lastSlot"]
    students, scores, attendance = [], [], []
    for s in range(V11_STUDENTS):
        if s <= last_slot:
            student = cls["students"][s]
            # Word 24t fills term t's list; the other words are there to be ignored.
            dropped = [student["droppedScores"][12 * (k // 24)] if k % 24 == 0
                       else pu16(13, s * 144 + k) for k in range(144)]
            students.append({"id": student["id"], "name": student["name"],
                             "gradeCache": student["gradeCache"], "droppedList": dropped,
                             "absences": student["absences"], "tardies": student["tardies"]})
            scores.append([[old_score(v) for v in cls["scores"][s][t][:V11_SLOTS]]
                           if t <= last_term else [0xFFFF] * V11_SLOTS
                           for t in range(MAX_TERMS)])
            attendance.append(cls["attendance"][s][:V11_DAYS])
        else:
            students.append({"id": b"\0" * 16, "name": b"\0" * 32, "gradeCache": [0xFFFF] * 6,
                             "droppedList": [0xFFFD] * 144, "absences": [0] * 6,
                             "tardies": [0] * 6})
            scores.append([[0xFFFF] * V11_SLOTS for _ in range(MAX_TERMS)])
            attendance.append(b"\xff" * V11_DAYS)
    values["students"] = students
    values["scores"] = scores
    values["attendance"] = attendance
    cleared = {"name": b"\0" * 22, "category": 1, "pointsPossible": 0}
    values["assignments"] = [
        [{"name": text_field(text_value(a["name"]), 22), "category": a["category"],
          "pointsPossible": a["pointsPossible"]} for a in cls["assignments"][t][:V11_SLOTS]]
        if t <= last_term else [cleared] * V11_SLOTS for t in range(MAX_TERMS)]
    return values


def version_values(cls, version):
    return v11_values(cls) if version == 11 else file_values(cls, version)


# ---- Checking a file the program wrote ------------------------------------------------------

def text_faults(value, where):
    """A text field must end inside its size, with zeros behind its terminator."""
    end = value.find(b"\0")
    if end < 0:
        return ["%s: no terminator" % where]
    if value[end:].strip(b"\0"):
        return ["%s: bytes behind the terminator are not zero" % where]
    return []


def compare(expected, actual, where="class"):
    """Differences between two decoded values, texts compared as stored."""
    if isinstance(expected, dict):
        faults = []
        for key in expected:
            if key not in actual:
                faults.append("%s.%s: missing" % (where, key))
            else:
                faults += compare(expected[key], actual[key], "%s.%s" % (where, key))
        return faults
    if isinstance(expected, (list, tuple)):
        if len(expected) != len(actual):
            return ["%s: %d entries, expected %d" % (where, len(actual), len(expected))]
        faults = []
        for i, (e, a) in enumerate(zip(expected, actual)):
            faults += compare(e, a, "%s[%d]" % (where, i))
        return faults
    if isinstance(expected, (bytes, bytearray)) and isinstance(actual, (bytes, bytearray)):
        if bytes(expected) != bytes(actual):
            return ["%s: %r, expected %r" % (where, bytes(actual)[:40], bytes(expected)[:40])]
        return []
    if expected != actual:
        return ["%s: %r, expected %r" % (where, actual, expected)]
    return []


TEXT_TABLES = [
    # (table, fields)
    ("header", ["school", "subject", "teacher", "passwordHash"]),
    ("export", ["classId", "section", "userName", "password", "reservedText"]),
    ("email", ["server", "user", "password", "teacherAddress"]),
]


def all_texts(cls):
    """(where, bytes) of every text field of a decoded class of versions 18 to 21."""
    for table, fields in TEXT_TABLES:
        if table in cls:
            for field in fields:
                yield "%s.%s" % (table, field), cls[table][field]
    for i, v in enumerate(cls["gradeLetters"]):
        yield "gradeLetters[%d]" % i, v
    for i, c in enumerate(cls["categories"]):
        yield "categories[%d].name" % i, c["name"]
    for i, c in enumerate(cls["attendanceCodes"]):
        yield "attendanceCodes[%d].text" % i, c["text"]
    for s, student in enumerate(cls["students"]):
        yield "students[%d].id" % s, student["id"]
        yield "students[%d].name" % s, student["name"]
    for term, assignments in enumerate(cls["assignments"]):
        for a, assignment in enumerate(assignments):
            yield "assignments[%d][%d].name" % (term, a), assignment["name"]
    for term, (before, after) in enumerate(cls["globalComments"]):
        yield "globalComments[%d].before" % term, before
        yield "globalComments[%d].after" % term, after
    for s, comments in enumerate(cls["studentComments"]):
        for term, comment in enumerate(comments):
            yield "studentComments[%d][%d]" % (s, term), comment
    for i, v in enumerate(cls["termNames"]):
        yield "termNames[%d]" % i, v
    for i, v in enumerate(cls["footnotes"]):
        yield "footnotes[%d]" % i, v
    for i, c in enumerate(cls["specialScores"]):
        yield "specialScores[%d].text" % i, c["text"]
    for s, e in enumerate(cls.get("studentEmails", [])):
        yield "studentEmails[%d].recipients" % s, e["recipients"]
        yield "studentEmails[%d].blindCopies" % s, e["blindCopies"]


def read_written(path, last_term, last_slot):
    """A file the program wrote, read as version 21 in its own byte order, with the size of a
    class of that last term and last student slot and every text ended inside its field:
    (the file values, the faults found); the values are None when the file cannot be read."""
    with open(path, "rb") as f:
        data = f.read()
    expected_size = file_size(21, last_term, last_slot)
    if len(data) != expected_size:
        return None, ["%s: %d bytes, expected %d" % (path, len(data), expected_size)]
    try:
        version, big, cls = decode(data)
    except ClassFileError as error:
        return None, ["%s: %s" % (path, error)]
    faults = []
    if version != 21 or big:
        faults.append("version %d%s, expected 21" % (version, " big-endian" if big else ""))
    for where, value in all_texts(cls):
        faults += text_faults(value, where)
    return cls, faults


def check_file(path, shape):
    last_term, last_slot, _ = SHAPES[shape]
    cls, faults = read_written(path, last_term, last_slot)
    if cls is not None:
        faults += compare(pattern_class(shape), cls)
    return faults


# ---- Damaged files ------------------------------------------------------------------------

def patched(data, offset, fmt, value):
    out = bytearray(data)
    struct.pack_into(fmt, out, offset, value)
    return bytes(out)


def damaged_files(cls):
    """(name, bytes, expectation) of version-21 files with one field changed."""
    data = encode(cls, 21)
    start = {name: offset for offset, name in block_offsets(cls, 21)}
    last_term, last_slot = cls["header"]["lastTermIndex"], cls["lastSlot"]
    year_start = cls["termDates"][0]
    term_end = start["term dates"] + 8 * last_term + 4
    cases = [
        ("last-term-index-6", start["class header"] + 0, "<h", 6, "corrupted"),
        ("last-term-index-minus-1", start["class header"] + 0, "<h", -1, "corrupted"),
        ("saved-term-6", start["class header"] + 197, "<B", 6, "corrupted"),
        ("last-student-slot-250", start["last student slot"], "<h", 250, "corrupted"),
        ("last-student-slot-minus-1", start["last student slot"], "<h", -1, "corrupted"),
        ("category-12", start["assignments term %d" % last_term] + 149 * 52 + 48, "<H", 12,
         "corrupted"),
        ("category-65535", start["assignments term 0"] + 48, "<H", 0xFFFF, "corrupted"),
        ("attendance-code-8", start["attendance student %d" % last_slot] + 359, "<B", 8,
         "corrupted"),
        ("attendance-code-254", start["attendance student 0"], "<B", 0xFE, "corrupted"),
        ("footnote-mark-8",
         start["footnote marks student %d term %d" % (last_slot, last_term)] + 149, "<B", 8,
         "corrupted"),
        ("footnote-mark-254", start["footnote marks student 0 term 0"], "<B", 0xFE,
         "corrupted"),
        ("seat-250", start["seating chart"] + 4 + 2 * 399, "<h", 250, "corrupted"),
        ("seat-minus-4", start["seating chart"] + 4, "<h", -4, "corrupted"),
        ("seating-rows-21", start["seating chart"], "<H", 21, "corrupted"),
        ("seating-columns-21", start["seating chart"] + 2, "<H", 21, "corrupted"),
        ("term-end-day-360", term_end, "<I", year_start + 360 * SECONDS_PER_DAY, "corrupted"),
        ("term-start-before-year", start["term dates"] + 8, "<I",
         year_start - SECONDS_PER_DAY, "corrupted"),
        ("term-end-day-359", term_end, "<I", year_start + 359 * SECONDS_PER_DAY + 43199,
         "accepted"),
        ("seat-249", start["seating chart"] + 4, "<h", 249, "accepted"),
        ("seat-minus-3", start["seating chart"] + 4 + 2 * 399, "<h", -3, "accepted"),
    ]
    for name, offset, fmt, value, expectation in cases:
        yield name, patched(data, offset, fmt, value), expectation


def damaged_old_files(cls):
    """(name, bytes, expectation) of files of older versions or of the other byte order,
    each with one field changed: the same range checks hold for every version."""
    year_start = cls["termDates"][0]
    cases = [
        # version, big-endian, block, offset in it, struct code (order added), value
        (11, False, "header", 0, "h", 6, "corrupted"),
        (11, True, "header", 0, "h", -1, "corrupted"),
        (11, False, "assignments term 0", 22, "H", 12, "corrupted"),
        (11, True, "attendance student 47", 349, "B", 8, "corrupted"),
        (11, True, "term dates", 4, "I", year_start + 360 * SECONDS_PER_DAY - 43200,
         "corrupted"),
        (12, True, "last student slot", 0, "h", 250, "corrupted"),
        (13, True, "assignments term 3", 99 * 26 + 22, "H", 12, "corrupted"),
        (13, True, "assignments term 3", 99 * 26 + 22, "H", 11, "accepted"),
        # Versions up to 14 kept no term in the display word; 15 and later do.
        (14, False, "class header", 197, "B", 0x77, "accepted"),
        (15, True, "class header", 197, "B", 6, "corrupted"),
        (14, True, "footnote marks student 5 term 3", 99, "B", 8, "corrupted"),
        (16, True, "seating chart", 4, "h", -4, "corrupted"),
        (17, False, "seating chart", 0, "H", 21, "corrupted"),
        (20, True, "attendance student 0", 0, "B", 0xFE, "corrupted"),
        # A length byte that does not fit its field is cut to the field.
        (12, True, "grade letters", 0, "B", 0xFF, "accepted"),
        (21, True, "class header", 134, "B", 0xFF, "accepted"),
    ]
    for version, big, block, delta, code, value, expectation in cases:
        values = version_values(cls, version)
        data = encode(values, version, big)
        start = {name: offset for offset, name in block_offsets(values, version, big)}
        fmt = (">" if big else "<") + code
        name = "v%d-%s-%s-%s" % (version, "be" if big else "le",
                                 block.replace(" ", "-"), expectation)
        yield "%s-%d" % (name, delta), patched(data, start[block] + delta, fmt, value), \
            expectation


# ---- Command line -------------------------------------------------------------------------

def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def checked_encode(values, version, big=False):
    """The file, after this module's reader has read it back to the same values."""
    data = encode(values, version, big)
    parsed_version, parsed_big, parsed = decode(data)
    assert (parsed_version, parsed_big) == (version, big)
    faults = compare({k: v for k, v in values.items() if k in parsed}, parsed)
    assert not faults, faults[:5]
    return data


def print_faults(path, faults, passed):
    """Prints the first 50 faults and how many there are, or that the file passed (`passed`
    says what it holds); the exit status."""
    for fault in faults[:50]:
        print(fault)
    if faults:
        print("%d differences in %s" % (len(faults), path))
        return 1
    print("%s: %s" % (path, passed))
    return 0


def check_main(argv, usage, check, passed):
    """The command of a script that checks one saved class FILE: check(FILE) gives the
    faults."""
    if len(argv) != 2:
        print(usage, file=sys.stderr)
        return 2
    return print_faults(argv[1], check(argv[1]), passed)


def fixtures_main(argv, usage, files):
    """The command of a script that writes fixture classes into the folder OUTDIR: each file
    name of `files` with the class its function makes, as version 21."""
    if len(argv) != 2:
        print(usage, file=sys.stderr)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name, make in files.items():
        write(os.path.join(argv[1], name), checked_encode(make(), 21))
    return 0


def generate(outdir):
    os.makedirs(os.path.join(outdir, "damaged"), exist_ok=True)
    os.makedirs(os.path.join(outdir, "versions"), exist_ok=True)
    full = pattern_class("full")
    write(os.path.join(outdir, "full_v21.tbk"), checked_encode(full, 21))
    small = pattern_class("small")
    for version in (18, 19, 20, 21):
        cls = small
        if version == 18:
            # A version-18 file's date base year is not to be trusted; the reader sets 1904.
            cls = dict(small, header=dict(small["header"], dateEpochYear=0))
        data = checked_encode(cls, version)
        assert len(data) == file_size(version, 3, 4)
        write(os.path.join(outdir, "small_v%d.tbk" % version), data)
    with open(os.path.join(outdir, "small_v21.blocks"), "w") as f:
        for offset, name in block_offsets(small, 21):
            f.write("%d %s\n" % (offset, name))
    write(os.path.join(outdir, "unterminated_v21.tbk"),
          encode(pattern_class("small", unterminated=True), 21))

    every = every_class()
    for version in range(11, 22):
        values = version_values(every, version)
        for big in (False, True):
            write(os.path.join(outdir, "versions", "v%d_%s.tbk" % (version, "be" if big else "le")),
                  checked_encode(values, version, big))
    semesters = every_class(last_term=1, final_exam_mode=2)
    for big in (False, True):
        write(os.path.join(outdir, "semesters_v21_%s.tbk" % ("be" if big else "le")),
              checked_encode(semesters, 21, big))
    weekdays = dict(every, schoolWeek=WEEKDAYS)
    write(os.path.join(outdir, "weekdays_v15_le.tbk"),
          checked_encode(version_values(weekdays, 15), 15))

    with open(os.path.join(outdir, "damaged.list"), "w") as f:
        cases = list(damaged_files(small)) + list(damaged_old_files(every))
        for name, data, expectation in cases:
            write(os.path.join(outdir, "damaged", name + ".tbk"), data)
            f.write("%s %s\n" % (name, expectation))


def main(argv):
    if len(argv) == 3 and argv[1] == "generate":
        generate(argv[2])
        return 0
    if len(argv) == 4 and argv[1] == "check" and argv[3] in SHAPES:
        return print_faults(argv[2], check_file(argv[2], argv[3]),
                            "version 21, every block as expected")
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
