#!/usr/bin/env python3
"""Header fields as the mail library writes them, read back by Python's email package.

    header_writing_check.py -- COMMAND...

COMMAND runs the library's dumper (tests/mail_core/mime_dump.cpp; under Wine in the Windows
tree). The library builds each message (or reads one and writes it out again), and Python
reads both forms it writes, the one stored and the one sent, in which it must find:
  - no line over 998 octets and no encoded word over 75 characters;
  - each text exactly as it was set: subjects as the header registry reads them, display
    names as RFC 2047 decodes them (email.header, which drops the blanks between encoded
    words; Python's header registry keeps them inside a phrase, also in what its own writer
    folds), addresses and file names;
  - the parts of a multipart whose boundary reads like an encoded word (read by the classic
    parser), and of multiparts nested without a GUID to make their boundaries;
  - in a received message whose header lines end with LF alone here and there, what Python
    reads in it and nothing more: both readers end the lines there, and the writer adds no
    field or body line of its own (the form sent leaves out its BCC field, as always).
"""
import re
import sys
from email import message_from_bytes
from email.header import decode_header, make_header

from mime_roundtrip import Failures, all_defects, b64, hexed, parse, run_dumper

LONG_URL = 'https://grades.school.example/report?student=' + '0123456789abcdef' * 95
PLAIN_SUBJECT = ('Progress report for the first term,  with two  blanks, a\ttab and www \ttail, '
                 'long enough to be folded more than once along the way to its end')
KATAKANA = '\u30ab' * 30
LONG_NAME = '\u00c9l\u00e8ve ' * 100 + 'bulletin.pdf'
MEDIUM_NAME = '\u30ab' * 40 + '.txt'
WORD_LIKE_BOUNDARY = '=?x?q?y?='

ENCODED_WORD = re.compile(rb'=\?[^?\s]+\?[bBqQ]\?[^?\s]*\?=')

INJECTED = (b'From: teacher@school.example\r\n'
            b'To: parent@school.example\r\n'
            b'Subject: hello\nBcc: hidden@evil.example\n\ninjected subject body\r\n'
            b'MIME-Version: 1.0\r\n'
            b'Content-Type: multipart/mixed; boundary="b"\r\n'
            b'\r\n'
            b'--b\r\n'
            b'Content-Type: text/plain\r\n'
            b'Content-ID: <x>\nBcc: hidden@evil.example\nContent-Type: text/html\n\ninjected part body\r\n'
            b'\r\n'
            b'real body\r\n'
            b'--b--\r\n')


def field(name, value):
    return 'field\t%s\t%s' % (name, hexed(value.encode('utf-8')))


def contacts(field_type, *pairs):
    return '\t'.join(['contacts', str(field_type)] +
                     [hexed(text.encode('utf-8')) for pair in pairs for text in pair])


def text_part(depth, text):
    return 'part\t%d\ttext\t0\t%s' % (depth, hexed(text.encode('utf-8')))


def data_part(depth, name, data):
    return 'part\t%d\tdata\t1\tapplication/octet-stream\tattachment\t%s\t%s' % (
        depth, hexed(name.encode('utf-8')), hexed(data))


def raw_decoded(py, name):
    """The field as RFC 2047 decodes it, unfolded."""
    raw = dict((k.lower(), v) for k, v in py.raw_items())[name]
    return str(make_header(decode_header(re.sub(r'\r?\n(?=[ \t])', '', raw))))


def check_subject(expected):
    def check(py, at, failures):
        failures.check(str(py['subject']) == expected, at, 'Subject %r' % str(py['subject'])[:120])
    return check


def check_katakana_sender(py, at, failures):
    decoded = raw_decoded(py, 'from')
    failures.check(decoded == KATAKANA + ' <teacher@school.example>', at, 'From %r' % decoded)
    failures.check([a.addr_spec for a in py['from'].addresses] == ['teacher@school.example'], at,
                   'From address %r' % [a.addr_spec for a in py['from'].addresses])


def check_quoted_local_parts(py, at, failures):
    found = [(a.display_name, a.addr_spec) for a in py['to'].addresses]
    failures.check(found == [('', '"john smith"@school.example'),
                             ('Bob', '"evil@attacker.example>, <bob"@school.example')], at, 'To %r' % found)


def check_file_names(py, at, failures):
    names = [part.get_filename() for part in py.iter_attachments()]
    failures.check(names == [LONG_NAME, MEDIUM_NAME], at, 'file names %r' % names)
    payloads = [part.get_payload(decode=True) for part in py.iter_attachments()]
    failures.check(payloads == [b'long', b'medium'], at, 'payloads %r' % payloads)


def structure(part):
    if part.is_multipart():
        return (part.get_content_type(), [structure(p) for p in part.get_payload()])
    return part.get_content_type()


# Read by the classic parser: the header registry decodes what reads as an encoded word even
# inside a quoted parameter value, which RFC 2047 section 5 rules out.
def check_word_like_boundary(py, at, failures):
    failures.check(py.get_boundary() == WORD_LIKE_BOUNDARY, at, 'boundary %r' % py.get_boundary())
    failures.check(structure(py) == ('multipart/mixed', ['text/plain', 'text/plain']), at,
                   'structure %r' % (structure(py),))


