// AppleDouble headers (RFC 1740) and the resource fork of a multipart/appledouble.
#include "mail/core/apple_double.h"
#include "mail/core/transfer_encoding.h"
#include "tests/mail_core/mime_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Given as an offset or length, this makes AppleDouble write the real one; any other value is
// written as it stands, which is how the refused cases point outside the bytes.
const std::int64_t kPlaced = -1;  // the content's own offset (after the descriptors) or length

struct Entry {
    std::uint32_t id;
    std::int64_t offset;
    std::int64_t length;
    std::string content;
};

// Writes the low size bytes of value, most significant first, so size 2 keeps only the low 16 bits
// of the entry count.
void PutBigEndian(std::string& bytes, std::uint32_t value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
}

std::string AppleDouble(std::uint32_t magic, std::uint32_t version, const std::vector<Entry>& entries)
{
    std::string header;
    PutBigEndian(header, magic, 4);
    PutBigEndian(header, version, 4);
    header += std::string(16, '\0');
    PutBigEndian(header, static_cast<std::uint32_t>(entries.size()), 2);
    std::string data;
    // The fixed part is 4 + 4 + 16 + 2 = 26 bytes, so with three entries the data area starts at
    // 26 + 36 = 62.
    const std::size_t start = 26 + 12 * entries.size();
    for (const Entry& entry : entries) {
        PutBigEndian(header, entry.id, 4);
        // Taken before this content is appended, so placed contents sit back to back: in the first
        // test the name lands at 62 + 32 = 94.
        const std::int64_t offset = entry.offset != kPlaced ? entry.offset : static_cast<std::int64_t>(start + data.size());
        const std::int64_t length = entry.length != kPlaced ? entry.length : static_cast<std::int64_t>(entry.content.size());
        PutBigEndian(header, static_cast<std::uint32_t>(offset), 4);
        PutBigEndian(header, static_cast<std::uint32_t>(length), 4);
        data += entry.content;
    }
    return header + data;
}

// The memory stream keeps whatever ReadAppleDoubleHeader wrote, so fork shows written bytes even
// when the read fails.
bool Read(const std::string& bytes, std::string& fork, mbyte_string& name)
{
    QLExternalBufferStream input(bytes.data(), bytes.size());
    QLMemoryStream output(0, false);
    const bool read = ReadAppleDoubleHeader(input, output, name);
    std::unique_ptr<basic_buffer<char>> written(output.TakeBuffer());
    fork = BufferText(written.get());
    return read;
}

const std::uint32_t kMagic = 0x00051607;

TEST(AppleDouble, ResourceForkAndNameOfAVersion2Header)
{
    // The fork comes last, behind 32 bytes of id 9 and the name, and holds a NUL, so both its
    // offset and its full length must be honoured.
    const std::string bytes = AppleDouble(kMagic, 0x00020000, {{9, kPlaced, kPlaced, std::string(32, 'F')},
                                                                {3, kPlaced, kPlaced, "Report\xA5"},
                                                                {2, kPlaced, kPlaced, std::string("fork\0bytes", 10)}});
    std::string fork;
    mbyte_string name;
    ASSERT_TRUE(Read(bytes, fork, name));
    EXPECT_EQ(fork, std::string("fork\0bytes", 10));
    EXPECT_EQ(name, u"Report\u00A5");
}

