#!/usr/bin/env python3
"""Writes the class files that the report tests open, encoded as version 21 by the independent
writer of classfile.py (and read back by its reader before they are kept), and the list of
their students for the checkers of the printouts.

Usage:
  report_fixtures.py OUTDIR
      Writes OUTDIR/roster_250.tbk and OUTDIR/roster_250.names (one student name a line, in
      table order), OUTDIR/progress_30.tbk and OUTDIR/summary_100.tbk, each of these two with
      the figures its reports must show (OUTDIR/NAME.expected, below), and
      OUTDIR/progress_30.names and OUTDIR/progress_30.listed (the names of the assignments its
      Student Scores report lists) for the checker of the printout.

roster_250.tbk: "Lakeside High School", "Biology", "Mr. Abernathy", four quarters, the second
quarter current; 250 students with distinct names "Surname, Given" and IDs "S0001" up;
names, IDs and letter grades shown. Quarter 1 is graded by total points, quarter 2 by
category weights, both with seven scored assignments; every 17th student is excused from all
of quarter 2 (no grade there), and every 23rd has a locked grade in quarter 1. Report options:
semester and year grades, breakdown by grade. The final exam counts 20 % in the semester.

progress_30.tbk: "Maple Ridge Academy", "Chemistry", "Dr. Okonkwo", four quarters, the second
current and graded by total points; 30 students; categories Labs, Quizzes (its worst score
dropped), Tests, an ungraded Practice, Final Exams (15 % by term) and Extra Credit; scores with
blanks, "exc", "abs" and "inc", footnotes; comments before and after the term and some
students' own; attendance marks all year with a half-day code, a code without text, marks on
non-school days and on weekends, one student with a long run of tardies and one with no marks;
the attendance deduction on. Every report block is switched on, the signature line too.

summary_100.tbk: "Cedar Point School", "World History", two semesters, the first current and
graded by category weights; 100 students; nine graded categories, one ungraded, and the final
exam counting 20 % by term: more columns than a page is wide. Every 13th student is excused
from everything (no grade, no percents). Breakdown by grade on.

summaries_*.tbk, named one a line in summaries.list: eight students of "Juniper Hill School",
"Physics", with scores, final exams and attendance in every term of the layout, in variants
of the layout (two semesters, three trimesters, four quarters, six terms), the final exam's
mode and weight and the display of percents and letters, each with its Student Scores report's
category and grades summaries switched on. In each: a student whose exams are blank, one whose
exams are excused, one with a locked grade in the current term and one excused from
everything; the attendance deduction on.

NAME.expected: one figure a line, tab-separated, worked out here from the class tables read
back from the file (grades by grade_reference.py):
  student NAME                                          the students in table order
  row NAME MONTH DAY ASSIGNMENT CATEGORY SCORE POSSIBLE DROPPED FOOTNOTE
                                                        a listed score of Student Scores
  total NAME EARNED POSSIBLE                            its "Total" line, when shown
  missing NAME ASSIGNMENT                               a missing assignment of the term, in
                                                        slot order
  dates NAME CODE DATES                                 "Mon D" dates joined by "|", or none
  tally NAME TERM CODE DAYS                             Attendance Totals
  attendance NAME COLUMN ABSENCES TARDIES               Attendance Summary (terms, semesters
                                                        and "Year")
  cell NAME COLUMN PERCENT LETTER                       a Class Summary cell
  average COLUMN PERCENT LETTER                         a Class Summary average
  catrow NAME LABEL EARNED POSSIBLE PERCENT LETTER      a category summary row of Student
                                                        Scores ("Final Exam" last when shown)
  termrow NAME LABEL EARNED POSSIBLE PERCENT LETTER DEDUCTION
                                                        its term row (the points empty where
                                                        not shown; DEDUCTION the figure of its
                                                        "Reduced ... for attendance", "none"
                                                        where that is not drawn)
  graderow NAME LABEL ABSENCES TARDIES EXAM EXAMLETTER PERCENT LETTER DEDUCTION
                                                        a grades summary row: terms, semesters,
                                                        the year; an exam the row does not
                                                        count stays empty
Texts are as the report shows them, without the blanks around them; a text not drawn is
empty.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
import grid_fixtures  # noqa: E402
from classfile import MAX_ASSIGNMENTS, MAX_DAYS, MAX_TERMS, SECONDS_PER_DAY, YEAR_START  # noqa: E402
from grade_reference import Reference, divide_rounded  # noqa: E402
from grid_fixtures import text  # noqa: E402
from html_reports_check import FINAL_EXAMS, NOT_GRADED, Report, reference_class  # noqa: E402
from html_reports_check import tenths as tenths_text  # noqa: E402

STUDENTS = 250
SURNAMES = ["Abbott", "Baptiste", "Carrow", "Delacroix", "Eriksen", "Fairweather", "Galloway",
            "Hawthorne", "Ingram", "Jablonski", "Kettering", "Lindqvist", "Montague", "Nakamura",
            "Oyelaran", "Pemberton", "Quintero", "Rasmussen", "Sorensen", "Thibodeaux",
            "Underhill", "Valverde", "Whitcombe", "Yarborough", "Zielinski"]
GIVEN = ["Ada", "Bruno", "Celia", "Dmitri", "Elena", "Felix", "Greta", "Hugo", "Iris", "Jonas"]

EXCUSED = -2
# (slot, name, category, points possible) per quarter; category 10 is the final exam.
QUARTER_ASSIGNMENTS = [
    [(0, "Cell Quiz", 0, 20), (1, "Lab 1", 1, 10), (2, "Lab 2", 1, 10), (3, "Unit Test", 0, 50),
     (4, "Lab 3", 1, 10), (5, "Project", 0, 40), (6, "Lab 4", 1, 10)],
    [(0, "Genetics Quiz", 0, 20), (1, "Lab 5", 1, 10), (2, "Lab 6", 1, 10),
     (3, "Unit Test 2", 0, 50), (4, "Lab 7", 1, 10), (5, "Essay", 0, 30),
     (6, "Semester Exam", 10, 100)],
]


def student_name(s):
    return "%s, %s" % (SURNAMES[s // len(GIVEN)], GIVEN[s % len(GIVEN)])


def headed_class(school, subject, teacher, exam_weight, exam_mode, display_word):
    """The algebra fixture under another heading, final exam and display word (the flags in
    the low byte, the current term in the high one)."""
    cls = grid_fixtures.algebra_class()
    header = cls["header"]
    header["school"] = text(school, 64)
    header["subject"] = text(subject, 64)
    header["teacher"] = text(teacher, 32)
    header["finalExamWeight"] = exam_weight
    header["finalExamMode"] = exam_mode
    header["displayWord"] = display_word
    return cls


def roster_class():
    rng = random.Random(250)
    # IDs, names and letter grades shown; the second quarter current.
    cls = headed_class("Lakeside High School", "Biology", "Mr. Abernathy", 200, 2,
                       (1 << 8) | 0x70)
    cls["reportOptions"] = 0x0003 | 0x0008
    cls["gradingModes"] = [0, 1, 0, 0, 0, 0]
    last_slot = STUDENTS - 1
    cls["lastSlot"] = last_slot

    template = cls["students"][0]
    students = []
    for s in range(STUDENTS):
        record = dict(template)
        record["id"] = text("S%04d" % (s + 1), 16)
        record["name"] = text(student_name(s), 32)
        record["gradeCache"] = [grid_fixtures.GRADE_STALE] * MAX_TERMS
        record["gradeOverride"] = [(700 + s) if s % 23 == 5 and t == 0 else -1
                                   for t in range(MAX_TERMS)]
        record["absences"] = [0] * MAX_TERMS
        record["tardies"] = [0] * MAX_TERMS
        students.append(record)
    cls["students"] = students

    cleared = {"name": b"\0" * 48, "category": 1, "pointsPossible": 0}
    assignments = []
    for term in range(4):
        row = [dict(cleared) for _ in range(MAX_ASSIGNMENTS)]
        for slot, name, category, points in (QUARTER_ASSIGNMENTS[term] if term < 2 else []):
            row[slot] = {"name": text(name, 48), "category": category, "pointsPossible": points}
        assignments.append(row)
    cls["assignments"] = assignments
    dates = cls["assignmentDates"]
    cls["assignmentDates"] = [list(dates[0]) for _ in range(4)]

    scores = []
    for s in range(STUDENTS):
        per_term = []
        for term in range(4):
            row = [grid_fixtures.EMPTY] * MAX_ASSIGNMENTS
            for slot, _, _, points in (QUARTER_ASSIGNMENTS[term] if term < 2 else []):
                if term == 1 and s % 17 == 3:
                    row[slot] = grid_fixtures.stored(EXCUSED)
                else:
                    row[slot] = grid_fixtures.tenths(rng.randint(points * 45, points * 100) / 100)
            per_term.append(row)
        scores.append(per_term)
    cls["scores"] = scores
    cls["attendance"] = [bytes([grid_fixtures.NO_MARK] * MAX_DAYS) for _ in range(STUDENTS)]
    cls["studentComments"] = [[b"\0" * 256] * 4 for _ in range(STUDENTS)]
    cls["footnoteMarks"] = [[bytes([grid_fixtures.NO_MARK] * MAX_ASSIGNMENTS)] * 4
                            for _ in range(STUDENTS)]
    cls["seating"] = {"rows": 0, "columns": 0, "seat": [-1] * 400}
    cls["studentEmails"] = [{"recipients": b"\0" * 256, "blindCopies": b"\0" * 256}
                            for _ in range(STUDENTS)]
    return cls


# ---- The per-student reports: progress_30 ------------------------------------------------

PROGRESS_STUDENTS = 30
PROGRESS_TERM = 1
ABSENT, INCOMPLETE = -4, -6
# (slot, name, category, points possible, day slot) of the first two quarters. In the second:
# category 9 is not graded, slot 13 nobody scores, slot 18 has scores but no name; none of
# those, nor the exam (category 10), is listed.
PROGRESS_ASSIGNMENTS = [
    [(0, "Lab: Safety", 0, 10, 3), (1, "Quiz: Units", 1, 10, 10), (2, "Test: Matter", 2, 50, 30)],
    [(0, "Lab: Density", 0, 20, 64), (1, "Quiz: Moles", 1, 10, 66),
     (2, "Lab: Titration", 0, 20, 70), (3, "Quiz: Bonding", 1, 10, 73),
     (4, "Test: Atoms", 2, 50, 77), (5, "Lab: Flame Tests", 0, 20, 80),
     (6, "Quiz: Stoichiometry", 1, 10, 84), (7, "Bonus: Poster", 11, 5, 85),
     (8, "Practice Set", 9, 10, 86), (9, "Lab: Gas Laws", 0, 20, 91),
     (10, "Quiz: Solutions", 1, 10, 94), (11, "Test: Reactions", 2, 50, 98),
     (12, "Lab: Calorimetry", 0, 20, 101), (13, "Lab: Spectra", 0, 20, 105),
     (14, "Quiz: Acids", 1, 10, 108), (15, "Lab: Kinetics", 0, 20, 112),
     (16, "Test: Equilibrium", 2, 50, 119), (17, "Quarter Exam", 10, 100, 126),
     (19, "Quiz: Gases", 1, 10, 122)]
    + [(20 + i, "Worksheet %d" % (i + 1), 0, 5, 64 + 4 * i) for i in range(16)],
]
UNNAMED_SLOT, UNSCORED_SLOT = 18, 13
PROGRESS_CATEGORIES = {0: ("Labs", 0, 40), 1: ("Quizzes", 1, 30), 2: ("Tests", 0, 30),
                       9: ("Practice", 0, 0xFFFF), 10: ("Final Exams", 0, 0),
                       11: ("Extra Credit", 0, 10)}
# Code texts, kinds and amounts: a half-day absence, an excused one that counts nothing, and
# a code without text (its marks count nowhere and are never listed).
PROGRESS_CODES = [("A", 1, 10), ("H", 1, 5), ("T", 2, 10), ("", 1, 10), ("E", 1, 0)]
NON_SCHOOL_DAYS = [7, 70, 95, 150, 210]
WEEKEND_DAY = 68            # a Saturday of the second quarter, not flagged
TARDY_RUN_STUDENT = 4       # tardy on every class day of the second quarter's first weeks
UNMARKED_STUDENT = 7
LOCKED_STUDENT = 5
PROGRESS_FOOTNOTES = ["Late", "Revised", "Makeup"]


def progress_name(s):
    return "%s, %s" % (SURNAMES[(s * 7) % len(SURNAMES)], GIVEN[s % len(GIVEN)])


def blank_terms(cls, students, terms):
    """Empty per-student and per-term tables for students slots and terms terms."""
    cls["studentComments"] = [[b"\0" * 256] * terms for _ in range(students)]
    cls["footnoteMarks"] = [[bytes([grid_fixtures.NO_MARK] * MAX_ASSIGNMENTS)] * terms
                            for _ in range(students)]
    cls["globalComments"] = [(b"\0" * 256, b"\0" * 256) for _ in range(terms)]
    cls["attendance"] = [bytes([grid_fixtures.NO_MARK] * MAX_DAYS) for _ in range(students)]
    cls["seating"] = {"rows": 0, "columns": 0, "seat": [-1] * 400}
    cls["studentEmails"] = [{"recipients": b"\0" * 256, "blindCopies": b"\0" * 256}
                            for _ in range(students)]


def student_records(names, terms):
    records = []
    for s, name in enumerate(names):
        records.append({
            "id": text("C%03d" % (s + 1), 16), "name": text(name, 32),
            "gradeCache": [grid_fixtures.GRADE_STALE] * MAX_TERMS,
            "droppedScores": [grid_fixtures.DROPPED_FREE] * 72,
            "reservedA": [0xFFFF] * 72, "reservedB": [0xFFFF] * 66,
            "gradeOverride": [-1] * MAX_TERMS,
            "absences": [0] * MAX_TERMS, "tardies": [0] * MAX_TERMS,
        })
    return records


def assignment_tables(per_term, terms):
    cleared = {"name": b"\0" * 48, "category": 1, "pointsPossible": 0}
    assignments, dates = [], []
    for term in range(terms):
        row = [dict(cleared) for _ in range(MAX_ASSIGNMENTS)]
        day_row = [classfile.FAKE_TODAY_NOON] * MAX_ASSIGNMENTS
        for slot, name, category, points, day in (per_term[term] if term < len(per_term) else []):
            row[slot] = {"name": text(name, 48), "category": category, "pointsPossible": points}
            day_row[slot] = YEAR_START + day * SECONDS_PER_DAY
        assignments.append(row)
        dates.append(day_row)
    return assignments, dates


def category_table(per_index):
    categories = []
    for _ in range(MAX_TERMS):
        for k in range(12):
            name, drops, weight = per_index.get(k, ("", 0, 0))
            categories.append({"name": text(name, 22), "dropCount": drops, "weight": weight})
    return categories


def is_class_day(cls, day):
    """A day that counts for the attendance totals: not flagged, and a class day of the
    school week (day slot 0 is a Monday)."""
    return cls["nonSchoolDays"][day] != 1 and cls["schoolWeek"][day % 7] != 0


def term_days(cls, term):
    start = (cls["termDates"][2 * term] - cls["termDates"][0]) // SECONDS_PER_DAY
    end = (cls["termDates"][2 * term + 1] - cls["termDates"][0]) // SECONDS_PER_DAY
    return range(start, min(end, MAX_DAYS - 1) + 1)


def attendance_totals(cls, student, term):
    absences = tardies = 0
    for day in term_days(cls, term):
        code = cls["attendance"][student][day]
        if code >= 8 or not is_class_day(cls, day):
            continue
        record = cls["attendanceCodes"][code]
        if not classfile.text_value(record["text"]):
            continue
        if record["kind"] == 1:
            absences += record["amount"]
        elif record["kind"] == 2:
            tardies += record["amount"]
    return absences, tardies


def set_attendance_rules(cls):
    """The codes of PROGRESS_CODES and the deduction: 0.5 % a whole absence past two, three
    tardies making an absence."""
    cls["attendanceCodes"] = [{"text": text(c, 6), "reserved": 0, "kind": kind, "amount": amount}
                              for c, kind, amount in PROGRESS_CODES + [("", 1, 10)] * 3]
    cls["attendanceOptions"] = {"flags": 1 | (3 << 8), "allowance": 2, "deduction": 5}


def take_attendance(cls, marks, terms):
    """The marks of every student, and each student's totals of terms terms counted from them."""
    cls["attendance"] = marks
    for s, record in enumerate(cls["students"]):
        totals = [attendance_totals(cls, s, t) for t in range(terms)]
        record["absences"] = [a for a, _ in totals] + [0] * (MAX_TERMS - terms)
        record["tardies"] = [t for _, t in totals] + [0] * (MAX_TERMS - terms)


