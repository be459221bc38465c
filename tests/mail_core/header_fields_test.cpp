// Header fields, headers and the part-level typed access: unfolding, the lazy parse, the
// typed requests and the cached texts of a part.
#include "mail/core/header_fields.h"
#include "mail/core/message_part_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// GetValue(true) unfolds by replacing each CR, together with the spaces and tabs right after it,
// with one space. GetValue(false) returns the stored text untouched. For "a\r\t\tb" the CR and
// both tabs collapse into the single space of "a b".
TEST(QLHeaderField, Unfolding)
{
    QLHeaderField tabs("X", "a\r\t\tb");
    EXPECT_EQ(tabs.GetValue(true), "a b");
    EXPECT_EQ(tabs.GetValue(false), "a\r\t\tb");
    // only the CR and the blanks directly after it are replaced
    QLHeaderField lineFeed("X", "a\r\n b");
    // A line feed is not a blank, so in "a\r\n b" only the CR becomes a space and "\n b" stays as
    // it is, giving "a \n b".
    EXPECT_EQ(lineFeed.GetValue(true), "a \n b");
    // Each "\r\t" becomes one space, "\r\n\t" keeps its LF and tab, and a lone CR at the very end
    // still turns into a space, so "a,\r\tb,\r\n\tc\r" yields "a, b, \n\tc ".
    QLHeaderField several("X", "a,\r\tb,\r\n\tc\r");
    EXPECT_EQ(several.GetValue(true), "a, b, \n\tc ");
}

TEST(QLHeaderField, FromHeaderLines)
{
    // Each case pairs a raw header line with the name and raw value that the one-line constructor
    // is expected to split it into.
    struct Case {
        const char* line;
        const char* name;
        const char* value;
    } cases[] = {
        {"Subject : hi", "Subject", "hi"},
        {"Subject:\t  two  words ", "Subject", "two  words "},
        {"Subject:", "Subject", ""},
        {"NoColon here", "NoColon here", ""},
        {": value", "", "value"},
        {"X-Time: 12:30", "X-Time", "12:30"},
    };
    // Blanks before the colon are trimmed from the name, and blanks after it are skipped. Trailing
    // blanks of the value are kept, and a line with no colon becomes all name. Only the first
    // colon splits, so "X-Time: 12:30" keeps "12:30" whole.
    for (const Case& c : cases) {
        // The braces pick the constructor that takes a whole line, not the name and value pair.
        QLHeaderField field{std::string(c.line)};
        EXPECT_EQ(field.GetName(), c.name) << c.line;
        EXPECT_EQ(field.GetValue(false), c.value) << c.line;
    }
}

TEST(QLHeaderField, ParsesOnceAndForgetsOnSetValue)
{
    QLHeaderField field("content-type", "text/plain; charset=utf-8");
    // Constructing a field does not parse it. The parsed state appears only after Parse or a typed
    // request.
    EXPECT_FALSE(field.IsParsed());
    ASSERT_TRUE(field.Parse(false));
    std::string value;
    // The MIME type is the field's first property, and the parameters are kept apart from it.
    EXPECT_TRUE(field.GetFirstProperty(kPropertyMimeType, value));
    EXPECT_EQ(value, "text/plain");
    // Parameter names match without regard to case, so "Charset" finds the stored "charset".
    EXPECT_TRUE(field.GetParameter("Charset", value));
    EXPECT_EQ(value, "utf-8");
    EXPECT_EQ(field.GetParameters().size(), 1u);
    // The decoded text is set by hand here. Parse does not produce it.
    field.SetDecodedValue(u"decoded");

    // a copy has everything, and parses nothing again
    QLHeaderField copy(field);
    EXPECT_TRUE(copy.IsParsed());
    EXPECT_TRUE(copy.GetFirstProperty(kPropertyMimeType, value));
    EXPECT_EQ(copy.GetDecodedValue(), u"decoded");

    // SetValue drops the parsed flag, the parameters and the decoded value, so the field acts as
    // if freshly built from the new text.
    field.SetValue("no slash");
    EXPECT_FALSE(field.IsParsed());
    EXPECT_FALSE(field.GetParameter("charset", value));
    EXPECT_TRUE(field.GetDecodedValue().empty());
    // the failed parse sets the flag: later requests succeed with no properties
    EXPECT_FALSE(field.Parse(false));
    // The second Parse returns true only because the failed attempt set the flag. The property set
    // behind it is empty.
    EXPECT_TRUE(field.Parse(false));
    EXPECT_FALSE(field.GetFirstProperty(kPropertyMimeType, value));

    // A failing GetProperty must leave the caller's list alone, and the "stale" entry proves that
    // nothing was cleared.
    Texts list = {"stale"};
    EXPECT_FALSE(field.GetProperty(kPropertyMimeType, list));
    EXPECT_EQ(list, Texts{"stale"});

    // A field whose name has no known grammar cannot be parsed, so Parse reports false.
    QLHeaderField unknown("X-Mailer", "whatever");
    EXPECT_FALSE(unknown.Parse(false));
}

