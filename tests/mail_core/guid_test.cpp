// GUIDs from the system and their text.
#include "mail/core/guid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Guid, TextInStorageOrder)
{
    const unsigned char guid[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                    0x08, 0x09, 0x0A, 0xBC, 0xDE, 0xF0, 0x7F, 0xFF};
    std::string text = "=_";
    EXPECT_TRUE(GuidToText(guid, text));
    // The text is appended after what is already there: the 16 bytes as hex in storage order,
    // grouped 4-2-2-2-6 and joined by dots, which makes 32 digits plus 4 dots, 36 in all.
    EXPECT_EQ(text, "=_00010203.0405.0607.0809.0ABCDEF07FFF");
    EXPECT_EQ(text.size(), 2u + 36u);
}

TEST(Guid, EveryGuidIsNew)
{
    unsigned char first[16], second[16];
    ASSERT_TRUE(CreateGuid(first));
    ASSERT_TRUE(CreateGuid(second));
    // Two calls in a row must give different bytes.
    EXPECT_NE(std::memcmp(first, second, 16), 0);
}

} // namespace
