// The transfer encodings over 64 MiB: base64 encode and decode (one run of text, and the
// lines of 76 characters a message carries), quoted-printable encode and decode of text, and
// memcpy of the same bytes, the bandwidth limit. Output buffers are reserved beforehand, so
// the figures are the codecs' own. Prints "<name> <seconds>" (best of the runs).
//
//     codec_bench [RUNS]
#include "bench/bench_timing.h"
#include "bench/codec_input.h"
#include "mail/core/buffers.h"
#include "mail/core/streams.h"
#include "mail/core/transfer_encoding.h"

#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::vector<unsigned char> bytes = CodecBinaryInput();
    const std::string text = CodecTextInput();

    std::vector<unsigned char> copy(bytes.size());
    PrintFigure("memcpy", BestSeconds(runs, [&] { std::memcpy(copy.data(), bytes.data(), bytes.size()); }));

    auto_buffer<char> encoded;
    encoded.Reserve((bytes.size() + 2) / 3 * 4);
    PrintFigure("b64_encode", BestSeconds(runs, [&] {
        encoded.Clear();
        Base64Encode(encoded, bytes.data(), bytes.size());
    }));

    auto_buffer<char> decoded;
    decoded.Reserve(bytes.size());
    PrintFigure("b64_decode", BestSeconds(runs, [&] {
        decoded.Clear();
        Base64Decode(decoded, encoded.Data(), encoded.Length());
    }));
    if (decoded.Length() != bytes.size() || std::memcmp(decoded.Data(), bytes.data(), bytes.size()) != 0) {
        std::fprintf(stderr, "codec_bench: base64 did not round-trip\n");
        return 1;
    }

    const std::string lines = WithLineBreaks(std::string(encoded.Data(), encoded.Length()));
    PrintFigure("b64_decode_lines", BestSeconds(runs, [&] {
        decoded.Clear();
        Base64Decode(decoded, lines.data(), lines.size());
    }));

    // quoted-printable as a message carries it: lines of at most 76 characters, CR LF
    QLMemoryStream qp(text.size() * 2, true);
    PrintFigure("qp_encode", BestSeconds(runs, [&] {
        QLExternalBufferStream input(text.data(), text.size());
        qp.Rewind();
        basic_buffer<char>* old = qp.TakeBuffer();
        old->Clear();
        qp.SetBuffer(old);
        QuotedPrintableEncodeStream(qp, input);
    }));
    basic_buffer<char>* qpText = qp.TakeBuffer();
    PrintFigure("qp_decode", BestSeconds(runs, [&] {
        decoded.Clear();
        QuotedPrintableDecode(decoded, qpText->Data(), qpText->Length(), false);
    }));
    std::printf("qp_bytes %zu\n", qpText->Length());
    delete qpText;
    return 0;
}
