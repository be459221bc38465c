#!/usr/bin/env python3
"""Header texts and what Python's email package reads in them, for the mail core's header
decoding, address and date scanners to be checked against.

    header_crosscheck.py OUTFILE

writes one case a line (bytes and UTF-16 units in hex: two digits a byte, four a unit, high
byte first; "-" for an empty field):

    D <header bytes> <units>
        email.header.decode_header, each piece decoded with its charset (plain text as
        iso-8859-1): what DecodeHeaderText gives with iso-8859-1 for plain runs.
    A <header bytes> <count> <name bytes> <address bytes> ...
        email.utils.getaddresses: the display names as written (quoted strings without their
        quotes) and the bare addresses of an address list.
    T <header bytes> <year> <month 1-12> <day> <hour> <minute> <second> <zone minutes>
        email.utils.parsedate_tz.
    L <header bytes> <odd index> <count> <name bytes> <address bytes> ...
        An address list of good entries and one odd entry (at the index given) that the
        grammar cannot take: consecutive full stops or a full stop at either end of a local
        part, an address written as a display name. What a message's To field gives under
        the email package's default policy: the display names and the addresses.
    G <header bytes> <count> <count> <name bytes> <address bytes> ...
        An address list whose groups may be followed by the next entry without a "," (and
        may stand among a group's members), and whose display names may hold a control
        character, bare before an angle address or quoted: what email.utils.getaddresses
        reads (which the default policy cannot read), an empty group's empty pair left out.
        In the place of an L line's odd index stands the count: every name is compared.
    R <header bytes> <year> <month 1-12> <day> <hour> <minute> <second> <zone minutes>
        A Received field whose date-time follows its last ";" outside comments and quoted
        strings, with others before and after it, in comments, in quoted strings and at the
        end: email.utils.parsedate_tz of that date-time (the email package finds no date in
        a Received field itself).

The texts are made from a fixed seed. They keep to what RFC 2047, RFC 5322 and the
library agree on with Python, and stay clear of the places where Python's readers differ
from the library's by design: leading blanks, which decode_header strips; blanks after the
last encoded word, which the library drops; encoded words that split a character; comments
in dates; one-digit hours and years of 50 to 68, which parsedate_tz reads as 20xx.
"""
import base64
import email.header
import email.policy
import email.utils
import random
import sys

SEED = 20240611

# charset name in the header -> Python codec, with texts of characters both sides map alike
CHARSETS = {
    'utf-8': ('utf-8', ['Jörg Müller', 'Zoë', 'Łódź', 'Привет', 'Ελληνικά', '日本語', '한국어', '😀 ok',
                        'naïve café', '€100']),
    'iso-8859-1': ('latin-1', ['Jörg', 'café', 'Ærø', 'señor', '½ ¼', 'Françoise']),
    'ISO-8859-2': ('iso8859-2', ['Łódź', 'Příliš žluťoučký kůň', 'Węgierski']),
    'iso-8859-15': ('iso8859-15', ['€5', 'Œuvre', 'Šárka']),
    'koi8-r': ('koi8-r', ['Привет', 'Иван Петров', 'ёлка']),
    'windows-1251': ('cp1251', ['Привет', 'Київ', 'Ђорђе']),
    'windows-1252': ('cp1252', ['“quoted”', 'naïve – café', '€ and ™']),
    'iso-2022-jp': ('iso2022_jp', ['日本語', 'こんにちは', 'カタカナ', '東京都']),
    'big5': ('big5', ['中文', '國語', '台北']),
    'gb2312': ('gb2312', ['中文', '北京', '汉字']),
    'euc-kr': ('euc-kr', ['한국어', '서울']),
}

ASCII_WORDS = ['Report', 'for', 'Term', '2', 'grades', 'Re:', 'Fwd:', '(draft)', 'a=b', 'x?y', '=?', '?=',
               'under_score', 'AT&T', '"quoted"', 'end.']


def units_hex(text):
    return text.encode('utf-16-be').hex().upper() or '-'


def bytes_hex(data):
    return data.hex().upper() or '-'


