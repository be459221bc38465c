// Reading one IMAP response from the connection: the line, and every literal inside it by
// count (RFC 3501 section 4.3), so that CR LF inside a literal never ends the response.
#include "mail/transport/byte_channel.h"
#include "mail/transport/imap_response.h"

#include "mail/core/debug_log.h"
#include "mail/api/quelto_results.h"
#include "mail/core/streams.h"

#include <memory>

namespace {

// Literal bytes are taken in steps of this size, so the buffer grows with the bytes that
// arrive rather than with the length the server announced.
const std::size_t kLiteralStep = 64 * 1024;

[[noreturn]] void RefuseTooLarge(QLByteChannel& connection)
{
    PrintLog("IMAP response is longer than %u bytes", static_cast<unsigned>(QLIMAPResponse::kMaxResponseBytes));
    connection.Disconnect();
    throw QLNetException("IMAP response is too long", QUEL_ERR_NETWORK);
}

} // namespace

QLIMAPResponse* QLIMAPResponse::Read(const char* tag, QLByteChannel& connection, ImapObjectFactory& factory)
{
    std::unique_ptr<QLIMAPResponse> response(new QLIMAPResponse(factory));
    auto_buffer<char, 32>& text = response->text_;
    connection.ReceiveLine(text);
    std::uint64_t count;
    std::size_t markerStart;
    // Only the text read after the last literal can end with a marker: a literal's own bytes
    // may end with "{n}" too.
    std::size_t lineStart = 0;
    while (EndsWithLiteralMarker(text.Data() + lineStart, text.Length() - lineStart, count, markerStart)) {
        markerStart += lineStart;
        if (count > kMaxResponseBytes || text.Length() + 2 + count > kMaxResponseBytes)
            RefuseTooLarge(connection);
        if (!text.Append("\r\n", 2))
            connection.ThrowNetError("Cannot receive data", QUEL_ERR_NETWORK);
        {
            // only message data reports its bytes as a transfer
            TransferProgressScope progress(
                IsMessageDataLiteral(text.Data(), markerStart) ? connection.GetCallback() : nullptr,
                static_cast<std::size_t>(count), false);
            for (std::size_t left = static_cast<std::size_t>(count); left > 0;) {
                const std::size_t step = left < kLiteralStep ? left : kLiteralStep;
                const std::size_t length = text.Length();
                text.Reserve(length + step);
                connection.ReadBuffered(text.Data() + length, step);
                text.SetLength(length + step);
                left -= step;
            }
            progress.Complete();
        }
        lineStart = text.Length();
        connection.ReceiveLine(text);
        if (text.Length() > kMaxResponseBytes)
            RefuseTooLarge(connection);
    }
    try {
        response->Parse(tag);
    } catch (const QLNetException&) {
        // a record too large or not built: the rest of the command's answer is not read
        connection.Disconnect();
        throw;
    }
    return response.release();
}
