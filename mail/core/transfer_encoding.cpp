#include "mail/core/transfer_encoding.h"

#include "mail/core/ascii.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Bytes of input in one base64 line of 76 characters.
const std::size_t kBase64LineBytes = 57;

// Each byte's value as a base64 digit; 255 for anything else, so that one test over a
// group of four finds any of them.
struct Base64DigitTable {
    unsigned char values[256];
    constexpr Base64DigitTable() : values()
    {
        for (int c = 0; c < 256; ++c)
            values[c] = 255;
        for (int v = 0; v < 64; ++v)
            values[static_cast<unsigned char>(kBase64Alphabet[v])] = static_cast<unsigned char>(v);
    }
    constexpr std::uint32_t operator[](unsigned char c) const { return values[c]; }
};
constexpr Base64DigitTable kDigitValues;

// Gathers base64 characters four at a time; a group left incomplete at the end of one
// piece of text is completed by the next, so groups may straddle lines.
class Base64Decoder {
public:
    void Decode(basic_buffer<char>& out, const char* text, std::size_t length)
    {
        const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
        // Whole groups of four digits on a group boundary go straight into the output;
        // anything else (line breaks, padding, stray characters) takes the careful path.
        for (std::size_t i = 0; i < length && !finished_; ++i) {
            // The room is weighed each time the fast path starts: a group carried over from
            // the last piece, completed here first, has already taken some of it.
            if (pending_ == 0 && HasRoom(out, (length - i) / 4 * 3)) {
                char* to = out.Data() + out.Length();
                const char* const start = to;
                for (; i + 4 <= length; i += 4, to += 3) {
                    const std::uint32_t a = kDigitValues[in[i]], b = kDigitValues[in[i + 1]],
                                        c = kDigitValues[in[i + 2]], d = kDigitValues[in[i + 3]];
                    if ((a | b | c | d) > 63)
                        break;
                    const std::uint32_t bits = a << 18 | b << 12 | c << 6 | d;
                    to[0] = static_cast<char>(bits >> 16);
                    to[1] = static_cast<char>(bits >> 8);
                    to[2] = static_cast<char>(bits);
                }
                out.SetLength(out.Length() + static_cast<std::size_t>(to - start));
                if (i >= length)
                    break;
            }
            const unsigned char c = in[i];
            if (c != '=' && Base64DigitValue(c) < 0)
                continue;
            group_[pending_++] = c;
            if (pending_ == 4) {
                pending_ = 0;
                DecodeGroup(out);
            }
        }
    }

    int Pending() const { return static_cast<int>(pending_); }

    // The digits of a last group short of its padding: two give one byte, three give two.
    void FinishUnpadded(basic_buffer<char>& out)
    {
        if (finished_ || pending_ == 0)
            return;
        while (pending_ < 4)
            group_[pending_++] = '=';
        pending_ = 0;
        DecodeGroup(out);
    }

private:
    static bool HasRoom(basic_buffer<char>& out, std::size_t bytes)
    {
        if (out.Capacity() - out.Length() < bytes)
            out.Reserve(out.Length() + bytes);
        return out.Capacity() - out.Length() >= bytes;
    }

    void DecodeGroup(basic_buffer<char>& out)
    {
        // padding never starts a group: such a group ends the data with nothing
        if (group_[0] == '=' || group_[1] == '=') {
            finished_ = true;
            return;
        }
        const int v0 = Base64DigitValue(group_[0]);
        const int v1 = Base64DigitValue(group_[1]);
        out.Append(static_cast<char>((v0 << 2) | (v1 >> 4)));
        if (group_[2] == '=') {
            finished_ = true;
            return;
        }
        const int v2 = Base64DigitValue(group_[2]);
        out.Append(static_cast<char>(((v1 & 0x0F) << 4) | (v2 >> 2)));
        if (group_[3] == '=') {
            finished_ = true;
            return;
        }
        out.Append(static_cast<char>(((v2 & 0x03) << 6) | Base64DigitValue(group_[3])));
    }

