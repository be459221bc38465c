#!/usr/bin/env python3
"""Round trips of MIME messages between the mail library and Python's email package.

    mime_roundtrip.py --corpus DIR [--bounds] -- COMMAND...

COMMAND runs the library's dumper (tests/mail_core/mime_dump.cpp; under Wine in the Windows
tree). These sets of messages go through it, the last one alone with --bounds (the message
of the most parts costs about as much as all the others together, so the two runs go side
by side):

  built    messages the library builds from descriptions made here (several charsets,
           base64, quoted-printable and 7bit, nested multiparts, attachments with
           encoded file names): Python parses what the library wrote, with no defects, and
           finds the structure, decoded header fields, texts and payloads described.
  python   messages Python's email package builds: the library reads the same structure,
           file names, header fields and payload bytes as Python does.
  corpus   the awkward messages of DIR (.eml), read the same way.
  line ends  Python's messages again with their lines ended by LF alone (mail saved on
           another system) and by CR LF and LF in turn, and messages with a CR alone in a
           header value: the library reads what Python reads in the same bytes.
  bounds   messages of more parts, or of multiparts nested deeper, than the library reads:
           refused, as such; those up to the bounds are read.

Every message the library reads is also written out again: Python must read the same in
the written form as in the original, the library must read its own output as it read the
original, writing that again must give the same bytes, and the transport form must have
CR LF line ends only, no line that could end SMTP DATA, no BCC field, and the length the
library reports as the message size.
"""
import argparse
import base64
import binascii
import json
import os
import random
import re
import subprocess
import sys
from email import policy
from email.message import EmailMessage, MIMEPart
from email.parser import BytesParser

SEED = 20240612
MAX_MULTIPART_DEPTH = 50  # the library refuses a message of multiparts nested deeper
MAX_MESSAGE_PARTS = 4096  # and one of more parts

# The library reads text labelled iso-8859-1 as windows-1252.
PYTHON_CODECS = {'iso-8859-1': 'cp1252', 'x-mac-roman-latin1': 'mac_roman'}

# Names Windows opens as devices in any folder (before the first full stop and the blanks
# that end that part).
DEVICE_NAMES = {'con', 'prn', 'aux', 'nul', 'clock$', 'conin$', 'conout$'} | \
    {port + digit for port in ('com', 'lpt') for digit in '0123456789\u00b9\u00b2\u00b3'}


class Failures:
    def __init__(self):
        self.items = []
        self.checks = 0

    def check(self, condition, where, text):
        self.checks += 1
        if not condition:
            self.items.append('%s: %s' % (where, text))
        return condition


def parse(data):
    return BytesParser(policy=policy.default).parsebytes(data)


def b64(text):
    return base64.b64decode(text) if text is not None else None


def lines_of(text):
    return text.replace('\r\n', '\n').replace('\r', '\n')


def spaces(text):
    return ' '.join(text.split())


def all_defects(message):
    found = []
    for part in message.walk():
        found += [type(d).__name__ for d in part.defects]
    return found


# ---- the dumper

def run_dumper(command, records):
    data = b''.join(b'%s %d\n' % (kind.encode(), len(body)) + body for kind, body in records)
    result = subprocess.run(command, input=data, stdout=subprocess.PIPE, timeout=800, check=True)
    answers = [json.loads(line) for line in result.stdout.split(b'\n') if line.startswith(b'{')]
    if len(answers) != len(records):
        raise SystemExit('the dumper answered %d of %d records' % (len(answers), len(records)))
    return answers


# ---- Python's reading against the library's

def same_data(lib, py, unterminated):
    """Equal, or the library's data with a line break more at the end where it keeps the
    one that Python gives to a missing close delimiter (the last part of an unterminated
    multipart)."""
    if lib == py:
        return True
    return unterminated and lib in (py + b'\r\n', py + b'\r')