def q_encode(data, rng):
    out = []
    for byte in data:
        c = chr(byte)
        if byte == 0x20 and rng.random() < 0.8:
            out.append('_')
        elif c.isalnum() and byte < 0x80 and rng.random() < 0.9:
            out.append(c)
        else:
            out.append('=%02X' % byte if rng.random() < 0.7 else '=%02x' % byte)
    return ''.join(out)


def b_encode(data):
    return base64.b64encode(data).decode('ascii')


def encoded_words(text, charset, codec, rng):
    """The text as one or more encoded words, split between characters."""
    pieces = []
    rest = text
    while rest:
        cut = rng.randint(1, len(rest))
        pieces.append(rest[:cut])
        rest = rest[cut:]
    name = ''.join(ch.upper() if rng.random() < 0.2 else ch for ch in charset)
    words = []
    for piece in pieces:
        data = piece.encode(codec)
        if rng.random() < 0.5:
            words.append('=?%s?%s?%s?=' % (name, rng.choice('Qq'), q_encode(data, rng)))
        else:
            words.append('=?%s?%s?%s?=' % (name, rng.choice('Bb'), b_encode(data)))
    return words


def python_decode(header):
    pieces = email.header.decode_header(header)
    text = ''
    for data, charset in pieces:
        if isinstance(data, str):
            text += data
        else:
            text += data.decode(CHARSETS[charset_key(charset)][0] if charset else 'latin-1')
    return text


def charset_key(name):
    for key in CHARSETS:
        if key.lower() == name.lower():
            return key
    raise KeyError(name)


def decode_case(rng):
    parts = []
    for i in range(rng.randint(1, 6)):
        if rng.random() < 0.55:
            charset = rng.choice(list(CHARSETS))
            codec, texts = CHARSETS[charset]
            parts.append(('word', encoded_words(rng.choice(texts), charset, codec, rng)))
        else:
            words = [rng.choice(ASCII_WORDS) for _ in range(rng.randint(1, 3))]
            if rng.random() < 0.3:
                words.append(rng.choice(['naïve', 'Grüße', '£5']))
            parts.append(('plain', ' '.join(words)))
    header = ''
    for i, (kind, value) in enumerate(parts):
        if i > 0:
            header += rng.choice([' ', ' ', '  ', '\t', ' \t '])
        header += ' '.join(value) if kind == 'word' else value
    return header.encode('latin-1')


def local_part(rng):
    return '.'.join(rng.choice(['ann', 'bob', 'j', 'mary-jane', 'x_y', 'k+tag', '1st', 'o\'neil'])
                    for _ in range(rng.randint(1, 2)))


def domain(rng):
    return '.'.join(rng.choice(['example', 'mail', 'school', 'x-1', 'org', 'test', 'k12'])
                    for _ in range(rng.randint(2, 3)))


def display_name(rng, encoded=True):
    """Words, a quoted string, or (when asked) encoded words."""
    kind = rng.random() * (1 if encoded else 0.7)
    if kind < 0.4:
        return ' '.join(rng.choice(['Ann', 'Bob', 'Smith', 'Q.', 'van', 'der', 'Jr', 'O\'Neil'])
                        for _ in range(rng.randint(1, 3)))
    if kind < 0.7:
        inner = rng.choice(['Smith, Ann', 'Bob (B.) Jones', 'a; b: c', 'Dr. <Who>', 'say \\"hi\\"',
                            'back\\\\slash', '@home'])
        return '"%s"' % inner
    charset = rng.choice(['utf-8', 'iso-8859-1', 'koi8-r'])
    codec, texts = CHARSETS[charset]
    return ' '.join(encoded_words(rng.choice(texts), charset, codec, rng))


def mailbox(rng, plain=False):
    """A mailbox; a plain one has a display name both readers give alike: no comment, no
    encoded word."""
    address = '%s@%s' % (local_part(rng), domain(rng))
    kind = rng.random()
    if kind < 0.3:
        return address
    if kind < 0.4:
        return '<%s>' % address
    if kind < 0.5 and not plain:
        return '%s (%s)' % (address, rng.choice(['Ann', 'Bob Smith', 'home']))
    return '%s <%s>' % (display_name(rng, not plain), address)


