// The MIME reader over a corpus: every message of a folder parsed, every header field of the
// message decoded and every leaf part's body decoded, as a mail program reading the messages
// would. Prints "mime <seconds>" for the whole corpus (best of the runs) and, as a check
// that the work was done, the bytes decoded.
//
//     mime_bench DIR [RUNS]
#include "bench/bench_timing.h"
#include "mail/core/message.h"
#include "mail/core/mime_reader.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

std::size_t DecodeParts(QLMessagePart& part)
{
    if (dynamic_cast<QLMessageCompositePart*>(&part) == nullptr) {
        basic_buffer<char>* data = part.GetDecodedData(false);
        return data != nullptr ? data->Length() : 0;
    }
    std::size_t decoded = 0;
    for (std::size_t i = 0; i < part.GetSubPartCount(); ++i)
        decoded += DecodeParts(*part.GetSubPart(i));
    return decoded;
}

std::size_t ReadMessage(const std::string& bytes)
{
    auto_buffer<char>* source = new auto_buffer<char>();
    source->Append(bytes.data(), bytes.size());
    QLMessageFactory factory;
    std::unique_ptr<QLMessage> message(ParseMessageFromBuffer(source, false, factory));
    if (!message)
        return 0;
    std::size_t decoded = 0;
    for (QLHeaderField* field : message->GetRootPart()->GetHeader()) {
        const mbyte_string* value = message->GetDecodedFieldValue(*field, true);
        decoded += value != nullptr ? value->size() : 0;
    }
    return decoded + DecodeParts(*message->GetRootPart());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: mime_bench DIR [RUNS]\n");
        return 2;
    }
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().extension() == ".eml")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> messages;
    for (const std::string& path : paths)
        messages.push_back(ReadWholeFile(path));

    std::size_t decoded = 0;
    const double seconds = BestSeconds(argc > 2 ? std::atoi(argv[2]) : 3, [&] {
        decoded = 0;
        for (const std::string& message : messages)
            decoded += ReadMessage(message);
    });
    PrintFigure("mime", seconds);
    std::printf("mime_decoded %zu\n", decoded);
    return 0;
}