def python_text(data, charset):
    """The text as Python reads it; in utf-8 each ill-formed sequence replaced, as both readers
    do, elsewhere nothing when the bytes do not decode."""
    codec = PYTHON_CODECS.get(charset.lower(), charset)
    try:
        return data.decode(codec, 'replace' if codec.lower().replace('_', '-') in ('utf-8', 'utf8') else 'strict')
    except (LookupError, UnicodeDecodeError):
        return None


def crlf_free(data):
    return data.replace(b'\r\n', b'\n').replace(b'\r', b'\n')


def compare_part(lib, py, where, failures, depth=0, unterminated=False, any_line_ends=False):
    lib_type = (lib['type'] or 'text/plain').lower()
    failures.check(lib_type == py.get_content_type(), where, 'type %s, Python %s' % (lib_type, py.get_content_type()))
    failures.check(lib['filename'] == py.get_filename(), where,
                   'file name %r, Python %r' % (lib['filename'], py.get_filename()))
    # the same name read through the content fields, RFC 2231 pieces joined and decoded
    failures.check(lib['content_filename'] == py.get_filename(), where,
                   'file name in the content fields %r, Python %r' % (lib['content_filename'], py.get_filename()))
    if lib['multipart'] and depth >= MAX_MULTIPART_DEPTH:
        failures.check(False, where, 'a multipart taken apart below the depth limit')
        return
    if py.get_content_maintype() == 'message' and py.is_multipart():
        # the library keeps an attached message as a leaf: Python reads its bytes as it
        # read the attached message
        if failures.check(not lib['multipart'], where, 'attached message split'):
            inner = parse(b64(lib['data']))
            compare_python(inner, py.get_payload(0), where + '/message', failures)
        return
    if not failures.check(lib['multipart'] == py.is_multipart(), where,
                          'multipart %s, Python %s' % (lib['multipart'], py.is_multipart())):
        return
    if lib['multipart']:
        py_parts = py.get_payload()
        if not failures.check(len(lib['parts']) == len(py_parts), where,
                              '%d parts, Python %d' % (len(lib['parts']), len(py_parts))):
            return
        open_end = any(type(d).__name__ == 'CloseBoundaryNotFoundDefect' for d in py.defects)
        for i, (a, b) in enumerate(zip(lib['parts'], py_parts)):
            compare_part(a, b, '%s/%d' % (where, i), failures, depth + 1, open_end and i == len(py_parts) - 1,
                         any_line_ends)
        return
    data = b64(lib['data'])
    py_data = py.get_payload(decode=True) or b''
    if any_line_ends and py.get_content_maintype() == 'text':
        # the library gives the hard line breaks of quoted-printable as CR LF; Python keeps
        # the line ends the text came with
        data, py_data = crlf_free(data), crlf_free(py_data)
    failures.check(same_data(data, py_data, unterminated), where,
                   'payload %r..., Python %r...' % (data[:60], py_data[:60]))
    if lib.get('text') is not None and py.get_content_maintype() == 'text':
        expected = python_text(py_data, lib['charset'])
        if expected is not None:
            failures.check(lines_of(lib['text']).rstrip('\n') == lines_of(expected).rstrip('\n'), where,
                           'text %r..., Python %r...' % (lib['text'][:60], expected[:60]))


PART_SELECT_NON_BODIES = 4


def saved_files(lib):
    """The parts that are not bodies, by name, as a caller saving them has them decoded."""
    files = {}
    for item in lib['selections'][PART_SELECT_NON_BODIES]:
        files.setdefault(item['name'], []).append(b64(item['data']))
    return files


