// The fuzz entry of the servers' replies to a login: the first byte chooses SMTP or POP3 and
// the way of logging in, the rest is all the server sends: greeting, capabilities, the
// replies and challenges of the exchange and, for POP3, the UIDL and LIST lists and a
// message. A refusal or a bad reply is a QLNetException; anything else escapes.
#include "mail/transport/pop3_client.h"
#include "mail/transport/pop3_history.h"
#include "mail/transport/smtp_client.h"
#include "tests/fuzz/fuzz_channel.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// A list without a history file.
class ListOnly : public QLPop3Cache {
public:
    bool GetHistoryFilePath(bool, mbyte_string&) override { return false; }
};

const int kSmtpLogins = 5;  // any, LOGIN, PLAIN, CRAM-MD5, NTLM
const int kPop3Logins = 7;  // any, USER/PASS, APOP, LOGIN, PLAIN, CRAM-MD5, NTLM

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::unique_ptr<FuzzChannel> channel(new FuzzChannel(reinterpret_cast<const char*>(data + 1), size - 1));
    const bool pop3 = (data[0] & 1) != 0;
    const int choice = data[0] >> 1;
    try {
        if (!pop3) {
            QLSMTPConnection smtp(std::move(channel), false);
            smtp.SetGreetingNames("client.test", "");
            smtp.StartSession(25);
            const int type = choice % kSmtpLogins;
            smtp.Authenticate(type, "pupil", "secret", type != 0);
            return 0;
        }
        QLPOPConnection pop(std::move(channel), false);
        pop.StartSession(110);
        const int type = choice % kPop3Logins;
        pop.Authenticate(type, "pupil", "secret", type != 0);
        ListOnly list;
        pop.Uidl(list);
        pop.List(list);
        QLMemoryStream message(0, true);
        pop.Retrieve(1, message, false);
    } catch (const QLNetException&) {
    }
    return 0;
}
