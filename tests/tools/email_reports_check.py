#!/usr/bin/env python3
"""Checks what the SMTP server received from the e-mail tests (email_reports_tests), with
Python's email package, and the classes they saved.

    email_reports_check.py --outbox DIR --peers PEERS_FILE --output DIR

--outbox is the aiosmtpd server's folder (each message as NAME.eml with NAME.json: the
envelope, the login and whether TLS was on). --output is the test's folder: expected/ holds
the body each mailed student's message must carry (SCENARIO-SLOT.html, written by the test
from the report writer's output), and the classes that Save As wrote.

The teacher address of a message names the test that sent it. For each scenario that mails:
exactly one message per student with a usable address before the first empty slot; the From
field the teacher's name (its control characters dropped) and address; the To field the
student's recipients that are addresses, in order, absent when there are none; no Bcc
field, while the envelope holds the recipients and then the blind copies that an SMTP
envelope can name and the server accepted; the Subject the kind's prefix with the first
and last name; no header line that a name tried to slip in; one text/html body labelled
with a character set, which its head declares too, and which decodes to the same text as
the expected body, read in code page 1252; sent over TLS after a login. The scenarios that
fail send nothing, or only the messages before the failure. The saved classes hold zeros in
their password field.
"""
import argparse
import email
import json
import os
import re
import sys
from email import policy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
import email_fixtures  # noqa: E402
from smtp_send_check import facts  # noqa: E402

# Slots as the program holds them once the class is opened: the file's empty slot closed up,
# so Harper Quinn, in the file after it, is slot 11.
MAILED = [0, 1, 2, 4, 5, 7, 11]
# teacher address: (expected-body prefix, subject prefix, slots mailed, the class's addresses)
SENDING = {
    "okafor@harborview.example.org": ("scores", "Progress report for ", MAILED,
                                      email_fixtures.ADDRESSES),
    "summary@harborview.example.org": ("summary", "Progress summary for ", MAILED,
                                       email_fixtures.ADDRESSES),
    "single@harborview.example.org": ("attendance", "Attendance report for ", [2],
                                      email_fixtures.ADDRESSES),
    # Wei's one address is refused, Jamal's is no address: neither gets a message
    "refused@harborview.example.org": ("refused", "Progress report for ", [0, 1, 5, 7, 11],
                                       email_fixtures.REFUSED_ADDRESSES),
    # no SMTP envelope holds Liam's one address, and Wei's field holds a blank alone: neither
    # gets a message, nor does Maria's odd address; Jamal's blind copy gets his
    "odd@harborview.example.org": ("odd", "Progress report for ", [0, 4, 5, 7, 11],
                                   email_fixtures.ODD_ADDRESSES),
    # the server drops the connection after the second message: the first two students only
    "dropped@harborview.example.org": ("dropped", "Progress report for ", [0, 1],
                                       email_fixtures.ADDRESSES),
    # the password kept for the class's own server, which Undo of another server named again
    "undone@harborview.example.org": ("undone", "Attendance report for ", [2],
                                      email_fixtures.ADDRESSES),
    # the password the teacher typed in place of one kept before it was bound to the server
    "retied@harborview.example.org": ("retied", "Attendance report for ", [2],
                                      email_fixtures.ADDRESSES),
}
META_CHARSET = re.compile(r'<meta http-equiv="Content-Type" content="text/html; charset=([^"]+)">')
SILENT = ["wrongpw@harborview.example.org", "down@harborview.example.org",
          "plain@harborview.example.org", "toolarge@harborview.example.org",
          "cancelled@harborview.example.org", "elsewhere@harborview.example.org"]
SAVED = {"configured.tbk": "okafor@harborview.example.org",
         "migrated.tbk": "summary@harborview.example.org"}

faults = []


def check(condition, message):
    if not condition:
        faults.append(message)
    return condition


def header_text(raw):
    """A stored code page 1252 text as it may reach a header: control characters dropped."""
    return "".join(c for c in raw.decode("cp1252", "replace")
                   if not (ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F))


def last_first(name):
    if not name or b"," in name or b" " not in name:
        return name
    blank = name.rindex(b" ")
    return name[blank + 1:] + b", " + name[:blank]


def first_last(name):
    form = last_first(name)
    comma = form.find(b",")
    if comma < 0:
        return form + b" " + form
    first = form[comma + 1:].lstrip(b" ")
    return (first or form) + b" " + form[:comma]


def read_outbox(outbox):
    messages = []
    for name in sorted(os.listdir(outbox)):
        if name.endswith(".eml"):
            with open(os.path.join(outbox, name), "rb") as f:
                raw = f.read()
            with open(os.path.join(outbox, name[:-4] + ".json")) as f:
                envelope = json.load(f)
            messages.append((name, raw, envelope))
    return messages


def addresses(field):
    return [a.addr_spec for a in field.addresses] if field is not None else []


def is_address(text):
    """What the fixtures hold that is an address; "(at)" and a missing "@" are not."""
    return "@" in text and "(" not in text


LDH_LABEL = re.compile(r"[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")


def envelope_holds(address):
    """Whether an SMTP envelope can name the address: every label of its domain letters,
    digits and hyphens, neither beginning nor ending with a hyphen."""
    return all(LDH_LABEL.fullmatch(label) for label in address.rsplit("@", 1)[1].split("."))


def accepted(addresses_):
    """The addresses that reach the server and that it accepts: none that an envelope cannot
    hold, none whose local part starts with "refuse"."""
    return [a for a in addresses_ if envelope_holds(a) and not a.startswith("refuse")]