def compare_saved_files(lib, py, where, failures):
    """Each named part that is not a body holds, as a caller saves it, byte for byte what
    Python decodes in the part of that name: the hard line breaks of quoted-printable as the
    CR LF they stand for (and the line break that the last part of an unterminated multipart
    keeps, as in compare_part)."""
    payloads = {}
    for part in py.walk():
        if not part.is_multipart() and part.get_filename() is not None:
            payloads.setdefault(part.get_filename(), []).append(part.get_payload(decode=True) or b'')
    open_end = any(type(d).__name__ == 'CloseBoundaryNotFoundDefect' for part in py.walk() for d in part.defects)
    for name, files in saved_files(lib).items():
        for data in files:
            if name in payloads:
                failures.check(any(same_data(data, p, open_end) for p in payloads[name]), where,
                               'saved %r: %r..., Python %r...' % (name, data[:60], payloads[name][0][:60]))


def python_model(part):
    """What Python reads in a part, for comparing two of its readings."""
    node = {'type': part.get_content_type(), 'filename': part.get_filename()}
    if part.is_multipart():
        node['parts'] = [python_model(p) for p in part.get_payload()]
        node['open'] = any(type(d).__name__ == 'CloseBoundaryNotFoundDefect' for d in part.defects)
    else:
        node['data'] = part.get_payload(decode=True) or b''
    return node


def compare_python(a, b, where, failures):
    compare_models(python_model(a), python_model(b), where, failures, False)


def compare_models(a, b, where, failures, unterminated):
    failures.check(a['type'] == b['type'] and a['filename'] == b['filename'], where,
                   '%s %r, Python %s %r' % (a['type'], a['filename'], b['type'], b['filename']))
    if not failures.check(('parts' in a) == ('parts' in b), where, 'multipart in one reading only'):
        return
    if 'parts' in a:
        if failures.check(len(a['parts']) == len(b['parts']), where, 'part count'):
            for i, (x, y) in enumerate(zip(a['parts'], b['parts'])):
                last = i == len(a['parts']) - 1
                compare_models(x, y, '%s/%d' % (where, i), failures, last and (a['open'] or b['open']))
    else:
        failures.check(same_data(a['data'], b['data'], unterminated) or same_data(b['data'], a['data'], unterminated),
                       where, 'payload %r, %r' % (a['data'][:60], b['data'][:60]))


def compare_fields(lib_message, py, where, failures):
    for name, value in lib_message['fields']:
        if value is None or (name.lower() != 'subject' and not name.lower().startswith('x-')):
            continue
        failures.check(spaces(value) == spaces(str(py[name])), where,
                       '%s %r, Python %r' % (name, value, str(py[name])))
    for name in ('from', 'to'):
        if py[name] is not None and py[name].defects == ():
            expected = [a.addr_spec for a in py[name].addresses]
            failures.check(lib_message[name] == expected, where,
                           '%s %r, Python %r' % (name, lib_message[name], expected))


# ---- text messages

def split_uuencoded(body):
    """The text of a body without its uuencoded blocks, and the blocks' names and bytes."""
    lines = body.split(b'\r\n')
    text, files, i = [], [], 0
    while i < len(lines):
        match = re.match(rb'begin [0-7]+ (.*)$', lines[i])
        if match:
            data, j, ended = b'', i + 1, False
            try:
                while j < len(lines):
                    if lines[j] == b'end':
                        ended = True
                        break
                    if lines[j]:
                        data += binascii.a2b_uu(lines[j])
                    j += 1
            except binascii.Error:
                ended = False
            if ended:
                files.append((match.group(1).decode('latin-1'), data))
                i = j + 1
                continue
        text.append(lines[i])
        i += 1
    return b'\r\n'.join(text), files


def compare_text_message(lib, original, where, failures):
    header_end = original.find(b'\r\n\r\n')
    body = original[header_end + 4:] if header_end >= 0 else original
    if original.startswith(b'\r\n'):
        body = original[2:]
    text, files = split_uuencoded(body)
    attachments = lib['selections'][1]
    failures.check([(a['name'], b64(a['data'])) for a in attachments] == files, where,
                   'uuencoded files %r, expected %r' % ([a['name'] for a in attachments], [f[0] for f in files]))
    failures.check(lines_of(b64(lib['tree']['data']).decode('latin-1')).rstrip('\n') ==
                   lines_of(text.decode('latin-1')).rstrip('\n'), where, 'text without the uuencoded blocks')


