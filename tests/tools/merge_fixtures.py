#!/usr/bin/env python3
"""Writes sets of class files for the multiple-class report, each with the report that
merging them must give, worked out here from the classes as this script builds them.

Usage:
  merge_fixtures.py OUTDIR
      For each set NAME: OUTDIR/NAME/NN.tbk (version 21, through classfile.py's independent
      writer, read back before it is kept) and OUTDIR/NAME.expected.

The merge: the classes are taken in order; one whose term layout differs from the first
class merged is left out (a message the first time). Before any is merged, every class kept
is noted: for each name (its last-name-first form, "Ada Okafor" is "Okafor, Ada", without
regard to case) the IDs the classes give it, and whether a class lists it twice. Each
student of a class, up to the first empty name, is known by an ID: his own; without one, the
one ID the classes give his name ("" when they give none), unless they give it two or more
or a class lists the name twice (a student without an ID cannot tell which of several he
is: he is then added alone). He joins the merged student of his name known by that ID that
holds nobody of his class (two students of one class are never one); else he is added (at
most 500); he gets one subject entry for the class (at most 15). So the joins do not depend
on the order of the classes. A student who cannot be added or given a subject is left out of
that class alone: the class's other students are merged all the same. After the last class,
each limit that left somebody out has its message, naming, one a line after "Left out of this
report:", the first 20 left out as "NAME (SUBJECT)" in the order met, and "and N more" for
the rest. The name is that of the class merged last, the ID the one he is known by. For each term of the layout and each assignment
with a name, anybody's score and a graded category (weight not 0xFFFF), the student's score
goes to his term's score list; when further the assignment has points possible, is not Extra
Credit (category 11) and the student's score is blank or pending, also to his missing list.
A list holds 50 (missing 40) entries; a full list gives up its entry with the fewest points
possible (the first of equals; never one of 9,999 points or more) for a new one with no
fewer, else the new one is dropped. Then students are ordered by their last-name-first
names, each one's subjects by name, each score list by subject, date, assignment and
category, each missing list by subject, points possible (most first), assignment and
category; text without regard to case, equals keeping their order (the program orders text
in the user's collation: the sets hold plain ASCII text, which the collation and this order
put alike).

NAME.expected, one record a line, tab-separated:
  file NN.tbk                       the classes in the order they are merged
  message TEXT                      the messages, in the order shown, each line break
                                    written as the two characters "\\n"
  classes N                         classes merged
  student NAME ID SUBJECTS          the merged students in report order
  subject NAME SUBJECT TEACHER ID SHOW COMMENTS
                                    his subjects in order; ID his ID in that class; SHOW 1
                                    when the class shows student comments; the comment of each
                                    term of the layout ("No comments" for none) joined by "|"
  score NAME TERM DATE TEXT SUBJECT ASSIGNMENT CATEGORY FOOTNOTE POINTS
  missing NAME TERM DATE TEXT SUBJECT ASSIGNMENT CATEGORY FOOTNOTE POINTS
                                    each term's lists in order

The set "printout" is the three classes the printed report is checked with: the same
students, each with one ID, written "Last, First", "First Last" and in another case;
OUTDIR/printout.names lists the merged students in report order, one a line, with each one's
subjects after a tab. The set "same_name" holds two students named "Smith, Anna" with the IDs
1001 and 7777 (each in a Music class of the same teacher), and students listed without an ID
in one class. The set "one_class" holds a class that lists "Smith, Anna" twice, once without
an ID and once as 7777, and classes around it that list her with and without an ID. The
set "orders" holds three classes whose merge an order of reading used to change: Anna Smith
as 1001, without an ID and as 7777; Sol Kim without an ID in one class, twice without in
another and once more in the third; Otto Berg without an ID in all three; Ida Hahn without
in two and as 4004 in the third; Nora Lund without in one and as 3003 in the two others.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
import grid_fixtures  # noqa: E402
from classfile import MAX_ASSIGNMENTS, MAX_DAYS, MAX_TERMS, SECONDS_PER_DAY, YEAR_START  # noqa: E402
from grid_fixtures import EMPTY, NO_MARK, text  # noqa: E402

EXCUSED, PENDING = -2, -6
CAPTION = "Multiple class report"
TOO_MANY_STUDENTS = ("There are too many students in this report. There can be no more than "
                     "500 students in a multiple class report")
TOO_MANY_SUBJECTS = ("There are too many subjects in this report. There can be no more than "
                     "15 subjects in a multiple class report")
TERM_MISMATCH = ("Not all classes in this multiple class report have the same number of terms "
                 "in their school year. Classes with with different school years will not be "
                 "included in this report.")
# Categories of every term: name, weight.
CATEGORIES = {0: ("Tests", 50), 1: ("Homework", 50), 9: ("Ungraded", 0xFFFF),
              10: ("Final Exams", 0), 11: ("Extra Credit", 10)}
FOOTNOTES = ["Late", "Revised", "Makeup"]


def day(n):
    return YEAR_START + n * SECONDS_PER_DAY


def build_class(subject, students, assignments, scores, layout=3, term=0, school="Ridgeway High",
                teacher="Mr. Vance", options=0x10EF, display=0x30, comments=None, marks=None):
    """A class of the layout, saved on term, with students [(id, name)], assignments
    {term: [(slot, name, category, points, date)]}, scores {(student, term, slot): stored
    value, or a signed code}, comments {(student, term): text} and footnote marks
    {(student, term, slot): footnote index}."""
    cls = grid_fixtures.algebra_class()
    terms = layout + 1
    header = cls["header"]
    header["lastTermIndex"] = layout
    header["school"] = text(school, 64)
    header["subject"] = text(subject, 64)
    header["teacher"] = text(teacher, 32)
    header["displayWord"] = (term << 8) | display
    cls["reportOptions"] = options
    categories = []
    for _ in range(MAX_TERMS):
        for k in range(12):
            name, weight = CATEGORIES.get(k, ("", 0))
            categories.append({"name": text(name, 22), "dropCount": 0, "weight": weight})
    cls["categories"] = categories
    cls["footnotes"] = [text(FOOTNOTES[i] if i < len(FOOTNOTES) else "", 22) for i in range(8)]
    count = len(students)
    cls["lastSlot"] = count - 1
    records = []
    for ident, name in students:
        records.append({
            "id": text(ident, 16), "name": text(name, 32),
            "gradeCache": [grid_fixtures.GRADE_STALE] * MAX_TERMS,
            "droppedScores": [grid_fixtures.DROPPED_FREE] * 72,
            "reservedA": [0xFFFF] * 72, "reservedB": [0xFFFF] * 66,
            "gradeOverride": [-1] * MAX_TERMS, "absences": [0] * MAX_TERMS,
            "tardies": [0] * MAX_TERMS,
        })
    cls["students"] = records
    cleared = {"name": b"\0" * 48, "category": 1, "pointsPossible": 0}
    table, dates = [], []
    for t in range(terms):
        row = [dict(cleared) for _ in range(MAX_ASSIGNMENTS)]
        day_row = [day(1)] * MAX_ASSIGNMENTS
        for slot, name, category, points, date in assignments.get(t, []):
            row[slot] = {"name": text(name, 48), "category": category, "pointsPossible": points}
            day_row[slot] = date
        table.append(row)
        dates.append(day_row)
    cls["assignments"] = table
    cls["assignmentDates"] = dates
    cls["scores"] = [[[EMPTY] * MAX_ASSIGNMENTS for _ in range(terms)] for _ in range(count)]
    for (s, t, slot), value in scores.items():
        cls["scores"][s][t][slot] = value & 0xFFFF
    cls["attendance"] = [bytes([NO_MARK] * MAX_DAYS) for _ in range(count)]
    cls["globalComments"] = [(b"\0" * 256, b"\0" * 256) for _ in range(terms)]
    cls["studentComments"] = [[text((comments or {}).get((s, t), ""), 256) for t in range(terms)]
                              for s in range(count)]
    footnote_rows = [[bytearray([NO_MARK] * MAX_ASSIGNMENTS) for _ in range(terms)]
                     for _ in range(count)]
    for (s, t, slot), index in (marks or {}).items():
        footnote_rows[s][t][slot] = index
    cls["footnoteMarks"] = [[bytes(r) for r in row] for row in footnote_rows]
    cls["seating"] = {"rows": 0, "columns": 0, "seat": [-1] * 400}
    cls["studentEmails"] = [{"recipients": b"\0" * 256, "blindCopies": b"\0" * 256}
                            for _ in range(count)]
    return cls


# ---- The merge as specified above --------------------------------------------------------

def value(field):
    return classfile.text_value(field).decode("latin-1")


def last_first(name):
    if not name or "," in name or " " not in name:
        return name
    blank = name.rindex(" ")
    return (name[blank + 1:] + ", " + name[:blank])[:32]


def score_text(stored):
    signed = stored - 0x10000 if stored >= 0x8000 else stored
    if signed >= 0:
        return "%d" % (signed // 10) if signed % 10 == 0 else "%d.%d" % (signed // 10, signed % 10)
    return {-1: "", -2: "exc", -4: "abs", -6: "inc"}[signed]


def effective_missing(stored):
    """Blank or pending: what makes a scored assignment missing."""
    return stored in (EMPTY, PENDING & 0xFFFF)


def add_to_list(entries, capacity, entry):
    if len(entries) < capacity:
        entries.append(entry)
        return
    taken = None
    for i, old in enumerate(entries):
        if old["points"] >= 9999:
            continue
        if taken is None or old["points"] < entries[taken]["points"]:
            taken = i
    if taken is None or entry["points"] < entries[taken]["points"]:
        return
    entries[taken] = entry


class Merge:
    def __init__(self):
        self.students = []
        self.messages = []
        self.left_out = {"students": [], "subjects": []}
        self.shown = set()
        self.layout = None
        self.classes = 0
        self.read = 0

    def message(self, kind, text_):
        if kind not in self.shown:
            self.shown.add(kind)
            self.messages.append(text_)

    @staticmethod
    def forms_of(cls):
        count = 0
        while count <= cls["lastSlot"] and value(cls["students"][count]["name"]):
            count += 1
        return [last_first(value(cls["students"][s]["name"])).lower() for s in range(count)]

    def note(self, classes):
        """What the classes kept give each name: its IDs, and whether one lists it twice."""
        self.census = {}
        layout = None
        for cls in classes:
            if layout is not None and cls["header"]["lastTermIndex"] != layout:
                continue
            layout = cls["header"]["lastTermIndex"]
            forms = self.forms_of(cls)
            for s, form in enumerate(forms):
                ids, crowded = self.census.get(form, (set(), False))
                ident = value(cls["students"][s]["id"])
                if ident:
                    ids.add(ident)
                self.census[form] = (ids, crowded or forms.count(form) > 1)

    def add_class(self, cls):
        """Merges the next class read; each subject entry keeps the number of its class in
        the order read ("class", from 0) and the student's slot there ("slot")."""
        self.read += 1
        layout = cls["header"]["lastTermIndex"]
        if self.classes > 0 and layout != self.layout:
            self.message("terms", TERM_MISMATCH)
            return
        self.classes += 1
        self.layout = layout
        forms = self.forms_of(cls)
        count = len(forms)
        scored = {}
        for t in range(layout + 1):
            for a in range(MAX_ASSIGNMENTS):
                if value(cls["assignments"][t][a]["name"]):
                    scored[(t, a)] = sum(1 for s in range(count)
                                         if cls["scores"][s][t][a] != EMPTY)
        for s in range(count):
            self.merge_student(cls, s, scored, forms)

    def finish(self):
        """The message of each limit that left somebody out, naming who."""
        for kind, limit_text in (("students", TOO_MANY_STUDENTS),
                                 ("subjects", TOO_MANY_SUBJECTS)):
            left = self.left_out[kind]
            if not left:
                continue
            lines = [limit_text, "", "Left out of this report:"] + left[:20]
            if len(left) > 20:
                lines.append("and %d more" % (len(left) - 20))
            self.message(kind, "\n".join(lines))

    def known_id(self, form, ident):
        """The ID the student is known by; None: he is added alone."""
        if ident:
            return ident
        ids, crowded = self.census[form]
        if crowded or len(ids) > 1:
            return None
        return next(iter(ids)) if ids else ""

    def find(self, form, known):
        if known is None:
            return None
        for m in self.students:
            if m["form"] == form and m["id"] == known and \
                    m["subjects"][-1]["class"] != self.read - 1:
                return m
        return None

    def merge_student(self, cls, s, scored, forms):
        record = cls["students"][s]
        name = value(record["name"])
        ident = value(record["id"])
        form = forms[s]
        known = self.known_id(form, ident)
        merged = self.find(form, known)
        left_out = "%s (%s)" % (name, value(cls["header"]["subject"]))
        if merged is None:
            if len(self.students) >= 500:
                self.left_out["students"].append(left_out)
                return False
            merged = {"id": "", "subjects": [], "scores": [[] for _ in range(6)],
                      "missing": [[] for _ in range(6)]}
            self.students.append(merged)
        if len(merged["subjects"]) >= 15:
            self.left_out["subjects"].append(left_out)
            return False
        subject = value(cls["header"]["subject"])
        comments = []
        for t in range(self.layout + 1):
            comments.append(value(cls["studentComments"][s][t]) or "No comments")
        merged["subjects"].append({"subject": subject, "teacher": value(cls["header"]["teacher"]),
                                   "id": ident, "show": 1 if cls["reportOptions"] & 0x1000 else 0,
                                   "comments": comments, "class": self.read - 1, "slot": s})
        if known is not None:
            merged["id"] = known
        merged["name"] = name
        merged["form"] = form
        for t in range(self.layout + 1):
            for a in range(MAX_ASSIGNMENTS):
                if scored.get((t, a), 0) == 0:
                    continue
                assignment = cls["assignments"][t][a]
                category = assignment["category"]
                if cls["categories"][12 * t + category]["weight"] == 0xFFFF:
                    continue
                mark = cls["footnoteMarks"][s][t][a]
                stored = cls["scores"][s][t][a]
                entry = {"date": cls["assignmentDates"][t][a], "text": score_text(stored),
                         "subject": subject, "assignment": value(assignment["name"]),
                         "category": value(cls["categories"][12 * t + category]["name"]),
                         "footnote": value(cls["footnotes"][mark]) if mark < 8 else "",
                         "points": assignment["pointsPossible"]}
                add_to_list(merged["scores"][t], 50, entry)
                if assignment["pointsPossible"] > 0 and category != 11 and \
                        effective_missing(stored):
                    add_to_list(merged["missing"][t], 40, entry)
        return True

    def sort(self):
        self.students.sort(key=lambda m: m["form"])
        for m in self.students:
            m["subjects"].sort(key=lambda e: e["subject"].lower())
            for t in range(6):
                m["scores"][t].sort(key=lambda e: (e["subject"].lower(), e["date"],
                                                   e["assignment"].lower(),
                                                   e["category"].lower()))
                m["missing"][t].sort(key=lambda e: (e["subject"].lower(), -e["points"],
                                                    e["assignment"].lower(),
                                                    e["category"].lower()))

    def lines(self):
        out = [["message", text_.replace("\n", "\\n")] for text_ in self.messages]
        out.append(["classes", str(self.classes)])
        for m in self.students:
            out.append(["student", m["name"], m["id"], str(len(m["subjects"]))])
        for m in self.students:
            for e in m["subjects"]:
                out.append(["subject", m["name"], e["subject"], e["teacher"], e["id"],
                            str(e["show"]), "|".join(e["comments"])])
            for kind in ("scores", "missing"):
                for t in range(6):
                    for e in m[kind][t]:
                        out.append([kind.rstrip("s") if kind == "scores" else kind, m["name"],
                                    str(t), str(e["date"]), e["text"], e["subject"],
                                    e["assignment"], e["category"], e["footnote"],
                                    str(e["points"])])
        return out