def score_table(students, terms, listing, score):
    """Each student's scores by term: score(s, t, slot, category, points) for each assignment
    of listing(t), empty elsewhere."""
    scores = []
    for s in range(students):
        per_term = []
        for t in range(terms):
            row = [grid_fixtures.EMPTY] * MAX_ASSIGNMENTS
            for slot, _, category, points, _ in listing(t):
                row[slot] = score(s, t, slot, category, points)
            per_term.append(row)
        scores.append(per_term)
    return scores


def progress_class():
    rng = random.Random(30)
    terms = 4
    cls = headed_class("Maple Ridge Academy", "Chemistry", "Dr. Okonkwo", 150, 1,
                       (PROGRESS_TERM << 8) | 0x70)
    # Category summary, grades summary, attendance totals, semester and year rows, student
    # comments and the signature line.
    cls["reportOptions"] = 0x0020 | 0x0080 | 0x0040 | 0x0002 | 0x0001 | 0x1000 | 0x2000
    cls["gradingModes"] = [0, 0, 1, 1, 0, 0]
    cls["categories"] = category_table(PROGRESS_CATEGORIES)
    set_attendance_rules(cls)
    cls["footnotes"] = [text(PROGRESS_FOOTNOTES[i] if i < len(PROGRESS_FOOTNOTES) else "", 22)
                        for i in range(8)]
    non_school = bytearray(MAX_DAYS)
    for day in NON_SCHOOL_DAYS:
        non_school[day] = 1
    cls["nonSchoolDays"] = bytes(non_school)
    cls["lastSlot"] = PROGRESS_STUDENTS - 1
    cls["students"] = student_records([progress_name(s) for s in range(PROGRESS_STUDENTS)], terms)
    cls["students"][LOCKED_STUDENT]["gradeOverride"][PROGRESS_TERM] = 845
    cls["assignments"], cls["assignmentDates"] = assignment_tables(PROGRESS_ASSIGNMENTS, terms)
    blank_terms(cls, PROGRESS_STUDENTS, terms)

    def listing(term):
        named = PROGRESS_ASSIGNMENTS[term] if term < 2 else []
        return named + ([(UNNAMED_SLOT, "", 0, 20, 0)] if term else [])

    def score(s, term, slot, category, points):
        if slot == UNSCORED_SLOT:
            return grid_fixtures.EMPTY
        roll = rng.random()
        if roll < 0.04:
            return grid_fixtures.EMPTY
        if roll < 0.08:
            return grid_fixtures.stored(EXCUSED)
        if roll < 0.10:
            return grid_fixtures.stored(ABSENT)
        if roll < 0.12:
            return grid_fixtures.stored(INCOMPLETE)
        return rng.randint(points * 4, points * 10)

    cls["scores"] = score_table(PROGRESS_STUDENTS, terms, listing, score)

    marks = []
    for s in range(PROGRESS_STUDENTS):
        row = bytearray([grid_fixtures.NO_MARK] * MAX_DAYS)
        if s != UNMARKED_STUDENT:
            for _ in range(10):
                row[rng.randint(0, 270)] = rng.choice([0, 0, 1, 2, 2, 3, 4])
            if s % 3 == 0:
                row[NON_SCHOOL_DAYS[1]] = 0
            if s % 3 == 1:
                row[WEEKEND_DAY] = 2
        if s == TARDY_RUN_STUDENT:
            for day in range(63, 101):
                if is_class_day(cls, day):
                    row[day] = 2
        marks.append(bytes(row))
    take_attendance(cls, marks, terms)

    footnotes = [[bytearray([grid_fixtures.NO_MARK] * MAX_ASSIGNMENTS) for _ in range(terms)]
                 for _ in range(PROGRESS_STUDENTS)]
    comments = [[b"\0" * 256] * terms for _ in range(PROGRESS_STUDENTS)]
    for s in range(PROGRESS_STUDENTS):
        if s % 5 == 1:
            footnotes[s][PROGRESS_TERM][2] = 0
        if s % 7 == 3:
            footnotes[s][PROGRESS_TERM][11] = 2
        if s % 4 == 0:
            comments[s] = list(comments[s])
            comments[s][PROGRESS_TERM] = text("Careful, steady work at the bench this quarter.",
                                              256)
    cls["footnoteMarks"] = [[bytes(t) for t in row] for row in footnotes]
    cls["studentComments"] = comments
    global_comments = [(b"\0" * 256, b"\0" * 256) for _ in range(terms)]
    global_comments[PROGRESS_TERM] = (text("Progress reports go home every four weeks.", 256),
                                      text("Please sign and return this page by Friday.", 256))
    cls["globalComments"] = global_comments
    return cls


