// Content fields: values and parameter names as tokens, the rendered field text, and the
// content read back from a parsed field.
#include "mail/api/quelto_results.h"
#include "mail/core/content_field.h"
#include "mail/core/header_encoding.h"
#include "mail/core/header_grammar.h"
#include "tests/mail_api/counted_allocations.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Render(const QLContent& content)
{
    std::string text;
    EXPECT_TRUE(content.FormatFieldText(text));
    return text;
}

// The content a reader gets back from the rendered text of a Content-Type field.
QLContent ReadBack(const std::string& value)
{
    QLHeaderField field("Content-Type", value);
    QLContent content;
    content.BuildData(&field, "mimetype", QLCharacterSet::GetISO8859_1CharacterSet());
    return content;
}

TEST(QLContent, RendersValueAndQuotedParameters)
{
    QLContent content(u"text/html");
    content.AddParameter("charset", u"utf-8");
    EXPECT_EQ(Render(content), "text/html;\r\tcharset=\"utf-8\"");

    content.AddParameter("name", u"Z\u00fcrich.html");
    EXPECT_EQ(Render(content), "text/html;\r\tcharset=\"utf-8\";\r\tname=\"=?iso-8859-1?Q?Z=FCrich=2Ehtml?=\"");
}

TEST(QLContent, EmptyValueDoesNotRender)
{
    QLContent content;
    content.AddParameter("name", u"a.txt");
    std::string text = "old";
    EXPECT_FALSE(content.FormatFieldText(text));
}

// Inside the double quotes a backslash quotes the next character: a value's own backslash
// is doubled, and a double quote is carried in an encoded word, so the value reads back
// unchanged and never ends the quoted string early.
TEST(QLContent, QuotesAndBackslashesReadBackUnchanged)
{
    const char16_t* values[] = {u"C:\\Reports\\", u"say \"hi\"", u"a\\\"; evil=1", u"line\r\nInjected: yes"};
    for (const char16_t* value : values) {
        QLContent content(u"application/octet-stream");
        content.AddParameter("name", value);
        const std::string text = Render(content);
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        const QLContent back = ReadBack(text);
        ASSERT_EQ(back.GetParameterCount(), 1u) << text;
        EXPECT_EQ(back.GetParameterValue(0), mbyte_string(value)) << text;
    }
}

// The boundary is the delimiter text itself: written as it is, also when it reads like an
// encoded word, or the delimiter lines would not match it.
TEST(QLContent, ABoundaryIsWrittenAsItIs)
{
    for (const char16_t* boundary : {u"=?x?q?y?=", u"=_net_velmor_0.1", u"a'()+_,-./:=? z"}) {
        QLContent content(u"multipart/mixed");
        content.AddParameter("boundary", boundary);
        const std::string text = Render(content);
        const std::string raw(boundary, boundary + std::char_traits<char16_t>::length(boundary));
        EXPECT_EQ(text, "multipart/mixed;\r\tboundary=\"" + raw + "\"");
        QLHeaderField field("Content-Type", text);
        ASSERT_TRUE(field.Parse(false));
        std::string read;
        ASSERT_TRUE(field.GetParameter("boundary", read));
        EXPECT_EQ(read, raw);
    }
    // a text that is no boundary is encoded like any other value
    QLContent content(u"text/plain");
    content.AddParameter("boundary", u"=?x?q?y?=\r\n");
    EXPECT_EQ(Render(content).find('\n'), std::string::npos);
}