    unsigned char group_[4];
    std::size_t pending_ = 0;
    bool finished_ = false;
};

// The two digits of every 12 bits: a group of three bytes is two lookups.
struct Base64DigitPairs {
    char pairs[4096][2];
    constexpr Base64DigitPairs() : pairs()
    {
        for (int v = 0; v < 4096; ++v) {
            pairs[v][0] = kBase64Alphabet[v >> 6];
            pairs[v][1] = kBase64Alphabet[v & 0x3F];
        }
    }
};
constexpr Base64DigitPairs kDigitPairs;

// The four digits of a group's 24 bits.
inline void EncodeBase64Group(std::uint32_t bits, char* out)
{
    std::memcpy(out, kDigitPairs.pairs[bits >> 12], 2);
    std::memcpy(out + 2, kDigitPairs.pairs[bits & 0xFFF], 2);
}

inline std::uint32_t GroupBits(const unsigned char* in)
{
    return std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
}

inline std::uint32_t BigEndianWord(const unsigned char* in)
{
    return std::uint32_t(in[0]) << 24 | std::uint32_t(in[1]) << 16 | std::uint32_t(in[2]) << 8 | in[3];
}

// Four groups at once: twelve bytes read as three words.
inline void EncodeBase64Block(const unsigned char* in, char* out)
{
    const std::uint32_t a = BigEndianWord(in), b = BigEndianWord(in + 4), c = BigEndianWord(in + 8);
    EncodeBase64Group(a >> 8, out);
    EncodeBase64Group((a & 0xFF) << 16 | b >> 16, out + 4);
    EncodeBase64Group((b & 0xFFFF) << 8 | c >> 24, out + 8);
    EncodeBase64Group(c & 0xFFFFFF, out + 12);
}

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t';
}

// How a byte is written in quoted-printable (flags 0) or Q: the character that stands for it,
// or 0 where it is escaped as "=" and two hex digits.
constexpr char QuotedPrintableForm(unsigned char byte, int flags)
{
    const bool qMode = (flags & QP_Q_MODE) != 0;
    if (byte == ' ')
        return qMode ? '_' : ' ';
    if (byte == '"')
        return (flags & QP_ESCAPE_QUOTE) != 0 ? 0 : '"';
    if (byte == '\n' || byte == '\r' || byte == '=' || byte == '?' || byte == '_')
        return 0;
    // the RFC 822 specials but the double quote
    for (const char* special = "()<>[]:;@\\,."; qMode && *special != 0; ++special) {
        if (byte == static_cast<unsigned char>(*special))
            return 0;
    }
    // in a header DEL is a control character, which no line may carry as it is
    if (byte == 0x7F && qMode)
        return 0;
    return byte < 0x20 || byte >= 0x80 ? 0 : static_cast<char>(byte);
}

constexpr void EscapeByte(unsigned char byte, char* out)
{
    out[0] = '=';
    out[1] = kHexDigits[byte >> 4];
    out[2] = kHexDigits[byte & 0x0F];
}

// The form of every byte under each combination of the two flags, as four bytes: its one or
// three characters, then their count.
struct QuotedPrintableForms {
    char forms[4][256][4];
    constexpr QuotedPrintableForms() : forms()
    {
        for (int flags = 0; flags < 4; ++flags) {
            for (int c = 0; c < 256; ++c) {
                char* form = forms[flags][c];
                form[0] = QuotedPrintableForm(static_cast<unsigned char>(c), flags);
                form[3] = 1;
                if (form[0] == 0) {
                    EscapeByte(static_cast<unsigned char>(c), form);
                    form[3] = 3;
                }
            }
        }
    }
};
constexpr QuotedPrintableForms kQuotedPrintableForms;

const char (*QuotedPrintableFormsOf(int flags))[4]
{
    return kQuotedPrintableForms.forms[flags & (QP_Q_MODE | QP_ESCAPE_QUOTE)];
}