# ---- The Class Summary: summary_100 --------------------------------------------------------

SUMMARY_STUDENTS = 100
SUMMARY_CATEGORY_NAMES = ["Homework", "Quizzes", "Labs", "Projects", "Unused", "Essays",
                          "Tests", "Reading", "Journal", "Oral Work"]
UNGRADED_CATEGORY = 4
ORAL_WORK = 9


def summary_class():
    rng = random.Random(60)
    terms = 2
    cls = headed_class("Cedar Point School", "World History", "Mrs. Lindgren", 200, 1, 0x70)
    cls["header"]["lastTermIndex"] = 1
    cls["reportOptions"] = 0x0008
    cls["gradingModes"] = [1] * MAX_TERMS
    cls["termNames"] = [text(n, 22) for n in ["Fall Semester", "Spring Semester", "", "", "",
                                               ""]]
    categories = {k: (name, 0, 0xFFFF if k == UNGRADED_CATEGORY else 10 + k)
                  for k, name in enumerate(SUMMARY_CATEGORY_NAMES)}
    categories[10] = ("Final Exams", 0, 0)
    cls["categories"] = category_table(categories)
    listing = []
    for k in range(10):
        for n in range(2):
            listing.append((2 * k + n, "%s %d" % (SUMMARY_CATEGORY_NAMES[k], n + 1), k,
                            10 * (n + 1), 3 + 2 * k + n))
    listing.append((20, "Semester Final", 10, 100, 50))
    cls["assignments"], cls["assignmentDates"] = assignment_tables([listing], terms)
    cls["termDates"] = [YEAR_START, YEAR_START + 130 * SECONDS_PER_DAY,
                        YEAR_START + 140 * SECONDS_PER_DAY, YEAR_START + 270 * SECONDS_PER_DAY] \
        + [YEAR_START + 280 * SECONDS_PER_DAY] * 8
    cls["lastSlot"] = SUMMARY_STUDENTS - 1
    names = ["%s, %s" % (SURNAMES[(s * 3) % len(SURNAMES)], GIVEN[(s * 7) % len(GIVEN)]) +
             ("" if s < 25 else " %s." % chr(ord("A") + s % 26)) for s in range(SUMMARY_STUDENTS)]
    cls["students"] = student_records(names, terms)
    blank_terms(cls, SUMMARY_STUDENTS, terms)

    def score(s, t, slot, category, points):
        if s % 13 == 6 or (category == ORAL_WORK and s % 11 == 2):
            return grid_fixtures.stored(EXCUSED)
        return rng.randint(points * 5, points * 10)
    cls["scores"] = score_table(SUMMARY_STUDENTS, terms, lambda t: listing if t == 0 else [], score)
    return cls