# ---- The sets ------------------------------------------------------------------------------

PEOPLE = [("Okafor", "Ada"), ("Lindqvist", "Bo"), ("Marchetti", "Carla"), ("Nguyen", "Duc"),
          ("Abernathy", "Eve"), ("Zielinski", "Filip")]


def printout_set():
    """Three classes of four quarters writing the same students differently, each with its
    own students too; assignments of every kind in the first two quarters."""
    forms = [lambda last, first: "%s, %s" % (last, first),
             lambda last, first: "%s %s" % (first, last),
             lambda last, first: "%s, %s" % (last.upper(), first.lower())]
    subjects = [("Biology", "Dr. Hale", 0x10EF | 0x2000), ("art", "Ms. Pryce", 0x00EF),
                ("Chemistry", "Mr. Osei", 0x10EF)]
    rng = random.Random(25)
    classes = []
    for k, (subject, teacher, options) in enumerate(subjects):
        people = PEOPLE[k % 2:] + [("Only%d" % (k + 1), "Pupil")]
        students = [("S%02d" % (PEOPLE.index((last, first)) + 1) if (last, first) in PEOPLE
                     else "P%d" % (k + 1), forms[k](last, first)) for last, first in people]
        assignments = {0: [(0, "%s Quiz 1" % subject, 0, 20, day(5 + k)),
                           (1, "Homework A", 1, 10, day(9)),
                           (2, "Homework B", 1, 10, day(9)),
                           (3, "Poster", 11, 5, day(12)),
                           (4, "Practice", 9, 10, day(14)),
                           (5, "Unit Test", 0, 50, day(20 + k)),
                           (7, "Reading Log", 1, 0, day(22)),
                           (8, "Midterm", 10, 100, day(40))],
                       1: [(0, "Lab Report", 0, 25, day(70 + k)), (1, "Homework C", 1, 10, day(75)),
                           (2, "Homework D", 1, 10, day(80))]}
        scores = {}
        for s in range(len(students)):
            for t, listing in assignments.items():
                for slot, _, _, points, _ in listing:
                    roll = rng.random()
                    if roll < 0.2:
                        continue                          # blank
                    elif roll < 0.28:
                        scores[(s, t, slot)] = PENDING
                    elif roll < 0.33:
                        scores[(s, t, slot)] = EXCUSED
                    else:
                        scores[(s, t, slot)] = rng.randint(points * 5, points * 10)
            # Somebody scored every assignment, so blanks count as missing.
        for t, listing in assignments.items():
            for slot, _, _, points, _ in listing:
                scores[(len(students) - 1, t, slot)] = points * 10
        # A slot without a name but with scores is nobody's assignment.
        scores[(0, 0, 6)] = 80
        comments = {(s, 1): "Steady work in %s." % subject for s in range(0, len(students), 2)}
        marks = {(1, 0, 0): 0, (2, 1, 1): 2}
        classes.append(build_class(subject, students, assignments, scores, term=1,
                                   teacher=teacher, options=options, comments=comments,
                                   marks=marks))
    return classes


