// The mailbox and message commands of the IMAP client (RFC 3501 sections 6.3 and 6.4):
// SELECT and EXAMINE with the selected-mailbox bookkeeping, the mailbox commands, APPEND,
// SEARCH with literals, FETCH, COPY, STORE, EXPUNGE with the emulation of UID EXPUNGE for
// servers without UIDPLUS, and LOGOUT.
#include "mail/transport/imap_client.h"

#include "mail/api/quelto_results.h"
#include "mail/core/ascii.h"
#include "mail/core/debug_log.h"
#include "mail/core/message.h"
#include "mail/core/streams.h"
#include "mail/transport/imap_command_text.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The mailbox as a quoted string; a name that cannot be quoted is the caller's mistake.
std::string Quoted(const std::string& text)
{
    std::string quoted;
    if (!QuoteImapString(text, quoted)) {
        PrintLog("Text cannot be sent as a quoted string: %s", text.c_str());
        throw QLNetException("Text cannot be sent as a quoted string", QUEL_ERR_INVALID_ARGUMENT);
    }
    return quoted;
}

[[noreturn]] void ThrowInvalid(const char* text)
{
    PrintLog("%s", text);
    throw QLNetException(text, QUEL_ERR_INVALID_ARGUMENT);
}

// The criteria cut at each synchronizing literal: the lines that end with a literal marker
// (or the command), and the literal bytes between them. CR or LF outside a literal, a
// literal whose marker or bytes are not whole, and a command whose last line ends with a
// marker of its own are refused before anything is sent.
void SplitLiterals(const std::string& text, std::vector<std::string>& lines, std::vector<std::string>& literals)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            if (EndsWithLiteralMarker(lines.back()))
                ThrowInvalid("IMAP command ends with a literal marker");
            return;
        }
        if (text.compare(end, 2, "\r\n") != 0 || end == start || text[end - 1] != '}')
            ThrowInvalid("Cannot extract literal length");
        const std::size_t open = text.rfind('{', end - 1);
        if (open == std::string::npos || open < start)
            ThrowInvalid("Cannot extract literal length");
        const std::string digits = text.substr(open + 1, end - 1 - (open + 1));
        if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), IsDigit))
            ThrowInvalid("Cannot scan literal length");
        const std::size_t count = static_cast<std::size_t>(std::stoul(digits));
        if (count > text.size() - (end + 2))
            ThrowInvalid("SEARCH command is incomplete");
        lines.push_back(text.substr(start, end - start));
        literals.push_back(text.substr(end + 2, count));
        start = end + 2 + count;
    }
}

// The text of the UIDs (ascending); empty for none.
std::string UidSetText(ImapObjectFactory& factory, const std::vector<std::uint32_t>& uids)
{
    std::string text;
    if (uids.empty())
        return text;
    const int result = factory.SequenceSetTextOfNumbers(uids, text);
    if (result != QUEL_OK)
        throw QLNetException("Cannot create sequense set object string", result);
    return text;
}

} // namespace

std::string QLIMAPConnection::RefusalText(const std::string& name) const
{
    return name + " command failed with reply " + LastResponseText();
}

[[noreturn]] void QLIMAPConnection::ThrowRefused(const std::string& name)
{
    throw QLNetException(RefusalText(name), QUEL_ERR_COMMAND_FAILED);
}

void QLIMAPConnection::RequireSelected(const char* name) const
{
    if (!selected_.empty())
        return;
    const std::string text = std::string(name) + " command require session in selected state";
    PrintLog("%s", text.c_str());
    throw QLNetException(text, QUEL_ERR_NOT_SELECTED);
}

void QLIMAPConnection::RunMailboxCommand(const char* name, const std::string& text, const ImapCommandContext& context,
                                         int start, int end)
{
    ReportState(start);
    if (!SendWhole(text, &context))
        ThrowRefused(name);
    ReportDone(end);
}

bool QLIMAPConnection::SameMailbox(const std::u16string& a, const std::u16string& b) const
{
    return a == b;
}

// ---- mailboxes

