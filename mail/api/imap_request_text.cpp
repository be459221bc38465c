/*
 * Turns the caller's FETCH and SEARCH records into IMAP command text. Search keys are written by a
 * recursion between AppendSearchKeys, which checks the depth and walks an array, and
 * AppendSearchKey, which writes one key and descends one level deeper into the children of NOT, OR
 * and groups. Every key and fetch item starts with a blank. The builders fill a local string and
 * append it to `text` only when all of it succeeded. Caller text is first converted to us-ascii by
 * AppendPlainText or AppendSearchString before it reaches the command.
 */
#include "mail/api/imap_request_text.h"

#include "mail/api/imap_sequence_set.h"
#include "mail/transport/imap_command_text.h"
#include "mail/transport/imap_response.h"

// The caller's records where pointers are 32 bits (the i686 library).
static_assert(sizeof(void*) != 4 || sizeof(ImapFetchItem) == 12, "a FETCH item is 3 words");
static_assert(sizeof(void*) != 4 || sizeof(ImapSearchCriterion) == 12, "a SEARCH key is 3 words");
static_assert(sizeof(void*) != 4 || sizeof(ImapFetchItems) == 16, "a FETCH request is 4 words");
static_assert(sizeof(void*) != 4 || sizeof(QuelImapSearchRecord) == 20, "a SEARCH request is 5 words");