def address_case(rng):
    items = []
    for _ in range(rng.randint(1, 4)):
        if rng.random() < 0.15:
            members = ', '.join(mailbox(rng) for _ in range(rng.randint(1, 3)))
            items.append('%s: %s;' % (rng.choice(['Class', 'Parents of Ann', 'Team']), members))
        else:
            items.append(mailbox(rng))
    return ', '.join(items)


# Entries the grammar cannot take, as real mail has them, which Python still reads as one
# address each.
ODD_ENTRIES = ['taro..yamada@docomo.ne.jp', 'Yamada <.taro@docomo.ne.jp>', 'taro.@docomo.ne.jp',
               'Taro <taro..yamada@docomo.ne.jp>', 'ben@school.example <ben@school.example>',
               'ben..x@school.example <ben..x@school.example>']


def odd_list_case(rng):
    """The text, the odd entry's place among the addresses, and what Python reads."""
    items = []  # (text, number of addresses)
    for _ in range(rng.randint(0, 3)):
        if rng.random() < 0.2:
            members = [mailbox(rng, True) for _ in range(rng.randint(1, 2))]
            items.append(('%s: %s;' % (rng.choice(['Class', 'Team']), ', '.join(members)), len(members)))
        else:
            items.append((mailbox(rng, True), 1))
    odd = rng.randint(0, len(items))
    items.insert(odd, (rng.choice(ODD_ENTRIES), 1))
    text = ', '.join(item for item, _ in items)
    message = email.message_from_string('To: %s\n\n' % text, policy=email.policy.default)
    pairs = [(address.display_name, address.addr_spec) for address in message['to'].addresses]
    if len(pairs) != sum(count for _, count in items):
        raise SystemExit('Python does not read every entry of %r' % text)
    return text, sum(count for _, count in items[:odd]), pairs


CONTROLS = ['\x01', '\x02', '\x1b', '\x1f', '\x7f', '\x0b', '\x0c']


def control_mailbox(rng):
    """A display name with a control character in it, bare or quoted, and an angle address."""
    text = ' '.join(rng.choice(['Ann', 'Bob', 'Lee', "O'Neil", 'van']) for _ in range(rng.randint(1, 3)))
    cut = rng.randint(0, len(text))
    text = text[:cut] + rng.choice(CONTROLS) + text[cut:]
    if rng.random() < 0.3:
        text = '"%s"' % text
    return '%s <%s@%s>' % (text, local_part(rng), domain(rng))


def group_entry(rng, depth=0):
    kind = rng.random()
    if kind < 0.35 and depth < 2:
        members = [group_entry(rng, depth + 1) for _ in range(rng.randint(0, 3))]
        return '%s:%s;' % (rng.choice(['Class', 'Team', 'Parents of Ann']), ', '.join(members))
    if kind < 0.65:
        return control_mailbox(rng)
    return mailbox(rng, True)


def group_list_case(rng):
    """The text, in which an entry after a group's ";" may follow without a ","."""
    text = ''
    for i in range(rng.randint(2, 5)):
        if i > 0:
            text += rng.choice(['', ' ', ', ']) if text.endswith(';') else ', '
        text += group_entry(rng)
    return text


def getaddresses(text):
    # Pythons with the stricter reading of address lists keep the classic one on request
    try:
        return email.utils.getaddresses([text], strict=False)
    except TypeError:
        return email.utils.getaddresses([text])


MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec']
DAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun']


def date_case(rng):
    text = ''
    if rng.random() < 0.6:
        day_name = rng.choice(DAYS)
        text += rng.choice([day_name, day_name.upper(), day_name.lower()]) + ', '
    day = rng.randint(1, 31)
    text += ('%02d' if rng.random() < 0.5 else '%d') % day
    month = rng.choice(MONTHS)
    text += ' ' + rng.choice([month, month.upper(), month.lower()])
    if rng.random() < 0.7:
        text += ' %04d' % rng.randint(1970, 2099)
    else:
        text += ' %02d' % rng.choice(list(range(0, 50)) + list(range(69, 100)))
    text += ' %02d:%02d' % (rng.randint(0, 23), rng.randint(0, 59))
    if rng.random() < 0.7:
        text += ':%02d' % rng.randint(0, 60)
    zone = rng.random()
    if zone < 0.6:
        text += ' %s%02d%02d' % (rng.choice('+-'), rng.randint(0, 14), rng.choice([0, 0, 15, 30, 45]))
    else:
        text += ' ' + rng.choice(['UT', 'UTC', 'GMT', 'Z', 'EST', 'EDT', 'CST', 'CDT', 'MST', 'MDT', 'PST',
                                  'PDT', 'gmt', 'est', 'XYZ'])
    return text


