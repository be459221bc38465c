#!/usr/bin/env python3
"""Reference grades for the classes of grade_classes.py, written as a C++ table.

Usage: grade_reference.py OUTPUT.cpp

The grades are computed here from the rules of the gradebook alone, with exact fractions:
every rounding is half up (floor of the fraction plus one half), every truncating division
is a floor of non-negative values. The one floating-point step is the search for the worst
scores to drop, which the rules define in double precision: it is followed step by step.
Rules that mend faults of the arithmetic are part of the reference too: a code with no
definition is not graded, the drop search counts the blanks that stay in the category, a
zero-points code in Extra Credit is not dropped, nor is a score of an assignment worth no
points, ties of the drop search go by slot, the
cached term average is held to 0..32767, the final-exam weight and the attendance deduction
to 0..1000, every drop is recorded (the class file's list holds the first 12), and a grade
shown in whole percents is rounded once from its exact value: the fraction its last step
rounds to tenths, never those tenths.

Table types are in tests/model/grade_reference.h.
"""
import math
import sys
from fractions import Fraction

from grade_classes import BLANK, MAX_TERMS, NOT_GRADED, generate_classes, signed16

FINAL_EXAMS = 10
EXTRA_CREDIT = 11

ZERO_POINTS = -1
EXCUSED = -2
UNDEFINED = -3
PENDING = -6
EXAM_NONE = -2
NONE = -1


def half_up(value):
    return math.floor(Fraction(value) + Fraction(1, 2))


def divide_rounded(a, b):
    return half_up(Fraction(a, b))


def per_mille(a, b):
    return half_up(Fraction(1000 * a, b))


