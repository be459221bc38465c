#!/usr/bin/env python3
"""Checks the service class files that the exchange tests wrote (Lessonvault, School Center,
Online Grades, SchoolSpeak): well-formed XML, and every value read back equal to the class.

Usage: service_xml_check.py OUTPUT_DIR

OUTPUT_DIR holds service_manifest.txt, one file per line, tab-separated: the XML file, the
class file (.tbk) it was written from, and its kind (lessonvault, schoolcenter,
onlinegrades, schoolspeak). The tests write them on 2026-10-14 with month/day/year dates
and "/" as separator, and give the Online Grades file the password PASSWORD below.

1. xmllint --noout --nonet (libxml2-utils) accepts every file; a missing xmllint fails the
   check, and so does an xmllint that accepts a known-bad document.
2. Python's xml.etree reads every file, and each value is compared with the value worked
   out here from the class file alone: classfile.py reads it, grade_reference.py gives the
   grades, html_reports_check.py the score, percent and letter texts; the assignments kept,
   the per-score grades, the attendance days, types and statuses and both date forms follow
   the rules of the files. Texts are the class's code page 1252 bytes with the control
   bytes XML forbids read as blanks.
Exit status 1 with every difference printed.
"""
import datetime
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
from grade_reference import Reference, per_mille  # noqa: E402
from html_reports_check import Report, reference_class, signed16  # noqa: E402

PASSWORD = 'pw&"<x>'
TODAY = "10/14/2026"
EPOCH = datetime.datetime(1904, 1, 1)
LAST_DAY_SLOT = 359
ABSENCE, TARDY = 1, 2
NO_MARK = 0xFF
KNOWN_BAD = b"<a><b></a>"


def text(field):
    value = classfile.text_value(field).decode("cp1252")
    return "".join(" " if ord(c) < 0x20 and c not in "\t\r\n" else c for c in value)


def day_of(seconds):
    return EPOCH + datetime.timedelta(seconds=seconds)


def xml_date(seconds):
    d = day_of(seconds)
    return "%02d%02d%04d" % (d.month, d.day, d.year)


def iso_date(seconds):
    return day_of(seconds).strftime("%Y-%m-%d")


def month_day(seconds):
    d = day_of(seconds)
    return "%d/%d" % (d.month, d.day)