// A header from lines, owned by the test.
class HeaderOf {
public:
    // Each line becomes a heap field handed to the QLHeader constructor. FieldListOperations shows
    // that this constructor takes the pointers and nulls the caller's slots, so the vector here
    // frees nothing.
    explicit HeaderOf(const std::vector<const char*>& lines)
    {
        QLHeader::Fields fields;
        for (const char* line : lines)
            fields.push_back(new QLHeaderField{std::string(line)});
        header.reset(new QLHeader(fields));
    }
    // The header itself is released when the HeaderOf goes out of scope.
    std::unique_ptr<QLHeader> header;
};

TEST(QLHeader, TypedRequests)
{
    // The Content-Type line folds with "\r\t" between parameters and quotes its charset. The
    // request must unfold the line and strip the quotes.
    HeaderOf of({"Content-Type: Text/Plain;\r\tCharset=\"UTF-8\"; format=flowed",
                 "content-transfer-encoding: (encoded) Quoted-Printable",
                 "Content-Disposition: inline; filename=\"r\xe9sum\xe9.txt\"; size=1200",
                 "Content-ID: part1@x.test", "From: Ann <ann@x.test>, bob@x.test (Bob)", "Sender: ann@x.test",
                 "To: Class: c1@x.test, C2 <c2@x.test>;, Dee <dee@x.test>", "CC: a@x.test b@x.test"});
    QLHeader& header = *of.header;
    std::string text;
    // The MIME type keeps its written case.
    EXPECT_TRUE(header.GetMimeType(text));
    EXPECT_EQ(text, "Text/Plain");
    // The parameter name matches regardless of case in either direction, and the surrounding
    // quotes are removed from the value.
    EXPECT_TRUE(header.GetContentTypeParameter("CHARSET", text));
    EXPECT_EQ(text, "UTF-8");
    EXPECT_FALSE(header.GetContentTypeParameter("name", text));
    // parameters in the order of their names, not of the field
    HeaderOf named({"Content-Type: text/plain; Name=a.txt; charset=b; format=c"});
    ASSERT_TRUE(named.header->GetMimeType(text));
    Texts order;
    // The header's only field is Content-Type, which GetMimeType above has already parsed.
    for (const auto& parameter : (*named.header->begin())->GetParameters())
        order.push_back(parameter.first);
    // Parameters are sorted by name ignoring case. By byte value the uppercase "Name" would sort
    // first, yet here it comes after "format".
    EXPECT_EQ(order, (Texts{"charset", "format", "Name"}));
    // The comment "(encoded)" before the token is skipped, and the token keeps its written case.
    EXPECT_TRUE(header.GetTransferEncodingName(text));
    EXPECT_EQ(text, "Quoted-Printable");
    EXPECT_TRUE(header.GetDispositionValue(text));
    EXPECT_EQ(text, "inline");
    // The filename's bytes come back unchanged and without their quotes.
    EXPECT_TRUE(header.GetDispositionParameter("FileName", text));
    EXPECT_EQ(text, "r\xe9sum\xe9.txt");
    // the brackets are optional only when the first request says so
    EXPECT_TRUE(header.GetContentIdValue(true, text));
    // The value comes back without angle brackets. This field has none written, and passing true
    // on the first request lets that parse succeed.
    EXPECT_EQ(text, "part1@x.test");

    Texts addresses, names;
    // Field names match without case, so "From" and "from" reach the same field.
    // kPropertyAddresses yields bare addresses and kPropertyAddressTexts yields display names, one
    // per mailbox in the same order. The trailing "(Bob)" comment supplies Bob's name.
    EXPECT_TRUE(header.GetAddressProperty("From", kPropertyAddresses, addresses));
    EXPECT_TRUE(header.GetAddressProperty("from", kPropertyAddressTexts, names));
    EXPECT_EQ(addresses, (Texts{"ann@x.test", "bob@x.test"}));
    EXPECT_EQ(names, (Texts{"Ann", "Bob"}));
    EXPECT_TRUE(header.GetAddressProperty("Sender", kPropertyAddresses, addresses));
    EXPECT_EQ(addresses, Texts{"ann@x.test"});
    // The group "Class: ... ;" contributes its members' addresses in their place. The group name
    // itself is not an entry.
    EXPECT_TRUE(header.GetAddressProperty("To", kPropertyAddresses, addresses));
    EXPECT_EQ(addresses, (Texts{"c1@x.test", "c2@x.test", "dee@x.test"}));
    // an entry the grammar cannot take is kept as written
    EXPECT_TRUE(header.GetAddressProperty("CC", kPropertyAddresses, addresses));
    // Two addresses separated only by a blank form no valid entry, so the whole text comes back as
    // one.
    EXPECT_EQ(addresses, Texts{"a@x.test b@x.test"});
    // There is no BCC field, so the request fails.
    EXPECT_FALSE(header.GetAddressProperty("BCC", kPropertyAddresses, addresses));

    // Type and subtype are compared without case. A null subtype matches any subtype, and a prefix
    // such as "tex" matches nothing.
    EXPECT_TRUE(header.HasContentType("text", "plain"));
    EXPECT_TRUE(header.HasContentType("TEXT", nullptr));
    EXPECT_FALSE(header.HasContentType("text", "html"));
    EXPECT_FALSE(header.HasContentType("tex", nullptr));
    // A text type has no boundary, and a header that has a Content-Type field is not on the
    // default content type.
    EXPECT_FALSE(header.IsMultipartWithBoundary());
    EXPECT_FALSE(header.HasDefaultContentType());
}

