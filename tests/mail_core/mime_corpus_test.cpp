// The awkward messages of tests/fixtures/mime, and truncated and mutated copies of them,
// through the reader, every question a caller may ask of a message, and the writer. In the
// host tree this runs under the address and undefined-behaviour sanitizers.
#include "mail/core/message.h"
#include "mail/core/text_message.h"
#include "tests/mail_core/mime_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace {

std::vector<std::pair<std::string, std::string>> Corpus()
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(MAIL_CORE_MIME_CORPUS)) {
        if (entry.path().extension() != ".eml")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().filename().string(),
                           std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

void ExercisePart(QLMessage& message, QLMessagePart& part, int nesting);

// Asks everything of a message; returns its written form.
std::string Exercise(QLMessage& message, int nesting = 0)
{
    mbyte_string text;
    message.GetPlainText(text);
    message.GetHtmlText(text);
    message.GetRawHeaderText(text);
    message.GetCharacterSet();
    std::tm date;
    message.GetReceivedDateTime(date);
    std::vector<std::string> addresses;
    message.GetFromAddresses(addresses);
    message.GetToAddresses(addresses);
    message.GetCcAddresses(addresses);
    message.GetBccAddresses(addresses);
    for (QLHeaderField* field : message.GetRootPart()->GetHeader()) {
        message.GetDecodedFieldValue(*field, false);
        message.GetDecodedFieldValue(*field, true);
    }
    for (unsigned kind = 0; kind <= 5; ++kind) {
        for (unsigned selection : {kind, kind | PART_SELECT_IN_RELATED}) {
            std::vector<QLMessagePart*> parts;
            message.GetParts(selection, parts);
            for (std::size_t i = 0; i < parts.size(); ++i) {
                mbyte_string name;
                message.GetPartFileName(selection, i, name, 0);
                message.GetPartFileName(selection, i, name, PART_FILE_NAME_SAFE);
                std::uint32_t size;
                message.GetPartSize(selection, i, false, size);
                message.GetPartSize(selection, i, true, size);
                message.GetPartData(selection, i, false);
                message.GetPartData(selection, i, true);
            }
        }
    }
    ExercisePart(message, *message.GetRootPart(), nesting);
    std::unique_ptr<QLMessagePart> clone(message.GetRootPart()->Clone());
    RenderedPart(*clone, true, true);
    const std::string sent = Rendered(message, true);
    EXPECT_EQ(sent.size(), message.GetSize());
    return Rendered(message, false);
}

void ExercisePart(QLMessage& message, QLMessagePart& part, int nesting)
{
    std::string name;
    part.GetFileName(name);
    std::uint32_t size;
    part.GetSizeParameter(size);
    part.GetDecodedData(true, false);
    basic_buffer<char>* data = part.GetDecodedData(false, true);
    // an attached message is read as a message of its own, as a caller would
    if (part.AsMessagePart() != nullptr && data != nullptr && nesting < 3) {
        const std::unique_ptr<QLMessage> inner = ParseBytes(std::string(data->Data(), data->Length()));
        if (inner != nullptr)
            Exercise(*inner, nesting + 1);
    }
    if (QLMessageCompositePart* multipart = dynamic_cast<QLMessageCompositePart*>(&part)) {
        multipart->GetBoundary();
        for (std::size_t i = 0; i < multipart->GetSubPartCount(); ++i)
            ExercisePart(message, *multipart->GetSubPart(i), nesting);
    }
    (void)message;
}

// Parses, writes, parses and writes again: the two written forms must be the same.
void RoundTrip(const std::string& bytes, const std::string& what)
{
    const std::unique_ptr<QLMessage> first = ParseBytes(bytes);
    if (first == nullptr)
        return;
    const std::string written = Exercise(*first);
    const std::unique_ptr<QLMessage> second = ParseBytes(written);
    ASSERT_NE(second, nullptr) << what;
    const std::string again = Exercise(*second);
    EXPECT_EQ(again, written) << what;
}

TEST(MimeCorpus, EveryMessageReadsAndWritesStably)
{
    const auto corpus = Corpus();
    ASSERT_GE(corpus.size(), 10u);
    for (const auto& file : corpus) {
        const std::unique_ptr<QLMessage> message = ParseBytes(file.second);
        ASSERT_NE(message, nullptr) << file.first;
        const std::string written = Exercise(*message);
        const std::unique_ptr<QLMessage> again = ParseBytes(written);
        ASSERT_NE(again, nullptr) << file.first;
        EXPECT_EQ(Rendered(*again, false), written) << file.first;
    }
}

TEST(MimeCorpus, TruncatedCopies)
{
    for (const auto& file : Corpus()) {
        const std::string& bytes = file.second;
        for (std::size_t length = 0; length < bytes.size(); length += length < 400 ? 1 : 7)
            RoundTrip(bytes.substr(0, length), file.first + " cut at " + std::to_string(length));
    }
}

TEST(MimeCorpus, MutatedCopies)
{
    std::mt19937 random(20240612);
    const char interesting[] = {'\r', '\n', '-', '=', '"', ';', ' ', '\t', ':', '.', '\0', '\xFF', '?', 'B', 'Q'};
    for (const auto& file : Corpus()) {
        const std::string& bytes = file.second;
        for (int round = 0; round < 150; ++round) {
            std::string mutated = bytes;
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int edit = 0; edit < edits && !mutated.empty(); ++edit) {
                const std::size_t at = random() % mutated.size();
                switch (random() % 5) {
                case 0:
                    mutated[at] = interesting[random() % sizeof(interesting)];
                    break;
                case 1:
                    mutated[at] = static_cast<char>(random());
                    break;
                case 2:
                    mutated.erase(at, 1 + random() % 40);
                    break;
                case 3: {
                    const std::size_t from = random() % mutated.size();
                    mutated.insert(at, mutated.substr(from, 1 + random() % 80));
                    break;
                }
                default:
                    mutated.insert(at, "\r\n--");
                    break;
                }
            }
            std::ostringstream what;
            what << file.first << " round " << round;
            RoundTrip(mutated, what.str());
        }
    }
}

} // namespace