namespace {

// Indexed by item id. Ids below QUEL_FETCH_BODY_SECTION are written bare; ids from it up to
// QUEL_FETCH_BODY_PEEK_SECTION also get a bracketed section and an optional <partial>.
const char* const kFetchItemNames[] = {
    " ENVELOPE", " FLAGS", " INTERNALDATE", " RFC822", " RFC822.HEADER", " RFC822.SIZE", " RFC822.TEXT",
    " BODY", " BODYSTRUCTURE", " UID", " BODY", " BODY.PEEK",
};

// Keys 0 to 33 by type: the keyword each begins with (the message numbers have none).
const char* const kSearchKeywords[] = {
    " ALL", " ANSWERED", " DELETED", " DRAFT", " FLAGGED", " NEW", " OLD", " RECENT", " SEEN",
    " UNANSWERED", " UNDELETED", " UNDRAFT", " UNFLAGGED", " UNSEEN", "", " UID", " BEFORE", " ON",
    " SINCE", " SENTBEFORE", " SENTON", " SENTSINCE", " BCC", " BODY", " CC", " TO", " FROM",
    " KEYWORD", " SUBJECT", " TEXT", " UNKEYWORD", " HEADER", " LARGER", " SMALLER",
};

// A caller's text passed through as written: us-ascii, not empty, and no CR or LF, which
// would end the command line early.
bool AppendPlainText(std::string& text, const QuelWChar* value)
{
    // The value is converted into a local string first, so a value refused part-way leaves `text`
    // as it was.
    std::string bytes;
    if (!AppendImapAsciiText(bytes, FromRecordText(value), 0) || bytes.find_first_of("\r\n") != std::string::npos)
        return false;
    text += bytes;
    return true;
}

// Declared ahead because AppendSearchKey recurses through it for NOT, OR and groups.
int AppendSearchKeys(unsigned int count, const ImapSearchCriterion* keys, int depth, std::string& text);

// The value of a key that takes one: a set, a date, a string, an atom or a number.
bool AppendSearchArgument(const ImapSearchCriterion& key, std::string& text, int& result)
{
    switch (key.type) {
    case QUEL_SEARCH_SEQUENCE_SET:
    case QUEL_SEARCH_UID:
        // The set's own result is kept, so the caller sees its code, e.g. for a bad handle, rather
        // than the default one.
        result = QuelImapSequenceSetAppendString(key.argument1.set, text);
        return result == QUEL_OK;
    case QUEL_SEARCH_BEFORE:
    case QUEL_SEARCH_ON:
    case QUEL_SEARCH_SINCE:
    case QUEL_SEARCH_SENTBEFORE:
    case QUEL_SEARCH_SENTON:
    case QUEL_SEARCH_SENTSINCE:
        return AppendPlainText(text, key.argument1.text);
    case QUEL_SEARCH_KEYWORD:
    case QUEL_SEARCH_UNKEYWORD:
        return AppendImapAsciiText(text, FromRecordText(key.argument1.text), IMAP_TEXT_ATOM);
    case QUEL_SEARCH_HEADER:
        // The field name must not be empty, while the value may be.
        if (!AppendSearchString(key.argument1.text, text, 0))
            return false;
        text += ' ';
        return AppendSearchString(key.argument2.value, text, IMAP_TEXT_MAY_BE_EMPTY);
    case QUEL_SEARCH_LARGER:
    case QUEL_SEARCH_SMALLER:
        text += std::to_string(key.argument1.size);
        return true;
    default:
        // BCC, BODY, CC, TO, FROM, SUBJECT, TEXT
        return AppendSearchString(key.argument1.text, text, 0);
    }
}

int AppendSearchKey(const ImapSearchCriterion& key, int depth, std::string& text)
{
    const unsigned int type = key.type;
    // kSearchKeywords is indexed by type, so its order has to follow the enum values up to
    // QUEL_SEARCH_SMALLER. Types up to QUEL_SEARCH_UNSEEN are flag keys with no argument.
    if (type <= QUEL_SEARCH_UNSEEN) {
        text += kSearchKeywords[type];
        return QUEL_OK;
    }
    // Keys with an argument get a blank after the keyword. For message numbers the keyword is
    // empty, so a set 1:5 comes out as " 1:5".
    if (type <= QUEL_SEARCH_SMALLER) {
        text += kSearchKeywords[type];
        text += ' ';
        // Only the sequence-set branch overwrites this default, so every other refusal reports
        // QUEL_ERR_INVALID_ARGUMENT.
        int result = QUEL_ERR_INVALID_ARGUMENT;
        return AppendSearchArgument(key, text, result) ? QUEL_OK : result;
    }
    switch (type) {
    case QUEL_SEARCH_NOT:
        text += " NOT";
        // NOT reads one child and OR reads two from argument1.keys. OR over SEEN and DRAFT gives "
        // OR SEEN DRAFT".
        return AppendSearchKeys(1, key.argument1.keys, depth + 1, text);
    case QUEL_SEARCH_OR:
        text += " OR";
        return AppendSearchKeys(2, key.argument1.keys, depth + 1, text);
    case QUEL_SEARCH_GROUP: {
        text += " (";
        const std::size_t open = text.size();
        // A group's count is in argument1 and its keys are in argument2. SEEN and FLAGGED first
        // give " ( SEEN FLAGGED"; the blank after the parenthesis is then dropped, giving " (SEEN
        // FLAGGED)". An empty group gives " ()".
        const int result = AppendSearchKeys(key.argument1.count, key.argument2.keys, depth + 1, text);
        if (result != QUEL_OK)
            return result;
        // no blank after the parenthesis
        if (text.size() > open && text[open] == ' ')
            text.erase(open, 1);
        text += ')';
        return QUEL_OK;
    }
    default:
        return QUEL_ERR_INVALID_ARGUMENT;
    }
}

// A tree deeper than the limit, or a missing array of keys, is the caller's mistake, not
// a reason to recurse until the stack ends.
int AppendSearchKeys(unsigned int count, const ImapSearchCriterion* keys, int depth, std::string& text)
{
    // Depth is 0 for the top-level array, so a child array one level beyond kMaxSearchKeyDepth is
    // refused.
    if (depth > kMaxSearchKeyDepth || (count != 0 && keys == nullptr))
        return QUEL_ERR_INVALID_ARGUMENT;
    for (unsigned int i = 0; i < count; ++i) {
        const int result = AppendSearchKey(keys[i], depth, text);
        if (result != QUEL_OK)
            return result;
    }
    return QUEL_OK;
}

} // namespace

