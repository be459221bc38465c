#!/usr/bin/env python3
"""Writes the classes whose service class files (Lessonvault, School Center, Online Grades,
SchoolSpeak) the exchange tests write and tests/tools/service_xml_check.py checks: the
algebra class of grid_fixtures.py made a one-term class whose term ends on the school year's
last day slot (the tests stretch it past that slot once read: a file cannot carry such a
term), with texts that XML gives a meaning, encoded as version 21 by
classfile.py's independent writer.

Usage:
  service_fixtures.py OUTDIR
      Writes OUTDIR/service_letters.tbk (letter grades shown), OUTDIR/service_hidden.tbk
      (the same class with percents hidden) and OUTDIR/service_old_password.tbk (the first
      with the services' password OLD_PASSWORD in the file, as files written before the
      credential store kept it) and OUTDIR/service_no_id.tbk (the first without a class
      unique id, as files written before classes had one).

What the class tries:
  - "&", double quotes, "<", ">", "]]>", an accented letter (code page 1252) and a control
    byte in the subject, the school, the teacher, the class ID, section and user name, the
    term name, student names and IDs, category names, a special score, attendance codes, a
    footnote and the comments;
  - a named assignment that nobody has a score in, an assignment worth 0 points, a blank
    score, a student without an ID, a named student after the first empty slot;
  - attendance codes of every kind the files tell apart (whole and half absences, excused,
    tardy, a code of another kind), one of them on day slot 359.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
import grid_fixtures  # noqa: E402
from classfile import SECONDS_PER_DAY, YEAR_START, text_field  # noqa: E402

TERM_END_DAY = 359
SUBJECT = b'Algebra & "Geometry" <I> ]]> caf\xe9\x01'
SCHOOL = b'Harbor & <View> "School" \xe9'
TEACHER = b"Ms. O'Kafor & \xe9\x02"
EXPORT = {"classId": b'ALG"1&<2>]]>\xe9', "section": b'02&"\x03', "userName": b'ok&"user\xe9'}
TERM_NAME = b'Fall & "Term" \xe9'
NAMES = {0: b"Alvarez, Mar\xeda & ]]> <b>", 1: b'Brennan,\x02 Liam"'}
IDS = {0: b'A&"1<>', 1: b"]]>2\xe9", 3: b""}
CATEGORIES = {0: b'Tests&<Qz>]]>"\xe9', 1: b'Home"work\xe9\x03'}
SPECIAL_0 = b"E&\xe9<"
# (text, kind, amount) of the eight attendance codes.
CODES = [(b"A&<", 1, 10), (b"Ex", 1, 0), (b'T"\xe9', 2, 10), (b"H>", 1, 5), (b"O'", 3, 0),
         (b"Z", 3, 10), (b"", 1, 10), (b"", 1, 10)]
# (student, day slot, code)
ATTENDANCE = [(0, 3, 0), (0, 10, 2), (0, 12, 1), (0, 359, 0), (1, 20, 3), (1, 21, 4),
              (2, 15, 5), (4, 30, 0)]
OLD_PASSWORD = b"old-pw&1"
FOOTNOTE_0 = b'Late & <"x">'
COMMENT_BEFORE = b"Before & <b>"
COMMENT_AFTER = b"After ]]> \xe9"
STUDENT_COMMENT = b'Good & "great" \xe9\x07'
# (slot, name, category, points, day, scores by student in tenths)
EXTRA_ASSIGNMENTS = [(7, b"Unscored & <x>", 0, 10, 40, {}),
                     (8, b"Bonus 0pt", 11, 0, 41, {0: 20, 2: 0})]


def one_term(cls):
    """The class cut to its first term, which runs from day slot 0 to TERM_END_DAY."""
    cls["header"]["lastTermIndex"] = 0
    for key in ("assignments", "assignmentDates", "globalComments"):
        cls[key] = cls[key][:1]
    for key in ("scores", "studentComments", "footnoteMarks"):
        cls[key] = [per_term[:1] for per_term in cls[key]]
    cls["termDates"] = [YEAR_START, YEAR_START + TERM_END_DAY * SECONDS_PER_DAY] + [0] * 10
    for record in cls["students"]:
        record["absences"] = [0] * 6
        record["tardies"] = [0] * 6


def service_class(hidden_percents=False, password=b"", unique_id=None):
    cls = grid_fixtures.algebra_class()
    one_term(cls)
    header = cls["header"]
    if unique_id is not None:
        header["classUniqueId"] = unique_id
    header["subject"] = text_field(SUBJECT, 64)
    header["school"] = text_field(SCHOOL, 64)
    header["teacher"] = text_field(TEACHER, 32)
    header["displayWord"] = 0x0032 if hidden_percents else 0x0030
    for key, value in EXPORT.items():
        cls["export"][key] = text_field(value, {"classId": 32, "section": 16,
                                                "userName": 64}[key])
    cls["export"]["password"] = text_field(password, 16)
    cls["termNames"][0] = text_field(TERM_NAME, 22)
    for slot, name in NAMES.items():
        cls["students"][slot]["name"] = text_field(name, 32)
    for slot, ident in IDS.items():
        cls["students"][slot]["id"] = text_field(ident, 16)
    for slot, name in CATEGORIES.items():
        cls["categories"][slot]["name"] = text_field(name, 22)
    cls["specialScores"][0]["text"] = text_field(SPECIAL_0, 6)
    cls["attendanceCodes"] = [{"text": text_field(t, 6), "reserved": 0, "kind": k, "amount": a}
                              for t, k, a in CODES]
    cls["attendance"] = [bytearray([0xFF] * classfile.MAX_DAYS) for _ in cls["attendance"]]
    for student, day, code in ATTENDANCE:
        cls["attendance"][student][day] = code
    cls["attendance"] = [bytes(row) for row in cls["attendance"]]
    cls["footnotes"][0] = text_field(FOOTNOTE_0, 22)
    cls["globalComments"][0] = (text_field(COMMENT_BEFORE, 256), text_field(COMMENT_AFTER, 256))
    cls["studentComments"][0][0] = text_field(STUDENT_COMMENT, 256)
    for slot, name, category, points, day, scores in EXTRA_ASSIGNMENTS:
        cls["assignments"][0][slot] = {"name": text_field(name, 48), "category": category,
                                       "pointsPossible": points}
        cls["assignmentDates"][0][slot] = YEAR_START + day * SECONDS_PER_DAY
        for student, value in scores.items():
            cls["scores"][student][0][slot] = value
    return cls


def main(argv):
    return classfile.fixtures_main(argv, __doc__, {
        "service_letters.tbk": service_class,
        "service_hidden.tbk": lambda: service_class(True),
        "service_old_password.tbk": lambda: service_class(password=OLD_PASSWORD),
        "service_no_id.tbk": lambda: service_class(unique_id=0)})


if __name__ == "__main__":
    sys.exit(main(sys.argv))
