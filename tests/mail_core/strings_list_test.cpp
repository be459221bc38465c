// String lists and the debug log entry.
#include "mail/core/debug_log.h"
#include "mail/core/strings_list.h"

#include <gtest/gtest.h>

namespace {

// The list keeps its own copy of each string, keeps duplicates, and keeps the order in which
// strings were added. An index past the end gives a null pointer, and that includes index 0 on an
// empty list.
TEST(QLStringsList, KeepsCopiesInOrder)
{
    QLStringsList list;
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetString(0), nullptr);

    char16_t text[] = u"\\Seen";
    list.AddString(text);
    text[1] = u'X';  // the list holds its own copy
    list.AddString(u"$Label1");
    list.AddString(u"\\Seen");
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(mbyte_string(list.GetString(0)), u"\\Seen");
    EXPECT_EQ(mbyte_string(list.GetString(1)), u"$Label1");
    EXPECT_EQ(mbyte_string(list.GetString(2)), u"\\Seen");
    EXPECT_EQ(list.GetString(3), nullptr);

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
}

// With no log open, the test expects PrintLog to return zero for a format string with an argument.
TEST(PrintLog, WritesNothingWithoutALog)
{
    EXPECT_EQ(PrintLog("OEM code page: %i", 437), 0);
}

} // namespace