def one_student_class(subject, points_list, layout=0, dates=None, extra_scores=None):
    """One term of assignments with the given points possible: the first student scores none
    (all missing), the second all (so that every one counts as scored)."""
    listing = [(a, "Task %02d" % a, a % 2, points, (dates or {}).get(a, day(3 + a)))
               for a, points in enumerate(points_list)]
    scores = {(1, 0, a): 10 for a in range(len(points_list))}
    scores.update(extra_scores or {})
    return build_class(subject, [("A1", "Keller, Jonas"), ("A2", "Keller, Mia")], {0: listing},
                       scores, layout=layout)


def sixty_set():
    rng = random.Random(60)
    points = [rng.randint(1, 30) for _ in range(60)]
    return [one_student_class("Physics", points)]


def zero_date_set():
    return [one_student_class("Geometry", [10, 20, 30, 40], dates={0: 0, 2: 0})]


def heavy_set():
    points = [9999 + a for a in range(50)] + [20000, 30000, 5, 40000]
    return [one_student_class("Astronomy", points)]


def many_students_set():
    classes = []
    for k in range(3):
        students = [("M%03d" % (167 * k + i), "Student%03d, Kim" % (167 * k + i))
                    for i in range(167)]
        classes.append(build_class("Course %d" % (k + 1), students, {}, {}, layout=1))
    # A known student, two new ones, who are left out, and another known student, who is not.
    classes.append(build_class("Course 4", [("M001", "Student001, Kim"), ("N1", "Late, Newcomer"),
                                            ("N2", "Later, Newcomer"), ("M002", "Student002, Kim")],
                               {}, {}, layout=1))
    # More new students than the message names, a known one among them.
    newcomers = [("Q%02d" % i, "Newcomer%02d, Quinn" % i) for i in range(20)]
    classes.append(build_class("Course 5", newcomers[:10] + [("M003", "Student003, Kim")] +
                               newcomers[10:], {}, {}, layout=1))
    return classes


