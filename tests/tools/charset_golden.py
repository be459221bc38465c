#!/usr/bin/env python3
"""Golden files for the mail core's character sets, made with Python's codecs (and glibc's
iconv for ISO-2022-CN, which Python lacks).

    charset_golden.py OUTDIR

writes OUTDIR/<charset name>.txt for every table and code-page set of the registry, and
OUTDIR/stamp. One check per line:

    D <bytes> <units>   ToUnicode(bytes) converts them all and gives exactly these units
    N <bytes>           ToUnicode(bytes) converts less than all (no mapping)
    E <units> <bytes>   FromUnicode(units) converts them all and gives exactly these bytes
    R <units>           FromUnicode(units) converts them all and the bytes decode back
                        (the character has several codes; which one is the vendor's choice)
    X <units>           FromUnicode(units) converts less than all

Bytes and units are hex: two digits a byte, four a UTF-16 unit.

It also writes OUTDIR/utf-8-lenient.txt, the lenient UTF-8 decoding of received text:

    L <bytes> <units>   the lenient decoder gives exactly these units, as Python's
                        bytes.decode('utf-8', 'replace') does (one U+FFFD for each maximal
                        ill-formed subpart, as Unicode recommends)

What the library's sets are, and how each golden file follows from the codecs:
- Single-byte sets: Python's koi8_r, koi8_u, iso8859_N and cp125N; positions that a Windows
  code page leaves undefined decode to '?'. x-mac-roman-latin1 is Latin-1 with 48 positions
  given to the Mac Roman characters Latin-1 lacks; the script checks its list against
  Python's mac_roman.
- Code-page sets follow the Windows code pages: big5 is cp950 (without the ETEN kana and
  Cyrillic at C6A1-C8FE that Python adds and Windows leaves to user-defined characters);
  ks_c_5601-1987 is cp949; gb2312 decodes as GBK and encodes the GB2312 double bytes
  only; euc-kr and iso-2022-kr are the KS X 1001 part of cp949; euc-jp and the iso-2022-jp
  sets are JIS rows 1-94 of cp932. The script checks each against the codec of that charset
  (gb2312, hz, euc_kr, iso2022_kr, euc_jp, iso2022_jp, glibc's ISO-2022-CN) and allows only
  the known differences between the Microsoft and the standards' mappings.
- Private-use characters (vendors' user-defined areas) are left out.
"""
import codecs
import ctypes
import os
import sys

PUA = range(0xE000, 0xF900)


def units_hex(text):
    data = text.encode('utf-16-be')
    return data.hex().upper()


def bytes_hex(data):
    return data.hex().upper()


class Golden:
    def __init__(self, name):
        self.name = name
        self.lines = []

    def d(self, data, text):
        self.lines.append(f'D {bytes_hex(data)} {units_hex(text)}')

    def n(self, data):
        self.lines.append(f'N {bytes_hex(data)}')

    def e(self, text, data):
        self.lines.append(f'E {units_hex(text)} {bytes_hex(data)}')

    def r(self, text):
        self.lines.append(f'R {units_hex(text)}')

    def x(self, text):
        self.lines.append(f'X {units_hex(text)}')

    def write(self, folder):
        with open(os.path.join(folder, self.name + '.txt'), 'w') as out:
            out.write(f'# {self.name}: made by tests/tools/charset_golden.py\n')
            out.write('\n'.join(self.lines) + '\n')


def check(condition, message):
    if not condition:
        sys.exit('charset_golden.py: ' + message)


# Characters from many scripts: each set must refuse those its charset lacks.
PROBES = ('é ő ř ß ÿ Œ ŀ ĸ ș ț ŵ ẁ α Ω ά ж ї ґ ў ђ א ש ع ۀ ก ๛ ā ų ş ğ ǎ ơ ư ₫ € ™ © ∀ ∞ '
          'あ ア ｱ ﾟ 가 똠 힣 中 国 國 丂 乹 ㄅ 龜 ゔ 겫 Ⅻ ① ㈱ ♪ 〜 ～ ¥ ‾ \u20b9 \u0e3f \u10d0').split()


def add_refusals(golden, encodes):
    for probe in PROBES:
        if not encodes(probe):
            golden.x(probe)


