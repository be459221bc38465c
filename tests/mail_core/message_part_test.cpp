// Parts: body and attachment selection, file names, decoding, sub-parts, boundaries,
// cloning, and how owners give their parts up.
#include "mail/core/message_part.h"
#include "mail/core/mime_types.h"
#include "tests/mail_core/mime_test_util.h"
#include "tests/mail_core/forwarding_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>

namespace {

// Hands back the parts that the two-argument CollectParts picks under one selection value. Each
// check can then compare a whole vector in one expression, and the order of the vector is the
// order the walk found the parts in.
std::vector<QLMessagePart*> Collect(QLMessagePart& root, unsigned selection)
{
    std::vector<QLMessagePart*> parts;
    root.CollectParts(parts, selection);
    return parts;
}

// The caller owns the result. The tests give it to a unique_ptr, to AddSubPart or to a QLMessage.
// The part's own GetBoundary value is written into the Content-Type parameter, so rendering and
// parsing use the same delimiter. For example, Multipart("mixed") gives "multipart/mixed;
// boundary=" followed by that part's quoted boundary.
QLMessageCompositePart* Multipart(const char* subtype)
{
    QLMessageCompositePart* part = new QLMessageCompositePart(false);
    part->SetField("Content-Type", std::string("multipart/") + subtype + "; boundary=\"" + part->GetBoundary() + "\"");
    return part;
}

// Counts how its owners give it up.
class DisposedPart : public QLMessagePart {
public:
    // The counter is held by reference, so it must outlive every DisposedPart made with it. The
    // tests keep it in the enclosing test body.
    explicit DisposedPart(int& disposals) : QLMessagePart(false), disposals_(disposals) {}
    // The count goes up before delete this, because no member, disposals_ included, may be touched
    // once the object is gone. Only releases that go through Dispose are counted, not deletes made
    // directly.
    void Dispose() override
    {
        ++disposals_;
        delete this;
    }

private:
    int& disposals_;
};

// In multipart/alternative, each sibling is a body of its own kind: the plain leaf comes back only
// for plain bodies and the html leaf only for html bodies. Neither counts as inline, attachment or
// non-body.
TEST(PartSelection, AlternativeGivesOneBodyOfEachKindAndNoAttachment)
{
    std::unique_ptr<QLMessageCompositePart> root(Multipart("alternative"));
    QLMessagePart* plain = MakeLeaf("Content-Type: text/plain", "plain");
    QLMessagePart* html = MakeLeaf("Content-Type: text/html", "<p>html</p>");
    root->AddSubPart(plain, false);
    root->AddSubPart(html, false);
    EXPECT_EQ(Collect(*root, PART_SELECT_PLAIN_BODIES), std::vector<QLMessagePart*>{plain});
    EXPECT_EQ(Collect(*root, PART_SELECT_HTML_BODIES), std::vector<QLMessagePart*>{html});
    EXPECT_TRUE(Collect(*root, PART_SELECT_ATTACHMENTS).empty());
    EXPECT_TRUE(Collect(*root, PART_SELECT_INLINE).empty());
    EXPECT_TRUE(Collect(*root, PART_SELECT_NON_BODIES).empty());
    // Selection values 0 through 4 are the five kinds used in KindsByTypeDispositionAndParent. The
    // value 7 lies past them and picks nothing here.
    EXPECT_TRUE(Collect(*root, 7).empty());
}

TEST(PartSelection, KindsByTypeDispositionAndParent)
{
    // Each row puts one leaf under a multipart of the given subtype. The flags give, in order,
    // whether that leaf is found for selection values 0 to 4. Read together, the rows show the
    // following. An image with no disposition is inline under related and an attachment under
    // mixed. An explicit disposition beats the parent. Text with an attachment disposition becomes
    // an attachment. A leaf with no Content-Type, or one typed multipart/mixed with no sub-parts,
    // counts as a plain body.
    struct Case {
        const char* parent;
        const char* header;
        bool inlineKind, attachment, plainBody, htmlBody, nonBody;
    } const cases[] = {
        {"related", "Content-Type: image/png", true, false, false, false, true},
        {"mixed", "Content-Type: image/png", false, true, false, false, true},
        {"mixed", "Content-Type: image/png\nContent-Disposition: inline", true, false, false, false, true},
        {"related", "Content-Type: image/png\nContent-Disposition: attachment", false, true, false, false, true},
        {"mixed", "Content-Type: text/plain\nContent-Disposition: attachment", false, true, false, false, true},
        {"mixed", "Content-Type: text/html\nContent-Disposition: attachment", false, true, false, false, true},
        {"mixed", "Content-Type: text/plain\nContent-Disposition: inline", false, false, true, false, false},
        {"related", "Content-Type: text/html", false, false, false, true, false},
        {"mixed", "Content-Type: text/html", false, false, false, true, false},
        {"mixed", "X-Untyped: yes", false, false, true, false, false},
        {"mixed", "Content-Type: multipart/mixed", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QLMessageCompositePart> root(Multipart(c.parent));
        QLMessagePart* part = MakeLeaf(c.header, "body");
        root->AddSubPart(part, false);
        // The flags are indexed by kind in the loop below. This only works because the selection
        // values 0 to 4 follow the order inline, attachment, plain, html, non-body.
        const bool wanted[] = {c.inlineKind, c.attachment, c.plainBody, c.htmlBody, c.nonBody};
        for (unsigned kind = 0; kind <= 4; ++kind)
            EXPECT_EQ(Collect(*root, kind).size(), wanted[kind] ? 1u : 0u)
                << c.parent << " / " << c.header << " kind " << kind;
    }
}

TEST(PartSelection, RelatedFlagHoldsOnlyDirectlyInsideRelated)
{
    // an image in a mixed multipart inside a related one is an attachment again
    std::unique_ptr<QLMessageCompositePart> root(Multipart("related"));
    // The image's direct parent is this mixed part, not the related root. So the related-parent
    // rule that made images inline in the table above does not reach it.
    QLMessageCompositePart* mixed = Multipart("mixed");
    QLMessagePart* image = MakeLeaf("Content-Type: image/gif", "GIF");
    mixed->AddSubPart(image, false);
    root->AddSubPart(mixed, false);
    EXPECT_EQ(Collect(*root, PART_SELECT_ATTACHMENTS), std::vector<QLMessagePart*>{image});
    EXPECT_TRUE(Collect(*root, PART_SELECT_INLINE).empty());
}

// Order follows the tree, depth first, not the time of adding. b goes into inner before a is
// added, yet it lands between a and c because inner sits between them in root.
TEST(PartSelection, LeavesComeInMessageOrder)
{
    std::unique_ptr<QLMessageCompositePart> root(Multipart("mixed"));
    QLMessageCompositePart* inner = Multipart("mixed");
    QLMessagePart* a = MakeLeaf("Content-Type: application/pdf", "a");
    QLMessagePart* b = MakeLeaf("Content-Type: application/zip", "b");
    QLMessagePart* c = MakeLeaf("Content-Type: image/png", "c");
    // Adding b to inner before inner is in root shows that a part added to a detached multipart
    // still joins the walk once the multipart is attached.
    inner->AddSubPart(b, false);
    root->AddSubPart(a, false);
    root->AddSubPart(inner, false);
    root->AddSubPart(c, false);
    EXPECT_EQ(Collect(*root, PART_SELECT_ATTACHMENTS), (std::vector<QLMessagePart*>{a, b, c}));
}

// A walk told to stop at a count gives the first parts of the whole walk and visits no part
// past the last of them, for each kind, in nested and related multiparts alike.
TEST(PartSelection, AWalkWithALimitStopsAtItsLastPart)
{
    // notes each time a walk reaches it
    class VisitedPart : public QLMessagePart {
    public:
        // One header field fixes the leaf's kind. Which field it gets is chosen from the fields
        // table by the loop below.
        VisitedPart(const char* name, const char* value, std::vector<QLMessagePart*>& visits)
            : QLMessagePart(false), visits_(visits)
        {
            SetField(name, value);
        }
        // The part records itself before delegating, so visits lists every VisitedPart the walk
        // enters, in walk order, whether or not it matches. Composite parts are plain
        // QLMessageCompositePart objects and are never recorded.
        void CollectParts(std::vector<QLMessagePart*>& parts, unsigned selection, int depth,
                          std::size_t limit) override
        {
            visits_.push_back(this);
            QLMessagePart::CollectParts(parts, selection, depth, limit);
        }

    private:
        std::vector<QLMessagePart*>& visits_;
    };
    // Cycling through these five headers gives plain, image, html, pdf and untyped inline leaves.
    // The kinds come out mixed across both nested and related parents.
    const char* const fields[][2] = {{"Content-Type", "text/plain"}, {"Content-Type", "image/png"},
                                     {"Content-Type", "text/html"}, {"Content-Type", "application/pdf"},
                                     {"Content-Disposition", "inline"}};
    std::vector<QLMessagePart*> visits;
    std::unique_ptr<QLMessageCompositePart> root(Multipart("mixed"));
    // Each round adds an inner multipart holding i % 4 + 1 leaves, related when i % 3 == 0, and
    // then one leaf placed directly in root. That makes 3 × (1+2+3+4) + 12 = 42 leaves. For
    // example, at i = 3 the inner part is related and gets four leaves from fields[3], [4], [0]
    // and [1]: pdf, inline, plain and image.
    for (int i = 0; i < 12; ++i) {
        QLMessageCompositePart* inner = Multipart(i % 3 == 0 ? "related" : "mixed");
        for (int j = 0; j <= i % 4; ++j)
            inner->AddSubPart(new VisitedPart(fields[(i + j) % 5][0], fields[(i + j) % 5][1], visits), false);
        root->AddSubPart(inner, false);
        root->AddSubPart(new VisitedPart(fields[i % 5][0], fields[i % 5][1], visits), false);
    }
    // The result is dropped; this walk has no limit and is run only to fill visits. The test
    // treats the 42 entries it leaves behind as the full walk order, and each limited walk is
    // compared against a prefix of it.
    Collect(*root, PART_SELECT_NON_BODIES);
    const std::vector<QLMessagePart*> leaves = visits;
    for (unsigned kind = PART_SELECT_INLINE; kind <= PART_SELECT_NON_BODIES; ++kind) {
        const std::vector<QLMessagePart*> all = Collect(*root, kind);
        // At least three matches per kind are required, so that limits below, at and above the
        // match count are all exercised.
        ASSERT_GE(all.size(), 3u) << kind;
        // The limit goes one past the match count, so the last round checks that a limit no walk
        // can reach returns every match.
        for (std::size_t limit = 1; limit <= all.size() + 1; ++limit) {
            std::vector<QLMessagePart*> parts;
            visits.clear();
            root->CollectParts(parts, kind, 0, limit);
            // The walk returns the first limit matches or all of them, whichever is fewer. With 5
            // matches, a limit of 6 gives found = 5.
            const std::size_t found = std::min(limit, all.size());
            EXPECT_EQ(parts, std::vector<QLMessagePart*>(all.begin(), all.begin() + found)) << kind << " " << limit;
            // When the limit exceeds the match count, the whole walk runs. Otherwise the walk must
            // stop right after the leaf that was the limit-th match. For example, if all[1] is
            // leaves[4], then with limit 2 reached = 5: leaves 0 to 4 are visited and none after
            // them.
            const std::size_t reached = limit > all.size()
                ? leaves.size()
                : std::find(leaves.begin(), leaves.end(), all[limit - 1]) - leaves.begin() + 1;
            EXPECT_EQ(visits, std::vector<QLMessagePart*>(leaves.begin(), leaves.begin() + reached))
                << kind << " " << limit;
        }
    }
}

// Content-Disposition's filename beats Content-Type's name. An encoded word comes back as written,
// not decoded, at this level. With neither parameter present, a default is built from the content
// type and GetFileName returns false. A part with no Content-Type takes the text/plain default.
TEST(PartFileName, ParametersThenDefaults)
{
    struct Case {
        const char* header;
        const char* name;
        bool found;
    } const cases[] = {
        {"Content-Type: application/pdf; name=\"type.pdf\"\nContent-Disposition: attachment; filename=\"disp.pdf\"",
         "disp.pdf", true},
        {"Content-Type: application/pdf; name=\"type.pdf\"", "type.pdf", true},
        {"Content-Disposition: attachment; filename=\"=?utf-8?q?=C3=A9.txt?=\"", "=?utf-8?q?=C3=A9.txt?=", true},
        {"Content-Type: text/html", "HTMLBody.html", false},
        {"Content-Type: text/plain", "TextBody.txt", false},
        {"X-Nothing: here", "TextBody.txt", false},
        {"Content-Type: message/rfc822", "Message.msg", false},
        {"Content-Type: application/x-unheard-of-type", "Attachment.dat", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QLMessagePart> part(MakeLeaf(c.header, ""));
        std::string name;
        EXPECT_EQ(part->GetFileName(name), c.found) << c.header;
        EXPECT_EQ(name, c.name) << c.header;
    }
    // The expected default for pdf is built from the same GetExtensionForMimeType lookup, so the
    // check holds whatever extension that table gives.
    std::unique_ptr<QLMessagePart> pdf(MakeLeaf("Content-Type: application/pdf", ""));
    std::string name, extension;
    GetExtensionForMimeType("application/pdf", extension);
    EXPECT_FALSE(pdf->GetFileName(name));
    EXPECT_EQ(name, "Attachment" + extension);
}

// The cached name is read again when Content-Disposition or Content-Type changes. A later lookup
// therefore reflects the current fields.
TEST(PartFileName, CacheFollowsTheFieldsItCameFrom)
{
    std::unique_ptr<QLMessagePart> part(MakeLeaf("Content-Disposition: attachment; filename=\"old.txt\"", ""));
    std::string name;
    ASSERT_TRUE(part->GetFileName(name));
    EXPECT_EQ(name, "old.txt");
    part->SetField("Content-Disposition", "attachment; filename=\"new.txt\"");
    ASSERT_TRUE(part->GetFileName(name));
    EXPECT_EQ(name, "new.txt");
    // With the disposition set empty, the name falls through to Content-Type's name parameter, set
    // on the next line.
    part->SetField("Content-Disposition", "");
    part->SetField("Content-Type", "application/pdf; name=\"typed.pdf\"");
    ASSERT_TRUE(part->GetFileName(name));
    EXPECT_EQ(name, "typed.pdf");
    // a name given by a uuencoded block's "begin" line stays until a field changes
    part->SetFileName("begin-line.bin");
    // Subject names no file. Changing it leaves the name given by SetFileName in place.
    part->SetField("Subject", "unrelated");
    ASSERT_TRUE(part->GetFileName(name));
    EXPECT_EQ(name, "begin-line.bin");
}

// The rows show the parameter's range. It is a decimal number, with or without quotes. 4294967295
// is the largest value taken, and one more fails. A unit suffix, an empty quoted value or no
// parameter also fail. On every failing row, size is expected to read 0.
TEST(PartSize, SizeParameterIsADecimal32BitNumber)
{
    struct Case {
        const char* disposition;
        bool found;
        std::uint32_t size;
    } const cases[] = {
        {"attachment; size=1234", true, 1234},   {"attachment; size=\"0\"", true, 0},
        {"attachment; size=4294967295", true, 4294967295u}, {"attachment; size=4294967296", false, 0},
        {"attachment; size=12kb", false, 0},      {"attachment; size=\"\"", false, 0},
        {"attachment", false, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QLMessagePart> part(MakeLeaf(std::string("Content-Disposition: ") + c.disposition, ""));
        std::uint32_t size = 0;
        EXPECT_EQ(part->GetSizeParameter(size), c.found) << c.disposition;
        EXPECT_EQ(size, c.size) << c.disposition;
    }
}

// The rows cover several encodings. Base64 is decoded across its CRLF line breaks. In
// quoted-printable, a soft break "=\r\n" joins the lines and an escape becomes one byte, while a
// hard CRLF stays. 7bit, 8bit and an unknown encoding leave the bytes as they are.
TEST(PartDecoding, TransferEncodingsAndTheRawFallback)
{
    struct Case {
        const char* encoding;
        const char* body;
        const char* decoded;
    } const cases[] = {
        {"base64", "aGVs\r\nbG8=\r\n", "hello"},
        {"quoted-printable", "caf=E9 =\r\nau lait\r\n", "caf\xE9 au lait\r\n"},
        {"7bit", "as it is\r\n", "as it is\r\n"},
        {"8bit", "\xE9t\xE9", "\xE9t\xE9"},
        {"x-unknown", "kept", "kept"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QLMessagePart> part(MakeLeaf(std::string("Content-Transfer-Encoding: ") + c.encoding, c.body));
        basic_buffer<char>* decoded = part->GetDecodedData(false);
        EXPECT_EQ(BufferText(decoded), c.decoded) << c.encoding;
        // A second call returns the same buffer pointer, so the decoded data is made once and kept
        // by the part.
        EXPECT_EQ(part->GetDecodedData(false), decoded) << "made once";
        // Passing true asks for the resource fork. A plain leaf has none and gives nullptr.
        EXPECT_EQ(part->GetDecodedData(true), nullptr) << "a leaf has no resource fork";
    }
    // A part with no body still decodes, to empty text.
    std::unique_ptr<QLMessagePart> empty(new QLMessagePart(false));
    EXPECT_EQ(BufferText(empty->GetDecodedData(false)), "");
}

// The search skips application/applefile parts and goes into a nested multipart. The first other
// leaf found there is base64 text, which decodes to "data". When only applefile parts exist, there
// is nothing to return.
TEST(PartDecoding, MultipartGivesItsFirstSubPartThatIsNotAppleFile)
{
    std::unique_ptr<QLMessageCompositePart> root(Multipart("appledouble"));
    root->AddSubPart(MakeLeaf("Content-Type: application/applefile", "header"), false);
    QLMessageCompositePart* inner = Multipart("mixed");
    inner->AddSubPart(MakeLeaf("Content-Type: text/plain\nContent-Transfer-Encoding: base64", "ZGF0YQ=="), false);
    root->AddSubPart(inner, false);
    EXPECT_EQ(BufferText(root->GetDecodedData(false)), "data");
    std::unique_ptr<QLMessageCompositePart> onlyApple(Multipart("appledouble"));
    onlyApple->AddSubPart(MakeLeaf("Content-Type: application/applefile", "header"), false);
    EXPECT_EQ(onlyApple->GetDecodedData(false), nullptr);
}

TEST(PartTree, LeafRefusesSubPartOperationsByName)
{
    std::unique_ptr<QLMessagePart> leaf(new QLMessagePart(false));
    // The helper returns the text of a std::logic_error thrown by the call, or "no exception".
    // Each check can then compare the exact message naming the method.
    const auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const std::logic_error& error) {
            return std::string(error.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { leaf->AddSubPart(nullptr, false); }), "QLMessagePart::AddSubPart() cannot be called!!!");
    EXPECT_EQ(message([&] { leaf->GetSubPartCount(); }), "QLMessagePart::GetSubPartCount() cannot be called!!!");
    EXPECT_EQ(message([&] { leaf->GetSubPart(0); }), "QLMessagePart::GetSubPart() cannot be called!!!");
    EXPECT_EQ(message([&] { leaf->GetSubPartStorage(1); }),
              "QLMessagePart::GetSubPartStorage() cannot be called!!!");
    EXPECT_EQ(message([&] { leaf->GetDecodedText(); }), "QLMessagePart::GetDecodedText() cannot be called!!!");
    EXPECT_EQ(message([&] { leaf->GetObject(); }), "QLMessagePart::GetObject() cannot be called!!!");
    // Unlike the sub-part accessors, RemoveMarkedSubParts on a leaf does not throw. It returns
    // false.
    EXPECT_FALSE(leaf->RemoveMarkedSubParts());
}

// Passing true to AddSubPart puts the part in front, so first ends at index 0 although it was
// added after second. A null part is ignored and the count stays 2. An index past the end gives
// nullptr.
TEST(PartTree, SubPartsInOrderAndByIndex)
{
    std::unique_ptr<QLMessageCompositePart> root(Multipart("mixed"));
    QLMessagePart* second = MakeLeaf("", "2");
    QLMessagePart* first = MakeLeaf("", "1");
    root->AddSubPart(second, false);
    root->AddSubPart(first, true);
    root->AddSubPart(nullptr, false);
    ASSERT_EQ(root->GetSubPartCount(), 2u);
    EXPECT_EQ(root->GetSubPart(0), first);
    EXPECT_EQ(root->GetSubPart(1), second);
    EXPECT_EQ(root->GetSubPart(2), nullptr);
    // A multipart is not a message part. A leaf typed message/rfc822 returns itself.
    EXPECT_EQ(root->AsMessagePart(), nullptr);
    std::unique_ptr<QLMessagePart> attached(MakeLeaf("Content-Type: message/rfc822", ""));
    EXPECT_EQ(attached->AsMessagePart(), attached.get());
}

// Three things release parts through Dispose here. RemoveSubPart disposes the part it takes out.
// Destroying a multipart disposes the children left in it. Destroying a QLMessage disposes its
// root part.
TEST(PartTree, OwnersGiveTheirPartsUpThroughDispose)
{
    int disposals = 0;
    {
        std::unique_ptr<QLMessageCompositePart> root(Multipart("mixed"));
        QLMessagePart* removed = new DisposedPart(disposals);
        root->AddSubPart(new DisposedPart(disposals), false);
        root->AddSubPart(removed, false);
        root->RemoveSubPart(removed);
        EXPECT_EQ(disposals, 1);
        // The pointer is only compared against the remaining children, never dereferenced, so
        // passing a part that was already disposed leaves the count alone.
        root->RemoveSubPart(removed);  // no longer there: nothing happens
        EXPECT_EQ(root->GetSubPartCount(), 1u);
    }
    EXPECT_EQ(disposals, 2);
    {
        QLMessage message(new DisposedPart(disposals));
    }
    EXPECT_EQ(disposals, 3);
}

// Parts built with true are removed at each level, including inside inner. Inner itself stays,
// even when emptied. Here the result is false while the removed parts carry no PART_FLAG_ATTACHED,
// and turns true once a removed part has that flag set.
TEST(PartTree, RemoveMarkedSubPartsAtEveryLevel)
{
    std::unique_ptr<QLMessageCompositePart> root(Multipart("mixed"));
    QLMessageCompositePart* inner = Multipart("mixed");
    inner->AddSubPart(new QLMessagePart(true), false);
    root->AddSubPart(new QLMessagePart(true), false);
    root->AddSubPart(inner, false);
    QLMessagePart* kept = new QLMessagePart(false);
    root->AddSubPart(kept, false);
    EXPECT_FALSE(root->RemoveMarkedSubParts());
    ASSERT_EQ(root->GetSubPartCount(), 2u);
    EXPECT_EQ(root->GetSubPart(0), inner);
    EXPECT_EQ(inner->GetSubPartCount(), 0u);
    EXPECT_EQ(root->GetSubPart(1), kept);
    QLMessagePart* marked = new QLMessagePart(true);
    marked->SetFlags(PART_FLAG_REMOVABLE | PART_FLAG_ATTACHED);
    inner->AddSubPart(marked, false);
    EXPECT_TRUE(inner->RemoveMarkedSubParts());
}

// root and inner are raw pointers because the QLMessage takes root, and with it the whole tree.
TEST(PartTree, OwnerMessageReachesEveryPart)
{
    QLMessageCompositePart* root = Multipart("mixed");
    QLMessageCompositePart* inner = Multipart("alternative");
    QLMessagePart* leaf = MakeLeaf("", "x");
    inner->AddSubPart(leaf, false);
    root->AddSubPart(inner, false);
    QLMessage message(root);
    // Handing root to the QLMessage sets the owner on every level down to the leaf. Clearing it on
    // root clears it below as well.
    EXPECT_EQ(root->GetOwnerMessage(), &message);
    EXPECT_EQ(leaf->GetOwnerMessage(), &message);
    root->SetOwnerMessage(nullptr);
    EXPECT_EQ(inner->GetOwnerMessage(), nullptr);
    EXPECT_EQ(leaf->GetOwnerMessage(), nullptr);
}

// The boundary is a fixed 13-character prefix followed by a 36-character GUID. The dots sit at 13
// + 8, 13 + 13, 13 + 18 and 13 + 23, between the GUID's groups of 8, 4, 4, 4 and 12. Neither
// GenerateBoundary nor rendering changes a boundary once it exists, and another part gets a
// different one.
TEST(Boundary, GeneratedOnceWithAGuid)
{
    QLMessageCompositePart part(false);
    const std::string boundary = part.GetBoundary();
    ASSERT_EQ(boundary.size(), 13u + 36u);
    EXPECT_EQ(boundary.compare(0, 13, "=_net_velmor_"), 0);
    for (std::size_t i : {21u, 26u, 31u, 36u})
        EXPECT_EQ(boundary[i], '.') << boundary;
    part.GenerateBoundary();
    EXPECT_EQ(part.GetBoundary(), boundary);
    RenderedPart(part, false, true);
    EXPECT_EQ(part.GetBoundary(), boundary);
    QLMessageCompositePart other(false);
    EXPECT_NE(other.GetBoundary(), boundary);
}

// Where the system makes no GUID, every multipart still gets a boundary of its own: one
// shared by nested multiparts would end the outer one at the inner one's delimiter.
TEST(Boundary, UniqueWithoutAGuid)
{
    // The test relies on NoGuidPlatform taking away GUID creation for as long as it lives. The
    // boundaries made meanwhile keep the same prefix and length, and stay distinct over 100 parts.
    NoGuidPlatform noGuids;
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        QLMessageCompositePart part(false);
        const std::string boundary = part.GetBoundary();
        ASSERT_EQ(boundary.size(), 13u + 36u) << boundary;
        EXPECT_EQ(boundary.compare(0, 13, "=_net_velmor_"), 0);
        EXPECT_TRUE(seen.insert(boundary).second) << boundary;
    }

    // Only the QLMessage deletes root. This tree is rendered and parsed back. If the inner
    // boundary matched the outer one, the html leaf and the pdf would not come back in their
    // places.
    QLMessageCompositePart* root = Multipart("mixed");
    QLMessageCompositePart* inner = Multipart("alternative");
    inner->AddSubPart(MakeLeaf("Content-Type: text/plain", "plain"), false);
    inner->AddSubPart(MakeLeaf("Content-Type: text/html", "<p>html</p>"), false);
    root->AddSubPart(inner, false);
    root->AddSubPart(MakeLeaf("Content-Type: application/pdf", "pdf"), false);
    QLMessage message(root);
    const std::unique_ptr<QLMessage> back = ParseBytes(Rendered(message, false));
    ASSERT_NE(back, nullptr);
    QLMessageCompositePart* readRoot = dynamic_cast<QLMessageCompositePart*>(back->GetRootPart());
    ASSERT_NE(readRoot, nullptr);
    ASSERT_EQ(readRoot->GetSubPartCount(), 2u);
    QLMessageCompositePart* readInner = dynamic_cast<QLMessageCompositePart*>(readRoot->GetSubPart(0));
    ASSERT_NE(readInner, nullptr);
    ASSERT_EQ(readInner->GetSubPartCount(), 2u);
    EXPECT_EQ(BodyText(*readInner->GetSubPart(1)), "<p>html</p>");
    EXPECT_STREQ(readRoot->GetSubPart(1)->GetContentType(), "application/pdf");
}

TEST(Boundary, ParsedMultipartReadsItFromTheHeader)
{
    // The header is folded with "\r\t". The boundary comes from the quoted parameter with its
    // space intact, not from GenerateBoundary.
    QLHeader::Fields fields{new QLHeaderField("Content-Type: multipart/mixed;\r\tboundary=\"from header\"")};
    QLMessageCompositePart part(fields, "", 0);
    EXPECT_EQ(part.GetBoundary(), "from header");
}

// A clone gets copied fields and the same boundary, and its sub-parts are cloned into new objects.
// It reads the same body bytes as the original. Flags and the name set by SetFileName are not
// copied, so the clone's file name comes from its header. Both parts render identically, and
// changing a field in one leaves the other as it was.
TEST(Clone, CopiesFieldsSharesBodyBytesAndClonesSubParts)
{
    std::unique_ptr<QLMessageCompositePart> root(Multipart("mixed"));
    QLMessagePart* leaf = MakeLeaf("Content-Type: text/plain\nContent-Disposition: attachment; filename=\"a.txt\"",
                                   "body bytes");
    leaf->SetFlags(PART_FLAG_ATTACHED);
    leaf->SetFileName("cached.txt");
    root->AddSubPart(leaf, false);
    std::unique_ptr<QLMessagePart> copy(root->Clone());
    QLMessageCompositePart* multipart = dynamic_cast<QLMessageCompositePart*>(copy.get());
    ASSERT_NE(multipart, nullptr);
    EXPECT_EQ(multipart->GetBoundary(), root->GetBoundary());
    ASSERT_EQ(multipart->GetSubPartCount(), 1u);
    QLMessagePart* leafCopy = multipart->GetSubPart(0);
    EXPECT_NE(leafCopy, leaf);
    EXPECT_EQ(leafCopy->GetBodyData()->Data(), leaf->GetBodyData()->Data()) << "bytes are shared";
    EXPECT_EQ(leafCopy->GetFlags(), 0u);
    std::string name;
    leafCopy->GetFileName(name);
    EXPECT_EQ(name, "a.txt") << "the file-name cache is not copied";
    EXPECT_EQ(RenderedPart(*copy, false, true), RenderedPart(*root, false, true));
    leafCopy->SetField("Content-Type", "image/png");
    EXPECT_STREQ(leaf->GetContentType(), "text/plain") << "fields are copies";
}

// A clone reads the body bytes of the part it was made from, which for a parsed part are the
// message's: they stay as long as the clone, after the message is gone and its memory has
// gone to another message.
TEST(Clone, AClonedPartOfAParsedMessageOutlivesTheMessage)
{
    // Crlf turns each "\n" into CRLF, so the received bytes have the line endings the parser
    // expects.
    const std::string received = Crlf(
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n"
        "--b\nContent-Type: text/plain\n\nfirst line\nsecond line\n"
        "--b\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\nAAECA/7/\n--b--\n");
    std::unique_ptr<QLMessage> message = ParseBytes(received);
    ASSERT_NE(message, nullptr);
    std::unique_ptr<QLMessagePart> copy(message->GetRootPart()->Clone());
    // This deletes the parsed message while the clone, made from its root part, is still held.
    message.reset();
    // A message of the same size is parsed at once, so freed memory may be filled with 'x' bytes.
    // A clone still pointing there would read them.
    const std::unique_ptr<QLMessage> other = ParseBytes(std::string(received.size(), 'x'));
    QLMessageCompositePart* multipart = dynamic_cast<QLMessageCompositePart*>(copy.get());
    ASSERT_TRUE(multipart != nullptr && multipart->GetSubPartCount() == 2);
    // (the line break before a delimiter belongs to the delimiter)
    EXPECT_EQ(BufferText(multipart->GetSubPart(0)->GetDecodedData(false)), "first line\r\nsecond line");
    // The six bytes are what the base64 body "AAECA/7/" decodes to, including a NUL. The
    // expectation is built with an explicit length.
    EXPECT_EQ(BufferText(multipart->GetSubPart(1)->GetDecodedData(false)), std::string("\0\1\2\3\xfe\xff", 6));
    // The clone renders each body as it was received, still encoded, and not from the decoded
    // data.
    const std::string rendered = RenderedPart(*copy, false, true);
    EXPECT_NE(rendered.find("\r\n\r\nfirst line\r\nsecond line\r\n"), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("\r\n\r\nAAECA/7/\r\n"), std::string::npos) << rendered;
}

// This Content-Type carries no boundary, so the root's boundary exists only in the part itself.
// The clone renders the same, which shows it copies that boundary as well as the fields.
TEST(Clone, MultipartWithItsBoundaryOutsideTheHeaderKeepsIt)
{
    QLMessageCompositePart root(false);
    root.SetField("Content-Type", "multipart/mixed");
    root.AddSubPart(MakeLeaf("", "x"), false);
    std::unique_ptr<QLMessagePart> copy(root.Clone());
    EXPECT_EQ(RenderedPart(*copy, false, true), RenderedPart(root, false, true));
}

} // namespace