# ---- The Student Scores summaries: summaries_* ----------------------------------------------

SUMMARIES_STUDENTS = 8
EXAM_BLANK, EXAM_EXCUSED, SUMMARIES_LOCKED, ALL_EXCUSED = 1, 2, 3, 4
SUMMARIES_CATEGORIES = {0: ("Labs", 0, 40), 1: ("Quizzes", 1, 30), 2: ("Tests", 0, 30),
                        9: ("Practice", 0, 0xFFFF), 10: ("Final Exams", 0, 0),
                        11: ("Extra Credit", 0, 10)}
TERM_NAMES = {1: ["Fall", "Spring"],
              2: ["1st Trimester", "2nd Trimester", "3rd Trimester"],
              3: ["1st Quarter", "2nd Quarter", "3rd Quarter", "4th Quarter"],
              5: ["1st Term", "2nd Term", "3rd Term", "4th Term", "5th Term", "6th Term"]}
YEAR_DAYS = 300
# Category summary, grades summary, attendance totals, semester and year rows.
EVERY_SUMMARY = 0x0020 | 0x0080 | 0x0040 | 0x0002 | 0x0001
SHOW_ID_NAME_LETTERS = 0x70
# name: (layout, final exam mode, weight, display flags, report options, current term)
SUMMARY_VARIANTS = {
    "summaries_quarters_term": (3, 1, 200, SHOW_ID_NAME_LETTERS, EVERY_SUMMARY, 1),
    "summaries_quarters_semester": (3, 2, 250, SHOW_ID_NAME_LETTERS | 0x02, EVERY_SUMMARY, 2),
    "summaries_six_semester": (5, 2, 300, 0x60, EVERY_SUMMARY, 4),
    "summaries_quarters_year": (3, 3, 200, SHOW_ID_NAME_LETTERS | 0x08, EVERY_SUMMARY, 3),
    "summaries_six_year": (5, 3, 150, SHOW_ID_NAME_LETTERS, 0x0020 | 0x0080 | 0x0002 | 0x0001,
                           0),
    "summaries_trimesters_year": (2, 3, 200, SHOW_ID_NAME_LETTERS, EVERY_SUMMARY, 2),
    "summaries_semesters_no_exam": (1, 1, 0, SHOW_ID_NAME_LETTERS, EVERY_SUMMARY, 0),
}


