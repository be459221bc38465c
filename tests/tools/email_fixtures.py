#!/usr/bin/env python3
"""Writes the classes that the e-mail tests open: the algebra class of grid_fixtures.py with
students' e-mail addresses, encoded as version 21 by classfile.py's independent writer.

Usage:
  email_fixtures.py OUTDIR
      Writes OUTDIR/algebra_email.tbk (no SMTP settings: the teacher sets them up) and
      OUTDIR/algebra_old_password.tbk (full SMTP settings with the password in the file, as
      files written before the credential store kept it) and OUTDIR/algebra_refused.tbk
      (the first class with addresses that the server refuses or that are no addresses),
      OUTDIR/algebra_odd.tbk (the first class with addresses no SMTP envelope holds and
      fields of blanks alone) and
      OUTDIR/algebra_other_server.tbk (a copy of the class, its id kept, edited to name
      another server, without a password).

tests/tools/email_reports_check.py imports this module for what the classes hold. What the
addresses and names try:
  - two recipients separated by two blanks, a field that begins with a blank, a student with
    blind copies only, a student without any address;
  - a first name, her comment and the term's comment with letters of code page 1252 above
    0x7F, some of them (the quotation marks, the dash, the euro sign) where ISO 8859-1 has
    control characters;
  - a student name and the teacher's name with a line break followed by a header line,
    which must not become a header of the message;
  - a named student after the first empty slot, mailed as the others (the class opened
    closes the slot up);
  - in the refused class: one refused address of two, a blind copy refused alone, an address
    that is no address beside a good one, and a student whose one address is no address;
  - in the odd class: an address whose domain no SMTP envelope holds beside a good one, a
    student whose one address is such, a student whose field holds only a blank, and one
    whose recipients are a blank beside a blind copy.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
import grid_fixtures  # noqa: E402
from classfile import text_field  # noqa: E402

TEACHER_NAME = b"Ms. Okafor\r\nX-Injected: yes"
# Names changed from the algebra class, by slot (code page 1252 bytes).
NAMES = {5: b"Fischer, Zo\xeb", 7: b"Haddad, Omar\r\nBcc: x@evil.test"}
# The first term's comments (code page 1252 bytes): Zoe's own, and the one before every
# student's.
STUDENT_COMMENTS = {
    5: b"Zo\xeb showed \x93real\x94 progress \x96 her r\xe9sum\xe9 of the unit was the best.",
}
COMMENT_BEFORE = b"Caf\xe9 evening for parents on Thursday, \x805 a ticket."
# (recipients, blind copies) by slot, as the file stores them.
ADDRESSES = {
    0: ("maria.alvarez@example.org", "counselor@example.org"),
    1: ("liam.parent@example.org  liam.brennan@example.org", ""),
    2: ("", "wei.home@example.org"),
    4: (" jamal@example.org", ""),
    5: ("zoe.fischer@example.org", ""),
    7: ("omar.haddad@example.org", ""),
    12: ("quinn@example.org", ""),
}
# The refused class: the server refuses every address whose local part starts with "refuse".
REFUSED_ADDRESSES = dict(ADDRESSES)
REFUSED_ADDRESSES.update({
    0: ("maria.alvarez@example.org", "counselor.example.org"),
    1: ("liam.parent@example.org  refuse-liam@example.org", ""),
    2: ("", "refuse-wei@example.org"),
    4: ("jamal(at)example.org", ""),
})

# The class with addresses the mail library cannot send to, though they pass for addresses
# (no SMTP envelope holds a domain with "_" or a label that ends with "-"), and fields that
# hold only the blank an imported "," or ";" leaves.
ODD_ADDRESSES = dict(ADDRESSES)
ODD_ADDRESSES.update({
    0: ("maria.alvarez@example.org parent@school_district.example", ""),
    1: ("parent@my-school-.org", ""),
    2: (" ", ""),
    4: (" ", "jamal.home@example.org"),
})

# The settings of the older file; the password is the SMTP peers' account's.
OLD_SETTINGS = {"port": 25, "server": "localhost", "user": "tbmail",
                "password": "tb-mail-pw", "teacherAddress": "summary@harborview.example.org"}


# The settings of the copy edited to name another server (the recorded peer's address).
OTHER_SERVER_SETTINGS = {"port": 25, "server": "127.0.0.1", "user": "tbmail", "password": "",
                         "teacherAddress": "elsewhere@harborview.example.org"}


def student_names():
    """The stored name of each slot, as bytes."""
    names = [name.encode("cp1252") for _, name in grid_fixtures.STUDENTS]
    for slot, name in NAMES.items():
        names[slot] = name
    return names


def email_class(settings=None, addresses=ADDRESSES):
    cls = grid_fixtures.algebra_class()
    cls["header"]["teacher"] = text_field(TEACHER_NAME, 32)
    for slot, name in NAMES.items():
        cls["students"][slot]["name"] = text_field(name, 32)
    for slot, comment in STUDENT_COMMENTS.items():
        cls["studentComments"][slot][0] = text_field(comment, 256)
    cls["globalComments"][0] = (text_field(COMMENT_BEFORE, 256), cls["globalComments"][0][1])
    for slot, (recipients, blind) in addresses.items():
        cls["studentEmails"][slot] = {"recipients": text_field(recipients.encode(), 256),
                                      "blindCopies": text_field(blind.encode(), 256)}
    if settings:
        cls["email"] = {key: value if key == "port" else text_field(value.encode(), 256)
                        for key, value in settings.items()}
    return cls


def main(argv):
    return classfile.fixtures_main(argv, __doc__, {
        "algebra_email.tbk": email_class,
        "algebra_old_password.tbk": lambda: email_class(OLD_SETTINGS),
        "algebra_refused.tbk": lambda: email_class(addresses=REFUSED_ADDRESSES),
        "algebra_odd.tbk": lambda: email_class(addresses=ODD_ADDRESSES),
        "algebra_other_server.tbk": lambda: email_class(OTHER_SERVER_SETTINGS)})


if __name__ == "__main__":
    sys.exit(main(sys.argv))
