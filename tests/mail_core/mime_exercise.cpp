/*
 * Drives a parsed message through the queries a caller can make and through writing, throwing most
 * answers away; only the size check and the written form are kept. Exercise asks the message-level
 * questions, including every part selection, then hands the root to ExercisePart. ExercisePart
 * walks the part tree and reads each attached message's decoded data as a message of its own,
 * three levels deep. Below ExerciseMessage, sizesAgree is shared by the whole walk and is only
 * ever cleared. RewriteTwice reads bytes, writes them, then reads and writes what was written, so
 * callers can compare the two writings.
 */
#include "tests/mail_core/mime_exercise.h"

#include "tests/mail_core/mime_test_util.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Declared ahead because Exercise and ExercisePart call each other.
std::string Exercise(QLMessage& message, int nesting, bool& sizesAgree);

void ExercisePart(QLMessagePart& part, int nesting, bool& sizesAgree)
{
    std::string name;
    part.GetFileName(name);
    std::uint32_t size;
    part.GetSizeParameter(size);
    // Asked both ways; only the answer for false is kept, and it feeds the re-parse below.
    part.GetDecodedData(true);
    basic_buffer<char>* data = part.GetDecodedData(false);
    // an attached message is read as a message of its own, as a caller would
    if (part.AsMessagePart() != nullptr && data != nullptr && nesting < 3) {
        const std::unique_ptr<QLMessage> inner = ParseBytes(std::string(data->Data(), data->Length()));
        if (inner != nullptr)
            Exercise(*inner, nesting + 1, sizesAgree);
    }
    // Sub-parts keep the same nesting; only an attached message counts as a level. So attached
    // messages at nesting 0, 1 and 2 are read, and one found at nesting 3 is not.
    if (QLMessageCompositePart* multipart = dynamic_cast<QLMessageCompositePart*>(&part)) {
        multipart->GetBoundary();
        for (std::size_t i = 0; i < multipart->GetSubPartCount(); ++i)
            ExercisePart(*multipart->GetSubPart(i), nesting, sizesAgree);
    }
}

std::string Exercise(QLMessage& message, int nesting, bool& sizesAgree)
{
    mbyte_string text;
    message.GetPlainText(text);
    message.GetHtmlText(text);
    message.GetRawHeaderText(text);
    message.GetCharacterSet();
    std::tm date;
    message.GetReceivedDateTime(date);
    std::vector<std::string> addresses;
    message.GetFromAddresses(addresses);
    message.GetToAddresses(addresses);
    message.GetCcAddresses(addresses);
    message.GetBccAddresses(addresses);
    for (QLHeaderField* field : message.GetRootPart()->GetHeader()) {
        message.GetDecodedFieldValue(*field, false);
        message.GetDecodedFieldValue(*field, true);
    }
    // Kinds 0 through 5, each once as it is and once with the related flag set: twelve selections
    // in all.
    for (unsigned kind = 0; kind <= 5; ++kind) {
        for (unsigned selection : {kind, kind | PART_SELECT_IN_RELATED}) {
            std::vector<QLMessagePart*> parts;
            message.GetParts(selection, parts);
            for (std::size_t i = 0; i < parts.size(); ++i) {
                mbyte_string name;
                message.GetPartFileName(selection, i, name, 0);
                message.GetPartFileName(selection, i, name, PART_FILE_NAME_SAFE);
                std::uint32_t size;
                message.GetPartSize(selection, i, false, size);
                message.GetPartSize(selection, i, true, size);
                message.GetPartData(selection, i, false);
                message.GetPartData(selection, i, true);
            }
        }
    }
    ExercisePart(*message.GetRootPart(), nesting, sizesAgree);
    std::unique_ptr<QLMessagePart> clone(message.GetRootPart()->Clone());
    RenderedPart(*clone, true, true);
    // The transport form (true) must be as long as the size the message reports. One mismatch
    // anywhere in the walk leaves the flag false.
    if (Rendered(message, true).size() != message.GetSize())
        sizesAgree = false;
    // The stored form (false) is what callers compare across rewrites.
    return Rendered(message, false);
}

// Reads the bytes as a message, asks everything of it and writes it: the written form, empty
// when the bytes do not read as a message.
std::string ReadAndWrite(const std::string& bytes, bool& sizesAgree)
{
    const std::unique_ptr<QLMessage> message = ParseBytes(bytes);
    if (message == nullptr)
        return std::string();
    // ExerciseMessage sets this to true before the walk, so the initial value is not what is
    // returned.
    bool agree = false;
    const std::string written = ExerciseMessage(*message, agree);
    // The AND keeps a mismatch from the first reading even when the second reading agrees.
    sizesAgree = sizesAgree && agree;
    return written;
}

} // namespace

std::string ExerciseMessage(QLMessage& message, bool& sizesAgree)
{
    sizesAgree = true;
    return Exercise(message, 0, sizesAgree);
}

Rewrites RewriteTwice(const std::string& bytes)
{
    Rewrites rewrites;
    rewrites.first = ReadAndWrite(bytes, rewrites.sizesAgree);
    // An empty first writing counts as unread, and the second pass is skipped.
    rewrites.read = !rewrites.first.empty();
    if (!rewrites.read)
        return rewrites;
    // The second reading starts from the first writing, not from the input, and its size check
    // adds into the same flag.
    rewrites.second = ReadAndWrite(rewrites.first, rewrites.sizesAgree);
    return rewrites;
}
