// Runs the fuzz entry of the IMAP response parser over its corpus, the parser's table of
// responses: each response whole, cut short at every length, and (the short ones) with each
// byte replaced by the bytes the grammar turns on. Under the host tree's sanitizers any fault ends the run.
// With a folder argument it writes the table there as a corpus for a fuzzer instead.
#include "mail/api/handles.h"
#include "tests/mail_api/imap_response_cases.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Run(const std::string& text)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::size_t LiveObjects()
{
    std::size_t live = 0;
    for (int kind = QUEL_HANDLE_MESSAGE; kind <= QUEL_HANDLE_IMAP_SEQUENCE_SET; ++kind)
        live += GetRegistry(kind).CountLive();
    return live;
}

} // namespace

int main(int argc, char** argv)
{
    const auto& cases = ImapResponseCases();
    if (argc == 2) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            std::ofstream file(std::string(argv[1]) + "/case" + std::to_string(i), std::ios::binary);
            file << cases[i].text;
        }
        return 0;
    }
    const std::size_t kMaxChangedLength = 256;
    static const char kTurningBytes[] = {' ', '(', ')', '[', ']', '"', '\\', '{', '}', '\r', '\n', '0', '9', '\0', '\xff'};
    std::size_t runs = 0;
    for (const ImapResponseCase& c : cases) {
        for (std::size_t length = 0; length <= c.text.size(); ++length, ++runs)
            Run(c.text.substr(0, length));
        for (std::size_t at = 0; c.text.size() <= kMaxChangedLength && at < c.text.size(); ++at) {
            for (const char byte : kTurningBytes) {
                std::string changed = c.text;
                changed[at] = byte;
                Run(changed);
                ++runs;
            }
        }
    }
    // every object a record made ended with its response
    const std::size_t live = LiveObjects();
    std::printf("%zu inputs, %zu objects left\n", runs, live);
    return live == 0 ? 0 : 1;
}