// Encodes bytes into `out` while the characters of the piece, `used` of them already, stay
// within `room`; a piece that has none yet takes its first byte whatever its width. With
// `lineEnd` a blank that ends the data is escaped, since a line's trailing blanks do not
// survive transport. `out` has room for three characters a byte and one more; `used` grows
// by what was written. Returns the bytes taken.
std::size_t EncodeQuotedPrintablePiece(char* out, std::size_t& used, const unsigned char* data,
                                       std::size_t length, int flags, std::size_t room, bool lineEnd)
{
    const char (*const forms)[4] = QuotedPrintableFormsOf(flags);
    const std::size_t plain =
        lineEnd && length != 0 && IsBlank(data[length - 1]) && (flags & QP_Q_MODE) == 0 ? length - 1 : length;
    char* const start = out;
    std::size_t i = 0;
    // While three more characters fit, any byte does: each form goes in as one store.
    if (room >= used && room - used >= 3) {
        const std::size_t roomy = room - used - 3;
        for (; i < plain && static_cast<std::size_t>(out - start) <= roomy; ++i) {
            const char* form = forms[data[i]];
            std::memcpy(out, form, 4);
            out += form[3];
        }
    }
    // then each byte is weighed, and the blank that ends a line escaped
    for (; i < length; ++i) {
        const char* form = forms[data[i]];
        const std::size_t width = i == plain ? 3 : static_cast<std::size_t>(form[3]);
        const std::size_t total = used + static_cast<std::size_t>(out - start);
        if (total != 0 && total + width > room)
            break;
        if (i == plain)
            EscapeByte(data[i], out);
        else
            std::memcpy(out, form, 4);
        out += width;
    }
    used += static_cast<std::size_t>(out - start);
    return i;
}

enum class LineEnd { None, BareCR, CRLF };

// Reads the lines of a stream, in place where it can, and tells how each line ended: by CR LF,
// by one byte alone (a CR, or a LF where lines end there too), or by the end of the input.
// Data to encode ends its lines at CR (`LineBreaks::CR`: a bare LF is a byte of the line);
// received text wherever mail saved on any system does (`LineBreaks::CRorLF`). Streams read
// in place and streams read byte by byte end them alike.
class LineReader {
public:
    LineReader(QLStream& input, LineBreaks breaks) : input_(input), breaks_(breaks) {}

    bool Next(const char*& bytes, std::size_t& length, LineEnd& end)
    {
        const std::size_t before = input_.GetPosition();
        if (!input_.GetLineInPlace(bytes, length, breaks_)) {
            if (!input_.ReadLine(scratch_, breaks_))
                return false;
            bytes = scratch_.Data();
            length = scratch_.Length();
        }
        const std::size_t consumed = input_.GetPosition() - before;
        if (consumed >= length + 2)
            end = LineEnd::CRLF;
        else if (consumed == length + 1)
            end = LineEnd::BareCR;
        else
            end = LineEnd::None;
        return true;
    }

private:
    QLStream& input_;
    const LineBreaks breaks_;
    auto_buffer<char, 256> scratch_;
};

// Hands each line of the input to `take(bytes, length, end)` until the input ends; false as
// soon as a line cannot be read or `take` returns false.
template <class TakeLine>
bool ForEachLine(QLStream& input, LineBreaks breaks, TakeLine take)
{
    LineReader reader(input, breaks);
    while (!input.IsEof()) {
        const char* bytes;
        std::size_t length;
        LineEnd end;
        if (!reader.Next(bytes, length, end) || !take(bytes, length, end))
            return false;
    }
    return true;
}

bool WriteBuffer(QLStream& output, const basic_buffer<char>& buffer)
{
    return output.Write(buffer.Data(), buffer.Length());
}

} // namespace

const char* TransferEncodingName(int code)
{
    switch (code) {
    case TRANSFER_ENCODING_BASE64: return "base64";
    case TRANSFER_ENCODING_QUOTED_PRINTABLE: return "quoted-printable";
    case TRANSFER_ENCODING_7BIT: return "7bit";
    default: return nullptr;
    }
}

