// HTML bodies reduced to text: tags, declarations and comments, entities, and the body's
// character set.
#include "mail/core/html_to_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The HTML in a heap block of exactly its length, so that a read past the end is caught.
mbyte_string Text(const std::string& html, const char* charset = "windows-1252")
{
    std::unique_ptr<char[]> block(new char[html.size()]);
    html.copy(block.get(), html.size());
    mbyte_string text = u"[";
    HtmlToText(block.get(), html.size(), QLCharacterSet::GetCharacterSetByName(charset), text);
    return text.substr(1);
}

TEST(HtmlToText, TagsDeclarationsAndComments)
{
    struct Case {
        const char* html;
        mbyte_string text;
    } cases[] = {
        {"<p>Ann&nbsp;<b>Smith</b></p>\r\n<p>92 %</p>", u"Ann\u00a0Smith\r\n92 %"},
        {"<!DOCTYPE html><html>x</html>", u"x"},
        {"a<!-- if (a > b) -->b", u"ab"},
        {"a<!-- x -- > -->b", u"a -->b"},  // the tag ends at the first ">" outside a "--" pair
        {"a<!-- one -- -- two > -->b", u"ab"},
        {"a<!---->b", u"ab"},
        {"a -> b > c - d", u"a -> b > c - d"},
        {"a<>b>c", u"ac"},  // the character after "<" belongs to the tag
        {"x<", u"x"},
        {"x<b", u"x"},
        {"x<!--", u"x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.html), c.text) << c.html;
}

TEST(HtmlToText, Entities)
{
    struct Case {
        const char* html;
        mbyte_string text;
    } cases[] = {
        {"&amp;&lt;&gt;&quot;", u"&<>\""},
        {"&#65;&#233&eacute;&Eacute;&yuml;&nbsp;", u"A\u00e9\u00e9\u00c9\u00ff\u00a0"},
        {"AT&T and AT&T;", u"AT&T and AT&T;"},  // names match exactly
        {"&eacut; &amp2 &ampx", u"&eacut; &amp2 &ampx"},
        {"&bogus; &; & x &", u"&bogus; &; & x &"},
        {"&#x41; &#;", u"&#x41; &#;"},  // no hexadecimal form
        {"&#8364; &#65601;", u"\u20ac A"},  // the low 16 bits
        {"x&amp", u"x&"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.html), c.text) << c.html;

    const char text[] = "quot;rest";
    const char* position = text;
    EXPECT_EQ(DecodeHtmlEntity(position, text + 4), u'"');
    EXPECT_EQ(position, text + 4);  // the ";" lay outside the given length
    position = text + 5;
    EXPECT_EQ(DecodeHtmlEntity(position, text + 9), u'&');
    EXPECT_EQ(position, text + 5);
}

TEST(HtmlToText, CharacterSets)
{
    EXPECT_EQ(Text("\x93Hi\x94 &amp; \x80", "windows-1252"), u"\u201cHi\u201d & \u20ac");
    EXPECT_EQ(Text("<i>\xd0\x9f\xd1\x80\xd0\xb8</i>", "utf-8"), u"\u041f\u0440\u0438");
    // bytes utf-8 cannot read are replaced, each ill-formed sequence by one U+FFFD, and what
    // is UTF-8 beside them stays; in another set they come through as the units of their values
    EXPECT_EQ(Text("ok \xff\xfe<br>fine", "utf-8"), u"ok \ufffd\ufffdfine");
    EXPECT_EQ(Text("<p>caf\xc3\xa9 \xe9t\xc3\xa9 \xed\xa0\x80</p>", "utf-8"),
              u"caf\u00e9 \ufffdt\u00e9 \ufffd\ufffd\ufffd");
    EXPECT_EQ(Text("a\xe9" "b", "us-ascii"), u"a\u00e9b");
}

} // namespace
