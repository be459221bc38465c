// The awkward messages of tests/fixtures/mime, and truncated and mutated copies of them,
// through the reader, every question a caller may ask of a message, and the writer. In the
// host tree this runs under the address and undefined-behaviour sanitizers.
#include "mail/core/message.h"
#include "tests/mail_core/mime_exercise.h"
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
    // Sorting by file name makes the order of files, and so the random sequence each file meets in
    // MutatedCopies, the same on every run whatever order the directory is listed in.
    std::sort(files.begin(), files.end());
    return files;
}

// Asks everything of a message; returns its written form.
std::string Exercise(QLMessage& message)
{
    bool sizesAgree = false;
    const std::string written = ExerciseMessage(message, sizesAgree);
    EXPECT_TRUE(sizesAgree);
    return written;
}

// Parses, writes, parses and writes again: the two written forms must be the same.
void RoundTrip(const std::string& bytes, const std::string& what)
{
    const Rewrites rewrites = RewriteTwice(bytes);
    // A copy the reader rejects has nothing to compare, so only copies that parse are checked.
    if (!rewrites.read)
        return;
    EXPECT_TRUE(rewrites.sizesAgree) << what;
    EXPECT_EQ(rewrites.second, rewrites.first) << what;
}

TEST(MimeCorpus, EveryMessageReadsAndWritesStably)
{
    const auto corpus = Corpus();
    // At least ten files are required so that an empty or wrong corpus directory cannot pass with
    // no checks.
    ASSERT_GE(corpus.size(), 10u);
    for (const auto& file : corpus) {
        const std::unique_ptr<QLMessage> message = ParseBytes(file.second);
        ASSERT_NE(message, nullptr) << file.first;
        const std::string written = Exercise(*message);
        const std::unique_ptr<QLMessage> again = ParseBytes(written);
        ASSERT_NE(again, nullptr) << file.first;
        // The reread message must write exactly the bytes it was read from, so a single write
        // already reaches a stable form.
        EXPECT_EQ(Rendered(*again, false), written) << file.first;
    }
}

TEST(MimeCorpus, TruncatedCopies)
{
    for (const auto& file : Corpus()) {
        const std::string& bytes = file.second;
        // Every length below 400 is tried, then every seventh: a 1000-byte file gives 400 cuts
        // plus 86 more (400, 407, up to 995), so 486 copies; the full length itself is not among
        // them.
        for (std::size_t length = 0; length < bytes.size(); length += length < 400 ? 1 : 7)
            RoundTrip(bytes.substr(0, length), file.first + " cut at " + std::to_string(length));
    }
}

TEST(MimeCorpus, MutatedCopies)
{
    // A fixed seed gives the same mutations on each run, so a failure named by file and round can
    // be reproduced.
    std::mt19937 random(20240612);
    // Bytes that delimit MIME lines, boundaries, parameters, encoded words and transfer encodings,
    // plus NUL and 0xFF.
    const char interesting[] = {'\r', '\n', '-', '=', '"', ';', ' ', '\t', ':', '.', '\0', '\xFF', '?', 'B', 'Q'};
    for (const auto& file : Corpus()) {
        const std::string& bytes = file.second;
        for (int round = 0; round < 150; ++round) {
            std::string mutated = bytes;
            // Each copy gets one to four edits.
            const int edits = 1 + static_cast<int>(random() % 4);
            // The emptiness check stops further edits once erasures have removed every byte, since
            // the positions below are taken modulo the size.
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
                    // erase removes at most what remains after at, so a cut near the end shortens
                    // the string to at bytes.
                    mutated.erase(at, 1 + random() % 40);
                    break;
                case 3: {
                    const std::size_t from = random() % mutated.size();
                    // Duplicates up to 80 bytes from elsewhere in the copy; substr stops at the
                    // end of the string.
                    mutated.insert(at, mutated.substr(from, 1 + random() % 80));
                    break;
                }
                default:
                    // Inserts a line break and two hyphens, the start of a possible boundary line.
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