def many_subjects_set():
    """Tomas Reyes, first in each of 17 classes, is refused the 16th and 17th subjects; the
    new student after him in those classes is merged all the same."""
    classes = []
    for k in range(17):
        students = [("R1", "Reyes, Tomas"), ("K%02d" % (k + 1), "Class%02d, Kid" % (k + 1))]
        classes.append(build_class("Subject %02d" % (k + 1), students,
                                   {0: [(0, "Essay", 0, 10, day(4))]}, {(0, 0, 0): 90},
                                   layout=2))
    return classes


def terms_set():
    student = [("T1", "Bauer, Lena")]
    listing = {0: [(0, "Quiz", 0, 10, day(4))]}
    return [build_class("History", student, listing, {(0, 0, 0): 70}, layout=3),
            build_class("Latin", student, listing, {(0, 0, 0): 70}, layout=5),
            build_class("Music", student, listing, {(0, 0, 0): 70}, layout=3),
            build_class("Drama", student, listing, {(0, 0, 0): 70}, layout=5)]


def build_quiz_classes(classes, quiz):
    """Classes of (subject, teacher, students, percents): each student scores his percent of
    the quiz and twice it on the essay."""
    built = []
    for subject, teacher, students, percents in classes:
        scores = {}
        for s, percent in enumerate(percents):
            scores[(s, 0, 0)] = percent
            scores[(s, 0, 1)] = 2 * percent
        built.append(build_class(subject, students, quiz, scores, teacher=teacher))
    return built