def check_body(where, message, expected):
    charset = message.get_content_charset()
    check(charset == "windows-1252", "%s: body labelled with the character set %r"
          % (where, charset))
    text = message.get_content()
    declared = META_CHARSET.findall(text)
    check(declared == [charset], "%s: the head declares %r, the part %r"
          % (where, declared, charset))
    # the server keeps the message without the CR LF that ends DATA's last line
    wanted = expected.decode("cp1252")
    check(text == wanted or wanted.endswith("\r\n") and text == wanted[:-2],
          "%s: body decodes to other text than the report writer's (%d characters, expected %d)"
          % (where, len(text), len(wanted)))


def check_message(name, raw, envelope, teacher, body_prefix, slot, output, user, stored):
    recipients, blind = ([a for a in field.split() if is_address(a)] for field in stored[slot])
    message = email.message_from_bytes(raw, policy=policy.default)
    where = "%s (slot %d)" % (name, slot)
    check(not message.defects, "%s: defects %s" % (where, message.defects))
    sender = message["From"].addresses
    check(len(sender) == 1 and sender[0].addr_spec == teacher and
          sender[0].display_name == header_text(email_fixtures.TEACHER_NAME),
          "%s: From %r" % (where, message["From"]))
    check(addresses(message["To"]) == recipients, "%s: To %r" % (where, message["To"]))
    check(message["To"] is not None or not recipients, "%s: no To" % where)
    check("Bcc" not in message, "%s: a Bcc field reached the message" % where)
    check("X-Injected" not in message, "%s: the teacher's name made a header" % where)
    check(envelope["mail_from"] == teacher, "%s: MAIL FROM %s" % (where, envelope["mail_from"]))
    check(envelope["rcpt_tos"] == accepted(recipients + blind),
          "%s: RCPT TO %s, expected %s" % (where, envelope["rcpt_tos"],
                                           accepted(recipients + blind)))
    check(envelope["auth"] == user and envelope["tls"] is True,
          "%s: login %r, TLS %r" % (where, envelope["auth"], envelope["tls"]))
    if not check(message.get_content_type() == "text/html" and not message.is_multipart(),
                 "%s: content type %s" % (where, message.get_content_type())):
        return
    with open(os.path.join(output, "expected", "%s-%d.html" % (body_prefix, slot)), "rb") as f:
        check_body(where, message, f.read())


def opened(by_file_slot):
    """The slots of a list by the file's slots as the class opened holds them: the empty
    slot before Harper Quinn closed up."""
    empty = email_fixtures.student_names().index(b"")
    return by_file_slot[:empty] + by_file_slot[empty + 1:]


def check_scenario(teacher, received, output, user):
    body_prefix, subject_prefix, slots, by_file_slot = SENDING[teacher]
    file_names = email_fixtures.student_names()
    names = opened(file_names)
    stored = opened([by_file_slot.get(slot, ("", "")) for slot in range(len(file_names))])
    by_subject = {}
    for name, raw, envelope in received:
        subject = email.message_from_bytes(raw, policy=policy.default)["Subject"]
        by_subject.setdefault(str(subject), []).append((name, raw, envelope))
    expected_subjects = {}
    for slot in slots:
        subject = subject_prefix + header_text(first_last(names[slot]))
        expected_subjects[subject] = slot
        found = by_subject.get(subject, [])
        if check(len(found) == 1, "%s: %d messages with the subject %r"
                 % (teacher, len(found), subject)):
            check_message(*found[0], teacher, body_prefix, slot, output, user, stored)
    for subject in by_subject:
        check(subject in expected_subjects, "%s: unexpected message %r" % (teacher, subject))


def check_saved(output, name, teacher, port):
    with open(os.path.join(output, name), "rb") as f:
        _, _, cls = classfile.decode(f.read())
    settings = cls["email"]
    check(settings["password"] == b"\0" * 256, "%s: the password field is not zeros" % name)
    check(classfile.text_value(settings["teacherAddress"]) == teacher.encode(),
          "%s: teacher address %r" % (name, settings["teacherAddress"][:40]))
    check(classfile.text_value(settings["server"]) == b"localhost" and settings["port"] == -port
          and classfile.text_value(settings["user"]) == b"tbmail",
          "%s: server, port or user as not stored" % name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--outbox", required=True)
    parser.add_argument("--peers", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    peers = facts(args.peers)
    messages = read_outbox(args.outbox)
    by_teacher = {}
    for message in messages:
        by_teacher.setdefault(message[2]["mail_from"], []).append(message)
    for teacher in SENDING:
        check(teacher in by_teacher, "%s: no message arrived" % teacher)
        check_scenario(teacher, by_teacher.get(teacher, []), args.output, peers["mail_user"])
    for teacher in SILENT:
        check(teacher not in by_teacher, "%s: %d messages arrived after the failure"
              % (teacher, len(by_teacher.get(teacher, []))))
    for teacher in by_teacher:
        check(teacher in SENDING, "unexpected sender %s" % teacher)
    for name, teacher in SAVED.items():
        check_saved(args.output, name, teacher, int(peers["smtp_port"]))
    for fault in faults:
        print("FAILED: " + fault)
    if faults:
        return 1
    print("email_reports_check: %d messages checked, every scenario as expected" % len(messages))
    return 0


if __name__ == "__main__":
    sys.exit(main())
