// The code page 1252 widening of the report e-mail against the system's own conversion, for
// every byte.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/exchange/report_email_compose.h"

namespace {

TEST(ReportEmailWin32Test, WideningMatchesTheSystemsCodePage1252)
{
    for (int byte = 1; byte < 256; byte++) {
        char text[2] = {static_cast<char>(byte), 0};
        wchar_t system[2] = {};
        ASSERT_EQ(MultiByteToWideChar(1252, 0, text, 1, system, 1), 1) << byte;
        char16_t wide[2] = {};
        WidenCodePage1252(text, wide, 2);
        EXPECT_EQ(static_cast<unsigned>(wide[0]), static_cast<unsigned>(system[0])) << byte;
    }
}

}  // namespace