# ---- what the library writes

def without_bcc(data):
    header, separator, body = data.partition(b'\r\n\r\n')
    kept, skipping = [], False
    for line in header.split(b'\r\n'):
        if line[:1] in (b' ', b'\t'):
            if not skipping:
                kept.append(line)
            continue
        skipping = line.lower().startswith(b'bcc:')
        if not skipping:
            kept.append(line)
    return b'\r\n'.join(kept) + separator + body


def check_renderings(answer, where, failures, parsed):
    written, sent = b64(answer['written']), b64(answer['transport'])
    failures.check(answer['written_ok'] and answer['transport_ok'], where, 'a write failed')
    failures.check(not re.search(rb'\r(?!\n)', written), where, 'bare CR in the written message')
    failures.check(not re.search(rb'\r(?!\n)|(?<!\r)\n', sent), where, 'bare CR or LF for transport')
    lines = sent.split(b'\r\n')
    failures.check(b'.' not in lines[:-1], where, 'a line that ends DATA')
    failures.check(sent.endswith(b'\r\n'), where, 'transport form does not end with a line end')
    failures.check(len(sent) == answer['size'], where, 'size %d, transport form %d bytes' % (answer['size'], len(sent)))
    unstuffed = b'\r\n'.join(line[1:] if line.startswith(b'.') else line for line in lines)
    expected = without_bcc(re.sub(rb'(?<!\r)\n', b'\r\n', written))
    failures.check(unstuffed == expected, where, 'transport form is not the stored form without BCC')
    # a message read from bytes reads the same from its written form; one built in memory
    # keeps its line ends as CR, and is compared with what Python reads instead
    failures.check(answer['reread'] is not None and (not parsed or answer['reread'] == answer['message']), where,
                   'the library reads its own output differently')
    failures.check(b64(answer.get('rewritten')) == written, where, 'writing again changes the message')
    return written


def check_parsed(answer, original, where, failures, any_line_ends=False):
    lib = answer['message']
    if not failures.check(lib is not None, where, 'not parsed'):
        return
    py = parse(original)
    if lib['kind'] == 'text':
        compare_text_message(lib, original, where, failures)
    else:
        compare_part(lib['tree'], py, where, failures, any_line_ends=any_line_ends)
        if not any_line_ends:
            compare_saved_files(lib, py, where, failures)
    compare_fields(lib, py, where, failures)
    written = check_renderings(answer, where, failures, True)
    compare_python(parse(written), py, where + ' (written)', failures)
    for kind in lib['selections']:
        for item in kind:
            check_safe_name(item['safe'], where, failures)


def check_safe_name(name, where, failures):
    base = name.split('.')[0].rstrip(' ').lower()
    failures.check(name not in ('', '.', '..') and not re.search(r'[\x00-\x1f"*/:<>?\\|]', name) and
                   not name.endswith(('.', ' ')) and base not in DEVICE_NAMES, where, 'unsafe file name %r' % name)


# ---- messages the library builds

def hexed(data):
    return data.hex() if data else '-'


def text_part(depth, code, text):
    return ('part', depth, 'text', code, hexed(text.encode('utf-8'))), ('text', text)


# A file name too long for a line of its own: written in RFC 2231 pieces.
LONG_FILE_NAME = '\u00c9l\u00e8ve ' * 200 + 'bulletin.pdf'