# ---------------------------------------------------------------- single-byte tables

MAC_ROMAN_LATIN1 = {int(a, 16): int(b, 16) for a, b in (pair.split(':') for pair in (
    '80:2022 81:2122 82:2260 83:221E 84:2265 85:2211 86:222B 87:03A9 88:221A 89:2248 8A:2026 '
    '8B:2014 8C:2018 8D:0178 8E:2044 8F:2202 90:2206 91:0152 92:201A 93:201E 94:2030 95:F8FF '
    '96:02C6 97:02DC 98:02D8 99:02D9 9A:02DA 9B:02DD 9C:02DB 9D:02C7 9E:0131 9F:0192 A6:0153 '
    'AD:2013 B2:201D B3:201C B9:2019 BC:03C0 BD:220F BE:2264 D0:2039 D7:25CA DB:20AC DD:2020 '
    'DE:FB01 F0:203A FD:2021 FE:FB02').split())}


def single_byte_tables():
    tables = [('koi8-r', 'koi8_r'), ('koi8-u', 'koi8_u')]
    tables += [(f'iso-8859-{i}', f'iso8859_{i}') for i in range(1, 17) if i != 12]
    tables += [(f'windows-{1250 + i}', f'cp{1250 + i}') for i in range(9)]
    result = {}
    for name, codec in tables:
        table = {}
        for byte in range(256):
            try:
                table[byte] = ord(bytes([byte]).decode(codec))
            except UnicodeDecodeError:
                if name.startswith('windows-'):
                    table[byte] = None  # undefined: decodes to '?'
        result[name] = table
    mac = {byte: MAC_ROMAN_LATIN1.get(byte, byte) for byte in range(256)}
    mac_roman = set(bytes(range(256)).decode('mac_roman'))
    latin1 = set(bytes(range(256)).decode('latin_1'))
    for byte, unit in MAC_ROMAN_LATIN1.items():
        check(chr(unit) in mac_roman, f'x-mac-roman-latin1 {byte:02X} is not a Mac Roman character')
        check(chr(byte) not in mac_roman or byte == 0xDB,
              f'x-mac-roman-latin1 replaces {byte:02X}, a character Mac Roman has')
    check(len(set(map(chr, mac.values())) - latin1 - mac_roman) == 0, 'x-mac-roman-latin1 strays')
    result['x-mac-roman-latin1'] = mac
    return result


def write_single_byte(folder, tables):
    repertoire = set()
    for table in tables.values():
        repertoire |= {u for u in table.values() if u is not None}
    for name, table in tables.items():
        golden = Golden(name)
        codes = {}
        for byte in range(256):
            if byte not in table:
                golden.n(bytes([byte]))
                continue
            unit = table[byte]
            golden.d(bytes([byte]), '?' if unit is None else chr(unit))
            if unit is not None:
                codes.setdefault(unit, []).append(byte)
        for unit, found in sorted(codes.items()):
            golden.e(chr(unit), bytes([found[0]]))
        for unit in sorted(repertoire - set(codes)):
            golden.x(chr(unit))
        add_refusals(golden, lambda probe: ord(probe) in codes)
        golden.write(folder)


# ---------------------------------------------------------------- double-byte code pages

def decode_table(codec, codes):
    """code bytes -> unit for each code the codec decodes to one non-private character."""
    table = {}
    for code in codes:
        try:
            text = code.decode(codec)
        except UnicodeDecodeError:
            continue
        if len(text) == 1 and ord(text) not in PUA:
            table[code] = text
    return table


def dbcs_codes(leads, trails):
    return [bytes([lead, trail]) for lead in leads for trail in trails]


GRID = range(0xA1, 0xFF)  # rows and cells of a 94x94 set in its EUC form


def ascii_decodes(golden, skip=b''):
    for byte in range(0x80):
        if byte not in skip:
            golden.d(bytes([byte]), chr(byte))


def write_encodings(golden, table, form):
    """E or R for every character of a {code: char} table; form(code) gives the set's bytes."""
    codes = {}
    for code, char in table.items():
        codes.setdefault(char, []).append(code)
    for char, found in sorted(codes.items()):
        if len(found) == 1:
            golden.e(char, form(found[0]))
        else:
            golden.r(char)
    return codes