def summaries_class(layout, mode, weight, flags, options, current):
    rng = random.Random(layout * 100 + mode * 10 + current)
    terms = layout + 1
    length = YEAR_DAYS // terms
    cls = headed_class("Juniper Hill School", "Physics", "Mr. Castellano", weight, mode,
                       (current << 8) | flags)
    cls["header"]["lastTermIndex"] = layout
    cls["reportOptions"] = options
    cls["gradingModes"] = [t % 2 for t in range(MAX_TERMS)]
    cls["categories"] = category_table(SUMMARIES_CATEGORIES)
    names = TERM_NAMES[layout]
    cls["termNames"] = [text(names[t] if t < terms else "", 22) for t in range(MAX_TERMS)]
    dates = []
    for t in range(MAX_TERMS):
        first = min(t, terms - 1) * length
        dates += [YEAR_START + first * SECONDS_PER_DAY,
                  YEAR_START + (first + length - 1) * SECONDS_PER_DAY]
    cls["termDates"] = dates
    set_attendance_rules(cls)
    listing = []
    for t in range(terms):
        start = t * length
        listing.append([(0, "Lab %d" % (t + 1), 0, 20, start + 2), (1, "Quiz A", 1, 10, start + 5),
                        (2, "Quiz B", 1, 10, start + 8), (3, "Test %d" % (t + 1), 2, 50, start + 12),
                        (4, "Bonus", 11, 5, start + 14), (5, "Practice", 9, 10, start + 16),
                        (6, "Exam %d" % (t + 1), FINAL_EXAMS, 100, start + 20)])
    cls["assignments"], cls["assignmentDates"] = assignment_tables(listing, terms)
    cls["lastSlot"] = SUMMARIES_STUDENTS - 1
    cls["students"] = student_records(["%s, %s" % (SURNAMES[3 * s + 1], GIVEN[s])
                                       for s in range(SUMMARIES_STUDENTS)], terms)
    cls["students"][SUMMARIES_LOCKED]["gradeOverride"][current] = 912
    blank_terms(cls, SUMMARIES_STUDENTS, terms)

    def score(s, t, slot, category, points):
        if s == ALL_EXCUSED or (category == FINAL_EXAMS and s == EXAM_EXCUSED):
            return grid_fixtures.stored(EXCUSED)
        if category == FINAL_EXAMS and s == EXAM_BLANK:
            return grid_fixtures.EMPTY
        if category != FINAL_EXAMS and rng.random() < 0.08:
            return grid_fixtures.EMPTY
        return rng.randint(points * 5, points * 10)

    cls["scores"] = score_table(SUMMARIES_STUDENTS, terms, lambda t: listing[t], score)

    marks = []
    for s in range(SUMMARIES_STUDENTS):
        row = bytearray([grid_fixtures.NO_MARK] * MAX_DAYS)
        for _ in range(6 * s):
            row[rng.randint(0, YEAR_DAYS - 1)] = rng.choice([0, 1, 2, 2])
        marks.append(bytes(row))
    take_attendance(cls, marks, terms)
    return cls


