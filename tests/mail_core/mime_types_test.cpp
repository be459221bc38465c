// MIME types of files and extensions of MIME types: the system's answers first (in the
// Windows tree, registry keys this test sets in the tree's own Wine prefix; in the host
// tree, the scripted platform), then the built-in table, then the default.
#include "mail/core/mime_types.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include "tests/mail_core/iconv_platform.h"
#endif

namespace {

std::string TypeOf(const char16_t* path)
{
    std::string type = "stale";
    GetMimeTypeForFile(path, type);
    return type;
}

std::string ExtensionOf(const char* type)
{
    std::string extension;
    GetExtensionForMimeType(type, extension);
    return extension;
}

TEST(MimeTypes, BuiltInTableAndDefault)
{
    // extensions no system associates
    EXPECT_EQ(TypeOf(u"C:\\Grades\\Term 2\\scan.SV4CRC"), "application/x-sv4crc");
    EXPECT_EQ(TypeOf(u"C:\\Grades\\chart.fh7"), "image/x-freehand");
    EXPECT_EQ(TypeOf(u"C:\\Grades\\notes.tbq-unknown"), "application/octet-stream");
    EXPECT_EQ(TypeOf(u"C:\\Grades\\README"), "application/octet-stream");
    // the folder's full stop starts the key, which matches no row
    EXPECT_EQ(TypeOf(u"C:\\v1.fh7\\README"), "application/octet-stream");
    EXPECT_EQ(TypeOf(u"C:\\Grades\\r\u00e9sum\u00e9.\u00e9"), "application/octet-stream");
}

TEST(MimeTypes, MimeTypeNames)
{
    for (const char* type : {"text/plain", "application/vnd.ms-excel", "image/svg+xml", "x-conference/x-cooltalk"})
        EXPECT_TRUE(IsMimeTypeName(type)) << type;
    for (const char* text : {"", "text", "text/", "/plain", "text/plain/x", "te xt/plain", "text/pl;ain",
                             "text/plain\r\nX: y", "..\\..\\x/y", "text/pl\xc3\xa4in", "a\\b/c", "a/b?"})
        EXPECT_FALSE(IsMimeTypeName(text)) << text;
}

TEST(MimeTypes, JoinMimeType)
{
    std::string type = "old";
    JoinMimeType("text", "html", type);
    EXPECT_EQ(type, "text/html");
    JoinMimeType("image", nullptr, type);
    EXPECT_EQ(type, "image/");
}

#ifndef _WIN32

IconvPlatform& Platform()
{
    return static_cast<IconvPlatform&>(GetPlatform());
}

// Starts and leaves the scripted associations, database and questions empty: tests that read
// messages ask the platform too, in whatever order a share runs them.
class MimeTypesHost : public testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

private:
    static void Clear()
    {
        Platform().associations.clear();
        Platform().mimeDatabase.clear();
        Platform().askedPaths.clear();
        Platform().askedTypes.clear();
    }
};

TEST_F(MimeTypesHost, SystemAssociationComesFirst)
{
    Platform().associations[u".pdf"] = u"application/x-system-pdf";
    Platform().associations[u".bad"] = u"text/plain\r\nBcc: someone@x.test";
    EXPECT_EQ(TypeOf(u"C:\\Reports\\Term.PDF"), "application/x-system-pdf");
    EXPECT_EQ(Platform().askedPaths.back(), u"C:\\Reports\\Term.PDF");
    // an answer that is no MIME type is not taken
    EXPECT_EQ(TypeOf(u"C:\\x.bad"), "application/octet-stream");
    // without an association the table answers, without regard to case
    EXPECT_EQ(TypeOf(u"C:\\Reports\\Term.Pdf.DOC"), "application/msword");
}

TEST_F(MimeTypesHost, ExtensionsFromTheMimeDatabase)
{
    Platform().mimeDatabase["application/pdf"] = {true, ".pdf"};
    Platform().mimeDatabase["image/x-odd"] = {false, ".odd"};
    EXPECT_EQ(ExtensionOf("application/pdf"), ".pdf");
    EXPECT_EQ(ExtensionOf("image/x-odd"), ".dat");  // not a string value
    EXPECT_EQ(ExtensionOf("image/x-none"), ".dat");
    EXPECT_EQ(Platform().askedTypes, (std::vector<std::string>{"application/pdf", "image/x-odd", "image/x-none"}));

    // a type from a message names no registry key unless it is token "/" token
    Platform().askedTypes.clear();
    for (const char* type : {"..\\..\\Software/x", "text/plain\\Shell", "a b/c", "", "text"})
        EXPECT_EQ(ExtensionOf(type), ".dat") << type;
    EXPECT_EQ(ExtensionOf(nullptr), ".dat");
    EXPECT_TRUE(Platform().askedTypes.empty());
}

#else

// Keys under HKEY_CLASSES_ROOT that the test makes and removes again.
class ClassesKeys : public testing::Test {
protected:
    void TearDown() override
    {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            RegDeleteKeyA(HKEY_CLASSES_ROOT, it->c_str());
    }

    HKEY Make(const std::string& name)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS)
            << name;
        made_.push_back(name);
        return key;
    }

    // A string value; `terminated` false stores it without its terminating zero.
    void SetString(const std::string& keyName, const char* valueName, const std::string& data, bool terminated = true)
    {
        HKEY key = Make(keyName);
        EXPECT_EQ(RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                 static_cast<DWORD>(data.size() + (terminated ? 1 : 0))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static std::string Database(const std::string& type) { return "MIME\\Database\\Content Type\\" + type; }

private:
    std::vector<std::string> made_;
};

TEST_F(ClassesKeys, SystemAssociationComesFirst)
{
    SetString(".tbqz", "Content Type", "application/x-tallowbrook-test");
    SetString(".tbqbad", "Content Type", "text/plain; evil=1");
    EXPECT_EQ(TypeOf(u"C:\\Grades\\Term 2\\class.TBQZ"), "application/x-tallowbrook-test");
    EXPECT_EQ(TypeOf(u"C:\\Grades\\class.tbqbad"), "application/octet-stream");
}

TEST_F(ClassesKeys, ExtensionsFromTheMimeDatabase)
{
    SetString(Database("application/x-tallowbrook-test"), "Extension", ".tbqz");
    SetString(Database("application/x-tallowbrook-bare"), "Extension", ".tbnt", false);
    SetString(Database("application/x-tallowbrook-long"), "Extension", "." + std::string(300, 'x'));
    SetString(Database("a b/c"), "Extension", ".bad");
    HKEY key = Make(Database("application/x-tallowbrook-dword"));
    const DWORD number = 7;
    RegSetValueExA(key, "Extension", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);

    EXPECT_EQ(ExtensionOf("application/x-tallowbrook-test"), ".tbqz");
    EXPECT_EQ(ExtensionOf("APPLICATION/X-TALLOWBROOK-TEST"), ".tbqz");
    // a value stored without its terminator gets one
    EXPECT_EQ(ExtensionOf("application/x-tallowbrook-bare"), ".tbnt");
    EXPECT_EQ(ExtensionOf("application/x-tallowbrook-long"), ".dat");
    EXPECT_EQ(ExtensionOf("application/x-tallowbrook-dword"), ".dat");
    EXPECT_EQ(ExtensionOf("application/x-tallowbrook-none"), ".dat");
    // a type that is not token "/" token names no key, even one that exists
    EXPECT_EQ(ExtensionOf("a b/c"), ".dat");
}

#endif

} // namespace
