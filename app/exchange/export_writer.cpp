#include "app/exchange/export_writer.h"

#include <cstdio>
#include <cstring>

FileSave gExportFile;
char gExportWriteBuffer[EXPORT_WRITE_BUFFER_SIZE];
uint32_t gEmailBufferMode;
char gEmailBuffer[EMAIL_BUFFER_SIZE];
uint32_t gEmailBufferFill;
uint32_t gTextExportFormat;
uint32_t gTabFieldsAsTheyStand;

namespace {

const uint32_t MAX_PENDING = EXPORT_WRITE_BUFFER_SIZE - 1;
const uint32_t MAX_EMAIL_BODY = EMAIL_BUFFER_SIZE - 1;
const size_t ERROR_TEXT_SIZE = 256;

struct Entity {
    unsigned char character;
    const char* entity;
};

// The five characters HTML gives a meaning come first: WriteHtmlEscaped uses only those.
const Entity ENTITIES[] = {
    {'"', "&quot;"},  {'\'', "&#39;"},  {'&', "&amp;"},    {'<', "&lt;"},      {'>', "&gt;"},
    {'/', "&frasl;"}, {0xA9, "&copy;"}, {0xAE, "&reg;"},   {0xA2, "&cent;"},   {0xA3, "&pound;"},
    {0xA5, "&yen;"},  {0xB0, "&deg;"},  {0xB4, "&acute;"}, {0xBF, "&iquest;"},
};
const size_t MARKUP_ENTITY_COUNT = 5;
const size_t ALL_ENTITY_COUNT = sizeof ENTITIES / sizeof ENTITIES[0];

const char* FindEntity(unsigned char c, size_t tableSize)
{
    for (size_t i = 0; i < tableSize; i++) {
        if (ENTITIES[i].character == c)
            return ENTITIES[i].entity;
    }
    return nullptr;
}

bool IsWhiteSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Printable characters below 0x80 that are neither letters, digits nor the blank.
bool IsPunctuation(unsigned char c)
{
    if (c <= ' ' || c >= 0x7F)
        return false;
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    return !letter && !digit;
}

bool StartsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// A failed step of the export file: the system's text for its error, and the twin deleted, so
// the file keeps what it held and the export takes nothing more.
int FailExportFile(OwnerWindow window, uint32_t error)
{
    ShowExportError(window, error);
    gExportWriteBuffer[0] = 0;
    AbandonFileSave(&gExportFile);
    return 1;
}

// "-5", "+2.5", "-4.0%": a sign, digits with at most one point, and a percent sign.
bool IsPlainNumber(const char* text)
{
    const char* c = text;
    if (*c == '+' || *c == '-')
        c++;
    bool digits = false;
    bool point = false;
    for (; *c != 0; c++) {
        if (*c >= '0' && *c <= '9')
            digits = true;
        else if (*c == '.' && !point)
            point = true;
        else
            break;
    }
    if (*c == '%')
        c++;
    return digits && *c == 0;
}

// A text that a spreadsheet opening the file would run as a formula: it begins with "=", "+",
// "-" or "@", or with a tab or line break that some spreadsheets pass over first, and it is
// no plain number. Blanks before it count for nothing: a spreadsheet told to trim them runs
// " =1+1" as well.
bool ReadAsFormula(const char* text)
{
    text += strspn(text, " ");
    return text[0] != 0 && strchr("=+-@\t\r\n", text[0]) != nullptr && !IsPlainNumber(text);
}

int WriteToExportFile(OwnerWindow window, const char* bytes, size_t count)
{
    uint32_t error = WriteFileSave(&gExportFile, bytes, static_cast<uint32_t>(count));
    return error == 0 ? 0 : FailExportFile(window, error);
}

// Writes length bytes of text as they are, in pieces the write buffer can take.
int WriteSpan(OwnerWindow window, const char* text, size_t length)
{
    char piece[EXPORT_WRITE_BUFFER_SIZE];
    do {
        size_t count = length < MAX_PENDING ? length : MAX_PENDING;
        memcpy(piece, text, count);
        piece[count] = 0;
        if (WriteExportText(window, piece))
            return 1;
        text += count;
        length -= count;
    } while (length > 0);
    return 0;
}

// Writes length bytes of text with every character of the first tableSize entries of the
// entity table replaced by its entity.
int WriteEncodedSpan(OwnerWindow window, const char* text, size_t length, size_t tableSize)
{
    size_t runStart = 0;
    for (size_t i = 0; i < length; i++) {
        const char* entity = FindEntity(static_cast<unsigned char>(text[i]), tableSize);
        if (entity == nullptr)
            continue;
        if (i > runStart && WriteSpan(window, text + runStart, i - runStart))
            return 1;
        if (WriteExportText(window, entity))
            return 1;
        runStart = i + 1;
    }
    if (runStart == length && length > 0)
        return 0;
    return WriteSpan(window, text + runStart, length - runStart);
}

enum LinkKind { LINK_NONE, LINK_WEB, LINK_MAIL };

LinkKind LinkStartingAt(const char* text)
{
    if (StartsWith(text, "http://") || StartsWith(text, "https://") || StartsWith(text, "www."))
        return LINK_WEB;
    if (LooksLikeMailAddress(text))
        return LINK_MAIL;
    return LINK_NONE;
}

// A link ends at white space, the end of the text, or punctuation before either.
bool LinkEndsAt(const char* text, size_t i)
{
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0 || IsWhiteSpace(c))
        return true;
    unsigned char next = static_cast<unsigned char>(text[i + 1]);
    return IsPunctuation(c) && (next == 0 || IsWhiteSpace(next));
}