def summaries_figures(cls):
    ref = Reference(reference_class(cls))
    term = cls["header"]["displayWord"] >> 8
    layout = cls["header"]["lastTermIndex"]
    weight, mode = cls["header"]["finalExamWeight"], cls["header"]["finalExamMode"]
    options = cls["reportOptions"]
    lines = []
    for s in range(cls["lastSlot"] + 1):
        name = name_of(cls, s)
        student = cls["students"][s]
        report = Report(cls, ref, s, term, True, 0, "2026-10-14")

        # The figure of "Reduced ... for attendance" (empty with percents hidden), "none"
        # where the text is not drawn.
        def deduction(t):
            if ref.term_grade(s, t) < 0 or student["gradeOverride"][t] != -1:
                return "none"
            value = ref.deduction(s, t)
            return report.percent(value) if value >= 1 else "none"

        def grade_row(label, terms, exam_term, grade, deducted):
            exam = ref.exam_percent(s, exam_term) if exam_term is not None else None
            lines.append(["graderow", name, label,
                          tenths_text(sum(student["absences"][t] for t in terms)),
                          tenths_text(sum(student["tardies"][t] for t in terms)),
                          "" if exam is None else report.percent(exam),
                          "" if exam is None else report.letter(exam),
                          report.percent(grade), report.letter(grade), deducted])

        for c in range(10):
            category = cls["categories"][12 * term + c]
            label = classfile.text_value(category["name"]).decode("latin-1")
            if not label or category["weight"] == NOT_GRADED:
                continue
            earned, possible = report.category_sums(c)
            percent = report.category_percent(c)
            lines.append(["catrow", name, label, tenths_text(earned), tenths_text(possible),
                          report.percent(percent), report.letter(percent)])
        if weight > 0 and mode == 1:
            earned, possible = report.category_sums(FINAL_EXAMS)
            exam = ref.exam_percent(s, term)
            lines.append(["catrow", name, "Final Exam", tenths_text(earned),
                          tenths_text(possible), report.percent(exam), report.letter(exam)])
        earned, possible = report.term_points()
        points = (cls["gradingModes"][term] == 0 and possible != 0
                  and not (weight != 0 and mode == 1))
        grade = ref.term_grade(s, term)
        lines.append(["termrow", name, text_of(cls["termNames"][term]),
                      tenths_text(earned) if points else "",
                      tenths_text(possible) if points else "",
                      report.percent(grade), report.letter(grade), deduction(term)])

        for t in range(layout + 1):
            grade_row(text_of(cls["termNames"][t]), [t], t if mode == 1 else None,
                      ref.term_grade(s, t), deduction(t))
        if options & 0x0002 and layout in (3, 5):
            size = 2 if layout == 3 else 3
            for semester in (0, 1):
                terms = range(semester * size, semester * size + size)
                grade_row(("1st", "2nd")[semester] + " Semester", terms,
                          terms[-1] if mode == 2 else None, ref.semester_grade(s, semester),
                          "none")
        if options & 0x0001:
            grade_row("Year Grade", range(layout + 1), layout if mode == 3 else None,
                      ref.year_grade(s), "none")
    return lines


