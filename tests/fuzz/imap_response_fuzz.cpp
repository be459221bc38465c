// The fuzz entry of the IMAP response parser: any bytes, as the reader would keep them,
// parsed with a fixed tag; every word, text and object of the record is then read, as the
// caller would read it.
#include "mail/api/imap_object_factory.h"
#include "mail/core/streams.h"
#include "mail/transport/imap_response.h"
#include "tests/mail_api/imap_record_dump.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QLIMAPResponse response(GetImapObjectFactory());
    response.SetText(reinterpret_cast<const char*>(data), size);
    try {
        response.Parse("0001");
    } catch (const QLNetException&) {
        // a record of too many items is refused
        return 0;
    }
    DumpImapRecord(response.GetRecord());
    std::string challenge;
    response.ContinuationText(challenge);
    return 0;
}