// <a href="target">text</a>; the run is escaped in both places, so nothing in it can end
// the attribute or open a tag.
int WriteLink(OwnerWindow window, const char* run, size_t length, LinkKind kind)
{
    const char* scheme = "";
    if (kind == LINK_MAIL)
        scheme = "mailto:";
    else if (StartsWith(run, "www."))
        scheme = "http://";
    if (WriteExportText(window, "<a href=\"") || WriteExportText(window, scheme) ||
        WriteEncodedSpan(window, run, length, MARKUP_ENTITY_COUNT) ||
        WriteExportText(window, "\">") ||
        WriteEncodedSpan(window, run, length, MARKUP_ENTITY_COUNT))
        return 1;
    return WriteExportText(window, "</a>");
}

}  // namespace

int WriteExportText(OwnerWindow window, const char* text)
{
    size_t length = strlen(text);
    if (gEmailBufferMode != 0) {
        if (gEmailBufferFill > MAX_EMAIL_BODY || length > MAX_EMAIL_BODY - gEmailBufferFill)
            return 1;
        memcpy(gEmailBuffer + gEmailBufferFill, text, length);
        gEmailBufferFill += static_cast<uint32_t>(length);
        gEmailBuffer[gEmailBufferFill] = 0;
        return 0;
    }
    if (!gExportFile.open)
        return 1;
    size_t pending = strlen(gExportWriteBuffer);
    if (pending + length > MAX_PENDING) {
        if (pending > 0 && WriteToExportFile(window, gExportWriteBuffer, pending))
            return 1;
        gExportWriteBuffer[0] = 0;
        pending = 0;
        // A text that the buffer cannot hold goes out by itself.
        if (length > MAX_PENDING)
            return WriteToExportFile(window, text, length);
    }
    memcpy(gExportWriteBuffer + pending, text, length + 1);
    return 0;
}

int WriteTexts(OwnerWindow window, std::initializer_list<const char*> texts)
{
    for (const char* text : texts) {
        if (WriteExportText(window, text))
            return 1;
    }
    return 0;
}

int FieldNeedsQuotes(const char* text)
{
    // A spreadsheet takes a quote that begins a field as a text qualifier, in tab-delimited
    // text too: left bare, one that never closes would take the fields after it.
    if (gTextExportFormat == TEXT_FORMAT_TAB)
        return text[0] == '"' && !gTabFieldsAsTheyStand ? 1 : 0;
    return strpbrk(text, ",\"\r\n") != nullptr || ReadAsFormula(text) ? 1 : 0;
}

void DoubleFieldQuotes(const char* text, char* out, size_t size)
{
    if (size == 0)
        return;
    bool tabs = gTextExportFormat == TEXT_FORMAT_TAB;
    bool doubled = !tabs || FieldNeedsQuotes(text);
    size_t used = 0;
    for (const char* c = text; *c != 0; c++) {
        size_t needed = doubled && *c == '"' ? 2 : 1;
        if (used + needed > size - 1)
            break;
        // Tab-delimited text quotes no tab or line break, so one inside a field would split
        // its row.
        bool splits = *c == '\t' || *c == '\r' || *c == '\n';
        out[used++] = tabs && splits ? ' ' : *c;
        if (needed == 2)
            out[used++] = '"';
    }
    out[used] = 0;
}