int AppendFetchItemList(unsigned int count, const ImapFetchItem* items, std::string& text)
{
    if (count != 0 && items == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    // The list is built apart, so a bad item anywhere appends nothing; a count of 0 appends
    // nothing either.
    std::string list;
    for (unsigned int i = 0; i < count; ++i) {
        const ImapFetchItem& item = items[i];
        // Ids past the table's last entry are refused before they are used as an index.
        if (item.id > QUEL_FETCH_BODY_PEEK_SECTION)
            return QUEL_ERR_INVALID_ARGUMENT;
        list += kFetchItemNames[item.id];
        if (item.id < QUEL_FETCH_BODY_SECTION)
            continue;
        list += '[';
        if (item.section != nullptr && !AppendPlainText(list, item.section))
            return QUEL_ERR_INVALID_ARGUMENT;
        list += ']';
        if (item.partial != nullptr) {
            list += '<';
            if (!AppendPlainText(list, item.partial))
                return QUEL_ERR_INVALID_ARGUMENT;
            list += '>';
        }
    }
    // one item is parenthesised as well as several
    if (list.size() > 1) {
        // Each name starts with a blank, so ENVELOPE and FLAGS give " ENVELOPE FLAGS", which
        // becomes " (ENVELOPE FLAGS)".
        list.insert(1, 1, '(');
        list += ')';
    }
    text += list;
    return QUEL_OK;
}

int BuildFetchItemsText(const ImapFetchItems* items, std::string& text)
{
    if (items == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    switch (items->type) {
    case QUEL_IMAP_FETCH_ALL:
        text += " ALL";
        return QUEL_OK;
    case QUEL_IMAP_FETCH_FULL:
        text += " FULL";
        return QUEL_OK;
    case QUEL_IMAP_FETCH_FAST:
        text += " FAST";
        return QUEL_OK;
    case QUEL_IMAP_FETCH_LIST:
        return AppendFetchItemList(items->data.count, items->items, text);
    case QUEL_IMAP_FETCH_RAW: {
        std::string raw;
        if (!AppendPlainText(raw, items->data.text))
            return QUEL_ERR_INVALID_ARGUMENT;
        // AppendPlainText refuses empty text, so raw[0] exists. A blank is added only when the
        // caller's text lacks one.
        if (raw[0] != ' ')
            text += ' ';
        text += raw;
        return QUEL_OK;
    }
    default:
        return QUEL_ERR_INVALID_ARGUMENT;
    }
}

int BuildSearchCriteriaText(unsigned int count, const ImapSearchCriterion* keys, std::string& text)
{
    std::string criteria;
    // The criteria go into a local string, so a failing key leaves `text` unchanged.
    const int result = AppendSearchKeys(count, keys, 0, criteria);
    if (result == QUEL_OK)
        text += criteria;
    return result;
}

int BuildSearchText(const QuelImapSearchRecord* search, std::string& text)
{
    // Only records of form 1 are accepted.
    if (search == nullptr || search->form != 1)
        return QUEL_ERR_INVALID_ARGUMENT;
    return BuildSearchCriteriaText(search->criteria.count, search->keys, text);
}

bool AppendSearchString(const QuelWChar* value, std::string& text, int flags)
{
    std::string bytes;
    // Of the flags, only IMAP_TEXT_MAY_BE_EMPTY is passed on to the conversion.
    if (!AppendImapAsciiText(bytes, FromRecordText(value), flags & IMAP_TEXT_MAY_BE_EMPTY))
        return false;
    // When quoting refuses the bytes, they are sent as a literal instead.
    if (!QuoteImapString(bytes, text))
        AppendSearchLiteral(bytes, text);
    return true;
}

void AppendSearchLiteral(const std::string& bytes, std::string& text)
{
    // Five bytes are written as "{5}" CR LF followed by the bytes.
    text += '{' + std::to_string(bytes.size()) + "}\r\n";
    text += bytes;
}