int TransferEncodingFromName(const char* name)
{
    if (EqualsNoCase(name, "quoted-printable"))
        return TRANSFER_ENCODING_QUOTED_PRINTABLE;
    if (EqualsNoCase(name, "base64"))
        return TRANSFER_ENCODING_BASE64;
    if (EqualsNoCase(name, "7bit"))
        return TRANSFER_ENCODING_7BIT;
    return TRANSFER_ENCODING_OTHER;
}

// ---- base64 (RFC 2045 section 6.8, RFC 4648 section 4)

int Base64DigitValue(unsigned char c, char lastDigit)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == static_cast<unsigned char>(lastDigit))
        return 63;
    return -1;
}

int Base64Encode(basic_buffer<char>& buffer, const void* data, std::size_t length)
{
    const unsigned char* in = static_cast<const unsigned char*>(data);
    const std::size_t size = (length + 2) / 3 * 4;
    buffer.Reserve(buffer.Length() + size);
    std::size_t i = 0;
    if (buffer.Capacity() - buffer.Length() >= size) {
        char* to = buffer.Data() + buffer.Length();
        for (; i + 12 <= length; i += 12, to += 16)
            EncodeBase64Block(in + i, to);
        for (; i + 3 <= length; i += 3, to += 4)
            EncodeBase64Group(GroupBits(in + i), to);
        buffer.SetLength(buffer.Length() + i / 3 * 4);
    } else {
        // a buffer that cannot grow takes the groups that fit
        for (; i + 3 <= length; i += 3) {
            char group[4];
            EncodeBase64Group(GroupBits(in + i), group);
            buffer.Append(group, 4);
        }
    }
    const std::size_t left = length - i;
    if (left != 0) {
        const unsigned long bits = (in[i] << 16) | (left == 2 ? in[i + 1] << 8 : 0);
        const char group[4] = {kBase64Alphabet[bits >> 18], kBase64Alphabet[(bits >> 12) & 0x3F],
                               left == 2 ? kBase64Alphabet[(bits >> 6) & 0x3F] : '=', '='};
        buffer.Append(group, 4);
    }
    return static_cast<int>(left);
}

int Base64Decode(basic_buffer<char>& buffer, const char* text, std::size_t length)
{
    Base64Decoder decoder;
    decoder.Decode(buffer, text, length);
    return decoder.Pending();
}

void Base64DecodeUnpadded(basic_buffer<char>& buffer, const char* text, std::size_t length)
{
    Base64Decoder decoder;
    decoder.Decode(buffer, text, length);
    decoder.FinishUnpadded(buffer);
}

bool Base64EncodeStream(QLStream& output, QLStream& input)
{
    auto_buffer<char, 256> line;
    char block[kBase64LineBytes];
    while (!input.IsEof()) {
        const char* bytes;
        std::size_t count = kBase64LineBytes;
        if (!input.GetBytesInPlace(bytes, count)) {
            count = kBase64LineBytes;
            if (!input.Read(block, count))
                return false;
            bytes = block;
        }
        if (count == 0)
            break;
        line.Clear();
        Base64Encode(line, bytes, count);
        if (!output.WriteLine(line.Data(), line.Length()))
            return false;
    }
    return true;
}

bool Base64DecodeStream(QLStream& output, QLStream& input)
{
    Base64Decoder decoder;
    auto_buffer<char, 256> decoded;
    return ForEachLine(input, LineBreaks::CRorLF, [&](const char* bytes, std::size_t length, LineEnd) {
        decoded.Clear();
        decoder.Decode(decoded, bytes, length);
        return WriteBuffer(output, decoded);
    });
}

// ---- quoted-printable and Q (RFC 2045 section 6.7, RFC 2047 section 4.2)

int QuotedPrintableEncodeByte(unsigned char byte, int flags, basic_buffer<char>* buffer)
{
    const char* form = QuotedPrintableFormsOf(flags)[byte];
    if (buffer != nullptr)
        buffer->Append(form, static_cast<std::size_t>(form[3]));
    return form[3];
}

