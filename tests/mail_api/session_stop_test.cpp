// A stop answered at each report of a session's calls, against scripted IMAP and SMTP servers
// that write down what they carried out: a stop before the server has answered the call
// ends it and the server did nothing; a stop at the call's end report (and after it) comes
// too late, and the call returns the server's answer. Connect, login, SELECT, UID COPY,
// UID STORE, EXPUNGE and UID EXPUNGE, APPEND and LOGOUT; SMTP's connect, login, NOOP,
// QUIT and a send (one with a refused recipient too, one whose message the server refuses), after
// which the session sends again.
// Each attempt has a server and a session of its own.
#include "mail/api/quelto.h"
#include "tests/mail_api/report_stopper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

int QUEL_CALL IgnoreResponse(QuelHandle, const ImapCommandContext*, const QuelImapResponseRecord*, void*)
{
    return 0;
}

// An IMAP server of one connection with UIDPLUS and INBOX of three messages. Each command
// it carries out goes into the journal as sent (without its tag; LOGIN and APPEND as their
// names alone), before its answer. An APPEND is carried out once its literal and the line
// that ends the command have come.
void ServeImap(ScriptedPeer& peer, ServerJournal& journal)
{
    peer.Send("* OK scripted IMAP4rev1 ready\r\n");
    std::string line;
    while (peer.ReadLine(line)) {
        const std::size_t blank = line.find(' ');
        const std::string tag = line.substr(0, blank);
        const std::string command = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        auto starts = [&](const char* word) { return command.compare(0, std::char_traits<char>::length(word), word) == 0; };
        std::string entry = command, answer;
        if (command == "CAPABILITY") {
            answer = "* CAPABILITY IMAP4rev1 UIDPLUS\r\n" + tag + " OK done\r\n";
        } else if (starts("LOGIN ")) {
            entry = "LOGIN";
            answer = tag + " OK logged in\r\n";
        } else if (starts("SELECT ")) {
            answer = "* 3 EXISTS\r\n* OK [UIDVALIDITY 7] valid\r\n" + tag + " OK [READ-WRITE] selected\r\n";
        } else if (starts("UID COPY ")) {
            answer = tag + " OK [COPYUID 7 2 1] copied\r\n";
        } else if (starts("UID STORE ")) {
            answer = tag + " OK stored\r\n";
        } else if (command == "EXPUNGE" || starts("UID EXPUNGE ")) {
            answer = "* 2 EXPUNGE\r\n" + tag + " OK expunged\r\n";
        } else if (starts("APPEND ")) {
            const std::size_t open = command.rfind('{');
            const std::size_t count = static_cast<std::size_t>(std::stoul(command.substr(open + 1)));
            std::string bytes, rest;
            if (!peer.Send("+ ready\r\n") || !peer.Read(count, bytes) || !peer.ReadLine(rest) || !rest.empty())
                return;
            entry = "APPEND";
            answer = tag + " OK [APPENDUID 7 4] appended\r\n";
        } else if (command == "NOOP" || command == "CHECK") {
            answer = tag + " OK done\r\n";
        } else if (command == "LOGOUT") {
            journal.Add(command);
            peer.Send("* BYE logging out\r\n" + tag + " OK done\r\n");
            peer.WaitForClose();
            return;
        } else {
            peer.Send(tag + " BAD unknown command\r\n");
            continue;
        }
        journal.Add(entry);
        peer.Send(answer);
    }
}

// How far a session goes before the call.
enum Stage { NOT_CONNECTED, CONNECTED, LOGGED_IN, SELECTED };

int ConnectImap(QuelHandle session, std::uint16_t port)
{
    return QuelImapConnect(session, L"127.0.0.1", port, 0);
}

// A call on the UID set 2 alone.
int WithUidTwo(const std::function<int(QuelOpaqueImapSequenceSet)>& call)
{
    QuelOpaqueImapSequenceSet set = 0;
    EXPECT_EQ(QuelImapSequenceSetCreate(&set), QUEL_OK);
    EXPECT_EQ(QuelImapSequenceSetAddNumber(set, 2), QUEL_OK);
    const int result = call(set);
    EXPECT_EQ(QuelObjectRelease(set), QUEL_OK);
    return result;
}

