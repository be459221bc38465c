// Sessions that asked for TLS against servers that do not give it: the dovecot instance
// without TLS (IMAP answers STARTTLS with BAD, POP3 announces no STLS; its login processes
// record every byte a client sends before login) and the aiosmtpd server without STARTTLS,
// which records what it receives. The connect fails with the protocol's error and leaves the
// session closed; then no login type, chosen or not, sends anything, and the credentials
// reach neither the server nor the library's debug log.
#include "mail/api/quelto.h"
#include "mail/core/transfer_encoding.h"
#include "tests/mail_api/kept_handles.h"
#include "tests/mail_transport/captured_log.h"
#include "tests/mail_transport/test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace {

int QUEL_CALL IgnoreResponse(QuelHandle, const ImapCommandContext*, const QuelImapResponseRecord*, void*)
{
    return 0;
}

// A file the peers wrote, by the fact that names it (and a name inside that folder).
std::string PeerFile(const std::string& fact, const std::string& name = std::string())
{
    const std::string path = "Z:" + PeerFact(fact) + name;
    return ReadWholeFile(mbyte_string(path.begin(), path.end()));
}

// The lines the dovecot instance's login processes received, of every connection so far,
// without the rawlog's time stamps.
std::vector<std::string> DovecotReceived()
{
    std::vector<std::string> lines;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(("Z:" + PeerFact("notls_rawlog") + "\\*.in").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return lines;
    do {
        std::istringstream text(PeerFile("notls_rawlog", std::string("\\") + found.cFileName));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line.substr(line.find(' ') + 1));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return lines;
}

// The line's command word, after an IMAP tag when it has one.
std::string CommandWord(std::string line)
{
    for (char& c : line)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    return first.size() > 2 && first.find_first_not_of("0123456789ABCDEF") == std::string::npos ? second : first;
}

class RefusedTls : public KeptHandles {
protected:
    // The texts that would give the credentials away: as they are, and as PLAIN and LOGIN
    // send them.
    std::vector<std::string> Secrets() const
    {
        std::vector<std::string> secrets = {password_};
        for (const std::string& bytes : {password_, std::string(1, '\0') + user_ + '\0' + password_}) {
            auto_buffer<char, 64> encoded;
            Base64Encode(encoded, bytes.data(), bytes.size());
            secrets.emplace_back(encoded.Data(), encoded.Length());
        }
        return secrets;
    }

    const std::string user_ = PeerFact("mail_user");
    const std::string password_ = PeerFact("mail_password");
    const std::wstring wideUser_ = Widen(user_);
    const std::wstring widePassword_ = Widen(password_);
};

TEST_F(RefusedTls, NoLoginCrossesAConnectionWhoseUpgradeFailed)
{
    CapturedLog log;
    // After the failed connect every call fails: with the socket closed, or (a login whose
    // chosen way the server does not offer) as a connection the server dropped.

    QuelOpaquePop3Session pop3 = 0;
    ASSERT_EQ(QuelPop3SessionCreate(&pop3, nullptr, nullptr, 20, kTls), QUEL_OK);
    Keep(pop3);
    EXPECT_EQ(QuelPop3Connect(pop3, L"127.0.0.1", PeerPort("notls_pop3_port"), 0), QUEL_ERR_NOT_SUPPORTED);
    for (int type = QUEL_POP3_AUTH_ANY; type <= QUEL_POP3_AUTH_NTLM; ++type)
        EXPECT_NE(QuelPop3Authenticate(pop3, wideUser_.c_str(), widePassword_.c_str(), type), QUEL_OK)
            << "POP3 type " << type;
    EXPECT_EQ(QuelPop3Noop(pop3), QUEL_ERR_NOT_CONNECTED);

    QuelOpaqueImapSession imap = 0;
    ASSERT_EQ(QuelImapSessionCreate(&imap, IgnoreResponse, nullptr, nullptr, nullptr, 20, kTls), QUEL_OK);
    Keep(imap);
    EXPECT_EQ(QuelImapConnect(imap, L"127.0.0.1", PeerPort("notls_imap_port"), 0), QUEL_ERR_TLS_NOT_SUPPORTED);
    for (int type = QUEL_AUTH_ANY; type <= QUEL_AUTH_IMAP_LOGIN_COMMAND; ++type)
        EXPECT_NE(QuelImapAuthenticate(imap, wideUser_.c_str(), widePassword_.c_str(), type), QUEL_OK)
            << "IMAP type " << type;
    EXPECT_EQ(QuelImapNoop(imap), QUEL_ERR_NOT_CONNECTED);

    QuelOpaqueSmtpSession smtp = 0;
    ASSERT_EQ(QuelSmtpSessionCreate(&smtp, nullptr, nullptr, 20, kTls), QUEL_OK);
    Keep(smtp);
    EXPECT_EQ(QuelSmtpConnect(smtp, L"127.0.0.1", PeerPort("smtp_recorded_port"), 0), QUEL_ERR_TLS_NOT_SUPPORTED);
    for (QuelAuthType type : {QUEL_AUTH_ANY, QUEL_AUTH_LOGIN, QUEL_AUTH_PLAIN, QUEL_AUTH_CRAM_MD5, QUEL_AUTH_NTLM})
        EXPECT_NE(QuelSmtpAuthenticate(smtp, wideUser_.c_str(), widePassword_.c_str(), type), QUEL_OK)
            << "SMTP type " << type;
    EXPECT_EQ(QuelSmtpNoop(smtp), QUEL_ERR_NOT_CONNECTED);

    // dovecot heard the capability requests and STARTTLS, and no login of any kind
    const std::vector<std::string> received = DovecotReceived();
    std::vector<std::string> words;
    for (const std::string& line : received)
        words.push_back(CommandWord(line));
    for (const char* expected : {"CAPA", "CAPABILITY", "STARTTLS"})
        EXPECT_NE(std::find(words.begin(), words.end(), expected), words.end()) << expected;
    for (const std::string& word : words)
        for (const char* login : {"USER", "PASS", "APOP", "AUTH", "LOGIN", "AUTHENTICATE"})
            EXPECT_NE(word, login);
    const std::string dovecotLog = PeerFile("notls_log");
    EXPECT_EQ(dovecotLog.find("auth failed"), std::string::npos) << dovecotLog;
    EXPECT_EQ(dovecotLog.find("Login: "), std::string::npos) << dovecotLog;

    // aiosmtpd heard EHLO and STARTTLS, nothing after
    const std::string smtpReceived = PeerFile("smtp_recorded_log");
    EXPECT_NE(smtpReceived.find("STARTTLS\r\n"), std::string::npos) << smtpReceived;
    EXPECT_EQ(smtpReceived.find("AUTH"), std::string::npos) << smtpReceived;

    // the client said why, and nothing of the credentials
    const std::string text = log.Text();
    for (const char* error : {"POP server doesn't support SSL", "IMAP server doesn't support SSL",
                              "SMTP server doesn't support SSL"})
        EXPECT_NE(text.find(error), std::string::npos) << error << " in\n" << text;
    for (const std::string& secret : Secrets()) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in the debug log";
        EXPECT_EQ(smtpReceived.find(secret), std::string::npos) << secret << " at the SMTP server";
        for (const std::string& line : received)
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " at dovecot";
    }
}

} // namespace
