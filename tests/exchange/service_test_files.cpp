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
    bytes << file.rdbuf();
    return bytes.str();
}

void OpenClassCopy(HWND window, const std::string& source, const std::string& copy)
{
    ASSERT_TRUE(CopyFileA(source.c_str(), copy.c_str(), FALSE)) << source;
    TestUiSeams().fileDialogAnswers.push_back(copy);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDM_OPEN, 0), 0);
    ASSERT_STREQ(gClassPath, copy.c_str());
    TestPlatform().messageBoxes.clear();
}