TEST(SessionStops, AnImapStopFailsOnlyWorkTheServerHasNotDone)
{
    const ImapFlags flagged = {QUEL_IMAP_FLAG_FLAGGED, 0};
    const QuelImapStoreRecord store = {1, 0, {QUEL_IMAP_STORE_ADD | QUEL_IMAP_STORE_SILENT}, &flagged};
    const std::vector<ScriptedCall> calls = {
        {"connect", NOT_CONNECTED, 1, "CAPABILITY", ConnectImap,
         [](QuelHandle session, int result) {
             CheckConnectedAsItsResultSays(session, result, ServeImap, ConnectImap, QuelImapNoop);
         }},
        {"login", CONNECTED, 3, "LOGIN",
         [](QuelHandle session, std::uint16_t) {
             return QuelImapAuthenticate(session, L"ann", L"s3cret", QUEL_AUTH_IMAP_LOGIN_COMMAND);
         },
         nullptr},
        {"SELECT", LOGGED_IN, 21, "SELECT \"INBOX\"",
         [](QuelHandle session, std::uint16_t) { return QuelImapSelectMailbox(session, L"INBOX"); },
         [](QuelHandle session, int result) {
             // the session knows the mailbox selected exactly when the server selected it
             EXPECT_EQ(QuelImapCheck(session), result == QUEL_OK ? QUEL_OK : QUEL_ERR_NOT_SELECTED);
         }},
        {"UID COPY", SELECTED, 33, "UID COPY 2 \"Archive\"",
         [](QuelHandle session, std::uint16_t) {
             return WithUidTwo([&](QuelOpaqueImapSequenceSet set) { return QuelImapCopy(session, set, L"Archive", 1); });
         },
         nullptr},
        {"UID STORE", SELECTED, 35, "UID STORE 2 +FLAGS.SILENT (\\flagged)",
         [&](QuelHandle session, std::uint16_t) {
             return WithUidTwo([&](QuelOpaqueImapSequenceSet set) { return QuelImapStore(session, set, &store, 1); });
         },
         nullptr},
        {"EXPUNGE", SELECTED, 37, "EXPUNGE",
         [](QuelHandle session, std::uint16_t) { return QuelImapExpunge(session, 0, 0); }, nullptr},
        {"UID EXPUNGE", SELECTED, 37, "UID EXPUNGE 2",
         [](QuelHandle session, std::uint16_t) {
             return WithUidTwo([&](QuelOpaqueImapSequenceSet set) { return QuelImapExpunge(session, set, 1); });
         },
         nullptr},
        // a stop at the report of the message's bytes ends the connection before the command
        // ends: nothing is appended
        {"APPEND", SELECTED, 27, "APPEND",
         [](QuelHandle session, std::uint16_t) {
             const char text[] = "Subject: notes\r\n\r\nbody\r\n";
             QuelOpaqueMessage message = 0;
             EXPECT_EQ(QuelMessageCreateFromData(&message, text, static_cast<int>(sizeof text - 1)), QUEL_OK);
             const int result = QuelImapAppendMessage(session, L"INBOX", nullptr, nullptr, message);
             EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
             return result;
         },
         nullptr},
        {"LOGOUT", SELECTED, 41, "LOGOUT", [](QuelHandle session, std::uint16_t) { return QuelImapDisconnect(session); },
         [](QuelHandle session, int result) {
             EXPECT_EQ(QuelImapNoop(session), result == QUEL_OK ? QUEL_ERR_NOT_CONNECTED : QUEL_OK);
         }},
    };
    StopEachScriptedCall(calls, ServeImap, [](ReportStopper& stopper, int stage, std::uint16_t port) {
        QuelOpaqueImapSession session = 0;
        EXPECT_EQ(QuelImapSessionCreate(&session, IgnoreResponse, nullptr, StopAtReport, &stopper, 10, 0), QUEL_OK);
        if (stage >= CONNECTED) {
            EXPECT_EQ(ConnectImap(session, port), QUEL_OK);
        }
        if (stage >= LOGGED_IN) {
            EXPECT_EQ(QuelImapAuthenticate(session, L"ann", L"s3cret", QUEL_AUTH_IMAP_LOGIN_COMMAND), QUEL_OK);
        }
        if (stage >= SELECTED) {
            EXPECT_EQ(QuelImapSelectMailbox(session, L"INBOX"), QUEL_OK);
        }
        return session;
    });
}

