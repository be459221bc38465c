#!/usr/bin/env python3
"""Generates the classes the grade reference is checked on.

Each class is a plain dict of the class tables that take part in grading (see make_class).
The classes are random but fixed by their seeds, and together they cover every term layout,
both grading modes, the three final-exam modes (with a weight read from a file above 100 %),
drops, extra credit, overrides, every kind of stored score code (excused, absent, pending,
full credit, special scores of every meaning, emptied special scores and letter names,
letter codes, codes with no definition), assignments nobody has scored, unnamed slots that
hold scores, a student after the first empty name, and the attendance deduction.
"""
import random

MAX_TERMS = 6
MAX_ASSIGNMENTS = 150
NOT_GRADED = 0xFFFF
BLANK = 0xFFFF

LETTERS = ["F", "D-", "D", "D+", "C-", "C", "C+", "B-", "B", "B+", "A-", "A", "A+"]
CUTOFFS = [600, 630, 670, 700, 730, 770, 800, 830, 870, 900, 930, 970]

# Special scores: the new-class defaults, then a zero-points, a full-credit, an emptied
# excused slot and a slot whose meaning is no meaning.
SPECIALS = [("Exc", 1), ("Abs", 3), ("Inc", 3), ("Z", 2), ("FC", 4), ("", 1), ("Q", 7),
            ("", 2)]

# (name, layout, exam mode, exam weight, grading modes, options)
CLASSES = [
    ("one term, points, term exam", 0, 1, 250, [0], {}),
    ("semesters, weighted, semester exam", 1, 2, 200, [1, 1], {}),
    ("trimesters, mixed, year exam", 2, 3, 150, [0, 1, 0], {"letters_emptied": True}),
    ("quarters, semester exams", 3, 2, 200, [0, 1, 1, 0], {}),
    ("quarters, year exam", 3, 3, 300, [1, 0, 1, 0], {"signed_weight": True, "many_drops": True}),
    ("quarters, semester mode without weight", 3, 2, 0, [1, 1, 0, 0], {}),
    ("six terms, term exams", 5, 1, 100, [0, 1, 0, 1, 0, 1], {}),
    ("six terms, semester exams", 5, 2, 333, [1, 0, 1, 1, 0, 0], {}),
    ("six terms, year exam, weight and deduction past range", 5, 3, 1500, [1, 1, 0, 0, 1, 0],
     {"wild_options": True}),
]


def signed16(value):
    return value - 0x10000 if value >= 0x8000 else value


def random_score(rng, points):
    """A stored score: mostly numbers, and every kind of code."""
    roll = rng.random()
    if roll < 0.50:
        return rng.randint(0, points * 10) if points else rng.randint(0, 50)
    if roll < 0.55:
        return rng.randint(points * 10, points * 12 + 5)     # above the points possible
    if roll < 0.63:
        return BLANK
    if roll < 0.67:
        return 0
    if roll < 0.71:
        return 0x10000 - 2       # exc
    if roll < 0.73:
        return 0x10000 - 4       # abs
    if roll < 0.77:
        return 0x10000 - 6       # inc
    if roll < 0.80:
        return 0x10000 - 7       # full credit
    if roll < 0.90:
        return 0x10000 - 20 + rng.randrange(8)      # a special score slot
    if roll < 0.97:
        return 0x10000 - 40 + rng.randrange(13)     # a letter grade
    return 0x10000 - rng.choice([3, 5, 9, 25, 27, 41, 100])   # no such code


def make_categories(rng, options):
    weights = [0, 10, 20, 25, 40, 50, NOT_GRADED]
    if options.get("signed_weight"):
        weights.append(40000)    # read as negative: never counts
    categories = [("", 0, 0)] * 12
    for slot in range(5):
        categories[slot] = ("Cat%d" % slot, rng.choice([0, 0, 1, 2, 3, 5]), rng.choice(weights))
    if options.get("many_drops"):
        categories[0] = ("Quizzes", 13, 30)    # more drops than a dropped list records
    categories[9] = ("Ungraded", 0, NOT_GRADED)
    categories[10] = ("Final Exams", 0, 0)
    categories[11] = ("Extra Credit", rng.choice([0, 0, 1]), rng.choice([10, 10, 0, NOT_GRADED]))
    return categories