def same_name_set():
    """Two students named "Smith, Anna", 1001 and 7777, each with grades of her own, both in a
    Music class of Mr. Dale's; Otto Berg written three ways with one ID; Anna (in Spanish) and
    Nora (in World History) listed without an ID once."""
    quiz = {0: [(0, "Quiz", 0, 10, day(4)), (1, "Essay", 1, 20, day(8))]}
    classes = [("World History", "Ms. Ito", [("1001", "Smith, Anna"), ("2002", "Berg, Otto"),
                                             ("", "Lund, Nora")], [95, 80, 70]),
               ("Music", "Mr. Dale", [("7777", "Smith, Anna"), ("2002", "Otto Berg"),
                                      ("3003", "Lund, Nora")], [40, 85, 65]),
               ("Spanish", "Sra. Ruiz", [("", "Anna Smith"), ("2002", "BERG, otto"),
                                         ("3003", "Nora Lund")], [60, 90, 75]),
               ("Music", "Mr. Dale", [("1001", "Smith, Anna"), ("4004", "Hahn, Ida")], [88, 55])]
    return build_quiz_classes(classes, quiz)


def one_class_set():
    """Music lists "Smith, Anna" twice, without an ID and as 7777, beside Jin Park (5005) and
    Sol Kim (8008). Art lists Anna as 7777 and Jin without an ID; Drama an Anna without an ID
    (two of her name are known by then); Band a Max Lee without an ID, whom Choir lists as
    6006, beside two students named Sol Kim without an ID, of one grade (nothing else tells
    them apart)."""
    quiz = {0: [(0, "Quiz", 0, 10, day(4)), (1, "Essay", 1, 20, day(8))]}
    classes = [("Music", "Mr. Dale", [("", "Smith, Anna"), ("7777", "Smith, Anna"),
                                      ("5005", "Park, Jin"), ("8008", "Kim, Sol")],
                [40, 90, 70, 60]),
               ("Art", "Ms. Cole", [("7777", "Anna Smith"), ("", "Jin Park")], [85, 75]),
               ("Drama", "Mr. Roth", [("", "SMITH, anna")], [55]),
               ("Band", "Ms. Vik", [("", "Lee, Max")], [65]),
               ("Choir", "Ms. Vik", [("6006", "Max Lee"), ("", "Kim, Sol"), ("", "Sol Kim")],
                [95, 50, 50])]
    return build_quiz_classes(classes, quiz)


