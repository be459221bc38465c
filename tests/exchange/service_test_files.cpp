/*
 * Provides the service tests' file and path helpers, built on the standard streams and the Win32
 * file calls, plus a reader for the peers' facts file and steps that drive the real window. The
 * helpers keep no state of their own. OpenClassCopy and ExpectIdWarningThenWriteError work through
 * the test platform's recorded message boxes and the UI seams' queued file-dialog answers.
 * OpenClassCopy therefore clears the boxes that opening caused, so a test counts only its own.
 */
#include "tests/exchange/service_test_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/model/class_tables.h"
#include "app/resources/resource.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/fake_ui_seams.h"

std::string Backslashed(std::string path)
{
    // The path is taken by value and changed in place, so the caller's string is untouched;
    // "a/b/c" comes back as "a\b\c".
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    // Streaming the whole buffer copies every byte, and binary mode keeps "\r\n" pairs as they
    // are; when the file does not open, nothing is inserted and the result is empty.
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are on disk when
    // the call returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool Exists(const std::string& path)
{
    // Any attribute value counts, so a folder exists here as well as a file.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ShortPathName(const std::string& path)
{
    char shortPath[MAX_PATH];
    DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
    // The call returns 0 on failure, or the needed size when the buffer is too small, so either
    // case falls back to the given path.
    return length > 0 && length < sizeof shortPath ? std::string(shortPath, length) : path;
}

std::string PeerFact(const std::string& peersDir, const std::string& name)
{
    std::ifstream in(Backslashed(peersDir) + "\\peers.txt");
    for (std::string line; std::getline(in, line);) {
        // rfind at position 0 matches only a prefix: with name "port", the line "port=5000" yields
        // "5000" and "portal=1" is passed over.
        if (line.rfind(name + "=", 0) == 0)
            return line.substr(name.size() + 1);
    }
    // ADD_FAILURE marks the test failed but lets it run on, so the caller still gets "0" to work
    // with.
    ADD_FAILURE() << "no " << name << " in the peers' facts: the peers did not start";
    return "0";
}

void ExpectIdWarningThenWriteError()
{
    const auto& boxes = TestPlatform().messageBoxes;
    // A failing ASSERT returns from this helper only; box 0, the ID warning, is counted but not
    // inspected.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Export");
    EXPECT_EQ(boxes[1].flags, MSGBOX_ICONSTOP);
}

void OpenClassCopy(HWND window, const std::string& source, const std::string& copy)
{
    ASSERT_TRUE(CopyFileA(source.c_str(), copy.c_str(), FALSE)) << source;
    // The queued answer is what the fake file dialog hands back when the Open command below asks
    // for a file.
    TestUiSeams().fileDialogAnswers.push_back(copy);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDM_OPEN, 0), 0);
    ASSERT_STREQ(gClassPath, copy.c_str());
    // The boxes raised by opening are dropped so that the test's later checks count only its own.
    TestPlatform().messageBoxes.clear();
}

std::string ProgramPathTooLong()
{
    // The 300-character folder name alone is longer than MAX_PATH.
    return "C:\\" + std::string(300, 'p') + "\\Tallowbrook.exe";
}

std::string PathTooLongText()
{
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   ERROR_FILENAME_EXCED_RANGE, 0, text, sizeof text, nullptr);
    // When the system has no text, the buffer stays empty and this expectation fails.
    EXPECT_NE(text[0], 0) << "the system has a text for a path too long";
    return text;
}