def build_descriptions():
    rng = random.Random(SEED)
    blob = bytes(rng.randrange(256) for _ in range(3000))
    dotted = 'First line\r\n.\r\n..two dots\r\n.leading dot\r\nlast line without a break'
    long_line = ' '.join('word%d' % i for i in range(60))
    texts = {
        'english': 'Grades for term 2\r\n' + dotted,
        'french': 'Élève : Françoise, moyenne 15,5 — très bien.\r\n' * 3,
        'german': 'Größe, Übung, Maß: schön.\r\n' + long_line + '\r\n',
        'russian': 'Привет, мир! Оценки за четверть.\r\n',
        'greek': 'Καλημέρα κόσμε\r\n',
        'polish': 'Zażółć gęślą jaźń\r\n',
        'japanese': '日本語のテキスト、カタカナとひらがな。\r\n',
        'chinese': '中文文本，北京\r\n',
        'korean': '한국어 텍스트\r\n',
        'emoji': 'Smile 😀 and € and Ω\r\n',
        'mixed': 'Ελληνικά and Русский and 日本\r\n',
    }
    builds = []
    for code in (0, 1, 2):
        for name, text in texts.items():
            part, expect = text_part(0, code, text)
            builds.append(('%s-%d' % (name, code),
                           [('Subject', 'Test %s %d: %s' % (name, code, text.splitlines()[0][:40]))],
                           [(part, expect)]))
    html = '<html><body><p>Résumé &amp; notes</p>\r\n<p>' + long_line + '</p></body></html>\r\n'
    nested = [
        (('part', 0, 'multi', 'mixed'), ('multi', 'multipart/mixed')),
        (('part', 1, 'multi', 'alternative'), ('multi', 'multipart/alternative')),
        text_part(2, 0, texts['french']),
        (('part', 2, 'multi', 'related'), ('multi', 'multipart/related')),
        (('part', 3, 'html', 2, 'utf-8', hexed(html.encode('utf-8'))), ('bytes', html.encode('utf-8'))),
        (('part', 3, 'data', 1, 'image/png', 'inline', hexed('logo.png'.encode()), hexed(blob[:500])),
         ('file', 'logo.png', blob[:500])),
        (('part', 1, 'data', 0, 'application/pdf', 'attachment', hexed('Élève – bulletin.pdf'.encode()),
          hexed(blob)), ('file', 'Élève – bulletin.pdf', blob)),
        (('part', 1, 'data', 2, 'application/octet-stream', 'attachment', hexed('日本語.bin'.encode()),
          hexed(blob[:200])), ('file', '日本語.bin', blob[:200])),
        (('part', 1, 'multi', 'mixed'), ('multi', 'multipart/mixed')),
        (('part', 2, 'text8', 2, 'windows-1251', hexed('Оценки\r\n'.encode('cp1251'))),
         ('bytes', 'Оценки\r\n'.encode('cp1251'))),
        (('part', 2, 'text8', 1, 'iso-8859-2', hexed('Zażółć\r\n'.encode('iso8859-2'))),
         ('bytes', 'Zażółć\r\n'.encode('iso8859-2'))),
        (('part', 2, 'data', 0, 'text/plain', 'attachment', hexed(b'notes.txt'), hexed(b'plain notes\r\n')),
         ('file', 'notes.txt', b'plain notes\r\n')),
        (('part', 2, 'data', 2, 'text/plain', 'attachment', hexed(b'mueller.txt'), hexed(b'M\xfcller\r\nline two\r\n')),
         ('file', 'mueller.txt', b'M\xfcller\r\nline two\r\n')),
        (('part', 1, 'data', 1, 'application/octet-stream', 'attachment', hexed(b'empty.dat'), hexed(b'')),
         ('file', 'empty.dat', b'')),
        (('part', 1, 'data', 1, 'application/pdf', 'attachment', hexed(LONG_FILE_NAME.encode()), hexed(b'long')),
         ('file', LONG_FILE_NAME, b'long')),
    ]
    builds.append(('nested', [('Subject', 'Bulletin de Françoise – 2ᵉ trimestre, 日本語 too'),
                              ('From', 'Teacher Example <teacher@example.org>'),
                              ('To', 'Parent One <one@example.org>, two@example.net'),
                              ('BCC', 'hidden@example.org'),
                              ('X-Note', 'x' * 30 + ' ' + 'Ünïcödé ' * 12)], nested))
    return builds