def write_windows_dbcs(folder, name, codec, codes, skip=lambda code: False):
    table = {code: char for code, char in decode_table(codec, codes).items() if not skip(code)}
    golden = Golden(name)
    ascii_decodes(golden)
    for code, char in table.items():
        golden.d(code, char)
    encoded = write_encodings(golden, table, lambda code: code)
    add_refusals(golden, lambda probe: probe in encoded)
    golden.write(folder)


def gb2312_table():
    """GB2312 as code page 936 has it: GBK restricted to the 94x94 double bytes."""
    standard = decode_table('gb2312', dbcs_codes(GRID, GRID))
    table = {code: char for code, char in decode_table('gbk', dbcs_codes(GRID, GRID)).items() if code in standard}
    differ = {code for code in table if standard.get(code) != table[code]}
    check(set(standard) == set(table), 'GBK lacks GB2312 codes')
    # the two points where the Microsoft mapping differs from GB2312's own
    check(differ == {b'\xa1\xa4', b'\xa1\xaa'}, f'GBK and GB2312 differ at {sorted(differ)}')
    return table


def ksc5601_table():
    table = decode_table('cp949', dbcs_codes(GRID, GRID))
    standard = decode_table('euc_kr', dbcs_codes(GRID, GRID))
    # A4D4, the Hangul filler, starts a composed syllable in Python's euc_kr
    check(table == {**standard, b'\xa4\xd4': '\u3164'}, 'cp949 and euc_kr disagree')
    return table


def jis_table():
    """{(row, cell): char} of JIS rows 1-94 as code page 932 has them (0-based)."""
    table = {}
    for row in range(94):
        for cell in range(94):
            j1, j2 = row + 0x21, cell + 0x21
            s1 = ((j1 + 1) >> 1) + (0x70 if j1 <= 0x5E else 0xB0)
            s2 = j2 + ((0x1F if j2 <= 0x5F else 0x20) if j1 & 1 else 0x7E)
            found = decode_table('cp932', [bytes([s1, s2])])
            if found:
                table[(row, cell)] = next(iter(found.values()))
    # JIS X 0208 by the standard's mapping: the same characters but for seven code points
    microsoft_forms = {'\u301c': '\uff5e', '\u2016': '\u2225', '\u2212': '\uff0d', '\u00a2': '\uffe0',
                       '\u00a3': '\uffe1', '\u00ac': '\uffe2', '\uff3c': '\uff3c'}
    for (row, cell), char in table.items():
        try:
            standard = (b'\x1b$B' + bytes([row + 0x21, cell + 0x21])).decode('iso2022_jp')
        except UnicodeDecodeError:
            continue  # NEC and IBM rows: not in JIS X 0208
        check(microsoft_forms.get(standard, standard) == char,
              f'cp932 and iso2022_jp disagree at JIS {row + 0x21:02X}{cell + 0x21:02X}')
    return table


def euc(code):
    return bytes([code[0], code[1]])


def seven_bit(code):
    return bytes([code[0] - 0x80, code[1] - 0x80])


def write_gb2312(folder, table):
    golden = Golden('gb2312')
    ascii_decodes(golden)
    for code, char in decode_table('gbk', dbcs_codes(range(0x81, 0xFF), range(0x40, 0xFF))).items():
        golden.d(code, char)  # read as GBK
    encoded = write_encodings(golden, table, euc)
    gbk_only = decode_table('gbk', dbcs_codes(range(0x81, 0xFF), range(0x40, 0xFF)))
    for char in sorted(set(gbk_only.values()) - set(encoded)):
        golden.x(char)
    add_refusals(golden, lambda probe: probe in encoded)
    golden.write(folder)


def write_euc(folder, name, table, uhc_only=()):
    golden = Golden(name)
    ascii_decodes(golden)
    for code, char in table.items():
        golden.d(code, char)
    encoded = write_encodings(golden, table, euc)
    for char in sorted(set(uhc_only) - set(encoded)):
        golden.x(char)
    add_refusals(golden, lambda probe: probe in encoded)
    golden.write(folder)