void QLIMAPConnection::Select(const std::string& mailbox, const std::u16string& name)
{
    SubscriptionCommand("SELECT", mailbox, name, IMAP_STATE_SELECT, IMAP_STATE_SELECT + 1);
}

void QLIMAPConnection::SubscriptionCommand(const char* command, const std::string& mailbox,
                                           const std::u16string& name, int start, int end)
{
    const std::string text = std::string(command) + " " + Quoted(mailbox);
    const bool selects = std::strcmp(command, "SELECT") == 0 || std::strcmp(command, "EXAMINE") == 0;
    try {
        RunMailboxCommand(command, text, MakeContext(name.c_str(), nullptr), start, end);
    } catch (const QLNetException& e) {
        // a refused SELECT or EXAMINE leaves no mailbox selected (RFC 3501 section 6.3.1)
        if (selects && e.GetCode() == QUEL_ERR_COMMAND_FAILED)
            selected_.clear();
        throw;
    }
    if (selects)
        selected_ = name;
}

void QLIMAPConnection::Close()
{
    RunMailboxCommand("CLOSE", "CLOSE", MakeContext(selected_.empty() ? nullptr : selected_.c_str(), nullptr),
                      IMAP_STATE_CLOSE, IMAP_STATE_CLOSE + 1);
    selected_.clear();
}

void QLIMAPConnection::SelectedStateCommand(const char* command, int start, int end)
{
    RequireSelected(command);
    RunMailboxCommand(command, command, MakeContext(selected_.c_str(), nullptr), start, end);
}

void QLIMAPConnection::Create(const std::string& mailbox, const std::u16string& name)
{
    RunMailboxCommand("CREATE", "CREATE " + Quoted(mailbox),
                      MakeContext(selected_.empty() ? nullptr : selected_.c_str(), name.c_str()), IMAP_STATE_CREATE,
                      IMAP_STATE_CREATE + 1);
}

void QLIMAPConnection::Delete(const std::string& mailbox, const std::u16string& name)
{
    RunMailboxCommand("DELETE", "DELETE " + Quoted(mailbox), MakeContext(name.c_str(), nullptr), IMAP_STATE_DELETE,
                      IMAP_STATE_DELETE + 1);
    if (!selected_.empty() && SameMailbox(selected_, name))
        selected_.clear();
}

void QLIMAPConnection::Rename(const std::string& oldMailbox, const std::string& newMailbox,
                              const std::u16string& oldName, const std::u16string& newName)
{
    RunMailboxCommand("RENAME", "RENAME " + Quoted(oldMailbox) + " " + Quoted(newMailbox),
                      MakeContext(selected_.empty() ? nullptr : selected_.c_str(), nullptr), IMAP_STATE_RENAME,
                      IMAP_STATE_RENAME + 1);
    // renaming INBOX moves its messages and leaves an empty INBOX (RFC 3501 section 6.3.5)
    const bool inbox = EqualsNoCase(oldMailbox.c_str(), "INBOX");
    if (!selected_.empty() && !inbox && SameMailbox(selected_, oldName))
        selected_ = newName;
}

void QLIMAPConnection::List(const std::string& reference, const std::string& pattern, bool lsub)
{
    const char* name = lsub ? "LSUB" : "LIST";
    RunMailboxCommand(name, std::string(name) + " " + Quoted(reference) + " " + Quoted(pattern),
                      MakeContext(selected_.empty() ? nullptr : selected_.c_str(), nullptr), IMAP_STATE_LIST,
                      IMAP_STATE_LIST + 1);
}

void QLIMAPConnection::Status(const std::string& mailbox, const std::u16string& name, int items)
{
    static const char* const kItems[] = {"MESSAGES", "RECENT", "UIDNEXT", "UIDVALIDITY", "UNSEEN"};
    std::string text = "STATUS " + Quoted(mailbox) + " (";
    bool first = true;
    for (int bit = 0; bit < 5; ++bit) {
        if ((items & (1 << bit)) == 0)
            continue;
        if (!first)
            text += ' ';
        text += kItems[bit];
        first = false;
    }
    text += ')';
    RunMailboxCommand("STATUS", text, MakeContext(name.c_str(), nullptr), IMAP_STATE_STATUS, IMAP_STATE_STATUS + 1);
}