def expected_types(parts):
    types = []
    for description, expect in parts:
        if expect[0] == 'multi':
            types.append((description[1], expect[1]))
        elif description[2] in ('text', 'text8'):
            types.append((description[1], 'text/plain'))
        elif description[2] == 'html':
            types.append((description[1], 'text/html'))
        else:
            types.append((description[1], description[4]))
    return types


def walk_with_depth(part, depth=0):
    yield depth, part
    if part.is_multipart():
        for sub in part.get_payload():
            yield from walk_with_depth(sub, depth + 1)


def check_built(answer, name, fields, parts, failures):
    where = 'built ' + name
    if not failures.check('error' not in answer, where, answer.get('error', '')):
        return
    written = check_renderings(answer, where, failures, False)
    py = parse(written)
    failures.check(all_defects(py) == [], where, 'Python finds defects: %s' % all_defects(py))
    failures.check(all(len(line) < 999 for line in written.split(b'\r\n')), where, 'a line over 998 bytes')
    walked = list(walk_with_depth(py))
    saved = saved_files(answer['reread'])
    failures.check([(d, p.get_content_type()) for d, p in walked] == expected_types(parts), where,
                   'structure %r' % [(d, p.get_content_type()) for d, p in walked])
    for (description, expect), (_, part) in zip(parts, walked):
        at = '%s part %s' % (where, description[:3])
        if expect[0] == 'text':
            failures.check(lines_of(part.get_content()).rstrip('\n') == lines_of(expect[1]).rstrip('\n'), at,
                           'text %r' % part.get_content()[:80])
        elif expect[0] == 'bytes':
            failures.check(part.get_payload(decode=True) == expect[1], at, 'payload')
        elif expect[0] == 'file':
            failures.check(part.get_filename() == expect[1], at, 'file name %r' % part.get_filename())
            failures.check((part.get_payload(decode=True) or b'') == expect[2], at, 'payload')
            failures.check(saved.get(expect[1]) == [expect[2]], at, 'saved %r' % saved.get(expect[1]))
        if expect[0] != 'multi':
            cte = part.get('Content-Transfer-Encoding', '7bit').lower()
            wanted = {1: 'base64', 2: 'quoted-printable', 3: '7bit'}.get(description[3])
            failures.check(cte == wanted if wanted else cte in ('7bit', 'base64', 'quoted-printable'), at,
                           'transfer encoding %s' % cte)
    for field, value in fields:
        if field.lower() == 'bcc':
            failures.check(py['bcc'] is not None, where, 'BCC missing from the stored form')
            failures.check(parse(b64(answer['transport']))['bcc'] is None, where, 'BCC sent')
        elif field.lower() in ('from', 'to'):
            failures.check(str(py[field]) == value, where, '%s %r' % (field, str(py[field])))
        else:
            failures.check(spaces(str(py[field])) == spaces(value), where, '%s %r' % (field, str(py[field])))
    compare_part(answer['reread']['tree'], py, where + ' (read back)', failures)
    compare_fields(answer['reread'], py, where + ' (read back)', failures)


# ---- messages Python builds