std::size_t QuotedPrintableEncode(basic_buffer<char>& buffer, const void* data, std::size_t length, int flags,
                                  std::size_t limit)
{
    if (length <= (static_cast<std::size_t>(-1) - buffer.Length()) / 2)
        buffer.Reserve(buffer.Length() + length * 2);
    const std::size_t room = limit == static_cast<std::size_t>(-1) ? limit : (limit == 0 ? 0 : limit - 1);
    // a run of the bytes at a time, through a block that holds the most they can become
    const unsigned char* in = static_cast<const unsigned char*>(data);
    const std::size_t run = 64;
    std::size_t taken = 0;
    std::size_t used = 0;
    while (taken < length) {
        char block[3 * run + 1];
        const std::size_t before = used;
        const std::size_t count = length - taken < run ? length - taken : run;
        const std::size_t took = EncodeQuotedPrintablePiece(block, used, in + taken, count, flags, room, false);
        buffer.Append(block, used - before);
        taken += took;
        if (took < count)
            break;
    }
    return taken;
}

namespace {

// What each byte is to the quoted-printable decoder: the value of a hex digit of either case
// (255 for any other byte), and whether it stands for something else than itself ("=", the
// zero byte, and in Q mode "_").
struct QuotedPrintableBytes {
    unsigned char hex[256];
    bool special[2][256];
    constexpr QuotedPrintableBytes() : hex(), special()
    {
        for (int c = 0; c < 256; ++c) {
            hex[c] = 255;
            special[0][c] = special[1][c] = c == '=' || c == '\0';
        }
        special[1]['_'] = true;
        for (int v = 0; v < 16; ++v) {
            hex[static_cast<unsigned char>(kHexDigits[v])] = static_cast<unsigned char>(v);
            if (v >= 10)
                hex['a' + v - 10] = static_cast<unsigned char>(v);
        }
    }
};
constexpr QuotedPrintableBytes kQuotedPrintableBytes;

// Decodes into `out`, which has room for `length` bytes (the decoded form is never longer);
// returns the end of what it wrote.
char* DecodeQuotedPrintableInto(char* out, const unsigned char* in, std::size_t length, bool qMode)
{
    const bool* special = kQuotedPrintableBytes.special[qMode ? 1 : 0];
    const unsigned char* hex = kQuotedPrintableBytes.hex;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = in[i];
        if (!special[c]) {
            *out++ = static_cast<char>(c);
        } else if (c != '=') {
            *out++ = ' ';
        } else if (i + 2 < length && hex[in[i + 1]] < 16 && hex[in[i + 2]] < 16) {
            *out++ = static_cast<char>(hex[in[i + 1]] << 4 | hex[in[i + 2]]);
            i += 2;
        } else {
            *out++ = '=';
        }
    }
    return out;
}

} // namespace

void QuotedPrintableDecode(basic_buffer<char>& buffer, const char* text, std::size_t length, bool qMode)
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    if (length <= static_cast<std::size_t>(-1) - buffer.Length())
        buffer.Reserve(buffer.Length() + length);
    if (buffer.Capacity() - buffer.Length() >= length) {
        char* const start = buffer.Data() + buffer.Length();
        buffer.SetLength(buffer.Length() + static_cast<std::size_t>(DecodeQuotedPrintableInto(start, in, length, qMode) - start));
        return;
    }
    // a buffer that cannot grow takes the bytes that fit
    auto_buffer<char> decoded;
    decoded.Reserve(length);
    decoded.SetLength(static_cast<std::size_t>(DecodeQuotedPrintableInto(decoded.Data(), in, length, qMode) - decoded.Data()));
    for (std::size_t i = 0; i < decoded.Length() && buffer.Append(decoded.Data()[i]); ++i) {
    }
}

namespace {

// Writes the quoted-printable form of the lines it is given, each in pieces of at most 76
// characters: every piece but the last ends in "=", a soft line break, and the last one too
// when the data ends without a line end, so that decoding adds none.
class QuotedPrintableLineWriter {
public:
    explicit QuotedPrintableLineWriter(QLStream& output) : output_(output) {}