class Reference:
    def __init__(self, klass):
        self.k = klass
        self.layout = klass["layout"]
        self.weight = min(klass["exam_weight"], 1000)
        self.students = next(i for i, s in enumerate(klass["students"]) if not s["name"])
        self.counts = {}
        for t in range(self.layout + 1):
            for slot in klass["assignments"][t]:
                self.counts[(t, slot)] = sum(
                    1 for s in range(self.students)
                    if self.stored(s, t, slot) != BLANK)
        self.dropped = {}
        self.all_dropped = {}
        self.averages = {}
        self.exact_averages = {}
        for t in range(self.layout + 1):
            for s in range(len(klass["students"])):
                self.averages[(s, t)] = self.term_average(s, t)

    # Tables.

    def stored(self, s, t, slot):
        return self.k["scores"].get((s, t, slot), BLANK)

    def graded_slots(self, t, category):
        """Named slots of a category that anybody has a score in, in slot order."""
        return [slot for slot, (_, c, _) in sorted(self.k["assignments"][t].items())
                if c == category and self.counts.get((t, slot), 0) > 0]

    def points(self, t, slot):
        return self.k["assignments"][t][slot][2]

    def category(self, t, c):
        return self.k["categories"][t][c]

    # Stored codes.

    def letter_value(self, letter):
        letters, cutoffs = self.k["letters"], self.k["cutoffs"]
        start = 0 if letter == 0 else cutoffs[letter - 1]
        for above in range(letter + 1, 13):
            if letters[above]:
                return (start + cutoffs[above - 1]) // 2
        return start if start > 1000 else 1000

    def effective(self, t, slot, stored):
        value = signed16(stored)
        points = self.points(t, slot)
        if value >= 0:
            return value
        if value == -1:
            return ZERO_POINTS
        if value in (-2, -4):
            return EXCUSED
        if value == -6:
            return PENDING
        if value == -7:
            return points * 10
        if -20 <= value <= -13:
            text, meaning = self.k["specials"][value + 20]
            if not text:
                return UNDEFINED
            return {1: EXCUSED, 2: ZERO_POINTS, 3: PENDING, 4: points * 10}.get(meaning,
                                                                             UNDEFINED)
        if -40 <= value <= -28:
            letter = value + 40
            if not self.k["letters"][letter]:
                return UNDEFINED
            return self.letter_value(letter) * points * 10 // 1000
        return UNDEFINED

    # One category.

    def category_sums(self, s, t, c):
        earned = possible = 0
        for slot in self.graded_slots(t, c):
            p = self.points(t, slot) * 10
            e = self.effective(t, slot, self.stored(s, t, slot))
            if e == ZERO_POINTS:
                if c != EXTRA_CREDIT:
                    possible += p
            elif e >= 0:
                earned += e
                possible += p
        return earned, possible

    def drop(self, s, t, c, earned, possible):
        n = self.category(t, c)[1]
        if n == 0:
            return earned, possible
        candidates = []
        for slot in self.graded_slots(t, c):
            stored = self.stored(s, t, slot)
            e = self.effective(t, slot, stored)
            if stored == BLANK or e in (EXCUSED, PENDING, UNDEFINED):
                continue
            if e == ZERO_POINTS and c == EXTRA_CREDIT:
                continue
            if self.points(t, slot) == 0:
                continue
            candidates.append((slot, 0 if e == ZERO_POINTS else e, self.points(t, slot) * 10))
        k = len(candidates)
        if n >= k:
            n = k - 1
        if n < 1:
            return earned, possible

        order = candidates

        def margins(q):
            nonlocal order
            keyed = [(e - p * q, slot, e, p) for slot, e, p in candidates]
            keyed.sort(key=lambda row: (-row[0], row[1]))
            order = keyed
            total = 0.0
            for row in keyed[:k - n]:
                total += row[0]
            return total

        # Blanks stay whatever is dropped: their margin is part of f.
        fixed_earned = float(earned - sum(e for _, e, _ in candidates))
        fixed_possible = float(possible - sum(p for _, _, p in candidates))
        q = earned / possible if possible > 0 else 0.0
        for _ in range(8):
            q1 = q + 0.00001
            f0 = (fixed_earned - fixed_possible * q) + margins(q)
            f1 = (fixed_earned - fixed_possible * q1) + margins(q1)
            if -0.000001 <= f0 <= 0.000001:
                break
            slope = (f1 - f0) * 99999.99999999999
            if slope == 0:
                break
            step = q - f0 / slope
            if not math.isfinite(step):
                break
            q = step
        for _, slot, e, p in order[k - n:]:
            self.record_drop(s, t, slot)
            earned -= e
            possible -= p
        return earned, possible

    def record_drop(self, s, t, slot):
        dropped = self.dropped.setdefault((s, t), [])
        if len(dropped) < 12:
            dropped.append(slot)
        self.all_dropped.setdefault((s, t), []).append(slot)

    def category_average(self, s, t, c):
        earned, possible = self.drop(s, t, c, *self.category_sums(s, t, c))
        return NONE if possible <= 0 else per_mille(earned, possible)

    # Term averages.

    # The term averages as exact fractions of tenths; the cache holds them rounded.

    def points_average(self, s, t):
        earned = possible = 0
        for c in range(10):
            if self.category(t, c)[2] == NOT_GRADED:
                continue
            e, p = self.drop(s, t, c, *self.category_sums(s, t, c))
            earned += e
            possible += p
        extra, _ = self.category_sums(s, t, EXTRA_CREDIT)
        return NONE if possible <= 0 else Fraction(1000 * (earned + extra), possible)

    def weighted_average(self, s, t):
        numerator = denominator = 0
        for c in range(10):
            percent = self.category_average(s, t, c)
            weight = signed16(self.category(t, c)[2])
            if weight > 0 and percent != NONE:
                numerator += percent * weight
                denominator += weight
        percent = self.category_average(s, t, EXTRA_CREDIT)
        weight = signed16(self.category(t, EXTRA_CREDIT)[2])
        if weight > 0 and percent != NONE:
            numerator += percent * weight
        return NONE if denominator == 0 else Fraction(numerator, denominator)

    def term_average(self, s, t):
        self.dropped[(s, t)] = []
        self.all_dropped[(s, t)] = []
        if self.k["grading_modes"][t] == 1:
            exact = self.weighted_average(s, t)
        else:
            exact = self.points_average(s, t)
        if exact == NONE:
            return NONE
        average = half_up(exact)
        # a value held to the cache's range is exact as it stands
        self.exact_averages[(s, t)] = exact if average <= 32767 else Fraction(32767)
        return min(average, 32767)

    # Exams.

    def exam_slots(self, t):
        return self.graded_slots(t, FINAL_EXAMS) if t <= self.layout else []

    def exam_percent(self, s, t):
        terms = [t]
        if self.k["exam_mode"] == 3 and t == self.layout and self.layout in (3, 5):
            terms.append(t // 2)
        earned = possible = 0
        for term in terms:
            for slot in self.exam_slots(term):
                p = self.points(term, slot) * 10
                e = self.effective(term, slot, self.stored(s, term, slot))
                if p == 0 or e in (EXCUSED, PENDING, UNDEFINED):
                    continue
                earned += 0 if e == ZERO_POINTS else e
                possible += p
        return EXAM_NONE if possible == 0 else per_mille(earned, possible)

    def exam_applies(self, t):
        if self.k["exam_weight"] == 0 or not self.exam_slots(t):
            return False
        mode = self.k["exam_mode"]
        if mode == 1:
            return True
        if mode == 3:
            return t == self.layout
        if mode == 2:
            return (self.layout == 3 and t in (1, 3)) or (self.layout == 5 and t in (2, 5))
        return False

    def blend_exact(self, grade, exam):
        return Fraction((1000 - self.weight) * grade + self.weight * exam, 1000)

    def blend(self, grade, exam):
        return half_up(self.blend_exact(grade, exam))

    # Grades.

    def deduction(self, s, t):
        flags, allowance, deduction = self.k["attendance"]
        if not flags & 1:
            return 0
        student = self.k["students"][s]
        absences = student["absences"][t]
        per_absence = flags >> 8
        if per_absence:
            absences += student["tardies"][t] // (per_absence * 10) * 10
        return max(0, absences - allowance * 10) * min(max(deduction, 0), 1000) // 10

    def term_grade(self, s, t):
        if s >= self.students:
            return NONE
        override = self.k["students"][s]["overrides"][t]
        if override != -1:
            return override
        grade = self.averages.get((s, t), NONE)
        if grade == NONE:
            return NONE
        exam = self.exam_percent(s, t)
        if self.k["exam_mode"] == 1 and exam != EXAM_NONE:
            grade = self.blend(grade, exam)
        return max(0, grade - self.deduction(s, t))

    def mean(self, s, terms):
        grades = [g for g in (self.term_grade(s, t) for t in terms) if g >= 0]
        return divide_rounded(sum(grades), len(grades)) if grades else NONE

    def semester_grade(self, s, semester):
        if self.layout == 1:
            return self.term_grade(s, semester)
        if self.layout not in (3, 5):
            return NONE
        size = 2 if self.layout == 3 else 3
        terms = range(semester * size, semester * size + size)
        grade = self.mean(s, terms)
        if grade == NONE:
            return NONE
        exam = self.exam_percent(s, terms[-1])
        if self.k["exam_mode"] == 2 and exam != EXAM_NONE:
            grade = self.blend(grade, exam)
        return grade

    def year_grade(self, s):
        if self.k["exam_mode"] == 2 and self.k["exam_weight"] > 0 and self.layout in (3, 5):
            halves = [g for g in (self.semester_grade(s, 0), self.semester_grade(s, 1))
                      if g >= 0]
            grade = divide_rounded(sum(halves), len(halves)) if halves else NONE
        else:
            grade = self.mean(s, range(self.layout + 1))
        if grade == NONE:
            return NONE
        exam = self.exam_percent(s, self.layout)
        if self.k["exam_mode"] == 3 and exam != EXAM_NONE:
            grade = self.blend(grade, exam)
        return grade

    # The same grades as exact fractions of tenths, before their last rounding, and their
    # whole percents rounded once from them. Terms enter the semester and year means as the
    # tenths they are shown in.

    def term_exact(self, s, t):
        if s >= self.students:
            return NONE
        override = self.k["students"][s]["overrides"][t]
        if override != -1:
            return Fraction(override)
        average = self.averages.get((s, t), NONE)
        if average == NONE:
            return NONE
        exam = self.exam_percent(s, t)
        if self.k["exam_mode"] == 1 and exam != EXAM_NONE:
            grade = self.blend_exact(average, exam)
        else:
            grade = self.exact_averages[(s, t)]
        return max(Fraction(0), grade - self.deduction(s, t))

    def mean_exact(self, s, terms):
        grades = [g for g in (self.term_grade(s, t) for t in terms) if g >= 0]
        return Fraction(sum(grades), len(grades)) if grades else NONE

    def semester_exact(self, s, semester):
        if self.layout == 1:
            return self.term_exact(s, semester)
        if self.layout not in (3, 5):
            return NONE
        size = 2 if self.layout == 3 else 3
        terms = range(semester * size, semester * size + size)
        grade = self.mean_exact(s, terms)
        if grade == NONE:
            return NONE
        exam = self.exam_percent(s, terms[-1])
        if self.k["exam_mode"] == 2 and exam != EXAM_NONE:
            return self.blend_exact(half_up(grade), exam)
        return grade

    def year_exact(self, s):
        if self.k["exam_mode"] == 2 and self.k["exam_weight"] > 0 and self.layout in (3, 5):
            halves = [h for h in (self.semester_exact(s, 0), self.semester_exact(s, 1))
                      if h != NONE]
            if len(halves) == 2:
                grade = Fraction(sum(half_up(h) for h in halves), 2)
            else:
                grade = halves[0] if halves else NONE
        else:
            grade = self.mean_exact(s, range(self.layout + 1))
        if grade == NONE:
            return NONE
        exam = self.exam_percent(s, self.layout)
        if self.k["exam_mode"] == 3 and exam != EXAM_NONE:
            return self.blend_exact(half_up(grade), exam)
        return grade


def whole(exact):
    """A grade in whole percents, rounded once from its exact tenths; -1 blank."""
    return NONE if exact == NONE else half_up(exact / 10)


def c_text(text):
    return '"%s"' % text


def six(values, fill):
    values = list(values)
    return "{" + ",".join(str(v) for v in values + [fill] * (MAX_TERMS - len(values))) + "}"


def write_class(index, klass, out):
    ref = Reference(klass)
    terms = ref.layout + 1
    prefix = "kClass%d" % index

    out.append("const GradeCategoryRow %sCategories[] = {" % prefix)
    for t in range(terms):
        for slot, (name, drops, weight) in enumerate(klass["categories"][t]):
            out.append("{%d,%d,%s,%d,%d}," % (t, slot, c_text(name), drops, weight))
    out.append("};")

    out.append("const GradeAssignmentRow %sAssignments[] = {" % prefix)
    for t in range(terms):
        for slot, (name, category, points) in sorted(klass["assignments"][t].items()):
            out.append("{%d,%d,%s,%d,%d}," % (t, slot, c_text(name), category, points))
    out.append("};")

    out.append("const GradeStudentRow %sStudents[] = {" % prefix)
    for student in klass["students"]:
        out.append("{%s,%s,%s,%s}," % (c_text(student["name"]), six(student["overrides"], -1),
                                       six(student["absences"], 0),
                                       six(student["tardies"], 0)))
    out.append("};")

    out.append("const GradeScoreRow %sScores[] = {" % prefix)
    for (s, t, slot), value in sorted(klass["scores"].items()):
        out.append("{%d,%d,%d,%d}," % (s, t, slot, value))
    out.append("};")

    out.append("const GradeDropRow %sDrops[] = {" % prefix)
    for (s, t), slots in sorted(ref.all_dropped.items()):
        for slot in slots:
            out.append("{%d,%d,%d}," % (s, t, slot))
    out.append("{255,0,0}};")

    out.append("const GradeExpectedRow %sExpected[] = {" % prefix)
    for s in range(len(klass["students"])):
        averages = [ref.averages[(s, t)] for t in range(terms)]
        grades = [ref.term_grade(s, t) for t in range(terms)]
        wholes = [whole(ref.term_exact(s, t)) for t in range(terms)]
        exams = [ref.exam_percent(s, t) for t in range(terms)]
        dropped = []
        for t in range(MAX_TERMS):
            entries = ref.dropped.get((s, t), []) if t < terms else []
            dropped.append("{" + ",".join(str(v) for v in entries + [0xFFFD] * (12 - len(entries)))
                           + "}")
        out.append("{%d,%s,%s,%s,%s,{%d,%d},{%d,%d},%d,%d,{%s}}," % (
            s, six(averages, -1), six(grades, -1), six(wholes, -1), six(exams, -2),
            ref.semester_grade(s, 0), ref.semester_grade(s, 1),
            whole(ref.semester_exact(s, 0)), whole(ref.semester_exact(s, 1)),
            ref.year_grade(s), whole(ref.year_exact(s)), ",".join(dropped)))
    out.append("};")

    flags, allowance, deduction = klass["attendance"]
    specials = ",".join("{%s,%d}" % (c_text(text), meaning) for text, meaning in klass["specials"])
    applies = six((1 if ref.exam_applies(t) else 0 for t in range(terms)), 0)
    return ("{%s,%d,%d,%d,%s,%d,%d,%d,{%s},{%s},{%s},%s,"
            "%sCategories,sizeof %sCategories / sizeof %sCategories[0],"
            "%sAssignments,sizeof %sAssignments / sizeof %sAssignments[0],"
            "%sStudents,sizeof %sStudents / sizeof %sStudents[0],"
            "%sScores,sizeof %sScores / sizeof %sScores[0],"
            "%sDrops,sizeof %sDrops / sizeof %sDrops[0] - 1,"
            "%sExpected,sizeof %sExpected / sizeof %sExpected[0]}," % (
                c_text(klass["name"]), ref.layout, klass["exam_weight"], klass["exam_mode"],
                six(klass["grading_modes"], 0), flags, allowance, deduction,
                ",".join(str(c) for c in klass["cutoffs"]),
                ",".join(c_text(letter) for letter in klass["letters"]), specials, applies,
                *([prefix] * 18)))


def main():
    out = [
        "// Generated by tests/tools/grade_reference.py from tests/tools/grade_classes.py;",
        "// do not edit.",
        '#include "tests/model/grade_reference.h"',
        "",
        "namespace {",
    ]
    rows = []
    for index, klass in enumerate(generate_classes()):
        rows.append(write_class(index, klass, out))
    out += ["}  // namespace", "", "const GradeClass kGradeClasses[] = {"]
    out += rows
    out += ["};", "const size_t kGradeClassCount = %d;" % len(rows), ""]
    with open(sys.argv[1], "w", encoding="ascii") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
