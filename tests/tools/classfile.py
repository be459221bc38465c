#!/usr/bin/env python3
"""Independent reader and generator of Tallowbrook class files (.tbk), versions 18 to 21.

Written from the file format's block table, with Python's standard library only; it shares
no code with the program. Numbers are little-endian; texts are fixed-size fields ending in a
zero byte.

Usage:
  classfile.py generate OUTDIR
      Writes the fixtures of the class file tests: the pattern class of shape "full" (six
      terms, 250 students) as version 21, the "small" shape (four quarters, students in
      slots 0 to 4, slot 2 unnamed) as versions 18 to 21, its block boundaries, a file whose
      texts have no terminators, and damaged files with damaged.list naming what each one
      must do ("corrupted" or "accepted").
  classfile.py check FILE SHAPE
      Reads FILE block by block and compares every table with the pattern class of SHAPE
      ("full" or "small") as the program writes it: version 21, exactly the announced
      length, zeros behind every text's terminator. Prints each difference; exit status 1
      when there is one.

The pattern class is defined here and, independently, in tests/model/class_pattern.cpp;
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

# The fake clock of the model tests, 2026-10-14 09:30:15, as seconds since 1904.
FAKE_NOW = 3874815015
# The first term's start in the pattern class: 2026-08-31 12:00.
YEAR_START = 3871022400

SHAPES = {
    # last term index, last used student slot, unnamed slot below it
    "full": (5, 249, None),
    "small": (3, 4, 2),
}


class ClassFileError(Exception):
    pass


# Records of the blocks: (field name, struct code). "Ns" codes are texts of N bytes, other
# codes numbers; "Nx"-like raw runs are given as bytes fields too.
CLASS_HEADER = [
    ("lastTermIndex", "h"), ("finalExamWeight", "H"), ("finalExamMode", "H"),
    ("school", "64s"), ("subject", "64s"), ("teacher", "32s"), ("passwordHash", "18s"),
    ("lastSaved", "I"), ("classUniqueId", "I"), ("dateEpochYear", "I"),
    ("displayWord", "H"), ("reserved", "H"),
]
EXPORT_SETTINGS = [
    ("classId", "32s"), ("section", "16s"), ("userName", "64s"), ("password", "16s"),
    ("reservedText", "256s"),
]
CATEGORY = [("name", "22s"), ("dropCount", "H"), ("weight", "H")]
ATTENDANCE_CODE = [("text", "6s"), ("reserved", "H"), ("kind", "H"), ("amount", "h")]
STUDENT = [
    ("id", "16s"), ("name", "32s"), ("gradeCache", "6H"), ("droppedScores", "72H"),
    ("reservedA", "144B"), ("reservedB", "132B"), ("gradeOverride", "6h"),
    ("absences", "6H"), ("tardies", "6H"),
]
ASSIGNMENT = [("name", "48s"), ("category", "H"), ("pointsPossible", "H")]
SPECIAL_SCORE = [("text", "6s"), ("reserved", "H"), ("meaning", "H")]
SEATING_CHART = [("rows", "H"), ("columns", "H"), ("seat", "400h")]
PAGE_SETTINGS = [("scale", "H"), ("orientation", "H"), ("left", "I"), ("top", "I"),
                 ("right", "I"), ("bottom", "I")]
ATTENDANCE_OPTIONS = [("flags", "H"), ("allowance", "h"), ("deduction", "h")]
EMAIL_SETTINGS = [("port", "h"), ("server", "256s"), ("user", "256s"), ("password", "256s"),
                  ("teacherAddress", "256s")]
STUDENT_EMAIL = [("recipients", "256s"), ("blindCopies", "256s")]

RECORD_SIZES = {
    "CLASS_HEADER": 200, "EXPORT_SETTINGS": 384, "CATEGORY": 26, "ATTENDANCE_CODE": 12,
    "STUDENT": 516, "ASSIGNMENT": 52, "SPECIAL_SCORE": 10, "SEATING_CHART": 804,
    "PAGE_SETTINGS": 20, "ATTENDANCE_OPTIONS": 6, "EMAIL_SETTINGS": 1026, "STUDENT_EMAIL": 512,
}


def record_format(fields):
    return "<" + "".join(code for _, code in fields)


def record_size(fields):
    return struct.calcsize(record_format(fields))


for _name, _size in RECORD_SIZES.items():
    assert record_size(globals()[_name]) == _size, _name


def is_text(code):
    return code.endswith("s")


def unpack_record(fields, data):
    values = struct.unpack(record_format(fields), data)
    record, i = {}, 0
    for name, code in fields:
        count = 1
        if not is_text(code) and code[:-1]:
            count = int(code[:-1])
        record[name] = values[i] if count == 1 else list(values[i:i + count])
        i += count
    return record


def pack_record(fields, record):
    values = []
    for name, code in fields:
        value = record[name]
        if is_text(code):
            values.append(value)
        elif isinstance(value, (list, tuple, bytes, bytearray)):
            values.extend(value)
        else:
            values.append(value)
    return struct.pack(record_format(fields), *values)


def text_field(text, size, unterminated=False):
    """A text field's bytes: the text, then zeros (or, unterminated, the text fills it)."""
    if unterminated:
        return (text * (size // max(len(text), 1) + 1))[:size] if text else b"\x01" * size
    assert len(text) < size
    return text + b"\0" * (size - len(text))


def text_value(field):
    return field.split(b"\0", 1)[0]


def file_size(version, last_term, last_slot):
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


# ---- The pattern class ---------------------------------------------------------------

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


def pattern_class(shape, unterminated=False):
    """The tables of the pattern class as a version-21 file carries them."""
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
            "reservedA": [(s + k) & 0xFF for k in range(144)],
            "reservedB": [(s * 3 + k) & 0xFF for k in range(132)],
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


# ---- Writing -------------------------------------------------------------------------

def blocks(cls, version):
    """The file's blocks in order, as (name, bytes); the loops follow n and L."""
    last_term = cls["header"]["lastTermIndex"]
    last_slot = cls["lastSlot"]
    terms, students = range(last_term + 1), range(last_slot + 1)
    yield "version", struct.pack("<H", version)
    yield "class header", pack_record(CLASS_HEADER, cls["header"])
    yield "export settings", pack_record(EXPORT_SETTINGS, cls["export"])
    yield "report options", struct.pack("<H", cls["reportOptions"])
    yield "grading modes", struct.pack("<6H", *cls["gradingModes"])
    yield "grade cutoffs", struct.pack("<12H", *cls["gradeCutoffs"])
    yield "grade letters", b"".join(cls["gradeLetters"])
    yield "categories", b"".join(pack_record(CATEGORY, c) for c in cls["categories"])
    yield "attendance codes", b"".join(pack_record(ATTENDANCE_CODE, c)
                                       for c in cls["attendanceCodes"])
    yield "school week", cls["schoolWeek"]
    yield "term dates", struct.pack("<12I", *cls["termDates"])
    yield "last student slot", struct.pack("<h", last_slot)
    for s in students:
        yield "student %d" % s, pack_record(STUDENT, cls["students"][s])
    for term in terms:
        yield "assignments term %d" % term, b"".join(
            pack_record(ASSIGNMENT, a) for a in cls["assignments"][term])
    for s in students:
        for term in terms:
            yield "scores student %d term %d" % (s, term), struct.pack(
                "<150H", *cls["scores"][s][term])
    for s in students:
        yield "attendance student %d" % s, cls["attendance"][s]
    for term in terms:
        yield "global comments term %d" % term, b"".join(cls["globalComments"][term])
    for s in students:
        for term in terms:
            yield "comment student %d term %d" % (s, term), cls["studentComments"][s][term]
    yield "term names", b"".join(cls["termNames"])
    yield "footnotes", b"".join(cls["footnotes"])
    for s in students:
        for term in terms:
            yield "footnote marks student %d term %d" % (s, term), cls["footnoteMarks"][s][term]
    yield "special scores", b"".join(pack_record(SPECIAL_SCORE, c) for c in cls["specialScores"])
    for term in terms:
        yield "assignment dates term %d" % term, struct.pack("<150I", *cls["assignmentDates"][term])
    yield "seating chart", pack_record(SEATING_CHART, cls["seating"])
    yield "non-school days", cls["nonSchoolDays"]
    yield "page settings", pack_record(PAGE_SETTINGS, cls["page"])
    if version >= 19:
        yield "attendance options", pack_record(ATTENDANCE_OPTIONS, cls["attendanceOptions"])
    if version >= 20:
        yield "e-mail settings", pack_record(EMAIL_SETTINGS, cls["email"])
        for s in students:
            yield "student e-mails %d" % s, pack_record(STUDENT_EMAIL, cls["studentEmails"][s])


def encode(cls, version):
    return b"".join(data for _, data in blocks(cls, version))


def block_offsets(cls, version):
    """(offset, name) of every block start, and the file's end."""
    offsets, position = [], 0
    for name, data in blocks(cls, version):
        offsets.append((position, name))
        position += len(data)
    offsets.append((position, "end"))
    return offsets


# ---- Reading -------------------------------------------------------------------------

class Cursor:
    def __init__(self, data):
        self.data, self.position = data, 0

    def take(self, count, what):
        if self.position + count > len(self.data):
            raise ClassFileError("file ends inside %s at byte %d" % (what, self.position))
        chunk = self.data[self.position:self.position + count]
        self.position += count
        return chunk

    def record(self, fields, what):
        return unpack_record(fields, self.take(record_size(fields), what))

    def numbers(self, code, count, what):
        size = struct.calcsize("<%d%s" % (count, code))
        return list(struct.unpack("<%d%s" % (count, code), self.take(size, what)))


def decode(data):
    """The version and the tables of a class file of versions 18 to 21."""
    cursor = Cursor(data)
    (version,) = cursor.numbers("H", 1, "version")
    if not 18 <= version <= 21:
        raise ClassFileError("version %d is not 18 to 21" % version)
    cls = {"header": cursor.record(CLASS_HEADER, "class header")}
    last_term = cls["header"]["lastTermIndex"]
    if not 0 <= last_term <= 5:
        raise ClassFileError("last term index %d" % last_term)
    cls["export"] = cursor.record(EXPORT_SETTINGS, "export settings")
    (cls["reportOptions"],) = cursor.numbers("H", 1, "report options")
    cls["gradingModes"] = cursor.numbers("H", 6, "grading modes")
    cls["gradeCutoffs"] = cursor.numbers("H", 12, "grade cutoffs")
    cls["gradeLetters"] = [cursor.take(5, "grade letters") for _ in range(13)]
    cls["categories"] = [cursor.record(CATEGORY, "categories") for _ in range(72)]
    cls["attendanceCodes"] = [cursor.record(ATTENDANCE_CODE, "attendance codes")
                              for _ in range(8)]
    cls["schoolWeek"] = cursor.take(7, "school week")
    cls["termDates"] = cursor.numbers("I", 12, "term dates")
    (last_slot,) = cursor.numbers("h", 1, "last student slot")
    if not 0 <= last_slot < MAX_STUDENTS:
        raise ClassFileError("last student slot %d" % last_slot)
    cls["lastSlot"] = last_slot
    terms, students = range(last_term + 1), range(last_slot + 1)
    cls["students"] = [cursor.record(STUDENT, "student %d" % s) for s in students]
    cls["assignments"] = [[cursor.record(ASSIGNMENT, "assignments") for _ in range(150)]
                          for _ in terms]
    cls["scores"] = [[cursor.numbers("H", 150, "scores") for _ in terms] for _ in students]
    cls["attendance"] = [cursor.take(MAX_DAYS, "attendance") for _ in students]
    cls["globalComments"] = [(cursor.take(256, "global comment before"),
                              cursor.take(256, "global comment after")) for _ in terms]
    cls["studentComments"] = [[cursor.take(256, "student comment") for _ in terms]
                              for _ in students]
    cls["termNames"] = [cursor.take(22, "term names") for _ in range(6)]
    cls["footnotes"] = [cursor.take(22, "footnotes") for _ in range(8)]
    cls["footnoteMarks"] = [[cursor.take(150, "footnote marks") for _ in terms]
                            for _ in students]
    cls["specialScores"] = [cursor.record(SPECIAL_SCORE, "special scores") for _ in range(8)]
    cls["assignmentDates"] = [cursor.numbers("I", 150, "assignment dates") for _ in terms]
    cls["seating"] = cursor.record(SEATING_CHART, "seating chart")
    cls["nonSchoolDays"] = cursor.take(MAX_DAYS, "non-school days")
    cls["page"] = cursor.record(PAGE_SETTINGS, "page settings")
    if version >= 19:
        cls["attendanceOptions"] = cursor.record(ATTENDANCE_OPTIONS, "attendance options")
    if version >= 20:
        cls["email"] = cursor.record(EMAIL_SETTINGS, "e-mail settings")
        cls["studentEmails"] = [cursor.record(STUDENT_EMAIL, "student e-mails")
                                for _ in students]
    if cursor.position != len(data):
        raise ClassFileError("%d bytes behind the last block" % (len(data) - cursor.position))
    return version, cls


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
    # (table, field or None for a list of plain texts)
    ("header", ["school", "subject", "teacher", "passwordHash"]),
    ("export", ["classId", "section", "userName", "password", "reservedText"]),
    ("email", ["server", "user", "password", "teacherAddress"]),
]


def all_texts(cls):
    """(where, bytes) of every text field of a decoded class."""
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


def check_file(path, shape):
    with open(path, "rb") as f:
        data = f.read()
    last_term, last_slot, _ = SHAPES[shape]
    expected_size = file_size(21, last_term, last_slot)
    if len(data) != expected_size:
        return ["%s: %d bytes, expected %d" % (path, len(data), expected_size)]
    try:
        version, cls = decode(data)
    except ClassFileError as error:
        return ["%s: %s" % (path, error)]
    faults = []
    if version != 21:
        faults.append("version %d, expected 21" % version)
    for where, value in all_texts(cls):
        faults += text_faults(value, where)
    faults += compare(pattern_class(shape), cls)
    return faults


# ---- Damaged files -------------------------------------------------------------------

def patched(data, offset, fmt, value):
    out = bytearray(data)
    struct.pack_into(fmt, out, offset, value)
    return bytes(out)


def damaged_files(cls):
    """(name, bytes, expectation) of files with one field changed."""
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


# ---- Command line --------------------------------------------------------------------

def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def generate(outdir):
    os.makedirs(os.path.join(outdir, "damaged"), exist_ok=True)
    full = pattern_class("full")
    write(os.path.join(outdir, "full_v21.tbk"), encode(full, 21))
    small = pattern_class("small")
    for version in (18, 19, 20, 21):
        cls = small
        if version == 18:
            # A version-18 file's date base year is not to be trusted; the reader sets 1904.
            cls = dict(small, header=dict(small["header"], dateEpochYear=0))
        data = encode(cls, version)
        assert len(data) == file_size(version, 3, 4)
        parsed_version, parsed = decode(data)
        assert parsed_version == version and not compare(
            {k: v for k, v in cls.items() if k in parsed}, parsed)
        write(os.path.join(outdir, "small_v%d.tbk" % version), data)
    with open(os.path.join(outdir, "small_v21.blocks"), "w") as f:
        for offset, name in block_offsets(small, 21):
            f.write("%d %s\n" % (offset, name))
    write(os.path.join(outdir, "unterminated_v21.tbk"),
          encode(pattern_class("small", unterminated=True), 21))
    with open(os.path.join(outdir, "damaged.list"), "w") as f:
        for name, data, expectation in damaged_files(small):
            write(os.path.join(outdir, "damaged", name + ".tbk"), data)
            f.write("%s %s\n" % (name, expectation))


def main(argv):
    if len(argv) == 3 and argv[1] == "generate":
        generate(argv[2])
        return 0
    if len(argv) == 4 and argv[1] == "check" and argv[3] in SHAPES:
        faults = check_file(argv[2], argv[3])
        for fault in faults[:50]:
            print(fault)
        if faults:
            print("%d differences in %s" % (len(faults), argv[2]))
            return 1
        print("%s: version 21, every block as expected" % argv[2])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