def write_euc_jp(folder, jis):
    table = {bytes([row + 0xA1, cell + 0xA1]): char for (row, cell), char in jis.items()}
    golden = Golden('euc-jp')
    ascii_decodes(golden)
    for code, char in table.items():
        golden.d(code, char)
    encoded = write_encodings(golden, table, euc)
    for kana in range(0xFF61, 0xFFA0):
        golden.e(chr(kana), bytes([0x8E, kana - 0xFF61 + 0xA1]))
        golden.d(bytes([0x8E, kana - 0xFF61 + 0xA1]), chr(kana))
        check(chr(kana).encode('euc_jp') == bytes([0x8E, kana - 0xFF61 + 0xA1]), 'euc_jp kana')
    for char in '\u301c\u2016\u2212\u00a5\u4e02':  # the standard's forms, and JIS X 0212
        golden.x(char)
    add_refusals(golden, lambda probe: probe in encoded or 0xFF61 <= ord(probe) <= 0xFF9F)
    golden.write(folder)


# The ISO-2022-JP sets keep code page 932's forms in text: these characters are written as
# the JIS codes whose 932 form they are. ASCII's backslash is itself (RFC 1468), both ways.
JAPANESE_TEXT_FORMS = {'\u00a2': '\uffe0', '\u00a3': '\uffe1', '\u00ac': '\uffe2', '\u2016': '\u2225',
                       '\u2212': '\uff0d', '\u301c': '\uff5e'}


def write_iso2022_jp(folder, name, jis, half_width_kana):
    golden = Golden(name)
    for byte in range(0x80):
        if byte not in (0x0E, 0x0F, 0x1B):
            golden.d(bytes([byte]), JAPANESE_TEXT_FORMS.get(chr(byte), chr(byte)))
    table = {}
    for (row, cell), char in jis.items():
        code = bytes([row + 0x21, cell + 0x21])
        table[code] = char
        golden.d(b'\x1b$B' + code + b'\x1b(B', char)
    codes = {}
    for code, char in table.items():
        codes.setdefault(char, []).append(code)
    for char, found in sorted(codes.items()):
        if len(found) == 1:
            golden.e(char, b'\x1b$B' + found[0] + b'\x1b(B')
        else:
            golden.r(char)
    for char in JAPANESE_TEXT_FORMS:
        golden.x(char)  # decodes to the 932 form, so no round trip
    for kana in range(0xFF61, 0xFFA0):
        data = b'\x1b(I' + bytes([kana - 0xFF61 + 0x21]) + b'\x1b(B'
        golden.d(data, chr(kana))
        if half_width_kana:
            check(chr(kana).encode('iso2022_jp_ext') == data, 'iso2022_jp_ext kana')
            golden.e(chr(kana), data)
        else:
            golden.x(chr(kana))
    # text as mail carries it, checked against Python's codec
    sample = 'Re: 会議の件\r\nよろしく、田中です。\r\nabc'
    check(sample.encode('iso2022_jp') == b'Re: \x1b$B2q5D$N7o\x1b(B\r\n\x1b$B$h$m$7$/!"EDCf$G$9!#\x1b(B\r\nabc',
          'iso2022_jp sample')
    golden.e(sample, sample.encode('iso2022_jp'))
    golden.d(sample.encode('iso2022_jp'), sample)
    golden.d(b'\x1b$@$"\x1b(J!\x1b(B', '\u3042!')  # JIS C 6226 and JIS Roman designations
    # the backslash beside Japanese text and alone, and JIS's reverse solidus, as the codec has them
    for text in ('C:\\temp', '\u30c6\u30b9\u30c8\\100', '\u4fa1\u683c\u306f\\1,000\u3067\u3059', '\uff3c'):
        golden.e(text, text.encode('iso2022_jp'))
        golden.d(text.encode('iso2022_jp'), text)
    add_refusals(golden, lambda probe: probe in codes or (half_width_kana and 0xFF61 <= ord(probe) <= 0xFF9F))
    golden.write(folder)