// An SMTP server of one connection that takes a login by PLAIN, NOOP and QUIT, and writes
// down each as it answers it (EHLO as "EHLO"). It takes mail transactions as servers do: a
// MAIL FROM inside one is refused as nested until RSET or the end of the message, and each
// message taken is written down as "message". It knows no recipient "nobody", and refuses a
// message whose text holds "spam" once it has the whole of it.
void ServeSmtp(ScriptedPeer& peer, ServerJournal& journal)
{
    peer.Send("220 scripted ESMTP\r\n");
    std::string line;
    bool transaction = false;
    while (peer.ReadLine(line)) {
        if (line.compare(0, 10, "MAIL FROM:") == 0) {
            peer.Send(transaction ? "503 5.5.1 nested MAIL command\r\n" : "250 2.1.0 OK\r\n");
            transaction = true;
        } else if (line.compare(0, 8, "RCPT TO:") == 0) {
            if (!transaction)
                peer.Send("503 5.5.1 MAIL first\r\n");
            else if (line.find("<nobody@") != std::string::npos)
                peer.Send("550 5.1.1 no such user\r\n");
            else
                peer.Send("250 2.1.5 OK\r\n");
        } else if (line == "RSET") {
            transaction = false;
            peer.Send("250 2.0.0 OK\r\n");
        } else if (line == "DATA") {
            std::string text;
            bool spam = false;
            if (!peer.Send("354 go ahead\r\n"))
                return;
            do {
                if (!peer.ReadLine(text))
                    return;
                spam = spam || text.find("spam") != std::string::npos;
            } while (text != ".");
            transaction = false;
            if (spam) {
                peer.Send("554 5.7.1 refused as spam\r\n");
                continue;
            }
            journal.Add("message");
            peer.Send("250 2.0.0 taken\r\n");
        } else if (line.compare(0, 5, "EHLO ") == 0) {
            journal.Add("EHLO");
            peer.Send("250-scripted\r\n250 AUTH PLAIN\r\n");
        } else if (line == "AUTH PLAIN") {
            std::string response;
            if (!peer.Send("334 \r\n") || !peer.ReadLine(response))
                return;
            journal.Add(line);
            peer.Send("235 2.7.0 accepted\r\n");
        } else if (line == "NOOP") {
            journal.Add(line);
            peer.Send("250 2.0.0 OK\r\n");
        } else if (line == "QUIT") {
            journal.Add(line);
            peer.Send("221 2.0.0 bye\r\n");
            peer.WaitForClose();
            return;
        } else {
            peer.Send("502 5.5.2 not here\r\n");
        }
    }
}

int ConnectSmtp(QuelHandle session, std::uint16_t port)
{
    return QuelSmtpConnect(session, L"127.0.0.1", port, 0);
}

const char kToBen[] = "From: ann@school.example\r\nTo: ben@school.example\r\n\r\nbody\r\n";

int SendOne(QuelHandle session, const std::string& text = kToBen)
{
    QuelOpaqueMessage message = 0;
    EXPECT_EQ(QuelMessageCreateFromData(&message, text.data(), static_cast<int>(text.size())), QUEL_OK);
    const int result = QuelSmtpSendMessage(session, message);
    EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
    return result;
}

