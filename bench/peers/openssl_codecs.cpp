// The peer of codec_bench: OpenSSL's EVP base64 over the same input. EVP_EncodeBlock and
// EVP_DecodeBlock for one run of text; EVP_DecodeUpdate for the lines of 76 characters.
// Prints "<name> <seconds>" (best of the runs).
//
//     openssl_codecs [RUNS]
#include "bench/bench_timing.h"
#include "bench/codec_input.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::vector<unsigned char> bytes = CodecBinaryInput();
    std::vector<unsigned char> encoded((bytes.size() + 2) / 3 * 4 + 1);
    int encodedLength = 0;
    PrintFigure("b64_encode", BestSeconds(runs, [&] {
        encodedLength = EVP_EncodeBlock(encoded.data(), bytes.data(), static_cast<int>(bytes.size()));
    }));

    std::vector<unsigned char> decoded(bytes.size() + 3);
    PrintFigure("b64_decode", BestSeconds(runs, [&] {
        EVP_DecodeBlock(decoded.data(), encoded.data(), encodedLength);
    }));
    if (std::memcmp(decoded.data(), bytes.data(), bytes.size()) != 0) {
        std::fprintf(stderr, "openssl_codecs: base64 did not round-trip\n");
        return 1;
    }

    const std::string lines =
        WithLineBreaks(std::string(reinterpret_cast<const char*>(encoded.data()), encodedLength));
    PrintFigure("b64_decode_lines", BestSeconds(runs, [&] {
        EVP_ENCODE_CTX* context = EVP_ENCODE_CTX_new();
        EVP_DecodeInit(context);
        int out = 0, last = 0;
        EVP_DecodeUpdate(context, decoded.data(), &out, reinterpret_cast<const unsigned char*>(lines.data()),
                         static_cast<int>(lines.size()));
        EVP_DecodeFinal(context, decoded.data() + out, &last);
        EVP_ENCODE_CTX_free(context);
    }));
    return 0;
}
