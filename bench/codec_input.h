// The input of the codec benchmark and of its OpenSSL peer, made the same way in both: 64 MiB
// of pseudo-random bytes for base64, and 64 MiB of text (lines of words, some 8-bit
// characters, some long lines) for quoted-printable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

const std::size_t kCodecInputBytes = 64u << 20;

inline std::vector<unsigned char> CodecBinaryInput()
{
    std::vector<unsigned char> bytes(kCodecInputBytes);
    std::uint32_t state = 2463534242u;
    for (unsigned char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

inline std::string CodecTextInput()
{
    static const char* const words[] = {"grade", "report", "term", "\xC3\xA9l\xC3\xA8ve", "average", "=",
                                        "science", "\xC3\x9C" "bung", "quiz", "notes", "caf\xE9", "attendance"};
    std::string text;
    text.reserve(kCodecInputBytes + 200);
    std::uint32_t state = 88172645u;
    std::size_t line = 0;
    while (text.size() < kCodecInputBytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        text += words[state % (sizeof words / sizeof *words)];
        line += 8;
        // most lines short, one in eight long enough to need soft breaks
        if (line > ((state >> 8) % 8 == 0 ? 200u : 60u)) {
            text += "\r\n";
            line = 0;
        } else {
            text += ' ';
        }
    }
    text.resize(kCodecInputBytes);
    return text;
}

// The base64 text in lines of 76 characters ended by CR LF, as a message carries it.
inline std::string WithLineBreaks(const std::string& text)
{
    std::string lines;
    lines.reserve(text.size() + text.size() / 38 + 2);
    for (std::size_t i = 0; i < text.size(); i += 76) {
        lines.append(text, i, 76);
        lines += "\r\n";
    }
    return lines;
}
