#!/usr/bin/env python3
"""Python's own e-mail test messages, read by the mail library and by Python's email package.

    python_email_messages.py DATA_DIR -- COMMAND...

DATA_DIR holds the msg_*.txt messages of Python's email tests, as Debian's
libpython3.11-testsuite installs them; COMMAND runs the library's dumper
(tests/mail_core/mime_dump.cpp; under Wine in the Windows tree). Each message is read by
both twice: its line ends made CR LF as mail travels, and as the file holds it, with LF
line ends as mail saved on another system has them. Compared are: the tree of parts (type,
multipart or leaf, the number of sub-parts), the decoded bytes of each leaf (with LF line
ends, those of text parts line by line: the library gives hard line breaks of
quoted-printable as CR LF, Python keeps the line ends that came), an attached message as
each reads it, and the decoded Subject and From.

The messages nobody here wrote include defective ones that the two readers take apart
differently, each reasonably. Those differences, and only those, are listed in ACCEPTED
with the reason; any other difference fails, and so does a listed one that no longer shows.
With LF line ends a message must show the differences it shows with CR LF, at the same
places, and no others (the byte counts differ by the line ends).
"""
import argparse
import os
import re
import sys
from email.header import decode_header, make_header

from mime_roundtrip import b64, parse, run_dumper, spaces, split_uuencoded

MISSING_SEPARATOR = ('no empty line after the header: Python starts the body at the first line '
                     'that is not a field, the library reads fields up to the first empty line')
NO_DELIMITER = ('a multipart whose body has no delimiter line of its boundary: the library gives '
                'a multipart of no parts, Python a leaf holding the body')
DELIVERY_STATUS = ('message/delivery-status holds header blocks, not a message: Python reads each '
                   'block, the library keeps the part as one attached message')

# (message, difference as this script words it): why both readings are reasonable.
ACCEPTED = {
    ('msg_15.txt', 'message/0: 0 decoded bytes, Python 2'):
        'a multipart reusing its enclosing boundary is a leaf to both; the line break before the '
        'next delimiter belongs to the delimiter, Python keeps it in a multipart-typed leaf',
    ('msg_15.txt', 'message/1: 20 decoded bytes, Python 21'):
        'quoted-printable line with a trailing blank: the library deletes it as RFC 2045 asks '
        'of decoders, Python keeps it',
    ('msg_16.txt', 'message/1: one attached message, Python 2'): DELIVERY_STATUS,
    ('msg_17.txt', 'message: multipart, Python leaf'): NO_DELIMITER,
    ('msg_19.txt', 'message: 746 decoded bytes, Python 800'): MISSING_SEPARATOR,
    ('msg_31.txt', 'message: multipart, Python leaf'): NO_DELIMITER,
    ('msg_35.txt', 'message: 0 decoded bytes, Python 57'): MISSING_SEPARATOR,
    ('msg_38.txt', 'message/0/1: 0 decoded bytes, Python 4'): MISSING_SEPARATOR,
    ('msg_38.txt', 'message/1: 1622 decoded bytes, Python 1746'): MISSING_SEPARATOR,
    ('msg_39.txt', 'message/0/1: 0 decoded bytes, Python 2'):
        'base64 body "XXX" is an unfinished group: the library drops it, Python decodes it as if padded',
    ('msg_39.txt', 'message/0/2: 0 decoded bytes, Python 2'):
        'base64 body "XXX" is an unfinished group: the library drops it, Python decodes it as if padded',
    ('msg_42.txt', 'message/1/message: multipart, Python leaf'): NO_DELIMITER,
    ('msg_43.txt', 'message/1: one attached message, Python 26'): DELIVERY_STATUS,
}


def lf_lines(data):
    return data.replace(b'\r\n', b'\n').replace(b'\r', b'\n')


