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
  - display names that bare would read as comments, groups or other addresses, each read
    back as itself, and exactly the addresses set, by getaddresses over the fields as they
    came (a quoted name folded inside its quotes would end there); long names (unbroken, with
    blanks, non-ASCII, holding specials) beside the longest address, many addresses in one
    field, the longest address and Content-ID, each on lines of 998 octets at most; an
    address or Content-ID one octet longer is refused;
  - in a received message whose header lines end with LF alone here and there, what Python
    reads in it and nothing more: both readers end the lines there, and the writer adds no
    field or body line of its own (the form sent leaves out its BCC field, as always);
  - no line of a field that a relay stripping trailing blanks would turn into the header's end.
"""
import re
import sys
from email import message_from_bytes
from email.header import decode_header, make_header
from email.utils import getaddresses

from mime_roundtrip import Failures, all_defects, b64, hexed, parse, run_dumper

LONG_URL = 'https://grades.school.example/report?student=' + '0123456789abcdef' * 95
PLAIN_SUBJECT = ('Progress report for the first term,  with two  blanks, a\ttab and www \ttail, '
                 'long enough to be folded more than once along the way to its end')
KATAKANA = '\u30ab' * 30
LONG_NAME = '\u00c9l\u00e8ve ' * 100 + 'bulletin.pdf'
MEDIUM_NAME = '\u30ab' * 40 + '.txt'
WORD_LIKE_BOUNDARY = '=?x?q?y?='

# Display names that bare would be read as something else: a comment that takes in the
# entries around it, a quoted string, a group, another address.
HOSTILE_ASCII_NAMES = [
    '(', 'x) , evil@attacker.example, (y', '(unclosed', 'closed)', 'Ann (teacher)', '"unbalanced',
    'a "b" c', 'back\\slash', 'ends with \\', 'Smith, Mary', 'semi; colon', 'Ann <evil@attacker.example>',
    '<evil@attacker.example>', 'undisclosed-recipients:;', 'Group: evil@attacker.example;',
    '=?utf-8?q?evil=40attacker.example?=', '=?utf-8?B?ZXZpbEBhdHRhY2tlci5leGFtcGxl?= <evil@attacker.example>',
    'John Q. Public', 'two  blanks', ' leading and trailing ', '[192.0.2.1]', '@', 'Mary Smith',
]
HOSTILE_OTHER_NAMES = [
    'J\u00f6rg (M\u00fcller), "Lehrer"', '\u65e5\u672c \u592a\u90ce', 'Zo\u00eb <evil@attacker.example>',
    '\u00e9) , evil@attacker.example, (', '=?utf-8?q?=C3=A9?= \u00e9',
]


def addressed(names, domain='school.example'):
    return [(name, 'n%d@%s' % (i, domain)) for i, name in enumerate(names)]


def address_of_length(length):
    """A mail address of `length` octets, its local part and domain labels within their limits."""
    address = 'p' * 64 + '@school'
    while len(address) < length:
        address += '.' + 'x' * min(63, length - len(address) - 1)
    return address


LONGEST_ADDRESS = address_of_length(254)
SPACED_NAME = ('word ' * 198)[:990]
LONG_NAMES = ['a' * 990, SPACED_NAME, '\u00e9' * 990, 'Smith, ' + 'c' * 983, '\\' * 400 + ',' + 'b' * 589,
              'Smith, John' + ' John' * 14 + ' , evil@attacker.example, x x', 'Lee, ' + 'Ann ' * 70]
MANY = [('Student %d' % i, 's%d@school.example' % i) for i in range(300)]
LONGEST_CID = 'i' * (984 - len('@school.example')) + '@school.example'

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


def check_entries(expected):
    """Every field holds exactly its entries, as Python's classic reading (getaddresses over the
    field's values as get_all gives them, folded as they came; the names as RFC 2047 decodes
    them) and its header registry (the names of no encoded words) both take them: no entry
    lost, none added, each name itself."""
    def check(py, at, failures):
        for name, entries in expected:
            classic = getaddresses([v for k, v in py.raw_items() if k.lower() == name])
            found = [(str(make_header(decode_header(display))), address) for display, address in classic]
            failures.check(found == entries, at, '%s %r' % (name, [e for e in zip(found, entries) if e[0] != e[1]][:3]))
            registry = [(a.display_name, a.addr_spec) for a in py[name].addresses]
            failures.check([a for _, a in registry] == [a for _, a in entries], at, '%s addresses %r' % (name, registry[:4]))
            plain = [(r, e) for (r, e), (display, _) in zip(zip(registry, entries), classic) if '=?' not in display]
            failures.check(all(r == e for r, e in plain), at, '%s names %r' % (name, [p for p in plain if p[0] != p[1]][:3]))
    return check


def check_content_id(expected):
    def check(py, at, failures):
        ids = [part['content-id'] for part in py.walk() if part['content-id'] is not None]
        failures.check(ids == ['<%s>' % expected], at, 'Content-ID %r' % [i[:40] for i in ids])
    return check


def check_quoted_local_parts(py, at, failures):
    found = [(a.display_name, a.addr_spec) for a in py['to'].addresses]
    failures.check(found == [('', '"john smith"@school.example'),
                             ('Bob', '"evil@attacker.example>, <bob"@school.example')], at, 'To %r' % found)


def check_file_names(py, at, failures):
    names = [part.get_filename() for part in py.iter_attachments()]
    failures.check(names == [LONG_NAME, MEDIUM_NAME], at, 'file names %r' % names)
    payloads = [part.get_payload(decode=True) for part in py.iter_attachments()]
    failures.check(payloads == [b'long', b'medium'], at, 'payloads %r' % payloads)


BLANK_CONTINUATION = (b'From: teacher@school.example\r\n'
                      b'X-Note: first\r\n \r\n\t\r\n second\r\n'
                      b'To: parent@school.example\r\n'
                      b'Subject: grades\r\n'
                      b'MIME-Version: 1.0\r\n'
                      b'Content-Type: text/plain\r\n'
                      b'\r\n'
                      b'the body\r\n')


def check_blank_continuation(py, at, failures):
    failures.check(' '.join(str(py['x-note']).split()) == 'first second', at, 'X-Note %r' % str(py['x-note']))
    failures.check(str(py['to']) == 'parent@school.example', at, 'To %r' % py['to'])
    failures.check(str(py['subject']) == 'grades', at, 'Subject %r' % py['subject'])
    failures.check(py.get_payload(decode=True) == b'the body\r\n', at, 'body %r' % py.get_payload(decode=True))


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
    bcc = None if '(transport' in at else original['bcc']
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
    ('hostile display names',
     [contacts(2, *addressed(HOSTILE_ASCII_NAMES)), contacts(3, *addressed(HOSTILE_OTHER_NAMES, 'school.test')),
      text_part(0, 'x\r\n')],
     check_entries([('to', addressed(HOSTILE_ASCII_NAMES)), ('cc', addressed(HOSTILE_OTHER_NAMES, 'school.test'))]),
     parse),
] + [
    ('a long name %d beside the longest address' % i,
     [contacts(2, (name, LONGEST_ADDRESS), (name, LONGEST_ADDRESS), ('', LONGEST_ADDRESS)),
      contacts(5, (name, LONGEST_ADDRESS)), text_part(0, 'x\r\n')],
     check_entries([('to', [(name, LONGEST_ADDRESS), (name, LONGEST_ADDRESS), ('', LONGEST_ADDRESS)]),
                    ('reply-to', [(name, LONGEST_ADDRESS)])]), parse)
    for i, name in enumerate(LONG_NAMES)
] + [
    ('300 addresses in one field', [contacts(2, *MANY), text_part(0, 'x\r\n')], check_entries([('to', MANY)]),
     parse),
    ('the longest Content-ID', ['part\t0\tmulti\tmixed', text_part(1, 'x\r\n'),
                                'cid\t' + hexed(LONGEST_CID.encode())],
     check_content_id(LONGEST_CID), parse),
]

# Descriptions the library refuses, with the reason it gives.
REFUSED = [
    ('an address one octet over the longest', [contacts(2, ('Ann', address_of_length(255))), text_part(0, 'x\r\n')],
     'contact refused'),
    ('a Content-ID one octet over the longest', ['part\t0\tmulti\tmixed', text_part(1, 'x\r\n'),
                                                 'cid\t' + hexed(('i' + LONGEST_CID).encode())],
     'content id refused'),
]

# Received messages, written out again.
PARSED = [
    ('line feeds in header values', INJECTED, check_injected),
    ('blank continuation lines', BLANK_CONTINUATION, check_blank_continuation),
]


def strip_trailing_blanks(data):
    """The message as a relay that strips the blanks at the ends of lines passes it on."""
    return re.sub(rb'[ \t]+\r\n', b'\r\n', data)


def check_form(data, at, failures, check, reader, built):
    lines = data.split(b'\r\n')
    longest = max(len(line) for line in lines)
    failures.check(longest <= 998, at, 'a line of %d octets' % longest)
    header = lines[:lines.index(b'')] if b'' in lines else lines
    failures.check(all(line.strip(b' \t') for line in header), at, 'a blank line in the header')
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
    records = ([('build', '\n'.join(lines).encode()) for _, lines, _, _ in BUILDS] +
               [('build', '\n'.join(lines).encode()) for _, lines, _ in REFUSED] +
               [('parse', data) for _, data, _ in PARSED])
    answers = run_dumper(command, records)
    failures = Failures()
    cases = ([(name, check, reader, True) for name, _, check, reader in BUILDS] +
             [(name, None, None, True) for name, _, _ in REFUSED] +
             [(name, check, parse, False) for name, _, check in PARSED])
    refusals = dict((name, reason) for name, _, reason in REFUSED)
    for (name, check, reader, built), answer in zip(cases, answers):
        if name in refusals:
            failures.check(answer.get('error') == refusals[name], name, 'answered %r' % str(answer)[:80])
            continue
        if not failures.check('error' not in answer, name, answer.get('error', '')):
            continue
        failures.check(answer['written_ok'] and answer['transport_ok'], name, 'a write failed')
        for form in ('written', 'transport'):
            data = b64(answer[form])
            check_form(data, '%s (%s)' % (name, form), failures, check, reader, built)
            check(reader(strip_trailing_blanks(data)), '%s (%s, relayed)' % (name, form), failures)
    for item in failures.items[:40]:
        print('FAIL', item)
    print('%d messages, %d checks, %d failures' % (len(cases), failures.checks, len(failures.items)))
    return 1 if failures.items else 0


if __name__ == '__main__':
    sys.exit(main())
