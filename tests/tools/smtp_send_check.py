#!/usr/bin/env python3
"""The send road of quelto.dll against a real MTA, read back with Python's email package.

    smtp_send_check.py --peers PEERS_FILE --work DIR -- COMMAND...

Makes the inputs in DIR, runs COMMAND (the C send driver under Wine) with the peers file and
DIR as Windows paths, then checks:
  built      the message as the library rendered it (QuelMessageGetData): Python parses it
             without defects and finds every part, header field and payload as given,
             the BCC field included;
  delivered  each copy exim delivered (to the To and to the BCC recipient): no BCC line,
             the Subject and the From name as encoded words that decode to what was given,
             lines that begin with dots intact, the HTML part byte for byte, the
             attachments byte for byte, sent over TLS with a login.
"""
import argparse
import base64
import binascii
import os
import re
import secrets
import subprocess
import sys
import time
from email import policy
from email.header import decode_header, make_header
from email.utils import parseaddr
from email.parser import BytesParser

PLAIN = ("Liebe Eltern,\n"
         "die Noten f\u00fcr \u00dcnal stehen fest.\n"
         ".\n"
         "..\n"
         ".eine Zeile mit Punkt\n"
         "From the teacher\n"
         "Gr\u00fc\u00dfe\n")
DOTS = b".\r\n..\r\n.leading dot\r\nmiddle\r\n...three\r\n.\r\n"
HTML = ("<html>\r\n<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>\r\n"
        "<body>\r\n<p>Noten f\u00fcr \u00dcnal \u2014 erstes Quartal</p>\r\n"
        ".not the end\r\n"
        ".\r\n"
        "From here on\r\n"
        "<p>" + "Ein sehr langer Absatz ohne Zeilenumbruch, " * 6 + "</p>\r\n"
        "</body>\r\n</html>\r\n").encode("utf-8")
PHOTO = bytes(range(256)) * 4 + b"\r\n.\r\n\x00\x00"
GRADES = b"Name;Grade\r\n\xdcnal;A\r\n.;B\r\n"
FROM_NAME = "Frau M\u00fcller"


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def facts(path):
    with open(path) as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


def decoded_body(part):
    """The part's body with its transfer encoding undone, line ends as they were sent."""
    raw = part.get_payload(decode=False)
    if isinstance(raw, str):
        raw = raw.encode("ascii", "surrogateescape")
    encoding = part.get("Content-Transfer-Encoding", "7bit").strip().lower()
    if encoding == "base64":
        return base64.b64decode(raw)
    if encoding == "quoted-printable":
        return binascii.a2b_qp(raw)
    return raw


def leaves(message):
    return [part for part in message.walk() if not part.is_multipart()]