class Expected:
    """What the files of the current term (the first) of one class hold."""

    def __init__(self, cls):
        self.c = cls
        self.ref = Reference(reference_class(cls))
        self.report = Report(cls, self.ref, 0, 0, True, 0, "2026-10-14")
        self.header = cls["header"]
        self.export = cls["export"]
        self.assignments = cls["assignments"][0]
        self.categories = cls["categories"][0:12]
        self.slots = [slot for slot, a in enumerate(self.assignments)
                      if text(a["name"]) and self.ref.counts.get((0, slot), 0) > 0]
        self.students = []
        for s, record in enumerate(cls["students"]):
            if not text(record["name"]):
                break
            if text(record["id"]):
                self.students.append(s)
        start, end = cls["termDates"][0], cls["termDates"][1]
        self.days = range(0, min((end - start) // 86400, LAST_DAY_SLOT) + 1)

    def percent(self, value):
        shown = self.report.percent(value)
        return shown[:-1] if shown.endswith("%") else shown

    def letter(self, value):
        return self.report.letter(value)

    def score(self, s, slot):
        return self.report.score_text(self.c["scores"][s][0][slot])

    def score_percent(self, s, slot):
        value = signed16(self.c["scores"][s][0][slot])
        points = self.assignments[slot]["pointsPossible"]
        if value < 0 or points == 0:
            return None
        return per_mille(value, points * 10)

    def score_grade(self, s, slot):
        percent = self.score_percent(s, slot)
        return " " if percent is None else self.letter(percent)

    def coded_days(self, s):
        for day in self.days:
            code = self.c["attendance"][s][day]
            if code != NO_MARK:
                yield day, self.c["attendanceCodes"][code]

    def day_date(self, day):
        return self.c["termDates"][0] + day * 86400

    def category_name(self, index):
        return text(self.categories[index]["name"]) if index < 12 else ""

    def term_grade(self, s):
        return self.ref.term_grade(s, 0)


class Checker:
    def __init__(self):
        self.faults = []

    def equal(self, where, expected, actual):
        if expected != actual:
            self.faults.append("%s: expected %r, got %r" % (where, expected, actual))

    def padded(self, where, element):
        """The value of an element written with a blank after its start tag and before its
        end tag."""
        value = element.text if element is not None and element.text is not None else ""
        if not (value.startswith(" ") and value.endswith(" ") and len(value) >= 2):
            self.faults.append("%s: %r is not enclosed in blanks" % (where, value))
            return value
        return value[1:-1]

    # ---- Lessonvault and School Center --------------------------------------------------

    def class_info(self, where, info, e, term_text, full, grade, with_name):
        self.equal(where + " RefID", text(e.export["classId"]), info.get("RefID"))
        self.equal(where + " ClassName", text(e.header["subject"]), info.findtext("ClassName"))
        self.equal(where + " Term", term_text, info.findtext("Term"))
        if full:
            expected = []
            for slot in e.slots:
                a = e.assignments[slot]
                row = [str(slot)]
                if with_name:
                    row.append(e.category_name(a["category"]))
                row += [text(a["name"]), str(a["pointsPossible"]),
                        xml_date(e.c["assignmentDates"][0][slot])]
                expected.append(row)
            actual = []
            for a in info.findall("Assignment"):
                row = [a.get("RefID")]
                if with_name:
                    row.append(a.findtext("Type"))
                row += [a.findtext("Description"), a.findtext("TotalPoints"), a.findtext("Date")]
                actual.append(row)
            self.equal(where + " assignments", expected, actual)
        infos = info.findall("StudentInfo")
        self.equal(where + " students", [text(e.c["students"][s]["id"]) for s in e.students],
                   [i.get("RefID") for i in infos])
        for s, student in zip(e.students, infos):
            at = "%s student %d" % (where, s)
            name = student.find("StudentName")
            self.equal(at + " StudentName", text(e.c["students"][s]["name"]) if with_name else None,
                       None if name is None else name.text)
            g = grade(s)
            self.equal(at + " OverallGrade", e.letter(g), student.findtext("OverallGrade"))
            self.equal(at + " TotalPercent", e.percent(g), student.findtext("TotalPercent"))
            if not full:
                continue
            self.equal(at + " scores",
                       [[str(slot), e.score(s, slot), e.score_grade(s, slot)] for slot in e.slots],
                       [[x.get("AssignmentID"), x.findtext("Score"), x.findtext("Grade")]
                        for x in student.findall("Scores")])
            expected = []
            for day, code in e.coded_days(s):
                kind, amount = code["kind"], code["amount"]
                kind_text = {(ABSENCE, 5): "Partial", (ABSENCE, 10): "Absent"}.get(
                    (kind, amount), "Tardy" if kind == TARDY else "")
                expected.append([xml_date(e.day_date(day)), kind_text,
                                 "Excused" if amount == 0 else "Unexcused"])
            self.equal(at + " attendance", expected,
                       [[x.get("Date"), x.get("Type"), x.get("Status")]
                        for x in student.findall("Absent")])

    def lessonvault(self, where, root, e):
        self.equal(where + " root", "QZV", root.tag)
        infos = root.findall("ClassInfo")
        self.equal(where + " blocks", 3, len(infos))
        if len(infos) != 3:
            return
        self.class_info(where + " term", infos[0], e, "1", True, e.term_grade, True)
        # The files are of the first term: the first semester's block.
        semester = 0
        self.class_info(where + " semester", infos[1], e, "S2" if semester else "S1", False,
                        lambda s: e.ref.semester_grade(s, semester), True)
        self.class_info(where + " year", infos[2], e, "F", False, e.ref.year_grade, True)

    def school_center(self, where, root, e):
        self.equal(where + " root", "SchoolCenter", root.tag)
        infos = root.findall("ClassInfo")
        self.equal(where + " blocks", 1, len(infos))
        if infos:
            self.class_info(where, infos[0], e, "1", True, e.term_grade, False)

    # ---- Online Grades --------------------------------------------------------------------

    def online_grades(self, where, root, e):
        self.equal(where + " root", "BasmatiL", root.tag)
        klass = root.find("CLASS")
        before, after = e.c["globalComments"][0]
        expected = [("CC", text(e.export["classId"])), ("SN", text(e.export["section"])),
                    ("CNAME", text(e.header["subject"])), ("MISC1", text(e.export["userName"])),
                    ("MISC2", ""), ("MISC3", ""), ("PER", ""), ("TID", PASSWORD),
                    ("TNAME", text(e.header["teacher"])), ("TERM", text(e.c["termNames"][0])),
                    ("CLTEXT", text(before) + " " + text(after))]
        self.equal(where + " class", expected,
                   [(x.tag, self.padded(where + " " + x.tag, x)) for x in klass])
        self.equal(where + " assignments",
                   [[iso_date(e.c["assignmentDates"][0][slot]), text(e.assignments[slot]["name"]),
                     str(e.assignments[slot]["pointsPossible"]), ""] for slot in e.slots],
                   [[self.padded(where, a.find(tag)) for tag in
                     ("ASSIGN_DATE", "DESCR", "POINTS", "EALR")] for a in root.findall("ASSIGN")])
        students = root.findall("STUDENT")
        self.equal(where + " students", len(e.students), len(students))
        for s, student in zip(e.students, students):
            at = "%s student %d" % (where, s)
            g = e.term_grade(s)
            value = {x.tag: self.padded(at + " " + x.tag, x) for x in student if x.tag != "ATTEND"}
            self.equal(at, {"ID": text(e.c["students"][s]["id"]),
                            "SCORES": ",".join(e.score(s, slot) for slot in e.slots),
                            "PERCENT": e.percent(g), "GRADE": e.letter(g), "COMMENTS": ",,,",
                            "COMTEXT": text(e.c["studentComments"][s][0])}, value)
            self.equal(at + " attendance",
                       ["%s, %s" % (iso_date(e.day_date(day)), text(code["text"]))
                        for day, code in e.coded_days(s)],
                       [self.padded(at, x) for x in student.findall("ATTEND")])

    # ---- SchoolSpeak ----------------------------------------------------------------------

    def school_speak(self, where, root, e):
        self.equal(where + " root", "SchoolSpeakGrades", root.tag)
        app = root.find("APP")
        self.equal(where + " app", ["Tallowbrook", "6.2", "M/D"],
                   [self.padded(where, app.find(t)) for t in ("APPNAME", "APPVER", "DATEFRMT")])
        reports = root.find("GradeReports")
        self.equal(where + " report name", " Progress Report " + TODAY,
                   reports.findtext("REPORTNAME"))
        klass = reports.find("CLASS")
        before, after = e.c["globalComments"][0]
        self.equal(where + " class",
                   [("SCHOOL", text(e.header["school"])), ("CID", text(e.export["classId"])),
                    ("CNAME", text(e.header["subject"])), ("TERM", text(e.c["termNames"][0])),
                    ("TNAME", text(e.header["teacher"])),
                    ("MSG", text(before) + " " + text(after))],
                   [(x.tag, self.padded(where, x)) for x in klass])
        categories = [c for c in range(10) if text(e.categories[c]["name"])
                      and e.categories[c]["weight"] != 0xFFFF]
        first = Report(e.c, e.ref, 0, 0, True, 0, "2026-10-14")
        self.equal(where + " categories",
                   [[text(e.categories[c]["name"]), tenths(first.category_sums(c)[1])]
                    for c in categories],
                   [[self.padded(where, x.find("CTNAME")), self.padded(where, x.find("CTPOINTS"))]
                    for x in reports.find("CATEGORIES").findall("CAT")])
        self.equal(where + " assignments",
                   [[e.category_name(e.assignments[slot]["category"]),
                     text(e.assignments[slot]["name"]),
                     month_day(e.c["assignmentDates"][0][slot]),
                     str(e.assignments[slot]["pointsPossible"])] for slot in e.slots],
                   [[a.find("ANAME").get("CATEGORY"), self.padded(where, a.find("ANAME")),
                     self.padded(where, a.find("ADATE")), self.padded(where, a.find("ASCORE"))]
                    for a in reports.find("ASSIGNMENTS").findall("ASSIGN")])
        students = reports.find("STUDENTS").findall("STUDENT")
        self.equal(where + " students", len(e.students), len(students))
        for s, student in zip(e.students, students):
            self.school_speak_student("%s student %d" % (where, s), student, e, s, categories)

    def school_speak_student(self, at, student, e, s, categories):
        report = Report(e.c, e.ref, s, 0, True, 0, "2026-10-14")
        g = e.term_grade(s)
        percents = [e.score_percent(s, slot) for slot in e.slots]
        marks = [e.c["footnoteMarks"][s][0][slot] for slot in e.slots]
        sums = [report.category_sums(c) for c in categories]
        cat_percents = [per_mille(earned, possible) if possible > 0 and earned >= 0 else None
                        for earned, possible in sums]
        expected = {
            "ID": text(e.c["students"][s]["id"]), "NAME": text(e.c["students"][s]["name"]),
            "SCORES": ",".join(e.score(s, slot) for slot in e.slots),
            "PERCENTS": ",".join("" if p is None else e.percent(p) for p in percents),
            "GRADES": ",".join("" if p is None else e.letter(p) for p in percents),
            "ACOMMENTS": ",".join('"%s"' % text(e.c["footnotes"][m]) if m != NO_MARK else ""
                                  for m in marks),
            "OVERALLPERCENT": e.percent(g), "OVERALLGRADE": e.letter(g),
            "CATPOINTS": ",".join(tenths(earned) for earned, _ in sums),
            "CATMAX": ",".join(tenths(possible) for _, possible in sums),
            "CATPERCENTS": ",".join("" if p is None else e.percent(p) for p in cat_percents),
            "CATGRADE": ",".join("" if p is None else e.letter(p) for p in cat_percents),
            "COMTEXT": text(e.c["studentComments"][s][0]),
        }
        self.equal(at, expected, {x.tag: self.padded(at + " " + x.tag, x) for x in student
                                  if x.tag != "XDATA"})
        days = list(e.coded_days(s))
        xdata = student.find("XDATA")
        self.equal(at + " has XDATA", bool(days), xdata is not None)
        if xdata is None:
            return

        def day_type(code):
            if code["kind"] == ABSENCE:
                return "Absence"
            if code["kind"] == TARDY:
                return "Tardy"
            return "Excused" if code["amount"] == 0 else ""
        self.equal(at + " days", [[day_type(code), month_day(e.day_date(day))]
                                  for day, code in days],
                   [[x.get("TYPE"), self.padded(at, x)] for x in xdata.findall("XD")])


def tenths(value):
    return "%d" % (value // 10) if value % 10 == 0 else "%d.%d" % (value // 10, value % 10)


def xmllint(path):
    return subprocess.run(["xmllint", "--noout", "--nonet", path], capture_output=True,
                          text=True)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    directory = argv[1]
    checker = Checker()
    bad = os.path.join(directory, "known_bad.xml")
    with open(bad, "wb") as f:
        f.write(KNOWN_BAD)
    try:
        if xmllint(bad).returncode == 0:
            print("xmllint accepted a document that is not well-formed")
            return 1
    except FileNotFoundError:
        print("xmllint is missing (libxml2-utils)")
        return 1
    with open(os.path.join(directory, "service_manifest.txt")) as f:
        lines = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    if len(lines) < 8:
        print("the manifest names %d files, expected 8" % len(lines))
        return 1
    classes = {}
    for name, class_file, kind in lines:
        path = os.path.join(directory, name)
        result = xmllint(path)
        if result.returncode != 0:
            checker.faults.append("%s: xmllint: %s" % (name, result.stderr.strip()))
            continue
        if class_file not in classes:
            with open(os.path.join(directory, class_file), "rb") as f:
                classes[class_file] = Expected(classfile.decode(f.read())[-1])
        root = ET.parse(path).getroot()
        check = {"lessonvault": checker.lessonvault, "schoolcenter": checker.school_center,
                 "onlinegrades": checker.online_grades, "schoolspeak": checker.school_speak}[kind]
        check(name, root, classes[class_file])
    for fault in checker.faults:
        print(fault)
    print("%d files checked, %d differences" % (len(lines), len(checker.faults)))
    return 1 if checker.faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