// A value too long for a line of its own goes in RFC 2231 pieces, each of whole characters
// on a line of its own, and reads back through the content as the one value it was.
TEST(QLContent, AValueTooLongForALineGoesInPieces)
{
    struct Case {
        mbyte_string value;
        const char* charset;
    } const cases[] = {
        {mbyte_string(1200, u'x') + u".pdf", "us-ascii"},
        {mbyte_string(600, u'\u00e9') + u" \"quoted\"; x=1.pdf", "iso-8859-1"},
        {mbyte_string(400, u'\u65e5') + u"\U0001F600.txt", "utf-8"},
    };
    for (const Case& c : cases) {
        QLContent content(u"application/pdf");
        content.AddParameter("name", c.value.c_str());
        const std::string text = Render(content);
        const std::string head = "application/pdf;\r\tname*0*=" + std::string(c.charset) + "''";
        EXPECT_EQ(text.compare(0, head.size(), head), 0) << text;
        std::size_t pieces = 0;
        for (std::size_t start = text.find('\r'); start != std::string::npos; ++pieces) {
            const std::size_t end = text.find('\r', start + 1);
            const std::string line = text.substr(start + 1, end == std::string::npos ? end : end - start - 1);
            EXPECT_LE(line.size(), kHeaderLineWidth) << line;
            EXPECT_EQ(line.compare(0, 6 + std::to_string(pieces).size(), "\tname*" + std::to_string(pieces)), 0)
                << line;
            start = end;
        }
        EXPECT_GT(pieces, 10u);
        QLHeaderField field("Content-Type", text);
        ASSERT_TRUE(field.Parse(false));
        std::string bytes;
        ASSERT_TRUE(GetExtendedParameter(field.GetParameters(), "name", bytes));
        mbyte_string value;
        QLCharacterSet::GetCharacterSetByName(c.charset)->ToUnicode(bytes.data(), bytes.size(), value);
        EXPECT_EQ(value, c.value);

        const QLContent back = ReadBack(text);
        ASSERT_EQ(back.GetParameterCount(), 1u);
        EXPECT_EQ(back.GetParameterName(0), u"name");
        EXPECT_EQ(back.GetParameterValue(0), c.value);
        ASSERT_NE(back.FindParameterValue("name"), nullptr);
        EXPECT_EQ(mbyte_string(back.FindParameterValue("name")), c.value);
    }
}

// Parameters received in the form of RFC 2231 read back as the values they stand for, as a
// part's file name reads them: one value of pieces joined and decoded in the charset
// declared, in the place of the pieces in the map order; the extended form before a plain
// value of the same name; a piece without the first one kept as it came.
TEST(QLContent, ValuesInTheFormOfRfc2231ReadBackWhole)
{
    struct Case {
        const char* field;
        std::vector<std::pair<mbyte_string, mbyte_string>> parameters;
    } const cases[] = {
        {"attachment; filename*0*=utf-8''%C3%89l; filename*1*=%C3%A8ve.pdf; size=3",
         {{u"filename", u"\u00c9l\u00e8ve.pdf"}, {u"size", u"3"}}},
        {"attachment; filename*0*=iso-8859-1''r%E9sum; filename*1*=%E9; filename*2=\".txt\"",
         {{u"filename", u"r\u00e9sum\u00e9.txt"}}},
        {"attachment; FILENAME*1=\" in pieces.txt\"; filename*0=\"long name\"", {{u"filename", u"long name in pieces.txt"}}},
        {"attachment; filename*=koi8-r'ru'%F0%D2%C9%D7%C5%D4.dat", {{u"filename", u"\u041f\u0440\u0438\u0432\u0435\u0442.dat"}}},
        {"attachment; filename=\"euro.txt\"; filename*=UTF-8''%e2%82%ac.txt", {{u"filename", u"\u20ac.txt"}}},
        {"attachment; filename*=''no%20charset.txt", {{u"filename", u"no charset.txt"}}},
        {"attachment; filename*1=orphan.txt", {{u"filename*1", u"orphan.txt"}}},
    };
    for (const Case& c : cases) {
        QLHeaderField field("Content-Disposition", c.field);
        QLContent content;
        content.BuildData(&field, "content_disposition", QLCharacterSet::GetISO8859_1CharacterSet());
        EXPECT_EQ(content.GetValue(), u"attachment") << c.field;
        ASSERT_EQ(content.GetParameterCount(), c.parameters.size()) << c.field;
        for (std::size_t i = 0; i < c.parameters.size(); ++i) {
            EXPECT_EQ(content.GetParameterName(i), c.parameters[i].first) << c.field;
            EXPECT_EQ(content.GetParameterValue(i), c.parameters[i].second) << c.field;
        }
    }
}