// ---- messages

void QLIMAPConnection::Append(const ImapCommandContext& given, const std::string& mailbox,
                              const std::string* flagList, const std::string* dateTime, QLMessage& message)
{
    ImapCommandContext context = given;
    if (context.mailbox == nullptr && !selected_.empty())
        context.mailbox = AsRecordText(selected_.c_str());
    std::string text = "APPEND " + Quoted(mailbox);
    if (flagList != nullptr)
        text += " (" + *flagList + ")";
    if (dateTime != nullptr)
        text += " " + Quoted(*dateTime);
    ReportState(IMAP_STATE_APPEND);
    QLMemoryStream stream(message.GetSize(), true);
    if (!message.Write(stream, false)) {
        PrintLog("Cannot generate message source");
        throw QLNetException("Cannot generate message source", QUEL_ERR_STREAM);
    }
    std::unique_ptr<basic_buffer<char>> source(stream.TakeBuffer());
    if (source == nullptr) {
        PrintLog("Cannot read message source");
        throw QLNetException("Cannot read message source", QUEL_ERR_STREAM);
    }
    if (source->Length() == 0)
        ThrowInvalid("Message has zero size");
    text += " {" + std::to_string(source->Length()) + "}";
    // the server must ask for the bytes: else they would be read as commands
    if (!SendCommand(text, &context, true, true) || !LastIsContinuation())
        ThrowRefused("APPEND");
    try {
        TransferProgressScope progress(GetConnection().GetCallback(), source->Length(), true);
        GetConnection().WriteBytes(source->Data(), source->Length());
        progress.Complete();
    } catch (...) {
        GetConnection().Disconnect();
        throw;
    }
    if (!SendWhole(std::string(), &context, false))
        ThrowRefused("APPEND");
    ReportDone(IMAP_STATE_APPEND + 1);
}

bool QLIMAPConnection::SendWithLiterals(const std::string& text, const ImapCommandContext* context)
{
    std::vector<std::string> lines, literals;
    SplitLiterals(text, lines, literals);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        if (i > 0) {
            // the go-ahead came: the literal's bytes, then the rest of the command
            try {
                GetConnection().WriteBytes(literals[i - 1].data(), literals[i - 1].size());
            } catch (...) {
                GetConnection().Disconnect();
                throw;
            }
        }
        if (last)
            return SendWhole(lines[i], context, i == 0);
        // a server that does not wait for the literal has refused it: nothing more is sent
        if (!SendCommand(lines[i], context, true, i == 0) || !LastIsContinuation())
            return false;
    }
    return true;
}

void QLIMAPConnection::Search(const std::string* charset, const std::string* criteria, bool uid)
{
    RequireSelected("SEARCH");
    std::string text = uid ? "UID SEARCH" : "SEARCH";
    if (charset != nullptr) {
        std::string quoted;
        if (!QuoteImapString(*charset, quoted))
            ThrowInvalid("Charset contains non-ASCII characters ");
        text += " CHARSET " + quoted;
    }
    if (criteria == nullptr) {
        text += " ALL";
    } else {
        if (criteria->empty())
            ThrowInvalid("Searching criteria is not specified");
        if ((*criteria)[0] != ' ')
            text += ' ';
        text += *criteria;
    }
    const ImapCommandContext context = MakeContext(selected_.c_str(), nullptr);
    ReportState(IMAP_STATE_SEARCH);
    if (!SendWithLiterals(text, &context))
        ThrowRefused("SEARCH");
    ReportDone(IMAP_STATE_SEARCH + 1);
}

void QLIMAPConnection::Fetch(const std::string& set, const std::string& items, bool uid)
{
    RequireSelected("FETCH");
    RunMailboxCommand("FETCH", (uid ? "UID FETCH " : "FETCH ") + set + items, MakeContext(selected_.c_str(), nullptr),
                      IMAP_STATE_FETCH, IMAP_STATE_FETCH + 1);
}