TEST(QLHeader, ContentIdWithoutBracketsNeedsTheFlag)
{
    HeaderOf of({"Content-ID: part1@x.test"});
    std::string id;
    // Without the flag the bracketless value fails. Since that first parse result is kept, passing
    // true afterwards does not retry it.
    EXPECT_FALSE(of.header->GetContentIdValue(false, id));
    EXPECT_FALSE(of.header->GetContentIdValue(true, id));  // parsed once, and it failed
}

TEST(QLHeader, SenderIsOneMailbox)
{
    HeaderOf of({"Sender: a@x.test, b@x.test", "Reply-To: List: a@x.test;"});
    Texts addresses;
    // Sender takes exactly one mailbox, so a list fails outright. Reply-To accepts a group and
    // yields its member.
    EXPECT_FALSE(of.header->GetAddressProperty("Sender", kPropertyAddresses, addresses));
    EXPECT_TRUE(of.header->GetAddressProperty("Reply-To", kPropertyAddresses, addresses));
    EXPECT_EQ(addresses, Texts{"a@x.test"});
}

TEST(QLHeader, DefaultContentAndMimeEntities)
{
    // A boundary counts only when it is non-empty, written plainly, as an extended "boundary*"
    // value, or as "boundary*0*" and "boundary*1" continuation pieces. An empty boundary in either
    // form counts as none, and then HasDefaultContentType holds. When both forms appear, the plain
    // empty one decides.
    struct Case {
        std::vector<const char*> lines;
        bool multipartWithBoundary;
        bool defaultContent;
        bool mimeEntity;
    } cases[] = {
        {{}, false, true, false},
        {{"Content-Type: multipart/mixed; boundary=\"b1\""}, true, false, true},
        {{"Content-Type: multipart/mixed"}, false, true, true},
        {{"Content-Type: multipart/mixed; boundary=\"\""}, false, true, true},
        {{"Content-Type: multipart/signed; boundary*=\"ansi-x3.4-1968''b1\""}, true, false, true},
        {{"Content-Type: multipart/signed; boundary*0*=''b; boundary*1=1"}, true, false, true},
        {{"Content-Type: multipart/signed; boundary*=''"}, false, true, true},
        {{"Content-Type: multipart/signed; boundary=\"\"; boundary*=''b1"}, false, true, true},
        {{"Content-Type: garbage"}, false, true, false},
        {{"MIME-Version: 1.0"}, false, true, true},
        {{"MIME-Version: 1.0 (produced by x)"}, false, true, true},
        {{"MIME-Version: 1.1"}, false, true, false},
        {{"MIME-Version: 1.1", "Content-Type: text/html"}, false, false, true},
    };
    // IsMimeEntity holds when the header has a parsable Content-Type or a MIME-Version of exactly
    // 1.0, with a trailing comment allowed. "1.1" alone does not count, but adding a Content-Type
    // does, while "garbage" counts neither as MIME nor as a real type.
    for (const Case& c : cases) {
        HeaderOf of(c.lines);
        // The front line serves as the failure label, with a placeholder for the empty header.
        const std::string what = c.lines.empty() ? "(empty)" : c.lines.front();
        EXPECT_EQ(of.header->IsMultipartWithBoundary(), c.multipartWithBoundary) << what;
        EXPECT_EQ(of.header->HasDefaultContentType(), c.defaultContent) << what;
        EXPECT_EQ(of.header->IsMimeEntity(), c.mimeEntity) << what;
    }
}