def write_iso2022_kr(folder, table):
    golden = Golden('iso-2022-kr')
    ascii_decodes(golden, skip=b'\x0e\x0f\x1b')
    for code, char in table.items():
        data = b'\x1b$)C\x0e' + seven_bit(code) + b'\x0f'
        golden.d(data, char)
    encoded = write_encodings(golden, table, lambda code: b'\x1b$)C\x0e' + seven_bit(code) + b'\x0f')
    for char in encoded:
        check(char.encode('iso2022_kr') == b'\x1b$)C\x0e' + seven_bit(encoded[char][0]) + b'\x0f'
              or len(encoded[char]) > 1, f'iso2022_kr disagrees on {char!r}')
    sample = '안녕하세요\r\nabc 한국어\r\n'
    golden.e(sample, sample.encode('iso2022_kr'))
    golden.d(sample.encode('iso2022_kr'), sample)
    add_refusals(golden, lambda probe: probe in encoded)
    golden.write(folder)


def write_hz(folder, table):
    golden = Golden('hz-gb-2312')
    ascii_decodes(golden, skip=b'~')
    golden.d(b'~~', '~')
    golden.e('~', b'~~')
    for code, char in table.items():
        golden.d(b'~{' + seven_bit(code) + b'~}', char)
    encoded = write_encodings(golden, table, lambda code: b'~{' + seven_bit(code) + b'~}')
    for char, found in encoded.items():
        # Python's hz follows GB2312's own mapping at the two points where 936 differs
        if found[0] not in (b'\xa1\xa4', b'\xa1\xaa'):
            check(char.encode('hz') == b'~{' + seven_bit(found[0]) + b'~}', f'hz disagrees on {char!r}')
    sample = '中文~测试\r\nabc 汉字\r\n'
    golden.e(sample, sample.encode('hz'))
    golden.d(sample.encode('hz'), sample)
    golden.d(b'~{VP~}~\r\n~{9z~}', '中国')  # a line continued with "~" and a line end
    add_refusals(golden, lambda probe: probe in encoded)
    golden.write(folder)


class Iconv:
    """glibc's iconv through ctypes, for the charsets Python lacks."""

    def __init__(self, charset):
        self.libc = ctypes.CDLL(None)
        self.libc.iconv_open.restype = ctypes.c_void_p
        self.libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.libc.iconv.restype = ctypes.c_size_t
        self.libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p),
                                    ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_char_p),
                                    ctypes.POINTER(ctypes.c_size_t)]
        self.cd = self.libc.iconv_open(charset.encode(), b'UTF-8')
        check(self.cd not in (None, ctypes.c_void_p(-1).value), f'iconv has no {charset}')

    def encode(self, text):
        data = text.encode('utf-8')
        source = ctypes.create_string_buffer(data, len(data))
        target = ctypes.create_string_buffer(len(data) * 4 + 64)
        in_ptr = ctypes.c_char_p(ctypes.addressof(source))
        in_left = ctypes.c_size_t(len(data))
        out_ptr = ctypes.c_char_p(ctypes.addressof(target))
        out_left = ctypes.c_size_t(len(target))
        failed = self.libc.iconv(self.cd, ctypes.byref(in_ptr), ctypes.byref(in_left), ctypes.byref(out_ptr),
                                 ctypes.byref(out_left)) == ctypes.c_size_t(-1).value
        self.libc.iconv(self.cd, None, None, ctypes.byref(out_ptr), ctypes.byref(out_left))  # back to ASCII
        written = target.raw[:len(target) - out_left.value]
        self.libc.iconv(self.cd, None, None, None, None)
        return None if failed else written


def write_iso2022_cn(folder, name, table):
    iconv = Iconv(name.upper())
    golden = Golden(name)
    ascii_decodes(golden, skip=b'\x0e\x0f\x1b')
    for code, char in table.items():
        golden.d(b'\x1b$)A\x0e' + seven_bit(code) + b'\x0f', char)
    encoded = write_encodings(golden, table, lambda code: b'\x1b$)A\x0e' + seven_bit(code) + b'\x0f')
    for char, found in encoded.items():
        if found[0] not in (b'\xa1\xa4', b'\xa1\xaa'):
            check(iconv.encode(char) == b'\x1b$)A\x0e' + seven_bit(found[0]) + b'\x0f',
                  f'iconv {name} disagrees on {char!r}')
    # the designation is repeated on every line that needs it
    sample = '中文测试\r\nabc 汉字\r\n\r\n中'
    golden.e(sample, iconv.encode(sample))
    golden.d(iconv.encode(sample), sample)
    add_refusals(golden, lambda probe: probe in encoded)
    golden.write(folder)