void QLIMAPConnection::Copy(const std::u16string& name, const std::string& set, const std::string& mailbox, bool uid)
{
    RequireSelected("COPY");
    RunMailboxCommand("COPY", (uid ? "UID COPY " : "COPY ") + set + " " + Quoted(mailbox),
                      MakeContext(selected_.c_str(), name.c_str()), IMAP_STATE_COPY, IMAP_STATE_COPY + 1);
}

void QLIMAPConnection::Store(const std::string& set, const std::string& items, bool uid)
{
    RequireSelected("STORE");
    RunMailboxCommand("STORE", (uid ? "UID STORE " : "STORE ") + set + items, MakeContext(selected_.c_str(), nullptr),
                      IMAP_STATE_STORE, IMAP_STATE_STORE + 1);
}

void QLIMAPConnection::Expunge(const std::string* set, std::uint32_t setHandle, bool strict)
{
    if (set == nullptr) {
        SelectedStateCommand("EXPUNGE", IMAP_STATE_EXPUNGE, IMAP_STATE_EXPUNGE + 1);
        return;
    }
    if ((GetCapabilities() & IMAP_CAPS_UIDPLUS) != 0) {
        RequireSelected("UID EXPUNGE");
        // To the server "*" is the largest UID in use (RFC 3501 section 9), so 9:* with 7 the
        // largest would be 7:9 and remove message 7; this library's set holds 9 and up. Such
        // a set goes as the UIDs it holds here.
        if (set->find('*') != std::string::npos)
            ExpungeCheckedUids(setHandle);
        else
            RunMailboxCommand("UID EXPUNGE", "UID EXPUNGE " + *set, MakeContext(selected_.c_str(), nullptr),
                              IMAP_STATE_EXPUNGE, IMAP_STATE_EXPUNGE + 1);
        return;
    }
    if (strict) {
        PrintLog("UID EXPUNGE command is not supported by server");
        throw QLNetException("UID EXPUNGE command is not supported by server", QUEL_ERR_NOT_SUPPORTED);
    }
    EmulateUidExpunge(setHandle);
}

bool QLIMAPConnection::SearchDeleted(const ImapCommandContext& context, std::vector<std::uint32_t>& uids)
{
    searchFound_ = false;
    searchUnreadable_ = false;
    searchResult_.clear();
    collectSearch_ = true;
    try {
        if (!SendWhole("UID SEARCH DELETED", &context))
            ThrowRefused("UID SEARCH DELETED");
    } catch (...) {
        collectSearch_ = false;
        throw;
    }
    collectSearch_ = false;
    if (searchUnreadable_) {
        PrintLog("Cannot read the SEARCH response to UID SEARCH DELETED");
        throw QLNetException("Cannot read the SEARCH response to UID SEARCH DELETED", QUEL_ERR_UNEXPECTED);
    }
    uids.swap(searchResult_);
    searchResult_.clear();
    std::sort(uids.begin(), uids.end());
    uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
    return searchFound_;
}

std::vector<std::uint32_t> QLIMAPConnection::UidsBySet(const std::vector<std::uint32_t>& uids,
                                                       std::uint32_t setHandle, bool held)
{
    std::vector<std::uint32_t> chosen;
    for (const std::uint32_t uid : uids) {
        bool contained = false;
        const int result = factory_.SequenceSetContains(setHandle, uid, contained);
        if (result != QUEL_OK)
            throw QLNetException("Cannot manipulate sequense set object", result);
        if (contained == held)
            chosen.push_back(uid);
    }
    return chosen;
}