    // One line of the data and how it ended; false when a write failed.
    bool Take(const char* bytes, std::size_t length, LineEnd end)
    {
        // a CR that is not part of a line end belongs to the line: such lines are gathered
        if (end == LineEnd::BareCR || line_.Length() != 0) {
            line_.Append(bytes, length);
            if (end == LineEnd::BareCR) {
                line_.Append('\r');
                return true;
            }
            bytes = line_.Data();
            length = line_.Length();
        }
        const bool written = Write(bytes, length, end == LineEnd::CRLF);
        line_.Clear();
        return written;
    }

    // The data ended.
    bool Finish() { return Write(line_.Data(), line_.Length(), false); }

private:
    bool Write(const char* bytes, std::size_t length, bool hardEnd)
    {
        if (length == 0)
            return !hardEnd || output_.WriteLine(nullptr, 0);
        const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes);
        while (length != 0) {
            char piece[3 * kEncodedLineWidth + 1];
            std::size_t used = 0;
            const std::size_t taken =
                EncodeQuotedPrintablePiece(piece, used, data, length, 0, kEncodedLineWidth - 1, true);
            data += taken;
            length -= taken;
            if (length != 0 || !hardEnd)
                piece[used++] = '=';
            if (!output_.WriteLine(piece, used))
                return false;
        }
        return true;
    }

    QLStream& output_;
    auto_buffer<char, 256> line_;
};

} // namespace

bool QuotedPrintableEncodeStream(QLStream& output, QLStream& input)
{
    QuotedPrintableLineWriter writer(output);
    return ForEachLine(input, LineBreaks::CR, [&](const char* line, std::size_t length, LineEnd end) {
               return writer.Take(line, length, end);
           }) &&
           writer.Finish();
}

bool QuotedPrintableDecodeStream(QLStream& output, QLStream& input)
{
    auto_buffer<char, 256> decoded;
    return ForEachLine(input, LineBreaks::CRorLF, [&](const char* bytes, std::size_t length, LineEnd end) {
        if (length == 0 && end == LineEnd::None)
            return true;
        while (length != 0 && IsBlank(bytes[length - 1]))
            --length;
        const bool soft = length != 0 && bytes[length - 1] == '=';
        decoded.Clear();
        QuotedPrintableDecode(decoded, bytes, soft ? length - 1 : length, false);
        // a last line that ends the data without a line end gets none either
        return soft || end == LineEnd::None ? WriteBuffer(output, decoded)
                                            : output.WriteLine(decoded.Data(), decoded.Length());
    });
}

// ---- 7bit

bool Copy7bitStream(QLStream& output, QLStream& input)
{
    return ForEachLine(input, LineBreaks::CR, [&](const char* bytes, std::size_t length, LineEnd end) {
        if (length >= kEncodedLineWidth || end == LineEnd::BareCR)
            return false;
        for (std::size_t i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c >= 0x80 || c == '\0' || c == '\n')
                return false;
        }
        return end == LineEnd::None ? output.Write(bytes, length) : output.WriteLine(bytes, length);
    });
}

// ---- uuencode

bool DecodeUuencodeLine(const char* line, basic_buffer<char>& buffer, std::size_t length)
{
    if (length == 0)
        return true;
    const std::size_t count = (static_cast<unsigned char>(line[0]) - 32) & 63;
    if (count == 0)
        return true;
    const std::size_t groups = (count + 2) / 3;
    if (length - 1 < groups * 4)
        return false;
    std::size_t left = count;
    for (std::size_t g = 0; g < groups; ++g) {
        int v[4];
        for (int k = 0; k < 4; ++k) {
            const unsigned char c = static_cast<unsigned char>(line[1 + g * 4 + k]);
            if (c < 32 || c > 96)
                return false;
            v[k] = (c - 32) & 63;
        }
        const char bytes[3] = {static_cast<char>((v[0] << 2) | (v[1] >> 4)),
                               static_cast<char>((v[1] << 4) | (v[2] >> 2)), static_cast<char>((v[2] << 6) | v[3])};
        const std::size_t take = left < 3 ? left : 3;
        buffer.Append(bytes, take);
        left -= take;
    }
    return true;
}