TEST(QLHeader, BoundaryParameters)
{
    struct Case {
        const char* line;
        bool found;
        const char* boundary;
    } const cases[] = {
        {"Content-Type: multipart/mixed; boundary=plain", true, "plain"},
        {"Content-Type: multipart/mixed; boundary*=us-ascii''ext%2Dended", true, "ext-ended"},
        {"Content-Type: multipart/mixed; boundary*=''extended; boundary=plain", true, "plain"},
        {"Content-Type: multipart/mixed; charset*=''x", false, ""},
        {"Content-Disposition: attachment; boundary=x", false, ""},
    };
    // Percent escapes in the extended form are decoded, so "%2D" gives "-". The plain form wins
    // when both forms are given. Another parameter's extended form, or a boundary on
    // Content-Disposition, is not found, and the output then stays empty.
    for (const Case& c : cases) {
        HeaderOf of({c.line});
        std::string boundary;
        EXPECT_EQ(of.header->GetBoundaryParameter(boundary), c.found) << c.line;
        EXPECT_EQ(boundary, c.boundary) << c.line;
    }
    // no other parameter is read in that form
    HeaderOf named({"Content-Type: text/plain; charset*=''utf-8"});
    std::string charset;
    // The extended form is read only for the boundary, so "charset*=" gives no charset parameter.
    EXPECT_FALSE(named.header->GetContentTypeParameter("charset", charset));
}

TEST(QLHeader, MalformedFieldsAnswerAbsent)
{
    using Request = bool (*)(QLHeader&);
    const Request mimeType = [](QLHeader& h) { std::string t; return h.GetMimeType(t); };
    const Request disposition = [](QLHeader& h) { std::string t; return h.GetDispositionValue(t); };
    const Request encoding = [](QLHeader& h) { std::string t; return h.GetTransferEncodingName(t); };
    const Request contentId = [](QLHeader& h) { std::string t; return h.GetContentIdValue(false, t); };
    const Request sender = [](QLHeader& h) { Texts t; return h.GetAddressProperty("Sender", kPropertyAddresses, t); };
    // The 5000 unclosed comment openings, used in a type and in a mailbox, must come back as an
    // ordinary failure.
    const std::string deep = std::string(5000, '(') + "x";
    struct Case {
        std::string line;
        Request request;
    } cases[] = {
        {"Content-Type:", mimeType},
        {"Content-Type: text", mimeType},
        {"Content-Type: (text/plain", mimeType},
        {"Content-Type: " + deep + "/plain", mimeType},
        {"Content-Type: text/plain \"x\"", mimeType},
        {"Content-Disposition: ;filename=a", disposition},
        {"Content-Disposition: \"attachment\"", disposition},
        {"Content-Transfer-Encoding: (base64)", encoding},
        {"Content-Transfer-Encoding: @", encoding},
        {"Content-ID: part1@x.test>", contentId},
        {"Content-ID: <part1@x.test", contentId},
        // the Sender field is one mailbox
        {"Sender: <a@x.test", sender},
        {"Sender: a@x.test, b@x.test", sender},
        {"Sender: a@@x.test", sender},
        {"Sender: <" + deep, sender},
    };
    // Each request runs twice. The first parse fails and records that, and the second must report
    // failure from the kept state.
    for (const Case& c : cases) {
        HeaderOf of({c.line.c_str()});
        // The label is cut to 60 characters so the deep cases stay readable.
        EXPECT_FALSE(c.request(*of.header)) << c.line.substr(0, 60);
        EXPECT_FALSE(c.request(*of.header)) << c.line.substr(0, 60);  // and the failure is kept
    }
}

