// The peer of codec_bench's quoted-printable encoding: GMime 3's quoted-printable encoder
// over the same text, in one call into a buffer sized beforehand. Prints "<name> <seconds>"
// (best of the runs) and the bytes it wrote.
//
//     gmime_codecs [RUNS]
#include "bench/bench_timing.h"
#include "bench/codec_input.h"

#include <gmime/gmime.h>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    g_mime_init();
    const std::string text = CodecTextInput();
    GMimeEncoding encoding;
    g_mime_encoding_init_encode(&encoding, GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    std::vector<char> encoded(g_mime_encoding_outlen(&encoding, text.size()));
    size_t length = 0;
    PrintFigure("qp_encode", BestSeconds(runs, [&] {
        g_mime_encoding_reset(&encoding);
        length = g_mime_encoding_flush(&encoding, text.data(), text.size(), encoded.data());
    }));
    std::printf("qp_bytes %zu\n", length);
    g_mime_shutdown();
    return 0;
}