def compare_part(lib, py, where, differences, text_message=False, lf=False):
    lib_type = (lib['type'] or 'text/plain').lower()
    if lib_type != py.get_content_type():
        differences.append('%s: type %s, Python %s' % (where, lib_type, py.get_content_type()))
    if py.get_content_maintype() == 'message' and py.is_multipart():
        # Python reads an attached message in place; the library keeps it as a leaf and
        # reads its decoded bytes as a message of their own
        inner = py.get_payload()
        if lib['multipart'] or lib.get('attached') is None:
            differences.append('%s: attached message not read' % where)
        elif len(inner) != 1:
            differences.append('%s: one attached message, Python %d' % (where, len(inner)))
        else:
            compare_message(lib['attached'], inner[0], where + '/message', differences, lf)
        return
    if lib['multipart'] != py.is_multipart():
        differences.append('%s: %s, Python %s' % (where, shape(lib['multipart']), shape(py.is_multipart())))
        return
    if lib['multipart']:
        py_parts = py.get_payload()
        if len(lib['parts']) != len(py_parts):
            differences.append('%s: %d parts, Python %d' % (where, len(lib['parts']), len(py_parts)))
            return
        for i, (a, b) in enumerate(zip(lib['parts'], py_parts)):
            compare_part(a, b, '%s/%d' % (where, i), differences, lf=lf)
        return
    data = b64(lib['data'])
    py_data = py.get_payload(decode=True) or b''
    if text_message:
        # the text of a message that is not MIME: its lines end in CR, uuencoded blocks taken out
        data = re.sub(rb'\r(?!\n)', b'\r\n', data)
        py_data = split_uuencoded(re.sub(rb'(?<!\r)\n', b'\r\n', py_data) if lf else py_data)[0]
    if lf and (text_message or py.get_content_maintype() == 'text'):
        data, py_data = lf_lines(data), lf_lines(py_data)
    if data != py_data:
        differences.append('%s: %d decoded bytes, Python %d' % (where, len(data), len(py_data)))


def shape(multipart):
    return 'multipart' if multipart else 'leaf'


def first_field(lib_message, name):
    for field, value in lib_message['fields']:
        if field.lower() == name:
            return value
    return None


def python_decoded_text(py, name):
    """The field's text with its encoded words decoded, not parsed any further."""
    for field, raw in py.raw_items():
        if field.lower() == name:
            return str(make_header(decode_header(re.sub(r'\r?\n(?=[ \t])', '', raw))))
    return None


def compare_text(where, name, value, expected, differences):
    if value is None and expected is None:
        return
    if value is None or expected is None or spaces(value) != spaces(expected):
        differences.append('%s: %s %r, Python %r' % (where, name, value, expected))


def compare_message(lib, py, where, differences, lf=False):
    compare_part(lib['tree'], py, where, differences, lib['kind'] == 'text', lf)
    compare_text(where, 'Subject', first_field(lib, 'subject'),
                 None if py['subject'] is None else str(py['subject']), differences)
    compare_text(where, 'From', first_field(lib, 'from'), python_decoded_text(py, 'from'), differences)
    # the addresses where Python finds the field sound
    if py['from'] is not None and not py['from'].defects:
        addresses = [a.addr_spec for a in py['from'].addresses]
        if lib['from'] != addresses:
            differences.append('%s: From addresses %r, Python %r' % (where, lib['from'], addresses))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('data')
    parser.add_argument('command', nargs='+')
    args = parser.parse_args()

    names = sorted(n for n in os.listdir(args.data) if n.startswith('msg_') and n.endswith('.txt')) \
        if os.path.isdir(args.data) else []
    if not names:
        raise SystemExit('no msg_*.txt messages in %s (scripts/setup installs them)' % args.data)
    readings = []  # (name, bytes, lines ended by LF)
    for name in names:
        with open(os.path.join(args.data, name), 'rb') as handle:
            saved = handle.read().replace(b'\r\n', b'\n')
        readings += [(name, saved.replace(b'\n', b'\r\n'), False), (name, saved, True)]
    answers = run_dumper(args.command, [('parse', data) for _, data, _ in readings])

    found = set()
    found_lf = set()
    for (name, data, lf), answer in zip(readings, answers):
        differences = []
        if answer.get('message') is None:
            differences.append('not read: %s' % answer.get('error', 'no message'))
        else:
            compare_message(answer['message'], parse(data), 'message', differences, lf)
        (found_lf if lf else found).update((name, d) for d in differences)

    def shapes(differences):
        return {(n, re.sub(r'\d+ decoded bytes, Python \d+', 'decoded bytes differ', d)) for n, d in differences}

    failed = 0
    for name, difference in sorted(shapes(found_lf) - shapes(found)):
        print('FAIL %s with LF line ends only: %s' % (name, difference))
        failed += 1
    for name, difference in sorted(shapes(found) - shapes(found_lf)):
        print('FAIL %s with CR LF line ends only: %s' % (name, difference))
        failed += 1
    for name, difference in sorted(found - ACCEPTED.keys()):
        print('FAIL %s %s' % (name, difference))
        failed += 1
    for name, difference in sorted(ACCEPTED.keys() - found):
        print('FAIL %s no longer shows the accepted difference %s' % (name, difference))
        failed += 1
    print('%d messages, %d accepted differences, %d failures' % (len(names), len(ACCEPTED), failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