def write_us_ascii(folder):
    golden = Golden('us-ascii')
    ascii_decodes(golden)
    for byte in range(0x80, 0x100):
        golden.n(bytes([byte]))
    for unit in range(0x80):
        golden.e(chr(unit), bytes([unit]))
    add_refusals(golden, lambda probe: False)
    golden.write(folder)


# ---------------------------------------------------------------- lenient utf-8

def write_utf8_lenient(folder):
    """Every byte that may lead a sequence or not, before bytes that continue it, end it too
    soon or break it, cut off by the end of the text or followed by more; and the sequences
    that only the old, wider definition of UTF-8 allowed: encoded surrogates, values past
    U+10FFFF, five- and six-byte forms."""
    golden = Golden('utf-8-lenient')
    seconds = (0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xE0, 0xF0, 0xFF)
    tails = (b'', b'\x80', b'\xbf\x80', b'\x80\x80\x80', b'\x80\x80\x80\x80', b'\x80A')
    cases = [b'']
    for lead in range(0x80, 0x100):
        cases.append(bytes([lead]))
        for second in seconds:
            for tail in tails:
                cases.append(bytes([lead, second]) + tail)
    cases += [b'\xed\xa0\x80', b'\xed\xbf\xbf', b'\xed\xa0\xbd\xed\xb8\x80', b'\xed\x9f\xbf',
              b'\xf4\x8f\xbf\xbf', b'\xf4\x90\x80\x80', b'\xf7\xbf\xbf\xbf', b'\xf8\x88\x80\x80\x80',
              b'\xfb\xbf\xbf\xbf\xbf', b'\xfc\x84\x80\x80\x80\x80', b'\xfd\xbf\xbf\xbf\xbf\xbf',
              b'\xc0\xaf', b'\xe0\x80\xaf', b'\xf0\x80\x80\xaf', b'\xf0\x9f\x98\x80', b'\xf0\x9f\x98',
              'caf\u00e9 \U0001F600 \u20ac'.encode('utf-8') + b'\xff' + 'ok'.encode('utf-8')]
    for data in cases:
        # a letter on each side: a replacement must not swallow what stands next to it
        text = b'<' + data + b'>'
        golden.lines.append(f'L {bytes_hex(text)} {units_hex(text.decode("utf-8", "replace"))}')
    golden.write(folder)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_us_ascii(folder)
    write_single_byte(folder, single_byte_tables())

    all_pairs = dbcs_codes(range(0x81, 0xFF), list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF)))
    write_windows_dbcs(folder, 'big5', 'cp950', all_pairs, skip=lambda code: b'\xc6\xa1' <= code <= b'\xc8\xfe')
    write_windows_dbcs(folder, 'ks_c_5601-1987', 'cp949', dbcs_codes(range(0x81, 0xFF), range(0x41, 0xFF)))

    gb = gb2312_table()
    write_gb2312(folder, gb)
    write_hz(folder, gb)
    write_iso2022_cn(folder, 'iso-2022-cn', gb)
    write_iso2022_cn(folder, 'iso-2022-cn-ext', gb)

    ksc = ksc5601_table()
    uhc = decode_table('cp949', dbcs_codes(range(0x81, 0xFF), range(0x41, 0xFF))).values()
    write_euc(folder, 'euc-kr', ksc, uhc_only=uhc)
    write_iso2022_kr(folder, ksc)

    jis = jis_table()
    write_euc_jp(folder, jis)
    for name in ('iso-2022-jp', 'iso-2022-jp-2', 'iso-2022-jp-1', 'iso-2022-jp-3'):
        write_iso2022_jp(folder, name, jis, half_width_kana=False)
    write_iso2022_jp(folder, 'csISO2022JP', jis, half_width_kana=True)

    write_utf8_lenient(folder)

    with open(os.path.join(folder, 'stamp'), 'w') as out:
        out.write('ok\n')


if __name__ == '__main__':
    main()