def python_messages():
    rng = random.Random(SEED + 1)
    blob = bytes(rng.randrange(256) for _ in range(5000))
    made = []

    def message(subject):
        m = EmailMessage()
        m['From'] = 'Python Sender <sender@example.org>'
        m['To'] = 'Reader One <one@example.org>, "Two, Reader" <two@example.net>'
        m['Subject'] = subject
        return m

    for charset, cte, text in [('utf-8', 'quoted-printable', 'Grüße aus Köln — ' * 10 + '\n.\n.dot\nend'),
                               ('utf-8', 'base64', 'Привет 😀\n' * 20),
                               ('iso-8859-2', 'quoted-printable', 'Zażółć gęślą jaźń\n'),
                               ('koi8-r', '8bit', 'Привет, мир\n'),
                               ('windows-1251', 'base64', 'Київ\n'),
                               ('iso-8859-1', 'quoted-printable', 'Café, naïve, señor\n'),
                               ('iso-2022-jp', '7bit', 'こんにちは、世界\n'),
                               ('big5', 'base64', '中文國語\n'),
                               ('euc-kr', 'base64', '한국어 텍스트\n'),
                               ('us-ascii', '7bit', 'plain\n..\n.\nascii\n')]:
        m = message('Charset %s – %s' % (charset, text.splitlines()[0][:20]))
        m.set_content(text, charset=charset, cte=cte)
        made.append(('text-%s-%s' % (charset, cte), m))

    m = message('Alternative')
    m.set_content('Plain version\n')
    m.add_alternative('<p>HTML <b>version</b> ½</p>\n', subtype='html')
    made.append(('alternative', m))

    m = message('Mixed with attachments')
    m.set_content('See the attachments.\n')
    m.add_alternative('<p>See the <i>attachments</i>.</p>\n', subtype='html')
    m.get_payload()[1].add_related(blob[:700], 'image', 'png', cid='<logo@example.org>')
    m.add_attachment(blob, maintype='application', subtype='pdf', filename='report.pdf')
    m.add_attachment('notes, in text\n', filename='notes.txt')
    m.add_attachment(b'M\xfcller\nline two\n', maintype='text', subtype='plain', cte='quoted-printable',
                     filename='mueller.txt')
    m.add_attachment(b'', maintype='application', subtype='octet-stream', filename='empty.bin')
    made.append(('mixed', m))

    inner = message('Inner message')
    inner.set_content('The attached message.\n')
    inner.add_attachment(blob[:300], maintype='application', subtype='zip', filename='inner.zip')
    m = message('Forwarded')
    m.set_content('Forwarding:\n')
    m.add_attachment(inner)
    made.append(('rfc822', m))

    deep = MIMEPart()
    deep.set_content('bottom\n')
    for level in range(8):
        outer = MIMEPart()
        outer.make_mixed()
        outer.attach(deep)
        outer.add_attachment(('level %d\n' % level).encode(), maintype='application', subtype='octet-stream',
                             filename='level%d.dat' % level)
        deep = outer
    m = message('Eight levels')
    m.make_mixed()
    m.attach(deep)
    made.append(('nested', m))
    return [(name, m.as_bytes(policy=policy.SMTP)) for name, m in made]


def line_end_messages(python):
    """Python's messages with their lines ended by LF alone and by CR LF and LF in turn, and
    messages with a CR alone inside header values."""
    made = []
    for name, data in python:
        made.append(('%s (LF)' % name, data.replace(b'\r\n', b'\n')))
        lines = data.split(b'\r\n')
        made.append(('%s (CR LF and LF)' % name,
                     b''.join(line + (b'\r\n' if i % 2 else b'\n') for i, line in enumerate(lines[:-1])) +
                     lines[-1]))
    made.append(('lone CR in header values',
                 b'From: Ann <ann@example.org>\r\nSubject: one\r two\r\nX-Note: first\rX-Other: second\r\n'
                 b'MIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\nbody\r\n'))
    made.append(('LF boundaries and base64 lines',
                 b'MIME-Version: 1.0\nSubject: lf\nContent-Type: multipart/mixed; boundary="b"\n\npreamble\n'
                 b'--b\nContent-Type: text/plain\n\nfirst\nlines\n\n--b\nContent-Type: application/octet-stream\n'
                 b'Content-Transfer-Encoding: base64\n\n' +
                 b'\n'.join(base64.encodebytes(bytes(range(256)) * 3).split(b'\n')) +
                 b'\n--b\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n'
                 b'soft=\nbreak caf=C3=A9\nhard\n--b--\nepilogue\n'))
    return made