void QLIMAPConnection::ExpungeCheckedUids(std::uint32_t setHandle)
{
    const ImapCommandContext context = MakeContext(selected_.c_str(), nullptr);
    ReportState(IMAP_STATE_EXPUNGE);
    std::vector<std::uint32_t> deleted;
    SearchDeleted(context, deleted);
    const std::string uids = UidSetText(factory_, UidsBySet(deleted, setHandle, true));
    // none of them deleted: nothing to remove
    if (!uids.empty() && !SendWhole("UID EXPUNGE " + uids, &context))
        ThrowRefused("UID EXPUNGE");
    ReportDone(IMAP_STATE_EXPUNGE + 1);
}

void QLIMAPConnection::EmulateUidExpunge(std::uint32_t setHandle)
{
    RequireSelected("UID SEARCH DELETED");
    const ImapCommandContext context = MakeContext(selected_.c_str(), nullptr);
    ReportState(IMAP_STATE_EXPUNGE);
    std::vector<std::uint32_t> deleted;
    if (!SearchDeleted(context, deleted))
        return;
    // the deleted messages outside the caller's set keep their mark, but not through EXPUNGE
    const std::string spared = UidSetText(factory_, UidsBySet(deleted, setHandle, false));
    if (spared.empty()) {
        RunMailboxCommand("EXPUNGE", "EXPUNGE", context, IMAP_STATE_EXPUNGE, IMAP_STATE_EXPUNGE + 1);
        return;
    }
    ReportState(IMAP_STATE_STORE);
    GetConnection().CheckCancel();
    ExpungeSparing(spared, context);
}

void QLIMAPConnection::ExpungeSparing(const std::string& spared, const ImapCommandContext& context)
{
    // From the unmark to the re-mark the spared messages lack their mark: a stop or a cancel
    // taken there would leave them without it for good. Both wait; one that came before the
    // EXPUNGE went out still stops it (the marks come back, nothing is removed), one that
    // came later is too late to undo it and the EXPUNGE's result stands.
    UninterruptedScope uninterrupted(GetConnection());
    if (!SendWhole("UID STORE " + spared + " -FLAGS.SILENT (\\deleted)", &context))
        ThrowRefused("STORE");
    ReportState(IMAP_STATE_STORE + 1);
    bool stopped = uninterrupted.Interrupted();
    if (!stopped) {
        ReportState(IMAP_STATE_EXPUNGE);
        stopped = uninterrupted.Interrupted();
    }
    std::string refusal;
    if (!stopped) {
        if (SendWhole("EXPUNGE", &context))
            ReportState(IMAP_STATE_EXPUNGE + 1);
        else
            refusal = RefusalText("EXPUNGE");
    }
    ReportState(IMAP_STATE_STORE);
    if (!SendWhole("UID STORE " + spared + " +FLAGS.SILENT (\\deleted)", &context)) {
        PrintLog("Cannot mark messages %s deleted again", spared.c_str());
        ThrowRefused("STORE");
    }
    ReportState(IMAP_STATE_STORE + 1);
    uninterrupted.End();
    if (!refusal.empty())
        throw QLNetException(refusal, QUEL_ERR_COMMAND_FAILED);
    if (!stopped) {
        if (uninterrupted.Interrupted())
            PrintLog("A stop or cancel asked for after the EXPUNGE was sent comes too late");
        return;
    }
    if (const int stop = uninterrupted.HeldStop())
        throw QLNetException("User callback returned an error", stop);
    GetConnection().CheckCancel();
}

void QLIMAPConnection::Noop()
{
    // a refused NOOP is no failure, but a session whose connection is gone is
    if (!SendWhole("NOOP", nullptr) && !GetConnection().IsConnected())
        ThrowRefused("NOOP");
}

void QLIMAPConnection::Logout()
{
    ReportState(IMAP_STATE_LOGOUT);
    // the server's BYE, when it closes before its tagged OK arrives, ends the session as well
    if (!SendWhole("LOGOUT", nullptr) &&
        !(GetResponses().back()->GetKind() == QUEL_IMAP_STATUS &&
          GetResponses().back()->GetStatus() == QUEL_IMAP_BYE && !GetConnection().IsConnected()))
        ThrowRefused("LOGOUT");
    GetConnection().Disconnect();
    ReportDone(IMAP_STATE_LOGOUT + 1);
}