// An address list's entries the grammar cannot take cost only themselves: each is kept as
// written, or left out when it holds a line break, and the others are read.
TEST(QLHeader, AddressFieldsKeepTheEntriesTheyCanRead)
{
    // This mailbox opens with a bracket and then 5000 unclosed comment openings, and it must come
    // back as written.
    const std::string deep = "<" + std::string(5000, '(') + "x";
    struct Case {
        std::string line;
        Texts names, addresses;
    } cases[] = {
        {"To: <a@x.test", {""}, {"<a@x.test"}},
        {"To: Group: a@x.test", {""}, {"a@x.test"}},
        {"To: \"Ann <a@x.test>, b@x.test", {""}, {"\"Ann <a@x.test>, b@x.test"}},
        {"To: Ann <a@x.test> <b@x.test>, c@x.test", {"", ""}, {"Ann <a@x.test> <b@x.test>", "c@x.test"}},
        {"To: a@x.test\nBcc: b@x.test, c@x.test", {""}, {"c@x.test"}},
        {"From: Group: a@x.test;", {""}, {"a@x.test"}},
        {"From: a@@x.test", {""}, {"a@@x.test"}},
        {"From: " + deep, {""}, {deep}},
        {"Reply-To: ben@x.test <ben@x.test>", {"ben@x.test"}, {"ben@x.test"}},
        {"CC: a@x.test; b@x.test", {"", ""}, {"a@x.test", "b@x.test"}},
        {"BCC: undisclosed-recipients:", {}, {}},
    };
    for (const Case& c : cases) {
        HeaderOf of({c.line.c_str()});
        // The field name is the text before the first colon of the case's line.
        const std::string name = c.line.substr(0, c.line.find(':'));
        Texts names, addresses;
        EXPECT_TRUE(of.header->GetAddressProperty(name.c_str(), kPropertyAddressTexts, names)) << c.line.substr(0, 60);
        EXPECT_TRUE(of.header->GetAddressProperty(name.c_str(), kPropertyAddresses, addresses)) << c.line.substr(0, 60);
        EXPECT_EQ(names, c.names) << c.line.substr(0, 60);
        EXPECT_EQ(addresses, c.addresses) << c.line.substr(0, 60);
    }
}

TEST(QLHeader, FieldListOperations)
{
    // Null entries are skipped, so the header holds two fields. The constructor nulls every slot
    // of the caller's vector, which shows it took the pointers.
    QLHeader::Fields fields = {new QLHeaderField("Subject", "one"), nullptr, new QLHeaderField("SUBJECT", "two")};
    QLHeader header(fields);
    EXPECT_EQ(fields, (QLHeader::Fields{nullptr, nullptr, nullptr}));
    ASSERT_EQ(header.size(), 2u);
    // FindField matches the name without case and returns the first match. A prefix like "Subj"
    // yields end().
    EXPECT_EQ((*header.FindField("subject"))->GetValue(false), "one");
    EXPECT_EQ(header.FindField("Subj"), header.end());

    QLHeader copy;
    // AppendCopies copies each field, so changing a value in the copy leaves the original header's
    // field as it was.
    copy.AppendCopies(QLHeader::Fields(header.begin(), header.end()));
    (*copy.FindField("Subject"))->SetValue("changed");
    EXPECT_EQ((*header.FindField("Subject"))->GetValue(false), "one");

    // Erase returns the iterator to the field after the removed one.
    auto next = header.Erase(header.FindField("Subject"));
    EXPECT_EQ((*next)->GetValue(false), "two");
    // Clearing one header leaves the copied fields in the other.
    header.Clear();
    EXPECT_EQ(header.size(), 0u);
    EXPECT_EQ(copy.size(), 2u);
}

// ---- the part-level access

class TestPart : public QLMessagePartBase {
public:
    // Lines become fields appended in order to the part's own header through GetHeader.
    explicit TestPart(std::initializer_list<const char*> lines = {})
    {
        for (const char* line : lines)
            GetHeader().Append(new QLHeaderField{std::string(line)});
    }
};