// A long name in many pieces, and many names in the form of RFC 2231, are read in time in
// proportion to the field: each name is joined once, so the bytes handed out while the
// content is read stay within a few times the field's length, where joining a name again for
// each of its pieces hands out the name once a piece (n * n / 2 pieces' worth). Counted on
// fields small enough for that to end soon; then on fields ten times larger.
TEST(QLContent, ManyPiecesAndNamesAreEachJoinedOnce)
{
    for (const std::size_t count : {std::size_t(2000), std::size_t(20000)}) {
        std::string pieces = "attachment", names = "attachment";
        mbyte_string joined;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string number = std::to_string(i);
            pieces += "; filename*" + number + "*=" + (i == 0 ? "utf-8''" : "") + "%C3%A9" + number;
            joined += u"\u00e9" + mbyte_string(number.begin(), number.end());
            names += "; n" + number + "*=utf-8''%C3%A9" + number;
        }
        for (const std::string* text : {&pieces, &names}) {
            SCOPED_TRACE(std::to_string(count) + (text == &pieces ? " pieces" : " names"));
            QLHeaderField field("Content-Disposition", *text);
            QLContent content;
            const std::size_t before = CountedAllocations::Allocated();
            content.BuildData(&field, "content_disposition", QLCharacterSet::GetISO8859_1CharacterSet());
            EXPECT_LE(CountedAllocations::Allocated() - before, 64 * text->size());
            if (text == &pieces) {
                ASSERT_EQ(content.GetParameterCount(), 1u);
                ASSERT_NE(content.FindParameterValue("filename"), nullptr);
                EXPECT_TRUE(content.FindParameterValue("filename") == joined);
            } else {
                ASSERT_EQ(content.GetParameterCount(), count);
                const std::string number = std::to_string(count - 1);
                const mbyte_string last = u"\u00e9" + mbyte_string(number.begin(), number.end());
                EXPECT_TRUE(content.FindParameterValue(("n" + number).c_str()) == last);
            }
        }
    }
}

TEST(QLContent, ValuesAndNamesMustBeTokens)
{
    const char* refusedValues[] = {"text/html; charset=utf-8", "text/", "/html", "a b", "text/ht\"ml", "x\r\ny"};
    for (const char* value : refusedValues) {
        QLContent content(u"text/plain");
        try {
            content.SetValue(value);
            ADD_FAILURE() << value;
        } catch (const QLNetException& exception) {
            EXPECT_EQ(exception.GetCode(), QUEL_ERR_INVALID_ARGUMENT);
            EXPECT_STREQ(exception.what(), "Incorrectly specified value in content-xxx field");
        }
        EXPECT_TRUE(content.GetValue().empty()) << value;  // the 8-bit form empties the value
    }
    const char* refusedNames[] = {"", "na me", "name=", "a;b", "x\"y", "caf\xe9"};
    QLContent content(u"text/plain");
    for (const char* name : refusedNames)
        EXPECT_THROW(content.AddParameter(name, u"v"), QLNetException) << name;
    EXPECT_EQ(content.GetParameterCount(), 0u);

    content.SetValue("x-custom");
    EXPECT_EQ(content.GetValue(), u"x-custom");
    content.AddParameter("x-param*", u"v");  // '*' is a token character
    EXPECT_EQ(content.GetParameterCount(), 1u);
}

