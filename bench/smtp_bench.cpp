// The SMTP client sending the report e-mail of a full class: for each of the 250 students
// the progress report the program mails (its HTML body composed by the program's own code)
// as one message, all over one connection to a sink on loopback, as a run of Email Progress
// Reports does. The messages are built before the clock starts; the send includes writing
// each message out for transport, as the session does.
//
//     smtp_bench compose DIR         writes the messages as DIR/NNN.eml for the peer
//     smtp_bench send PORT [RUNS]    prints "smtp <seconds>" (best of the runs)
#include "app/exchange/export_writer.h"
#include "app/exchange/report_email_compose.h"
#include "app/exchange/report_html.h"
#include "app/model/class_tables.h"
#include "app/model/view_mode.h"
#include "bench/bench_timing.h"
#include "bench/full_class.h"
#include "bench/socket_channel.h"
#include "mail/core/message.h"
#include "mail/core/transfer_encoding.h"
#include "mail/transport/smtp_client.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

mbyte_string Widened(const std::string& text)
{
    mbyte_string wide;
    for (unsigned char c : text)
        wide += static_cast<char16_t>(c);
    return wide;
}

// The student's message as the report e-mail builds it: the HTML body in code page 1252,
// encoded as the library chooses, From the teacher, To the student's addresses.
std::unique_ptr<QLMessage> ReportMessage(int student)
{
    const ReportEmailKind& kind = *FindReportEmailKind(VIEW_STUDENT_SCORES);
    gIncludeStudentName = 1;
    if (WriteReportEmailBody(nullptr, student, kind.view) != 0)
        throw std::runtime_error("a report did not fit the e-mail buffer");
    gIncludeStudentName = 0;
    int chosen = 0;
    basic_buffer<char>* body = EncodeDataWithTransferEncoding(gEmailBuffer, gEmailBufferFill, 0, &chosen);
    QLMessagePart* part = new QLMessagePart(false);
    part->SetBodyData(body);
    part->SetField("Content-Type", std::string("text/html;\r\tcharset=\"") + REPORT_EMAIL_CHARSET + "\"");
    part->SetField("Content-Transfer-Encoding", TransferEncodingName(chosen));
    std::unique_ptr<QLMessage> message(new QLMessage(part));
    message->GetRootPart()->SetField("MIME-Version", "1.0");
    char subject[EMAIL_TEXT_UNITS];
    MakeReportSubject(kind, student, subject, sizeof subject);
    std::string to;
    for (const std::string& address : SplitAddressField(gStudentEmails[student].recipients))
        to += (to.empty() ? "" : ", ") + address;
    message->SetField("From", Widened(std::string(gClassHeader.teacher) + " <" + gEmailSettings.teacherAddress + ">"));
    message->SetField("To", Widened(to));
    message->SetField("Subject", Widened(subject));
    return message;
}

std::vector<std::unique_ptr<QLMessage>> ClassMessages()
{
    static BenchPlatform platform;
    SetCurrentPlatform(&platform);
    FillFullClass();
    gEmailBufferMode = 1;
    std::vector<std::unique_ptr<QLMessage>> messages;
    for (int s = 0; s < MAX_STUDENTS; ++s)
        messages.push_back(ReportMessage(s));
    gEmailBufferMode = 0;
    return messages;
}

// One message as the session sends it: the envelope, DATA, the message written for
// transport straight into the connection, the end of data.
void Send(QLSMTPConnection& smtp, QLMessage& message)
{
    std::vector<std::string> senders, recipients;
    message.GetFromAddresses(senders);
    message.GetToAddresses(recipients);
    bool accepted = smtp.MailFrom(senders.at(0));
    for (const std::string& recipient : recipients)
        accepted = smtp.RcptTo(recipient) && accepted;
    if (!accepted || !smtp.Data())
        throw std::runtime_error("the sink refused the envelope");
    QLChannelStream stream(smtp.GetConnection());
    if (!message.Write(stream, true) || !smtp.EndData(stream))
        throw std::runtime_error("the sink refused the message");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: smtp_bench compose DIR | send PORT [RUNS]\n");
        return 2;
    }
    try {
        const std::vector<std::unique_ptr<QLMessage>> messages = ClassMessages();
        const std::string command = argv[1];
        if (command == "compose") {
            for (std::size_t i = 0; i < messages.size(); ++i) {
                QLMemoryStream stored(0, true);
                messages[i]->Write(stored, false);
                basic_buffer<char>* bytes = stored.TakeBuffer();
                char name[32];
                std::snprintf(name, sizeof name, "/%03zu.eml", i);
                std::ofstream(argv[2] + std::string(name), std::ios::binary).write(bytes->Data(), bytes->Length());
                delete bytes;
            }
            return 0;
        }
        const std::uint16_t port = static_cast<std::uint16_t>(std::atoi(argv[2]));
        PrintFigure("smtp", BestSeconds(argc > 3 ? std::atoi(argv[3]) : 3, [&] {
            std::unique_ptr<SocketChannel> channel(new SocketChannel());
            channel->Connect(port);
            QLSMTPConnection smtp(std::move(channel), false);
            smtp.SetGreetingNames("bench.example.org", "");
            smtp.StartSession(port);
            for (const auto& message : messages)
                Send(smtp, *message);
            smtp.Quit();
        }));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "smtp_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