TEST(AppleDouble, RefusedHeaders)
{
    const Entry fork{2, kPlaced, kPlaced, "fork"};
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"wrong magic", AppleDouble(0x00051600, 0x00020000, {fork})},
        {"newer version", AppleDouble(kMagic, 0x00020001, {fork})},
        {"no resource fork", AppleDouble(kMagic, 0x00020000, {{3, kPlaced, kPlaced, "name"}, {9, kPlaced, kPlaced, "info"}})},
        {"fork at offset 0", AppleDouble(kMagic, 0x00020000, {{2, 0, 4, ""}})},
        {"fork past the end", AppleDouble(kMagic, 0x00020000, {{2, kPlaced, 5, "fork"}})},
        {"fork offset past the end", AppleDouble(kMagic, 0x00020000, {{2, 0xFFFFFFF0u, 0x20, ""}})},
        {"name past the end", AppleDouble(kMagic, 0x00020000, {fork, {3, 0xFFFFFFFFu, 2, ""}})},
        {"short header", AppleDouble(kMagic, 0x00020000, {fork}).substr(0, 25)},
    };
    // Every case must be refused with nothing written: 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits,
    // 0xFFFFFFFF + 2 wraps to 1, and the short header ends one byte before the 26-byte fixed part.
    for (const Case& c : cases) {
        std::string written;
        mbyte_string name;
        EXPECT_FALSE(Read(c.bytes, written, name)) << c.what;
        EXPECT_TRUE(written.empty()) << c.what;
    }
}

TEST(AppleDouble, LaterEntriesReplaceEarlierOnesAndMissingDescriptorsEndTheList)
{
    // Version 1 passes where 0x00020001 fails; of two id-2 entries the second wins, and without id
    // 3 the name stays empty.
    std::string bytes = AppleDouble(kMagic, 0x00010000, {{2, kPlaced, kPlaced, "old"}, {2, kPlaced, kPlaced, "new"}});
    std::string fork;
    mbyte_string name;
    ASSERT_TRUE(Read(bytes, fork, name));
    EXPECT_EQ(fork, "new");
    EXPECT_TRUE(name.empty());
    // the count promises more descriptors than there are bytes
    bytes = AppleDouble(kMagic, 0x00020000, {{2, 38, 4, ""}}) + "fork";
    // The count's low byte goes from 1 to 9, but after the 38-byte header only the 4 bytes of
    // "fork" remain, too few for a second descriptor, so the list ends there and the fork is still
    // read.
    bytes[25] = 9;
    ASSERT_TRUE(Read(bytes, fork, name));
    EXPECT_EQ(fork, "fork");
}

TEST(AppleDouble, MultipartGivesTheResourceForkOfItsAppleFilePart)
{
    const std::string applefile = AppleDouble(kMagic, 0x00020000, {{3, kPlaced, kPlaced, "Doc"}, {2, kPlaced, kPlaced, "resources"}});
    auto_buffer<char> encoded;
    Base64Encode(encoded, applefile.data(), applefile.size());
    const std::unique_ptr<QLMessage> message = ParseBytes(Crlf(
        "MIME-Version: 1.0\nContent-Type: multipart/appledouble; boundary=\"ad\"\n\n--ad\n"
        "Content-Type: application/applefile\nContent-Transfer-Encoding: base64\n\n" +
        std::string(encoded.Data(), encoded.Length()) +
        "\n--ad\nContent-Type: application/octet-stream\n\ndata fork\n--ad--\n"));
    QLMessagePart* root = message->GetRootPart();
    // A second call returns the same buffer, and false gives the body of the
    // application/octet-stream part instead.
    basic_buffer<char>* fork = root->GetDecodedData(true);
    EXPECT_EQ(BufferText(fork), "resources");
    EXPECT_EQ(root->GetDecodedData(true), fork);
    EXPECT_EQ(BufferText(root->GetDecodedData(false)), "data fork");

    const std::unique_ptr<QLMessage> broken = ParseBytes(Crlf(
        "MIME-Version: 1.0\nContent-Type: multipart/appledouble; boundary=\"ad\"\n\n--ad\n"
        "Content-Type: application/applefile\n\nnot appledouble\n--ad--\n"));
    // An applefile part that isn't AppleDouble yields no fork, and so does a multipart/mixed
    // message.
    EXPECT_EQ(broken->GetRootPart()->GetDecodedData(true), nullptr);
    const std::unique_ptr<QLMessage> without = ParseBytes(Crlf(
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"m\"\n\n--m\n\ntext\n--m--\n"));
    EXPECT_EQ(without->GetRootPart()->GetDecodedData(true), nullptr);
}

} // namespace