# ---- Figures ------------------------------------------------------------------------------

def text_of(field):
    return classfile.text_value(field).decode("latin-1")


def name_of(cls, s):
    return text_of(cls["students"][s]["name"])


def short_date(seconds):
    """A date as PaintShortDate shows it in month-first order: "Nov 9"."""
    cells = Report.date_cells(type("Order", (), {"order": 0})(), seconds)
    return "%s %s" % tuple(cells)


def progress_figures(cls):
    ref = Reference(reference_class(cls))
    term = cls["header"]["displayWord"] >> 8
    students = cls["lastSlot"] + 1
    lines = [["student", name_of(cls, s)] for s in range(students)]
    for s in range(students):
        name = name_of(cls, s)
        report = Report(cls, ref, s, term, True, 0, "2026-10-14")
        for slot in report.listed():
            row = report.assignment_row(slot, False)
            month, day = report.date_cells(cls["assignmentDates"][term][slot])
            footnote = row[9] if len(row) > 9 else ""
            lines.append(["row", name, month, day, row[3], row[4], row[5], row[7],
                          "1" if report.dropped(slot) else "0", footnote])
        earned, possible = report.term_points()
        if cls["gradingModes"][term] == 0 and possible != 0:
            lines.append(["total", name, tenths_text(earned), tenths_text(possible)])
        for slot in report.missing():
            lines.append(["missing", name, classfile.text_value(
                cls["assignments"][term][slot]["name"]).decode("latin-1")])
        days = term_days(cls, term)
        for code, record in enumerate(cls["attendanceCodes"]):
            label = classfile.text_value(record["text"]).decode("latin-1")
            if not label:
                continue
            dates = [short_date(cls["termDates"][0] + day * SECONDS_PER_DAY) for day in days
                     if cls["nonSchoolDays"][day] == 0 and cls["attendance"][s][day] == code]
            lines.append(["dates", name, label, "|".join(dates) if dates else "none"])
        layout = cls["header"]["lastTermIndex"]
        columns = []
        for t in range(layout + 1):
            tally = [0] * 8
            for day in term_days(cls, t):
                code = cls["attendance"][s][day]
                if code < 8 and cls["nonSchoolDays"][day] != 1:
                    tally[code] += 1
            for code, record in enumerate(cls["attendanceCodes"]):
                label = classfile.text_value(record["text"]).decode("latin-1")
                if label:
                    lines.append(["tally", name, str(t), label, str(tally[code])])
            columns.append((classfile.text_value(cls["termNames"][t]).decode("latin-1"), [t]))
        size = {3: 2, 5: 3}.get(layout)
        if size:
            columns += [("1st Semester", range(0, size)), ("2nd Semester", range(size, 2 * size))]
        columns.append(("Year", range(layout + 1)))
        for label, terms in columns:
            totals = [attendance_totals(cls, s, t) for t in terms]
            lines.append(["attendance", name, label, tenths_text(sum(a for a, _ in totals)),
                          tenths_text(sum(t for _, t in totals))])
    return lines