TEST(QLMessagePartBase, Defaults)
{
    TestPart part;
    // Without fields, the transfer encoding is "7bit" and the charset "iso-8859-1", while the
    // other texts are null. Such a part is plain text but not inline.
    EXPECT_STREQ(part.GetTransferEncoding(), "7bit");
    EXPECT_STREQ(part.GetCharset(), "iso-8859-1");
    EXPECT_EQ(part.GetContentType(), nullptr);
    EXPECT_EQ(part.GetContentDisposition(), nullptr);
    EXPECT_EQ(part.GetContentId(), nullptr);
    EXPECT_EQ(part.GetFieldValue("Subject"), nullptr);
    EXPECT_FALSE(part.IsInline());
    EXPECT_TRUE(part.IsPlainText());

    // Unparsable fields fall back to the same defaults. The MIME type is still returned when only
    // the parameter after it, a charset with no value, is broken.
    TestPart unparsable({"Content-Transfer-Encoding: ;", "Content-Type: text/html; charset"});
    EXPECT_STREQ(unparsable.GetTransferEncoding(), "7bit");
    EXPECT_STREQ(unparsable.GetCharset(), "iso-8859-1");
    EXPECT_STREQ(unparsable.GetContentType(), "text/html");
    EXPECT_FALSE(unparsable.IsPlainText());

    // a multipart without a boundary counts as plain text
    TestPart multipart({"Content-Type: multipart/mixed"});
    // This matches DefaultContentAndMimeEntities, where the same header is on the default content
    // type.
    EXPECT_TRUE(multipart.IsPlainText());
}

TEST(QLMessagePartBase, TypedAccess)
{
    TestPart part({"Content-Type: text/plain; charset=koi8-r", "Content-Transfer-Encoding: base64",
                   "Content-Disposition: INLINE", "Content-ID: <logo@x.test>", "Subject: a\r\tb",
                   "From: \"Ann A.\" <ann@x.test>", "To: t@x.test", "CC: c@x.test", "BCC: b@x.test",
                   "Sender: s@x.test", "Reply-To: r@x.test"});
    EXPECT_STREQ(part.GetTransferEncoding(), "base64");
    EXPECT_STREQ(part.GetCharset(), "koi8-r");
    EXPECT_STREQ(part.GetContentType(), "text/plain");
    // The disposition keeps its written case, and IsInline still recognizes "INLINE".
    EXPECT_STREQ(part.GetContentDisposition(), "INLINE");
    // GetContentId strips the angle brackets.
    EXPECT_STREQ(part.GetContentId(), "logo@x.test");
    // GetFieldValue matches the name without case and returns the unfolded value.
    EXPECT_STREQ(part.GetFieldValue("subject"), "a b");
    EXPECT_TRUE(part.IsInline());
    EXPECT_TRUE(part.IsPlainText());
    EXPECT_TRUE(part.HasContentType("text", nullptr));

    Texts texts, addresses;
    EXPECT_TRUE(part.GetFromAddresses(texts, addresses));
    // The quotes around the display name are removed.
    EXPECT_EQ(texts, Texts{"Ann A."});
    EXPECT_EQ(addresses, Texts{"ann@x.test"});
    using Getter = bool (QLMessagePartBase::*)(Texts&, Texts&);
    const std::pair<Getter, const char*> getters[] = {
        {&QLMessagePartBase::GetToAddresses, "t@x.test"},     {&QLMessagePartBase::GetCcAddresses, "c@x.test"},
        {&QLMessagePartBase::GetBccAddresses, "b@x.test"},    {&QLMessagePartBase::GetSenderAddresses, "s@x.test"},
        {&QLMessagePartBase::GetReplyToAddresses, "r@x.test"},
    };
    for (const auto& getter : getters) {
        EXPECT_TRUE((part.*getter.first)(texts, addresses)) << getter.second;
        EXPECT_EQ(addresses, Texts{getter.second});
        EXPECT_EQ(texts, Texts{""});
    }
    TestPart none;
    // A part without a To field fails.
    EXPECT_FALSE(none.GetToAddresses(texts, addresses));
}

TEST(QLMessagePartBase, SetField)
{
    TestPart part({"Subject: first", "X-Note: n", "subject: second"});
    // SetField changes the first field whose name matches without case instead of appending
    // another.
    part.SetField("Subject", "changed");
    EXPECT_STREQ(part.GetFieldValue("Subject"), "changed");
    part.SetField("SUBJECT", "");  // removes only the first
    EXPECT_STREQ(part.GetFieldValue("Subject"), "second");
    part.SetField("X-New", "");    // nothing to remove, nothing added
    EXPECT_EQ(part.GetHeader().size(), 2u);
    // A name with no match is appended as a new field at the end.
    part.SetField("X-New", "v");
    ASSERT_EQ(part.GetHeader().size(), 3u);
    EXPECT_EQ((*(part.GetHeader().end() - 1))->GetName(), "X-New");
}