bool ParseUuencodeBegin(const char* line, std::size_t length, int& mode, std::string& name)
{
    if (length < 7 || std::strncmp(line, "begin ", 6) != 0)
        return false;
    std::size_t i = 6;
    if (line[i] < '0' || line[i] > '7')
        return false;
    // the permission bits: a longer run of digits keeps its last four
    int value = 0;
    for (; i < length && line[i] >= '0' && line[i] <= '7'; ++i)
        value = ((value << 3) | (line[i] - '0')) & 07777;
    const char* space = static_cast<const char*>(std::memchr(line + i, ' ', length - i));
    if (space == nullptr)
        return false;
    mode = value;
    name.assign(space + 1, line + length);
    return true;
}

bool UudecodeStream(QLStream& output, QLStream& input)
{
    auto_buffer<char, 256> decoded;
    // only the "end" line completes the block: it stops the reading with `ended` set
    bool ended = false;
    ForEachLine(input, LineBreaks::CRorLF, [&](const char* bytes, std::size_t length, LineEnd) {
        if (length == 3 && std::memcmp(bytes, "end", 3) == 0) {
            ended = true;
            return false;
        }
        decoded.Clear();
        return DecodeUuencodeLine(bytes, decoded, length) && WriteBuffer(output, decoded);
    });
    return ended;
}

// ---- choosing and whole blocks

bool EncodeStreamWithTransferEncoding(QLStream& input, QLStream& output, int code, int* chosen)
{
    if (chosen != nullptr)
        *chosen = code;
    if (code == TRANSFER_ENCODING_BASE64)
        return Base64EncodeStream(output, input);
    if (code == TRANSFER_ENCODING_QUOTED_PRINTABLE)
        return QuotedPrintableEncodeStream(output, input);
    if (code != TRANSFER_ENCODING_CHOOSE || chosen == nullptr)
        return false;

    if (Copy7bitStream(output, input)) {
        *chosen = TRANSFER_ENCODING_7BIT;
        return true;
    }
    if (!input.Rewind())
        return false;
    const std::size_t size = input.GetSize();
    QLMemoryStream quoted(2 * size, output.GetCRLF());
    if (!QuotedPrintableEncodeStream(quoted, input))
        return false;
    QLMemoryStream* best = &quoted;
    *chosen = TRANSFER_ENCODING_QUOTED_PRINTABLE;
    QLMemoryStream base64(0, output.GetCRLF());
    if (quoted.GetSize() >= (size * 4 + 8) / 3) {
        if (!input.Rewind())
            return false;
        base64.Reserve(2 * size);
        if (!Base64EncodeStream(base64, input))
            return false;
        if (base64.GetSize() < quoted.GetSize()) {
            best = &base64;
            *chosen = TRANSFER_ENCODING_BASE64;
        }
    }
    basic_buffer<char>* result = best->TakeBuffer();
    if (!output.SetBuffer(result)) {
        delete result;
        return false;
    }
    return true;
}

basic_buffer<char>* EncodeDataWithTransferEncoding(const char* data, std::size_t length, int code, int* chosen)
{
    QLExternalBufferStream input(data, length);
    QLMemoryStream output(2 * length, false);
    if (!EncodeStreamWithTransferEncoding(input, output, code, chosen))
        return nullptr;
    return output.TakeBuffer();
}

basic_buffer<char>* DecodeDataWithTransferEncoding(const char* data, std::size_t length, const char* name)
{
    const int code = TransferEncodingFromName(name);
    if (code != TRANSFER_ENCODING_QUOTED_PRINTABLE && code != TRANSFER_ENCODING_BASE64)
        return nullptr;
    QLExternalBufferStream input(data, length);
    QLMemoryStream output(length, true);
    // what was decoded is given back even when the pump stopped early
    if (code == TRANSFER_ENCODING_QUOTED_PRINTABLE)
        QuotedPrintableDecodeStream(output, input);
    else
        Base64DecodeStream(output, input);
    return output.TakeBuffer();
}