def many_parts(count):
    """A multipart of `count` parts."""
    head = b'MIME-Version: 1.0\r\nSubject: many\r\nContent-Type: multipart/mixed; boundary="b"\r\n\r\n'
    return head + b''.join(b'--b\r\n\r\n%d\r\n' % i for i in range(count)) + b'--b--\r\n'


def deep_message(levels):
    """A message of multiparts nested `levels` deep around one text part."""
    head = b'MIME-Version: 1.0\r\nSubject: deep\r\nContent-Type: multipart/mixed; boundary="b0"\r\n\r\n'
    body = b''
    for level in range(1, levels):
        body += b'--b%d\r\nContent-Type: multipart/mixed; boundary="b%d"\r\n\r\n' % (level - 1, level)
    body += b'--b%d\r\nContent-Type: text/plain\r\n\r\nbottom\r\n' % (levels - 1)
    for level in range(levels - 1, -1, -1):
        body += b'--b%d--\r\n' % level
    return head + body


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--corpus', required=True)
    parser.add_argument('--bounds', action='store_true', help='only the messages at and past the bounds')
    parser.add_argument('command', nargs='+')
    args = parser.parse_args()

    builds, parsed, line_ends, refused = [], [], [], []
    if args.bounds:
        parsed = [('deep %d' % MAX_MULTIPART_DEPTH, deep_message(MAX_MULTIPART_DEPTH)),
                  ('%d parts' % MAX_MESSAGE_PARTS, many_parts(MAX_MESSAGE_PARTS - 1))]
        refused = [('deep %d' % (MAX_MULTIPART_DEPTH + 1), deep_message(MAX_MULTIPART_DEPTH + 1)),
                   ('%d parts' % (MAX_MESSAGE_PARTS + 1), many_parts(MAX_MESSAGE_PARTS))]
    else:
        builds = build_descriptions()
        python = python_messages()
        parsed = [('python ' + name, data) for name, data in python]
        for file in sorted(os.listdir(args.corpus)):
            if file.endswith('.eml'):
                with open(os.path.join(args.corpus, file), 'rb') as handle:
                    parsed.append(('corpus ' + file, handle.read()))
        line_ends = line_end_messages(python)
    records = []
    for name, fields, parts in builds:
        lines = ['field\t%s\t%s' % (f, hexed(v.encode('utf-8'))) for f, v in fields]
        lines += ['\t'.join(str(x) for x in description) for description, _ in parts]
        records.append(('build', '\n'.join(lines).encode()))
    records += [('parse', data) for _, data in parsed + line_ends + refused]

    answers = run_dumper(args.command, records)
    failures = Failures()
    for (name, fields, parts), answer in zip(builds, answers):
        check_built(answer, name, fields, parts, failures)
    answers = answers[len(builds):]
    for (name, data), answer in zip(parsed, answers):
        if failures.check('error' not in answer, name, answer.get('error', '')):
            check_parsed(answer, data, name, failures)
    answers = answers[len(parsed):]
    for (name, data), answer in zip(line_ends, answers):
        if failures.check('error' not in answer, name, answer.get('error', '')):
            check_parsed(answer, data, name, failures, any_line_ends=True)
    for (name, data), answer in zip(refused, answers[len(line_ends):]):
        failures.check(answer.get('message', 0) is None and answer.get('refused') is True, name,
                       'not refused as past the bounds: %r' % {k: answer.get(k) for k in ('refused', 'error')})

    for item in failures.items[:40]:
        print('FAIL', item)
    print('%d messages built, %d parsed, %d refused, %d checks, %d failures' %
          (len(builds), len(parsed) + len(line_ends), len(refused), failures.checks, len(failures.items)))
    return 1 if failures.items else 0


if __name__ == '__main__':
    sys.exit(main())