def make_assignments(rng, many_drops):
    """Named assignments of one term by slot: (name, category, points). The first is an
    exam; with many_drops 20 more go into the first category."""
    extra = 20 if many_drops else 0
    slots = rng.sample(range(MAX_ASSIGNMENTS), rng.randint(10, 18) + extra)
    assignments = {}
    for n, slot in enumerate(slots):
        roll = rng.random()
        if n < extra:
            category = 0
        elif n == extra or roll < 0.08:
            category = 10
        elif roll < 0.16:
            category = 11
        elif roll < 0.20:
            category = 7        # a category without a name
        else:
            category = rng.randrange(5)
        points = rng.choice([0, 1, 5, 10, 10, 20, 25, 50, 100]) if rng.random() < 0.9 else 0
        assignments[slot] = ("A%d" % n, category, points)
    return assignments


def make_class(seed, name, layout, exam_mode, exam_weight, grading_modes, options):
    rng = random.Random(seed)
    letters = list(LETTERS)
    cutoffs = list(CUTOFFS)
    if options.get("letters_emptied"):
        letters[1] = ""          # "D-": its codes lose their definition
        letters[12] = ""         # "A+": "A" becomes the top letter
        cutoffs[5] = 760
    terms = layout + 1
    klass = {
        "name": name,
        "layout": layout,
        "exam_mode": exam_mode,
        "exam_weight": exam_weight,
        "grading_modes": grading_modes + [0] * (MAX_TERMS - len(grading_modes)),
        "attendance": (rng.choice([0, 1]) | (rng.choice([0, 2, 3]) << 8), rng.randint(0, 2),
                       rng.choice([0, 5, 10, 25])),
        "letters": letters,
        "cutoffs": cutoffs,
        "specials": SPECIALS,
        "categories": [make_categories(rng, options) for _ in range(terms)],
        "assignments": [make_assignments(rng, options.get("many_drops")) for _ in range(terms)],
        "students": [],
        "scores": {},
    }
    if options.get("wild_options"):
        klass["attendance"] = (1 | (2 << 8), 1, 2500)
    # Some terms after the first have no exam anybody scored; every term has one named
    # assignment nobody has a score in.
    unscored = set()
    for t in range(terms):
        skip_exams = t > 0 and rng.random() < 0.25
        for slot, (_, category, _) in klass["assignments"][t].items():
            if category == 10 and skip_exams:
                unscored.add((t, slot))
        unscored.add((t, rng.choice(sorted(klass["assignments"][t]))))

    count = rng.randint(18, 26)
    for s in range(count + 2):
        student = {
            "name": "" if s == count else "Student %d" % s,
            "overrides": [-1] * MAX_TERMS,
            "absences": [rng.randrange(0, 60) for _ in range(MAX_TERMS)],
            "tardies": [rng.randrange(0, 90) for _ in range(MAX_TERMS)],
        }
        if rng.random() < 0.15:
            student["overrides"][rng.randrange(terms)] = rng.choice([955, 0, 1000, 612])
        klass["students"].append(student)
        if s == 3:
            continue            # a student without a single score
        for t in range(terms):
            for slot, (_, _, points) in klass["assignments"][t].items():
                if (t, slot) not in unscored:
                    klass["scores"][(s, t, slot)] = random_score(rng, points)
            # A score in an unnamed slot takes no part in anything.
            hole = next(a for a in range(MAX_ASSIGNMENTS) if a not in klass["assignments"][t])
            klass["scores"][(s, t, hole)] = rng.randint(0, 100)
    return klass


def generate_classes():
    return [make_class(1000 + i, *spec) for i, spec in enumerate(CLASSES)]