// The line engine that SMTP shares with POP3 and IMAP holds the same rule for SMTP's
// connect, login, NOOP and QUIT.
TEST(SessionStops, AnSmtpStopAfterTheServersAnswerIsTooLate)
{
    const std::vector<ScriptedCall> calls = {
        {"connect", NOT_CONNECTED, 1, "EHLO", ConnectSmtp,
         [](QuelHandle session, int result) {
             CheckConnectedAsItsResultSays(session, result, ServeSmtp, ConnectSmtp, QuelSmtpNoop);
         }},
        {"login", CONNECTED, 3, "AUTH PLAIN",
         [](QuelHandle session, std::uint16_t) {
             return QuelSmtpAuthenticate(session, L"ann", L"s3cret", QUEL_AUTH_PLAIN);
         },
         nullptr},
        {"NOOP", CONNECTED, 11, "NOOP", [](QuelHandle session, std::uint16_t) { return QuelSmtpNoop(session); },
         nullptr},
        {"QUIT", CONNECTED, 13, "QUIT", [](QuelHandle session, std::uint16_t) { return QuelSmtpDisconnect(session); },
         [](QuelHandle session, int result) {
             EXPECT_EQ(QuelSmtpNoop(session), result == QUEL_OK ? QUEL_ERR_NOT_CONNECTED : QUEL_OK);
         }},
    };
    StopEachScriptedCall(calls, ServeSmtp, [](ReportStopper& stopper, int stage, std::uint16_t port) {
        QuelOpaqueSmtpSession session = 0;
        EXPECT_EQ(QuelSmtpSessionCreate(&session, StopAtReport, &stopper, 10, 0), QUEL_OK);
        if (stage >= CONNECTED) {
            EXPECT_EQ(ConnectSmtp(session, port), QUEL_OK);
        }
        return session;
    });
}

// A send stopped at a report before the server has the message ends with the stop, and the
// server takes nothing; one stopped at its end report is sent, and one stopped at the report
// of the server's refusal of the message fails as refused. Either way the session sends the
// next message: the transaction a stopped send began is reset, or the server would refuse
// the next MAIL FROM as nested, and the transaction the server ended by its answer to the
// message is over. So it is at the report of a refused recipient, which comes once the
// server's refusal is read whole. Only a stop while the text was on its way ends the
// connection, as the server could not tell the rest of it from what came next.
TEST(SessionStops, AStoppedSmtpSendLeavesTheSessionReadyForTheNextMessage)
{
    const std::string refusedOne =
        "From: ann@school.example\r\nTo: ben@school.example, nobody@school.example\r\n\r\nbody\r\n";
    const std::string spam = "From: ann@school.example\r\nTo: ben@school.example\r\n\r\nspam\r\n";
    // the report that follows the server's answer to the message: taken, or refused
    const auto answered = [](const ProgressRecord& report) {
        return (report.kind == 0 && report.value == 9) || (report.kind == 2 && report.value2 == 554);
    };
    const struct {
        std::string text;
        int outcome;
    } sends[] = {{kToBen, QUEL_OK}, {refusedOne, QUEL_OK}, {spam, QUEL_ERR_COMMAND_FAILED}};
    for (const auto& send : sends) {
        SCOPED_TRACE(send.text);
        ReportStopper stopper;
        StopAtEveryReport(stopper, answered, send.outcome, [&] {
            ServerJournal journal;
            ScriptedServer server([&](ScriptedPeer& peer) { ServeSmtp(peer, journal); });
            QuelOpaqueSmtpSession session = 0;
            EXPECT_EQ(QuelSmtpSessionCreate(&session, StopAtReport, &stopper, 10, 0), QUEL_OK);
            EXPECT_EQ(ConnectSmtp(session, server.Port()), QUEL_OK);
            const int result = stopper.Run([&] { return SendOne(session, send.text); });
            EXPECT_EQ(journal.Count("message"), result == QUEL_OK ? 1u : 0u) << "result " << result;
            const bool inText = result == ReportStopper::kStop && stopper.reports.back().kind == 1;
            if (inText) {
                EXPECT_EQ(QuelSmtpNoop(session), QUEL_ERR_NOT_CONNECTED);
            } else {
                EXPECT_EQ(SendOne(session), QUEL_OK);
                EXPECT_EQ(journal.Count("message"), result == QUEL_OK ? 2u : 1u);
            }
            EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
            return result;
        });
    }
}

} // namespace