int WriteExportField(OwnerWindow window, const char* text)
{
    bool quoted = gTextExportFormat == TEXT_FORMAT_QUOTE_COMMA || FieldNeedsQuotes(text);
    if (quoted && WriteExportText(window, "\""))
        return 1;
    // A text a spreadsheet would run as a formula gets a tab before it inside its quotes:
    // spreadsheets read such a field as text and show the tab as blank space, and the text
    // import trims it. (A leading apostrophe would stay in the cell as part of the text.)
    if (gTextExportFormat != TEXT_FORMAT_TAB && ReadAsFormula(text) &&
        WriteExportText(window, "\t"))
        return 1;
    // Room for a field of EXPORT_FIELD_SIZE - 1 characters with every one doubled.
    char work[2 * EXPORT_FIELD_SIZE - 1];
    DoubleFieldQuotes(text, work, sizeof work);
    if (WriteExportText(window, work))
        return 1;
    if (quoted && WriteExportText(window, "\""))
        return 1;
    return 0;
}

int WriteHtmlEscaped(OwnerWindow window, const char* text)
{
    return WriteEncodedSpan(window, text, strlen(text), MARKUP_ENTITY_COUNT);
}

int WriteHtmlText(OwnerWindow window, const char* text)
{
    size_t runStart = 0;
    size_t i = 0;
    while (text[i] != 0) {
        LinkKind kind = LinkStartingAt(text + i);
        if (kind == LINK_NONE) {
            i++;
            continue;
        }
        if (i > runStart &&
            WriteEncodedSpan(window, text + runStart, i - runStart, ALL_ENTITY_COUNT))
            return 1;
        size_t end = i + 1;
        while (!LinkEndsAt(text, end))
            end++;
        if (WriteLink(window, text + i, end - i, kind))
            return 1;
        i = end;
        runStart = end;
        if (text[end] == 0)
            break;
        // The character that ended the link follows it as typed, except that the markup
        // characters still become entities.
        const char* entity = FindEntity(static_cast<unsigned char>(text[end]), MARKUP_ENTITY_COUNT);
        if (entity != nullptr ? WriteExportText(window, entity) : WriteSpan(window, text + end, 1))
            return 1;
        i = end + 1;
        runStart = i;
    }
    return WriteEncodedSpan(window, text + runStart, i - runStart, ALL_ENTITY_COUNT);
}

int LooksLikeMailAddress(const char* text)
{
    bool sawAt = false;
    bool afterAt = false;
    bool sawDot = false;
    for (size_t k = 0;; k++) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        if (c == 0 || IsWhiteSpace(c))
            return 0;
        unsigned char next = static_cast<unsigned char>(text[k + 1]);
        if (IsPunctuation(c) && (next == 0 || IsWhiteSpace(next)))
            return 0;
        if (c == '.' && next == '.')
            return 0;
        if (c == '@' && !sawAt && text[0] != '@' && text[0] != '.')
            sawAt = true;
        if (sawAt && !afterAt && c != '.')
            afterAt = true;
        if (sawDot) {
            if (c != '.')
                return 1;
        } else if (afterAt && c == '.') {
            sawDot = true;
        }
    }
}

void ShowExportError(OwnerWindow window, uint32_t code)
{
    char text[ERROR_TEXT_SIZE];
    if (!CurrentPlatform().GetErrorText(code, text, sizeof text))
        snprintf(text, sizeof text, "The export could not be written (system error %u).",
                 static_cast<unsigned>(code));
    CurrentPlatform().ShowMessageBox(window, text, "Export", MSGBOX_ICONSTOP);
}

int OpenExportFile(OwnerWindow window, const char* path)
{
    // A writer that stopped without finishing must not leave its twin open.
    AbandonExportFile();
    gExportWriteBuffer[0] = 0;
    uint32_t error = BeginFileSave(path, &gExportFile, CurrentExportPlatform().ExportFiles());
    if (error != 0) {
        ShowExportError(window, error);
        return 1;
    }
    return 0;
}

int FinishExportFile(OwnerWindow window)
{
    if (!gExportFile.open) {
        gExportWriteBuffer[0] = 0;
        return 1;
    }
    size_t pending = strlen(gExportWriteBuffer);
    uint32_t error = 0;
    if (pending > 0)
        error = WriteFileSave(&gExportFile, gExportWriteBuffer, static_cast<uint32_t>(pending));
    gExportWriteBuffer[0] = 0;
    if (error == 0)
        error = CloseFileSave(&gExportFile);
    if (error == 0)
        error = CommitFileSave(&gExportFile);
    return error == 0 ? 0 : FailExportFile(window, error);
}

void AbandonExportFile()
{
    gExportWriteBuffer[0] = 0;
    if (gExportFile.open)
        AbandonFileSave(&gExportFile);
}