def check_message(raw, subject, where, with_bcc):
    message = BytesParser(policy=policy.default).parsebytes(raw)
    defects = [d for part in message.walk() for d in part.defects]
    check(not defects, "%s: parse defects %s" % (where, defects))

    header_block = raw.split(b"\r\n\r\n", 1)[0]
    bcc_lines = [line for line in header_block.split(b"\r\n") if line.lower().startswith(b"bcc:")]
    if with_bcc:
        check(len(bcc_lines) == 1 and b"hidden@example.test" in bcc_lines[0], "%s: the BCC field is kept" % where)
    else:
        check(not bcc_lines, "%s: a BCC line was delivered: %r" % (where, bcc_lines))

    raw_subject = re.search(rb"^Subject:(.*(?:\r\n[ \t].*)*)", header_block, re.M | re.I)
    check(raw_subject is not None and b"=?" in raw_subject.group(1), "%s: Subject not an encoded word" % where)
    check(str(message["Subject"]) == subject, "%s: Subject %r" % (where, str(message["Subject"])))
    # RFC 2047 decoding of the phrase by the compat32 decoder: the default policy's
    # address parser keeps the blank between two encoded words, which the RFC drops
    raw_from = BytesParser(policy=policy.compat32).parsebytes(raw, headersonly=True)["From"]
    name, address = parseaddr(str(make_header(decode_header(raw_from))))
    check(name == FROM_NAME and address == "teacher@example.test", "%s: From %r" % (where, raw_from))
    check(message["To"].addresses[0].addr_spec == "parent@example.test", "%s: To" % where)
    check(message.get_content_type() == "multipart/mixed", "%s: top type" % where)
    check(message["MIME-Version"] is not None, "%s: MIME-Version" % where)

    parts = leaves(message)
    types = [part.get_content_type() for part in parts]
    check(len(types) == 5 and types[:4] == ["text/plain", "text/html", "text/plain", "image/png"],
          "%s: parts %r" % (where, types))
    text, html, dots, photo, grades = parts
    check(text.get_content().replace("\r\n", "\n") == PLAIN, "%s: plain text %r" % (where, text.get_content()))
    check(decoded_body(html) == HTML, "%s: the HTML part differs from what was given" % where)
    check(html.get_content_charset() == "utf-8", "%s: HTML charset" % where)
    check(dots.get("Content-Transfer-Encoding") == "7bit" and decoded_body(dots) == DOTS,
          "%s: the dotted 7bit lines %r" % (where, decoded_body(dots)))
    check(photo.get_payload(decode=True) == PHOTO and photo.get_filename() == "photo.png",
          "%s: the attachment from memory" % where)
    check(photo["Content-ID"] == "<photo-1@example.test>", "%s: Content-ID %r" % (where, photo["Content-ID"]))
    check(grades.get_payload(decode=True) == GRADES and grades.get_filename() == "grades.csv" and
          grades.get_content_disposition() == "attachment", "%s: the attachment from a file" % where)
    return message


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--peers", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    peers = facts(args.peers)
    maildir = peers.get("exim_maildir")
    check(maildir is not None, "the peers file has no exim: the test fixture must start it")

    os.makedirs(args.work, exist_ok=True)
    token = secrets.token_hex(6)
    subject = "Zeugnis f\u00fcr \u00dcnal \u2014 erstes Quartal " + token
    inputs = {
        "subject.txt": subject.encode("utf-16-le"),
        "plain.txt": PLAIN.replace("\n", "\r\n").encode("utf-16-le"),
        "dots.txt": DOTS,
        "page.html": HTML,
        "photo.bin": PHOTO,
        "grades.csv": GRADES,
    }
    for name, data in inputs.items():
        with open(os.path.join(args.work, name), "wb") as f:
            f.write(data)
    built_path = os.path.join(args.work, "built.eml")
    if os.path.exists(built_path):
        os.remove(built_path)

    run = subprocess.run(command + [windows_path(args.peers), windows_path(args.work)], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=600)
    sys.stdout.write(run.stdout.decode("utf-8", "replace"))
    check(run.returncode == 0, "the send driver failed with %d" % run.returncode)

    with open(built_path, "rb") as f:
        check_message(f.read(), subject, "built", with_bcc=True)
    print("built: parsed and checked")

    # exim delivers one copy to each recipient, soon after it accepted the message
    delivered = {}
    deadline = time.time() + 30
    while time.time() < deadline and len(delivered) < 2:
        for name in os.listdir(os.path.join(maildir, "new")):
            with open(os.path.join(maildir, "new", name), "rb") as f:
                raw = f.read()
            if token.encode() not in raw and b"=?" in raw:
                # the token travels inside the encoded Subject: decode to find it
                head = BytesParser(policy=policy.default).parsebytes(raw, headersonly=True)
                if token not in str(head["Subject"]):
                    continue
            recipient = re.search(rb"^Envelope-to: (.*)\r$", raw, re.M)
            if recipient is not None:
                delivered[recipient.group(1).decode()] = raw
        time.sleep(0.2)
    check(set(delivered) == {"parent@example.test", "hidden@example.test"},
          "delivered to %r, not to the To and the BCC recipient" % sorted(delivered))
    for recipient, raw in sorted(delivered.items()):
        check(re.search(rb"^Return-path: <teacher@example.test>\r$", raw, re.M) is not None,
              "%s: the envelope sender" % recipient)
        check(re.search(rb"with esmtpsa ", raw) is not None, "%s: not sent over TLS with a login" % recipient)
        check_message(raw, subject, "delivered to " + recipient, with_bcc=False)
        print("delivered to %s: checked" % recipient)
    print("smtp_send_check: all checks passed")


if __name__ == "__main__":
    main()