TEST(QLMessagePartBase, SettingAFieldRefreshesItsCachedTexts)
{
    TestPart part({"Content-Type: text/plain; charset=us-ascii", "Content-Transfer-Encoding: 7bit",
                   "Content-Disposition: attachment"});
    // These reads fill the cached texts before the fields change.
    EXPECT_STREQ(part.GetContentType(), "text/plain");
    EXPECT_STREQ(part.GetCharset(), "us-ascii");
    EXPECT_STREQ(part.GetTransferEncoding(), "7bit");
    EXPECT_STREQ(part.GetContentDisposition(), "attachment");

    // Setting a field under any case of its name refreshes the texts cached from it, including the
    // charset taken from Content-Type's parameters. The empty value removes Content-Disposition,
    // and its text becomes null.
    part.SetField("content-type", "text/html; charset=utf-8");
    part.SetField("Content-Transfer-Encoding", "quoted-printable");
    part.SetField("Content-Disposition", "");
    EXPECT_STREQ(part.GetContentType(), "text/html");
    EXPECT_STREQ(part.GetCharset(), "utf-8");
    EXPECT_STREQ(part.GetTransferEncoding(), "quoted-printable");
    EXPECT_EQ(part.GetContentDisposition(), nullptr);

    // a cache that was filled stays until its field is set
    part.SetField("Subject", "unrelated");
    // The Content-Type text still reflects the last value set on that field.
    EXPECT_STREQ(part.GetContentType(), "text/html");

    // SetContentId stores the id inside angle brackets and replaces an earlier id instead of
    // adding a second field.
    EXPECT_TRUE(part.SetContentId("one@x.test"));
    EXPECT_STREQ(part.GetContentId(), "one@x.test");
    EXPECT_TRUE(part.SetContentId("two@x.test"));
    EXPECT_STREQ(part.GetContentId(), "two@x.test");
    EXPECT_STREQ(part.GetFieldValue("Content-ID"), "<two@x.test>");
}

// A Content-ID goes between its brackets as it is, on the field's one line: only a msg-id
// that leaves the line within 998 octets is set, and a refused one leaves the field as it was.
TEST(QLMessagePartBase, AContentIdIsAMessageIdThatFitsItsLine)
{
    TestPart part({"Content-Type: image/png"});
    const std::string domain = "@school.example";
    // "Content-ID: <" and ">" take 14 octets. The assertion below sets the line at 998, so
    // kMaxContentIdLength must be 984, and the id is exactly that long.
    const std::string longest = std::string(QLMessagePartBase::kMaxContentIdLength - domain.size(), 'i') + domain;
    ASSERT_TRUE(part.SetContentId(longest.c_str()));
    EXPECT_EQ(part.GetContentId(), longest);
    EXPECT_EQ(std::string("Content-ID: ") + part.GetFieldValue("Content-ID"), "Content-ID: <" + longest + ">");
    EXPECT_EQ(("Content-ID: <" + longest + ">").size(), 998u);
    // The refused ids are one character too long, lacking "@", holding a CR LF that would begin
    // another field, containing a blank, and empty. After each refusal the earlier id and field
    // remain.
    const std::string refused[] = {"i" + longest, "photo", "x>\r\nBcc: evil@x.test", "a b@x.test", ""};
    for (const std::string& id : refused) {
        EXPECT_FALSE(part.SetContentId(id.c_str())) << id;
        EXPECT_EQ(part.GetContentId(), longest);
        EXPECT_STREQ(part.GetFieldValue("Content-ID"), ("<" + longest + ">").c_str());
    }
}

TEST(QLMessagePartBase, OwnsItsBody)
{
    TestPart part;
    auto* first = new auto_buffer<char>();
    first->Append("abc", 3);
    // Giving the part the buffer it already holds keeps that buffer. A new one then replaces it,
    // and the test deletes neither, leaving both to the part.
    part.SetBodyData(first);
    part.SetBodyData(first);  // the same buffer is kept
    EXPECT_EQ(part.GetBodyData(), first);
    part.SetBodyData(new auto_buffer<char>());
    EXPECT_EQ(part.GetBodyData()->Length(), 0u);
}

} // namespace