TEST(QLContent, SetValueForms)
{
    QLContent content(u"text/plain");
    EXPECT_THROW(content.SetValue("text/pl\xe4in"), QLNetException);
    EXPECT_TRUE(content.GetValue().empty());

    content.SetValue(u"image/png");
    EXPECT_THROW(content.SetValue(u"image/p\u00f1g"), QLNetException);
    EXPECT_EQ(content.GetValue(), u"image/png");  // the UTF-16 form keeps the old value
    EXPECT_THROW(QLContent bad(u"text html"), QLNetException);
}

TEST(QLContent, FindsParametersWithoutRegardToCaseOrWidth)
{
    QLContent content(u"attachment");
    content.AddParameter("filename", u"first.txt");
    content.AddParameter("FileName", u"second.txt");
    EXPECT_EQ(mbyte_string(content.FindParameterValue(u"FILENAME")), u"first.txt");
    EXPECT_EQ(mbyte_string(content.FindParameterValue("filename")), u"first.txt");
    EXPECT_EQ(mbyte_string(content.FindParameterValue(u"\uff26\uff29\uff2c\uff25name")), u"first.txt");
    EXPECT_EQ(content.FindParameterValue(u"file"), nullptr);
    EXPECT_EQ(content.FindParameterValue(u"filenames"), nullptr);
    EXPECT_EQ(content.FindParameterValue(static_cast<const char16_t*>(nullptr)), nullptr);
    EXPECT_EQ(content.FindParameterValue("fil\xe9name"), nullptr);
}

TEST(QLContent, BuildDataTakesTheMapOrderAndDecodes)
{
    const QLContent content = ReadBack("text/plain; name=\"=?utf-8?B?w6kudHh0?=\"; charset=\"us-ascii\"");
    EXPECT_EQ(content.GetValue(), u"text/plain");
    ASSERT_EQ(content.GetParameterCount(), 2u);
    EXPECT_EQ(content.GetParameterName(0), u"charset");
    EXPECT_EQ(content.GetParameterValue(0), u"us-ascii");
    EXPECT_EQ(content.GetParameterName(1), u"name");
    EXPECT_EQ(content.GetParameterValue(1), u"\u00e9.txt");
    EXPECT_EQ(mbyte_string(content.FindParameterValue(u"NAME")), u"\u00e9.txt");

    // plain runs of a parameter value are read with the given set
    QLHeaderField disposition("Content-Disposition", "attachment; filename=\"r\xe9sum\xe9.pdf\"");
    QLContent fromDisposition;
    fromDisposition.BuildData(&disposition, "content_disposition", QLCharacterSet::GetISO8859_1CharacterSet());
    EXPECT_EQ(fromDisposition.GetValue(), u"attachment");
    EXPECT_EQ(mbyte_string(fromDisposition.FindParameterValue("filename")), u"r\u00e9sum\u00e9.pdf");
}

TEST(QLContent, BuildDataRefusals)
{
    QLContent content(u"text/plain");
    content.BuildData(nullptr, "mimetype", QLCharacterSet::GetISO8859_1CharacterSet());
    EXPECT_EQ(content.GetValue(), u"text/plain");  // no field: nothing happens

    QLHeaderField field("Content-Type", "text/plain");
    EXPECT_THROW(content.BuildData(&field, "mimetype", nullptr), std::logic_error);
    EXPECT_THROW(content.BuildData(&field, nullptr, QLCharacterSet::GetISO8859_1CharacterSet()), std::logic_error);
    QLHeaderField broken("Content-Type", "no slash here");
    EXPECT_THROW(content.BuildData(&broken, "mimetype", QLCharacterSet::GetISO8859_1CharacterSet()),
                 std::logic_error);
}

TEST(QLContent, CopiesValueAndParameters)
{
    QLContent content(u"multipart/mixed");
    content.AddParameter("boundary", u"b1");
    QLContent copy;
    copy = content;
    content.AddParameter("other", u"x");
    ASSERT_EQ(copy.GetParameterCount(), 1u);
    EXPECT_EQ(copy.GetValue(), u"multipart/mixed");
    EXPECT_EQ(copy.GetParameterValue(0), u"b1");
}

} // namespace