def orders_set():
    """Three classes of one quiz whose merge an order of reading used to change (see the
    module's description); each student's grade tells his classes apart, and the students
    who join are written alike, so that no order gives them another name."""
    quiz = {0: [(0, "Quiz", 0, 10, day(4)), (1, "Essay", 1, 20, day(8))]}
    classes = [("Algebra", "Mr. Hart", [("1001", "Smith, Anna"), ("", "Kim, Sol"),
                                        ("", "Berg, Otto"), ("", "Hahn, Ida"),
                                        ("", "Lund, Nora")], [91, 52, 63, 74, 85]),
               ("Biology", "Ms. Fox", [("", "Anna Smith"), ("", "Sol Kim"), ("", "Kim, Sol"),
                                       ("", "Berg, Otto"), ("", "Hahn, Ida"),
                                       ("3003", "Lund, Nora")], [61, 42, 43, 64, 75, 86]),
               ("Civics", "Mrs. Lo", [("7777", "Smith, Anna"), ("", "Kim, Sol"),
                                      ("", "Berg, Otto"), ("4004", "Hahn, Ida"),
                                      ("3003", "Lund, Nora")], [31, 53, 65, 76, 87])]
    return build_quiz_classes(classes, quiz)


SETS = {"printout": printout_set, "orders": orders_set, "same_name": same_name_set, "one_class": one_class_set, "sixty": sixty_set, "zero_date": zero_date_set,
        "heavy": heavy_set, "many_students": many_students_set,
        "many_subjects": many_subjects_set, "terms": terms_set}


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    for name, make in SETS.items():
        folder = os.path.join(argv[1], name)
        os.makedirs(folder, exist_ok=True)
        merge = Merge()
        lines = []
        classes = make()
        merge.note(classes)
        for k, cls in enumerate(classes):
            file_name = "%02d.tbk" % (k + 1)
            classfile.write(os.path.join(folder, file_name), classfile.checked_encode(cls, 21))
            lines.append(["file", file_name])
            merge.add_class(cls)
        merge.finish()
        merge.sort()
        lines += merge.lines()
        with open(os.path.join(argv[1], name + ".expected"), "w", encoding="latin-1") as out:
            for line in lines:
                out.write("\t".join(line) + "\n")
        if name == "printout":
            with open(os.path.join(argv[1], "printout.names"), "w", encoding="latin-1") as out:
                for m in merge.students:
                    out.write("%s\t%s\n" % (m["name"], "|".join(e["subject"]
                                                                 for e in m["subjects"])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