RECEIVED_TOKENS = ['from mail.example.com', '(mail.example.com [192.0.2.1])', 'by mx.school.example',
                   '(Postfix)', 'with ESMTPS', 'id 4B2C1', 'for <ann@school.example>', 'id 1;',
                   '(helo=x; tls)', '(envelope-from <x@y>; esmtp)', '"a;b"@school.example',
                   '(nested (a; b) c)', '(esc \\) ;)']
RECEIVED_ENDS = ['', ' (comment; with a semicolon)', ' (envelope-from <x@y>; tls)', ';', ' ;', '; ;',
                 '; (note)', ' (queued; Mon, 1 Jan 2001 00:00:00 +0000)',
                 ' for "x; Mon, 1 Jan 2001 00:00:00 +0000"']


def received_case(rng):
    """The field and the date-time the field's own ";" is followed by."""
    date = date_case(rng)
    tokens = ' '.join(rng.choice(RECEIVED_TOKENS) for _ in range(rng.randint(0, 5)))
    field = tokens + rng.choice(['; ', ';', ' ; ', ';\t']) + date + rng.choice(RECEIVED_ENDS)
    if rng.random() < 0.2:
        later = date_case(rng)
        return field + '; ' + later, later
    return field, date


def main():
    out_path = sys.argv[1]
    rng = random.Random(SEED)
    lines = []
    for _ in range(1500):
        header = decode_case(rng)
        lines.append('D %s %s' % (bytes_hex(header), units_hex(python_decode(header.decode('latin-1')))))
    for _ in range(800):
        text = address_case(rng)
        pairs = getaddresses(text)
        fields = ['A', bytes_hex(text.encode('ascii')), str(len(pairs))]
        for name, address in pairs:
            fields += [bytes_hex(name.encode('ascii')), bytes_hex(address.encode('ascii'))]
        lines.append(' '.join(fields))
    for _ in range(800):
        text = date_case(rng)
        parsed = email.utils.parsedate_tz(text)
        if parsed is None:
            raise SystemExit('Python does not read the date %r' % text)
        year, month, day, hour, minute, second = parsed[:6]
        zone = (parsed[9] or 0) // 60
        lines.append('T %s %d %d %d %d %d %d %d' % (bytes_hex(text.encode('ascii')), year, month, day, hour,
                                                     minute, second, zone))
    for _ in range(600):
        text, place, pairs = odd_list_case(rng)
        fields = ['L', bytes_hex(text.encode('ascii')), str(place), str(len(pairs))]
        for name, address in pairs:
            fields += [bytes_hex(name.encode('ascii')), bytes_hex(address.encode('ascii'))]
        lines.append(' '.join(fields))
    for _ in range(600):
        text = group_list_case(rng)
        pairs = [pair for pair in getaddresses(text) if pair != ('', '')]
        fields = ['G', bytes_hex(text.encode('ascii')), str(len(pairs)), str(len(pairs))]
        for name, address in pairs:
            fields += [bytes_hex(name.encode('ascii')), bytes_hex(address.encode('ascii'))]
        lines.append(' '.join(fields))
    for _ in range(600):
        text, date = received_case(rng)
        parsed = email.utils.parsedate_tz(date)
        if parsed is None:
            raise SystemExit('Python does not read the date %r' % date)
        year, month, day, hour, minute, second = parsed[:6]
        zone = (parsed[9] or 0) // 60
        lines.append('R %s %d %d %d %d %d %d %d' % (bytes_hex(text.encode('ascii')), year, month, day, hour,
                                                     minute, second, zone))
    with open(out_path, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