def summary_figures(cls):
    ref = Reference(reference_class(cls))
    term = cls["header"]["displayWord"] >> 8
    students = cls["lastSlot"] + 1
    lines = [["student", name_of(cls, s)] for s in range(students)]
    reports = [Report(cls, ref, s, term, True, 0, "2026-10-14") for s in range(students)]
    categories = cls["categories"][12 * term:12 * term + 12]
    columns = [(classfile.text_value(cls["termNames"][term]).decode("latin-1"),
                lambda r: ref.term_grade(r.s, term))]
    for c in range(10):
        name = classfile.text_value(categories[c]["name"]).decode("latin-1")
        if name and categories[c]["weight"] != 0xFFFF:
            columns.append((name, lambda r, c=c: r.category_percent(c)))
    columns.append(("Final Exam", lambda r: ref.exam_percent(r.s, term)))
    for heading, value in columns:
        values = []
        for report in reports:
            v = value(report)
            lines.append(["cell", name_of(cls, report.s), heading, report.percent(v),
                          report.letter(v)])
            if v >= 0:
                values.append(v)
        if values:
            mean = divide_rounded(sum(values), len(values))
            lines.append(["average", heading, reports[0].percent(mean), reports[0].letter(mean)])
    return lines


def write_fixture(outdir, name, cls, figures):
    names = [classfile.text_value(record["name"]) for record in cls["students"]]
    assert len(set(names)) == len(names), "the tests find students by their names"
    path = os.path.join(outdir, name + ".tbk")
    classfile.write(path, classfile.checked_encode(cls, 21))
    with open(path, "rb") as f:
        written = classfile.decode(f.read())[-1]
    with open(os.path.join(outdir, name + ".expected"), "w", encoding="latin-1") as out:
        for line in figures(written):
            out.write("\t".join(line) + "\n")
    return written


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    classfile.write(os.path.join(argv[1], "roster_250.tbk"),
                    classfile.checked_encode(roster_class(), 21))
    with open(os.path.join(argv[1], "roster_250.names"), "w", encoding="latin-1") as names:
        for s in range(STUDENTS):
            names.write(student_name(s) + "\n")
    progress = write_fixture(argv[1], "progress_30", progress_class(), progress_figures)
    with open(os.path.join(argv[1], "progress_30.names"), "w", encoding="latin-1") as names:
        for s in range(PROGRESS_STUDENTS):
            names.write(name_of(progress, s) + "\n")
    report = Report(progress, Reference(reference_class(progress)), 0, PROGRESS_TERM, True, 0,
                    "2026-10-14")
    with open(os.path.join(argv[1], "progress_30.listed"), "w", encoding="latin-1") as listed:
        for slot in report.listed():
            listed.write(classfile.text_value(
                progress["assignments"][PROGRESS_TERM][slot]["name"]).decode("latin-1") + "\n")
    write_fixture(argv[1], "summary_100", summary_class(), summary_figures)
    for name, variant in SUMMARY_VARIANTS.items():
        write_fixture(argv[1], name, summaries_class(*variant), summaries_figures)
    with open(os.path.join(argv[1], "summaries.list"), "w") as listed:
        listed.write("".join(name + "\n" for name in SUMMARY_VARIANTS))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