def check_nested(py, at, failures):
    expected = ('multipart/mixed', [('multipart/alternative', ['text/plain', 'text/plain']),
                                    'application/octet-stream'])
    failures.check(structure(py) == expected, at, 'structure %r' % (structure(py),))
    boundaries = [p.get_boundary() for p in py.walk() if p.is_multipart()]
    failures.check(len(set(boundaries)) == 2 and all(len(b) == 49 for b in boundaries), at,
                   'boundaries %r' % boundaries)


def check_injected(py, at, failures):
    original = parse(INJECTED)
    failures.check(structure(py) == structure(original), at, 'structure %r' % (structure(py),))
    # line by line: the form sent ends every body line with CR LF
    failures.check(py.get_payload(decode=True).replace(b'\r\n', b'\n') ==
                   original.get_payload(decode=True).replace(b'\r\n', b'\n'), at,
                   'body %r' % py.get_payload(decode=True))
    failures.check(str(py['subject']) == 'hello', at, 'Subject %r' % str(py['subject']))
    bcc = None if at.endswith('(transport)') else original['bcc']
    failures.check(str(py['bcc']) == str(bcc), at, 'Bcc %r' % py['bcc'])


BUILDS = [
    ('a long URL in the subject', [field('Subject', 'Grades: ' + LONG_URL), text_part(0, 'x\r\n')],
     check_subject('Grades: ' + LONG_URL), parse),
    ('a long URL alone', [field('Subject', LONG_URL), text_part(0, 'x\r\n')], check_subject(LONG_URL), parse),
    ('20 hiragana', [field('Subject', '\u3042' * 20), text_part(0, 'x\r\n')], check_subject('\u3042' * 20), parse),
    ('emoji and accents', [field('Subject', '\U0001F600' * 30 + ' and ' + '\u00e9' * 50), text_part(0, 'x\r\n')],
     check_subject('\U0001F600' * 30 + ' and ' + '\u00e9' * 50), parse),
    ('a plain subject folded at its blanks', [field('Subject', PLAIN_SUBJECT), text_part(0, 'x\r\n')],
     check_subject(PLAIN_SUBJECT), parse),
    ('a 30-katakana display name', [contacts(1, (KATAKANA, 'teacher@school.example')), text_part(0, 'x\r\n')],
     check_katakana_sender, parse),
    ('quoted local parts', [contacts(2, ('', '"john smith"@school.example'),
                                     ('Bob', '"evil@attacker.example>, <bob"@school.example')),
                            text_part(0, 'x\r\n')], check_quoted_local_parts, parse),
    ('long file names', ['part\t0\tmulti\tmixed', text_part(1, 'see the files\r\n'),
                         data_part(1, LONG_NAME, b'long'), data_part(1, MEDIUM_NAME, b'medium')],
     check_file_names, parse),
    ('a boundary that reads like an encoded word',
     ['part\t0\tmulti\tmixed\t' + hexed(WORD_LIKE_BOUNDARY.encode()), text_part(1, 'one\r\n'),
      text_part(1, 'two\r\n')], check_word_like_boundary, message_from_bytes),
    ('nested multiparts without a GUID',
     ['noguid', 'part\t0\tmulti\tmixed', 'part\t1\tmulti\talternative', text_part(2, 'plain\r\n'),
      text_part(2, 'other\r\n'), data_part(1, 'a.bin', b'data')], check_nested, parse),
]


def check_form(data, at, failures, check, reader, built):
    lines = data.split(b'\r\n')
    failures.check(all(len(line) <= 998 for line in lines), at, 'a line over 998 octets')
    header_lines = [line for line in lines if not line.startswith(b'--')]
    long_words = [w for line in header_lines for w in ENCODED_WORD.findall(line) if len(w) > 75]
    failures.check(not long_words, at, 'encoded words over 75 characters: %r' % long_words[:3])
    py = reader(data)
    if built:
        failures.check(all_defects(py) == [], at, 'Python finds defects: %s' % all_defects(py))
    check(py, at, failures)


def main():
    if len(sys.argv) < 3 or sys.argv[1] != '--':
        raise SystemExit(__doc__)
    command = sys.argv[2:]
    records = [('build', '\n'.join(lines).encode()) for _, lines, _, _ in BUILDS] + [('parse', INJECTED)]
    answers = run_dumper(command, records)
    failures = Failures()
    cases = [(name, check, reader, True) for name, _, check, reader in BUILDS]
    cases.append(('line feeds in header values', check_injected, parse, False))
    for (name, check, reader, built), answer in zip(cases, answers):
        if not failures.check('error' not in answer, name, answer.get('error', '')):
            continue
        failures.check(answer['written_ok'] and answer['transport_ok'], name, 'a write failed')
        for form in ('written', 'transport'):
            check_form(b64(answer[form]), '%s (%s)' % (name, form), failures, check, reader, built)
    for item in failures.items[:40]:
        print('FAIL', item)
    print('%d messages, %d checks, %d failures' % (len(cases), failures.checks, len(failures.items)))
    return 1 if failures.items else 0


if __name__ == '__main__':
    sys.exit(main())
