#include "app/exchange/text_import.h"

#include <cstdio>
#include <cstring>

#include "app/exchange/email_settings.h"
#include "app/exchange/export_platform.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/sorting.h"
#include "app/model/text_utils.h"

uint32_t gImportStudentIds;
uint32_t gImportStudentNames;
uint32_t gImportComments;
uint32_t gImportEmail;
uint32_t gImportDates;
uint32_t gImportAssignmentNames;
uint32_t gImportCategories;
uint32_t gImportPoints;
uint32_t gImportScores;
uint32_t gImportAttendance;
uint32_t gImportFormat;
char gImportPath[260];

namespace {

const char IMPORT_TITLE[] = "Import";
const char NOT_TEXT_MESSAGE[] = "Cannot import because this file is not a text file. Save it "
                                "as tab delimited text or as comma separated values, then "
                                "import that file.";
const uint32_t READ_SIZE = 1023;
const uint32_t SECONDS_PER_DAY = 86400;
const int LAST_STUDENT_SLOT = MAX_STUDENTS - 1;
// Categories 0 to 9 are the teacher's; attendance-code slot 7 is never filled by an import.
const int IMPORTED_CATEGORY_SLOTS = 10;
const int IMPORTED_CODE_SLOTS = 7;
const uint16_t IMPORTED_CATEGORY_WEIGHT = 1;
const int16_t FULL_ABSENCE = 10;
const uint32_t MAX_POINTS_POSSIBLE = 1000;
// The bytes of one field as read, before trimming and conversion: room for 255 characters
// of UTF-8 at up to four bytes each.
const size_t RAW_FIELD_SIZE = 1024;
// The summary: its fixed pieces and nine lists of rows of at most LISTED_RUNS runs each.
const size_t SUMMARY_SIZE = 16384;

// How the file's bytes stand for text.
enum FileEncoding { FILE_CODE_PAGE, FILE_UTF8, FILE_UTF16_LE, FILE_UTF16_BE };

// The file has no more bytes, or no more can be read.
const int FILE_END = -1;

// What became of a row, counted for the summary: a header row, then a row of an import of
// IDs or names.
enum RowFate {
    ROW_BLANK_HEADER,   // a header row of nothing but blanks: read as one that sets nothing
    ROW_NO_ID_OR_NAME,  // has neither: left out
    ROW_NAMELESS,       // matches nobody and has no name for a new student: left out
    ROW_SEVERAL,        // fits more than one student: left out
    ROW_OVERWRITES,     // would overwrite what an earlier row stored for its student: left out
    ROW_NO_ROOM,        // a new student the class has no slot for: left out
    ROW_ADDED_AGAIN,    // has the name of a student an earlier row added: added as another
    ROW_ADDS_TEXT,      // without an ID, adds a comment or addresses to the student an
                        // earlier row went to: read as him
    ROW_REPEATS,        // adds nothing to the student an earlier row went to: read as him
    ROW_FATE_COUNT
};

// The rows of one fate by their line numbers, as runs of consecutive lines; those past the
// runs kept are only counted.
const int LISTED_RUNS = 30;
struct RowList {
    uint32_t first[LISTED_RUNS];
    uint32_t last[LISTED_RUNS];
    int runs;
    uint32_t unlisted;
};

// One run of the import: the open file, its read buffer and the current character, and the
// summary of what had to be adjusted.
struct ImportRun {
    ImportFileHandle file;
    uint8_t buffer[READ_SIZE + 1];
    uint32_t fill;
    uint32_t position;
    bool bytesEnded;       // a read found no more bytes
    unsigned current;
    bool endOfFile;        // the current character is the line end that closes the file
    bool readFailed;       // nothing more is read
    FileEncoding encoding;
    // a character of a UTF-16 file as the UTF-8 bytes the field readers take one by one,
    // and a unit read behind a lone high surrogate, which begins the next character
    uint8_t pending[4];
    uint32_t pendingLength;
    uint32_t pendingPosition;
    bool unitHeld;
    uint32_t heldUnit;
    uint32_t line;                  // the file's line being read, from 1
    bool lineHoldsText;             // it held more than blanks up to the character read
    int firstNewStudent;            // the slot of the first student this file adds
    bool taken[MAX_STUDENTS];       // students the rows read so far went to
    bool marked[MAX_STUDENTS][MAX_SCHOOL_DAYS];   // attendance those rows stored
    RowList rows[ROW_FATE_COUNT];
    bool invalidEmail;
    bool missingRecipient;
    bool newCodes;
    bool tooManyCodes;
    bool newCategories;
    bool tooManyCategories;
    bool invalidPoints;
    bool invalidScore;
};

ImportRun gRun;

// Counts a row of the line being read under its fate.
void NoteRow(RowFate fate)
{
    RowList& list = gRun.rows[fate];
    if (list.runs > 0 && list.last[list.runs - 1] + 1 == gRun.line) {
        list.last[list.runs - 1] = gRun.line;
    } else if (list.runs < LISTED_RUNS) {
        list.first[list.runs] = gRun.line;
        list.last[list.runs] = gRun.line;
        list.runs++;
    } else {
        list.unlisted++;
    }
}

bool AtLineEnd()
{
    return gRun.current == '\r' || gRun.current == '\n' || gRun.readFailed;
}

// A space, or a tab where tabs are no delimiters: a line of nothing else is blank, while a
// tab-delimited line of tabs alone holds empty fields.
bool IsBlank(unsigned c)
{
    return c == ' ' || (c == '\t' && gImportFormat == IMPORT_COMMA_SEPARATED);
}

// A field's bytes as read, zero-terminated, the surplus of an overlong field dropped.
struct RawField {
    char bytes[RAW_FIELD_SIZE];
    size_t length;

    void Add(char c)
    {
        if (length < sizeof bytes - 1)
            bytes[length++] = c;
        bytes[length] = 0;
    }
};

// A tab field that begins with a double quote, as the text export and spreadsheets write a
// text of their own that begins with one: up to the closing quote, two quotes in a row
// standing for one. A tab or line end before the closing quote, or anything between that
// quote and the tab, means it was no quoting: the field is then read as it stands, so a
// quote left open never takes the fields after it.
void ReadQuotedTabField(OwnerWindow window, RawField* raw)
{
    RawField asRead;
    asRead.length = 0;
    asRead.Add('"');
    NextImportChar(window);
    bool closed = false;
    while (gRun.current >= ' ' && !gRun.readFailed) {
        char c = static_cast<char>(gRun.current);
        asRead.Add(c);
        NextImportChar(window);
        if (c == '"') {
            if (gRun.current != '"') {
                closed = true;
                break;
            }
            asRead.Add(c);
            NextImportChar(window);
        }
        raw->Add(c);
    }
    if (!closed || (gRun.current >= ' ' && !gRun.readFailed))
        *raw = asRead;
}

void ReadTabField(OwnerWindow window, RawField* raw)
{
    if (gRun.current == '"' && !gRun.readFailed)
        ReadQuotedTabField(window, raw);
    while (gRun.current >= ' ' && !gRun.readFailed) {
        raw->Add(static_cast<char>(gRun.current));
        NextImportChar(window);
    }
    if (gRun.current == '\t')
        NextImportChar(window);
}

void SkipBlanks(OwnerWindow window)
{
    while ((gRun.current == ' ' || gRun.current == '\t') && !gRun.readFailed)
        NextImportChar(window);
}

// A quoted field runs to its closing quote or to the end of its line: a quote left open
// never takes the rows after it into one field.
void ReadQuotedCsvField(OwnerWindow window, RawField* raw)
{
    NextImportChar(window);
    while (!AtLineEnd()) {
        if (gRun.current == '"') {
            NextImportChar(window);
            // two quotes in a row stand for one; a single one closes the field
            if (gRun.current != '"')
                break;
        }
        raw->Add(static_cast<char>(gRun.current));
        NextImportChar(window);
    }
    SkipBlanks(window);
    if (gRun.current == ',')
        NextImportChar(window);
}

void ReadCsvField(OwnerWindow window, RawField* raw)
{
    SkipBlanks(window);
    if (gRun.current == '"' && !gRun.readFailed) {
        ReadQuotedCsvField(window, raw);
        return;
    }
    while (gRun.current != ',' && !AtLineEnd()) {
        raw->Add(static_cast<char>(gRun.current));
        NextImportChar(window);
    }
    if (gRun.current == ',')
        NextImportChar(window);
}

// Tells whether bytes, given one at a time, are well-formed UTF-8: no overlong form, no
// surrogate, nothing past U+10FFFF, no sequence cut short.
class Utf8Check {
public:
    void Add(unsigned byte)
    {
        if (needed_ > 0) {
            valid_ = valid_ && byte >= low_ && byte <= high_;
            needed_--;
            low_ = 0x80;
            high_ = 0xBF;
            return;
        }
        if (byte < 0x80)
            return;
        if (byte >= 0xC2 && byte <= 0xDF) {
            needed_ = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            needed_ = 2;
            low_ = byte == 0xE0 ? 0xA0 : 0x80;
            high_ = byte == 0xED ? 0x9F : 0xBF;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            needed_ = 3;
            low_ = byte == 0xF0 ? 0x90 : 0x80;
            high_ = byte == 0xF4 ? 0x8F : 0xBF;
        } else {
            valid_ = false;
        }
    }
    bool Valid() const { return valid_; }
    bool Complete() const { return valid_ && needed_ == 0; }

private:
    int needed_ = 0;
    unsigned low_ = 0x80;
    unsigned high_ = 0xBF;
    bool valid_ = true;
};

// Ends the reading after the system's message for a failed file call.
void StopReading(OwnerWindow window, uint32_t error)
{
    ShowImportFileError(window, error);
    CurrentExportPlatform().CloseImportFile(gRun.file);
    gRun.file = nullptr;
    gRun.readFailed = true;
    gRun.endOfFile = true;
    gRun.current = 0;
}

// The file's next byte as read.
int NextFileByte(OwnerWindow window)
{
    if (gRun.position < gRun.fill)
        return gRun.buffer[gRun.position++];
    if (gRun.bytesEnded || gRun.readFailed)
        return FILE_END;
    uint32_t read = 0;
    uint32_t error = 0;
    if (!CurrentExportPlatform().ReadImportFile(gRun.file, gRun.buffer, READ_SIZE, &read,
                                                &error)) {
        StopReading(window, error);
        return FILE_END;
    }
    gRun.buffer[read] = 0;
    gRun.fill = read;
    gRun.position = 0;
    if (read == 0) {
        gRun.bytesEnded = true;
        return FILE_END;
    }
    return gRun.buffer[gRun.position++];
}

// The next code unit of a UTF-16 file; an odd last byte is no unit.
int NextUtf16Unit(OwnerWindow window)
{
    if (gRun.unitHeld) {
        gRun.unitHeld = false;
        return static_cast<int>(gRun.heldUnit);
    }
    int first = NextFileByte(window);
    int second = first == FILE_END ? FILE_END : NextFileByte(window);
    if (second == FILE_END)
        return FILE_END;
    return gRun.encoding == FILE_UTF16_LE ? first | second << 8 : first << 8 | second;
}

bool IsHighSurrogate(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The characters of a UTF-16 file as UTF-8, a byte at a time, so that the field readers and
// the conversion into the class's code page serve both; a surrogate without its other half
// is a "?".
int NextUtf16Byte(OwnerWindow window)
{
    if (gRun.pendingPosition < gRun.pendingLength)
        return gRun.pending[gRun.pendingPosition++];
    int unit = NextUtf16Unit(window);
    if (unit == FILE_END)
        return FILE_END;
    uint32_t code = static_cast<uint32_t>(unit);
    if (IsHighSurrogate(unit)) {
        int low = NextUtf16Unit(window);
        if (IsLowSurrogate(low)) {
            code = 0x10000 + ((code - 0xD800) << 10) + static_cast<uint32_t>(low - 0xDC00);
        } else {
            code = '?';
            gRun.unitHeld = low != FILE_END;
            gRun.heldUnit = static_cast<uint32_t>(low);
        }
    } else if (IsLowSurrogate(unit)) {
        code = '?';
    }
    uint8_t* out = gRun.pending;
    if (code < 0x80) {
        *out++ = static_cast<uint8_t>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<uint8_t>(0xC0 | code >> 6);
        *out++ = static_cast<uint8_t>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<uint8_t>(0xE0 | code >> 12);
        *out++ = static_cast<uint8_t>(0x80 | (code >> 6 & 0x3F));
        *out++ = static_cast<uint8_t>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<uint8_t>(0xF0 | code >> 18);
        *out++ = static_cast<uint8_t>(0x80 | (code >> 12 & 0x3F));
        *out++ = static_cast<uint8_t>(0x80 | (code >> 6 & 0x3F));
        *out++ = static_cast<uint8_t>(0x80 | (code & 0x3F));
    }
    gRun.pendingLength = static_cast<uint32_t>(out - gRun.pending);
    gRun.pendingPosition = 1;
    return gRun.pending[0];
}

// The encoding a file's first bytes mark, and the length of the mark.
FileEncoding EncodingOfMark(const uint8_t* bytes, int count, int* markLength)
{
    if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        *markLength = 3;
        return FILE_UTF8;
    }
    if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        *markLength = 2;
        return FILE_UTF16_LE;
    }
    if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        *markLength = 2;
        return FILE_UTF16_BE;
    }
    *markLength = 0;
    return FILE_CODE_PAGE;
}

// What the first reading of a file learns of its zero bytes. A text file of one byte per
// letter holds none; a UTF-16 file without its mark holds them in the high bytes of its
// units, and its line ends are units of their own. A stray zero byte in a file of one byte
// per letter may fall on either side of a unit, but the CR or LF of that file never has a
// zero byte as the other half of its unit.
class ZeroByteSurvey {
public:
    void Add(uint32_t offset, unsigned byte)
    {
        zeros_ = zeros_ || byte == 0;
        bool lineEnd = byte == '\r' || byte == '\n';
        lineEnds_ = lineEnds_ || lineEnd;
        for (int order = 0; order < 2; order++) {
            Order& o = orders_[order];
            // little-endian units hold their high byte at odd offsets, big-endian ones at even
            bool high = (offset & 1) == (order == LITTLE_ENDIAN_UNITS ? 1u : 0u);
            if (high) {
                o.fits = o.fits && !lineEnd && !(o.lineEndAwaitsZero && byte != 0);
                o.lineEndAwaitsZero = false;
                o.highBytesZero = o.highBytesZero && byte == 0;
            } else {
                o.fits = o.fits && byte != 0;
                if (lineEnd && order == LITTLE_ENDIAN_UNITS)
                    o.lineEndAwaitsZero = true;
                else if (lineEnd)
                    o.fits = o.fits && previous_ == 0;
            }
        }
        previous_ = byte;
    }

    bool HoldsZeros() const { return zeros_; }

    // The UTF-16 byte order the whole file reads in, FILE_CODE_PAGE when none: its zero bytes
    // all high bytes, its line ends whole units, and a file without a line end made of
    // letters whose high bytes are all zero.
    FileEncoding Utf16Order() const
    {
        for (int order = 0; order < 2; order++) {
            const Order& o = orders_[order];
            if (o.fits && !o.lineEndAwaitsZero && (lineEnds_ || o.highBytesZero))
                return order == LITTLE_ENDIAN_UNITS ? FILE_UTF16_LE : FILE_UTF16_BE;
        }
        return FILE_CODE_PAGE;
    }

private:
    static const int LITTLE_ENDIAN_UNITS = 0;
    struct Order {
        bool fits = true;
        bool highBytesZero = true;
        bool lineEndAwaitsZero = false;
    };
    Order orders_[2];
    bool zeros_ = false;
    bool lineEnds_ = false;
    unsigned previous_ = 0;
};

// Learns how the file's bytes stand for text, then reads its first character, behind the
// byte-order mark. A file without a mark is UTF-8 when every byte above 0x7F in the whole
// of it belongs to a well-formed UTF-8 sequence, as a spreadsheet's UTF-8 file does; text in
// the class's code page almost never does, so such a file is read in that code page. A file
// without a mark that holds zero bytes is UTF-16 when it reads so in one byte order; false,
// with nothing read, when a file other than UTF-16 holds a zero byte, which no text has.
bool StartReading(OwnerWindow window)
{
    uint8_t start[3];
    int count = 0;
    int c = 0;
    while (count < 3 && (c = NextFileByte(window)) != FILE_END)
        start[count++] = static_cast<uint8_t>(c);
    int markLength = 0;
    gRun.encoding = EncodingOfMark(start, count, &markLength);
    if (gRun.encoding == FILE_CODE_PAGE || gRun.encoding == FILE_UTF8) {
        Utf8Check check;
        ZeroByteSurvey survey;
        uint32_t offset = 0;
        for (int i = 0; i < count; i++) {
            check.Add(start[i]);
            survey.Add(offset++, start[i]);
        }
        while ((c = NextFileByte(window)) != FILE_END) {
            check.Add(static_cast<unsigned>(c));
            survey.Add(offset++, static_cast<unsigned>(c));
        }
        if (gRun.readFailed)
            return true;
        if (survey.HoldsZeros()) {
            FileEncoding order = FILE_CODE_PAGE;
            if (gRun.encoding == FILE_CODE_PAGE)
                order = survey.Utf16Order();
            if (order == FILE_CODE_PAGE)
                return false;
            gRun.encoding = order;
        } else if (gRun.encoding == FILE_CODE_PAGE && check.Complete()) {
            gRun.encoding = FILE_UTF8;
        }
    }
    if (gRun.readFailed)
        return true;
    uint32_t error = 0;
    if (!CurrentExportPlatform().RewindImportFile(gRun.file, &error)) {
        StopReading(window, error);
        return true;
    }
    gRun.fill = 0;
    gRun.position = 0;
    gRun.bytesEnded = false;
    for (int i = 0; i < markLength; i++)
        NextFileByte(window);
    NextImportChar(window);
    gRun.lineHoldsText = false;
    return true;
}

// The highest named assignment slot of the current term, -1 when there is none.
int FindLastAssignment()
{
    int term = CurrentTerm();
    for (int slot = MAX_ASSIGNMENTS - 1; slot >= 0; slot--) {
        if (gAssignments[term][slot].name[0] != 0)
            return slot;
    }
    return -1;
}

bool AnyHeaderRow()
{
    return gImportDates || gImportAssignmentNames || gImportCategories || gImportPoints;
}

// Reads and drops the fields of the chosen student columns of a header row.
void SkipStudentColumns(OwnerWindow window)
{
    char field[IMPORT_FIELD_SIZE];
    int columns = (gImportStudentIds ? 1 : 0) + (gImportStudentNames ? 1 : 0) +
                  (gImportComments ? 1 : 0);
    for (int i = 0; i < columns; i++)
        ReadImportField(window, field);
}

enum HeaderRowKind { HEADER_DATES, HEADER_NAMES, HEADER_CATEGORIES, HEADER_POINTS };

void StoreHeaderField(HeaderRowKind kind, int slot, char* field)
{
    int term = CurrentTerm();
    Assignment& assignment = gAssignments[term][slot];
    switch (kind) {
    case HEADER_DATES: {
        Date1904 date = 0;
        if (ParseDate(field, &date) != 0)
            gAssignmentDates[term][slot] = date;
        break;
    }
    case HEADER_NAMES:
        CopyStringSafe(assignment.name, field);
        break;
    case HEADER_CATEGORIES: {
        // the class keeps 21 characters of a name: a longer one is looked up as it is kept
        field[sizeof(Category::name) - 1] = 0;
        int index = 0;
        FindCategoryByName(field, &index);
        AddImportedCategory(field, &index);
        assignment.category = static_cast<uint16_t>(index);
        break;
    }
    case HEADER_POINTS: {
        ScoreValue points = 0;
        if (ParseWholeNumber(field, MAX_POINTS_POSSIBLE, &points) == SCORE_INVALID) {
            points = 0;
            gRun.invalidPoints = true;
        }
        assignment.pointsPossible = points;
        break;
    }
    }
}

// A header row that is blank, or missing at the end of the file, sets nothing, and is named:
// where it was a stray blank line, the header row below it was read as the next row.
void ReadHeaderRow(OwnerWindow window, HeaderRowKind kind, int lastAssignment)
{
    SkipStudentColumns(window);
    for (int slot = lastAssignment + 1; slot < MAX_ASSIGNMENTS; slot++) {
        char field[IMPORT_FIELD_SIZE];
        ReadImportField(window, field);
        if (field[0] == 0)
            break;
        StoreHeaderField(kind, slot, field);
    }
    // every field read was empty and no delimiter was passed, so the line ends here
    if (!gRun.lineHoldsText && !gRun.readFailed)
        NoteRow(ROW_BLANK_HEADER);
    SkipImportLine(window);
    RecomputeAllGrades();
}

// What one student row holds for its student, read whole before any of it is stored, so that
// a later row for the same student can be weighed against what the earlier rows stored. The
// attendance holds the marks to store, each a day slot of the school year and a code.
struct StudentRow {
    char comment[IMPORT_FIELD_SIZE];
    ScoreValue scores[MAX_ASSIGNMENTS];
    bool invalidScore;
    char recipients[IMPORT_FIELD_SIZE];
    char blindCopies[IMPORT_FIELD_SIZE];
    bool invalidEmail;
    int marks;
    uint16_t markDays[MAX_SCHOOL_DAYS];
    uint8_t markCodes[MAX_SCHOOL_DAYS];
};

StudentRow gRow;

// A score field by the first parser that takes it; a field none takes is left blank.
ScoreValue ParseImportedScore(const char* field, int slot, bool* invalid)
{
    char text[IMPORT_FIELD_SIZE];
    ScoreValue score = SCORE_INVALID;
    CopyStringSafe(text, field);
    if (ParseScoreText(text, MAX_CELL_POINTS, &score) != SCORE_INVALID)
        return score;
    CopyStringSafe(text, field);
    if (ParsePercentScore(text, slot, &score) != SCORE_INVALID)
        return score;
    CopyStringSafe(text, field);
    if (ParsePointsOffScore(text, slot, &score) != SCORE_INVALID)
        return score;
    if (ParseLetterGradeScore(field, slot, &score) != SCORE_INVALID)
        return score;
    if (ParseRatioScore(field, slot, &score) != SCORE_INVALID)
        return score;
    *invalid = true;
    return SCORE_EMPTY;
}

void ReadRowScores(OwnerWindow window, int lastAssignment, StudentRow* row)
{
    for (int slot = lastAssignment + 1; slot < MAX_ASSIGNMENTS; slot++) {
        char field[IMPORT_FIELD_SIZE];
        ReadImportField(window, field);
        row->scores[slot] = ParseImportedScore(field, slot, &row->invalidScore);
    }
}

void ReadRowEmail(OwnerWindow window, StudentRow* row)
{
    ReadImportField(window, row->recipients);
    if (!CheckImportedEmailList(row->recipients))
        row->invalidEmail = true;
    ReadImportField(window, row->blindCopies);
    if (!CheckImportedEmailList(row->blindCopies))
        row->invalidEmail = true;
}

// The pairs of attendance fields; a code the class lacks is added as it is read, so that the
// row's next pair finds it.
void ReadRowAttendance(OwnerWindow window, StudentRow* row)
{
    const TermDates& term = gTermDates[CurrentTerm()];
    Date1904 yearStart = gTermDates[0].start;
    for (int pair = 0; pair < MAX_SCHOOL_DAYS; pair++) {
        char field[IMPORT_FIELD_SIZE];
        ReadImportField(window, field);
        if (field[0] == 0)
            break;
        Date1904 date = 0;
        ParseDate(field, &date);
        ReadImportField(window, field);
        // the class keeps 5 characters of a code: a longer one is looked up as it is kept
        field[sizeof(AttendanceCode::text) - 1] = 0;
        int code = 0;
        FindAttendanceCodeByText(field, &code);
        AddImportedAttendanceCode(field, &code);
        if (code == LOOKUP_EMPTY)
            break;
        if (date == 0 || date < term.start || date > term.end || date < yearStart)
            continue;
        // term dates may reach past the school year's day slots
        uint32_t day = (date - yearStart) / SECONDS_PER_DAY;
        if (day < static_cast<uint32_t>(MAX_SCHOOL_DAYS)) {
            row->markDays[row->marks] = static_cast<uint16_t>(day);
            row->markCodes[row->marks] = static_cast<uint8_t>(code);
            row->marks++;
        }
    }
}

// The chosen fields of a student row after its ID and name.
void ReadStudentRow(OwnerWindow window, int lastAssignment, StudentRow* row)
{
    row->comment[0] = 0;
    row->invalidScore = false;
    row->recipients[0] = 0;
    row->blindCopies[0] = 0;
    row->invalidEmail = false;
    row->marks = 0;
    if (gImportComments)
        ReadImportField(window, row->comment);
    if (gImportScores)
        ReadRowScores(window, lastAssignment, row);
    if (gImportEmail)
        ReadRowEmail(window, row);
    if (gImportAttendance)
        ReadRowAttendance(window, row);
}

// What a later row for a student does to what the rows before it stored for him.
enum RowEffect { SETS_NOTHING, ADDS, OVERWRITES };

// A value of a later row sets nothing when it is empty or the same as the stored one, adds
// to the student where nothing was stored, and overwrites what was.
RowEffect WeighValue(bool empty, bool same, bool storedEmpty)
{
    if (empty || same)
        return SETS_NOTHING;
    return storedEmpty ? ADDS : OVERWRITES;
}

RowEffect WeighText(const char* stored, const char* text)
{
    return WeighValue(text[0] == 0, strcmp(stored, text) == 0, stored[0] == 0);
}

// What a later row for a student would do to what the earlier rows of the file stored for
// him, the weightiest of its values, with *addsText set when it adds a comment or addresses.
// The first row stores every chosen field, an empty one as empty; a later one sets only what
// it holds. Its marks overwrite only marks of those rows.
RowEffect WeighLaterRow(int student, const char* id, const char* name, const StudentRow& row,
                        int lastAssignment, bool* addsText)
{
    int term = CurrentTerm();
    RowEffect effect = SETS_NOTHING;
    *addsText = false;
    auto weigh = [&effect](RowEffect value) { effect = value > effect ? value : effect; };
    auto weighText = [&weigh, addsText](const char* stored, const char* text) {
        RowEffect value = WeighText(stored, text);
        *addsText = *addsText || value == ADDS;
        weigh(value);
    };
    weigh(WeighText(gStudents[student].id, id));
    weigh(WeighText(gStudents[student].name, name));
    if (gImportComments)
        weighText(gStudentComments[student][term], row.comment);
    if (gImportScores) {
        for (int slot = lastAssignment + 1; slot < MAX_ASSIGNMENTS; slot++) {
            ScoreValue stored = gScores[student][term][slot];
            weigh(WeighValue(row.scores[slot] == SCORE_EMPTY, row.scores[slot] == stored,
                             stored == SCORE_EMPTY));
        }
    }
    if (gImportEmail) {
        weighText(gStudentEmails[student].recipients, row.recipients);
        weighText(gStudentEmails[student].blindCopies, row.blindCopies);
    }
    for (int i = 0; i < row.marks; i++) {
        int day = row.markDays[i];
        weigh(WeighValue(false, gAttendance[student][day] == row.markCodes[i],
                         !gRun.marked[student][day]));
    }
    return effect;
}

// Stores a row for its student: the first row for him every chosen field, a later one only
// what it holds.
void StoreStudentRow(int student, const StudentRow& row, int lastAssignment, bool later)
{
    int term = CurrentTerm();
    if (gImportComments && (!later || row.comment[0] != 0))
        CopyStringSafe(gStudentComments[student][term], row.comment);
    if (gImportScores) {
        for (int slot = lastAssignment + 1; slot < MAX_ASSIGNMENTS; slot++) {
            if (!later || row.scores[slot] != SCORE_EMPTY)
                gScores[student][term][slot] = row.scores[slot];
        }
        gRun.invalidScore = gRun.invalidScore || row.invalidScore;
        RecomputeAllGrades();
    }
    if (gImportEmail) {
        StudentEmail& email = gStudentEmails[student];
        if (!later || row.recipients[0] != 0)
            CopyStringSafe(email.recipients, row.recipients);
        if (!later || row.blindCopies[0] != 0)
            CopyStringSafe(email.blindCopies, row.blindCopies);
        gRun.invalidEmail = gRun.invalidEmail || row.invalidEmail;
        if (email.recipients[0] == 0 && email.blindCopies[0] != 0)
            gRun.missingRecipient = true;
    }
    if (gImportAttendance) {
        for (int i = 0; i < row.marks; i++) {
            gAttendance[student][row.markDays[i]] = row.markCodes[i];
            gRun.marked[student][row.markDays[i]] = true;
        }
        ComputeAttendanceTotals();
    }
}

// A row whose student the import cannot tell, or which would overwrite what an earlier row
// stored.
const int ROW_LEFT_OUT = -1;

int LeaveOutRow(RowFate fate)
{
    NoteRow(fate);
    return ROW_LEFT_OUT;
}

// The slot a row with an ID or a name goes to, with *later set when an earlier row of the
// file went there too. A row is never matched by guess: one with neither ID nor name, or
// that fits several students, is left out. A later row for a student is taken when it sets
// only what no earlier row set, and named when it sets nothing or, found by its name alone,
// adds a comment or addresses, so that two pupils of one name are never one student without
// a word (rows that add only scores or marks, a row a mark, are taken without one); it is
// left out when it would overwrite what an earlier row set, except that a name the file has
// already added is then added again as a student of its own. A row that matches nobody opens
// a new slot only with a name, for the first slot without one ends the class's list of
// students, and the grid would give its ID and addresses to the next student typed there.
int PlaceNamedRow(const char* id, const char* name, const StudentRow& row, int lastAssignment,
                  int* lastStudent, bool* later)
{
    int matches = 0;
    int slot = FindImportStudent(id, name, &matches);
    if (slot == LOOKUP_NOT_FOUND)
        return LeaveOutRow(ROW_NO_ID_OR_NAME);
    // students are added behind the class's own: a first match there means all are new
    bool addedByFile = matches > 0 && slot >= gRun.firstNewStudent;
    bool ofClass = matches > 0 && !addedByFile;
    bool again = matches == 1 && gRun.taken[slot];
    bool addsText = false;
    RowEffect effect = again ? WeighLaterRow(slot, id, name, row, lastAssignment, &addsText)
                             : ADDS;
    bool fits = matches == 1 && effect != OVERWRITES;
    if (ofClass && matches > 1)
        return LeaveOutRow(ROW_SEVERAL);
    if (ofClass && !fits)
        return LeaveOutRow(ROW_OVERWRITES);
    if (!fits) {
        if (name[0] == 0)
            return LeaveOutRow(matches == 0 ? ROW_NAMELESS
                                            : matches > 1 ? ROW_SEVERAL : ROW_OVERWRITES);
        if (gStudents[LAST_STUDENT_SLOT].name[0] != 0 || *lastStudent >= LAST_STUDENT_SLOT)
            return LeaveOutRow(ROW_NO_ROOM);
        if (addedByFile)
            NoteRow(ROW_ADDED_AGAIN);
        *lastStudent += 1;
        slot = *lastStudent;
        InsertStudentSlot(slot);
    } else if (again && effect == SETS_NOTHING) {
        NoteRow(ROW_REPEATS);
    } else if (again && addsText && id[0] == 0) {
        NoteRow(ROW_ADDS_TEXT);
    }
    *later = gRun.taken[slot];
    gRun.taken[slot] = true;
    if (id[0] != 0)
        CopyStringSafe(gStudents[slot].id, id);
    if (name[0] != 0)
        CopyStringSafe(gStudents[slot].name, name);
    return slot;
}

// Passes over blank lines before a row that names its student, whatever their line ends: only
// the end of the file ends the rows.
void PassBlankLines(OwnerWindow window)
{
    while ((gRun.current == '\r' || gRun.current == '\n') && !gRun.endOfFile &&
           !gRun.readFailed)
        SkipImportLine(window);
}

// Appends the line numbers of a list: "row 4", "rows 4 and 5", "rows 4, 9 and 12 to 15",
// with "and 7 more" for rows past the runs kept.
void AppendRowList(char* text, size_t size, const RowList& list)
{
    // a run of two lines is named as two rows; the rows past the runs kept make one more item
    char items[LISTED_RUNS * 2 + 1][32];
    int count = 0;
    for (int i = 0; i < list.runs; i++) {
        unsigned first = list.first[i];
        unsigned last = list.last[i];
        if (last - first == 1) {
            snprintf(items[count++], sizeof items[0], "%u", first);
            snprintf(items[count++], sizeof items[0], "%u", last);
        } else if (first == last) {
            snprintf(items[count++], sizeof items[0], "%u", first);
        } else {
            snprintf(items[count++], sizeof items[0], "%u to %u", first, last);
        }
    }
    if (list.unlisted > 0)
        snprintf(items[count++], sizeof items[0], "%u more", static_cast<unsigned>(list.unlisted));
    bool several = count > 1 || list.first[0] != list.last[0];
    AppendStringSafe(text, size, several ? "rows " : "row ");
    for (int i = 0; i < count; i++) {
        if (i > 0)
            AppendStringSafe(text, size, i == count - 1 ? " and " : ", ");
        AppendStringSafe(text, size, items[i]);
    }
    AppendStringSafe(text, size, ".\n\n");
}

}  // namespace

void SetImportDefaults()
{
    gImportStudentIds = 0;
    gImportStudentNames = 1;
    gImportComments = 0;
    gImportEmail = 0;
    gImportDates = 0;
    gImportAssignmentNames = 0;
    gImportCategories = 0;
    gImportPoints = 0;
    gImportScores = 0;
    gImportAttendance = 0;
    gImportFormat = IMPORT_TAB_DELIMITED;
}

const char* FindImportConflict(const ImportChoices& c)
{
    bool students = c.studentIds || c.studentNames || c.comments;
    bool assignments = c.dates || c.assignmentNames || c.categories || c.points;
    if (c.attendance) {
        if (c.scores || assignments)
            return "Cannot import attendance codes and assignments at the same time.";
        if (c.email)
            return "Cannot import email addresses and attendance codes at the same time.";
        return nullptr;
    }
    if (c.email) {
        if (c.scores || assignments)
            return "Cannot import email addresses and assignments at the same time.";
        return nullptr;
    }
    if (c.scores && !assignments)
        return "Scores cannot be imported unless assignments are also imported.";
    if (!students && !assignments)
        return "Cannot import because nothing has been selected.";
    return nullptr;
}

int ImportTextFile(OwnerWindow window)
{
    ExportPlatform& platform = CurrentExportPlatform();
    uint32_t error = 0;
    ImportFileHandle file = platform.OpenImportFile(gImportPath, &error);
    if (file == nullptr) {
        ShowImportFileError(window, error);
        return 1;
    }
    memset(&gRun, 0, sizeof gRun);
    gRun.file = file;
    gRun.line = 1;
    gRun.firstNewStudent = CountStudents();
    if (!StartReading(window)) {
        platform.CloseImportFile(gRun.file);
        gRun.file = nullptr;
        CurrentPlatform().ShowMessageBox(window, NOT_TEXT_MESSAGE, IMPORT_TITLE,
                                         MSGBOX_ICONSTOP);
        return 1;
    }

    int lastAssignment = FindLastAssignment();
    // Rows without an ID or a name apply to the students in order from the first; comments
    // or addresses alone go to the students there are, never to nameless slots past them.
    int lastStudent = CountStudents() - 1;
    if (!gImportStudentIds && !gImportStudentNames)
        lastStudent = -1;

    platform.ShowWaitCursor();
    ReadImportHeaderRows(window, lastAssignment);
    ReadImportStudentRows(window, lastAssignment, lastStudent);
    platform.ShowArrowCursor();
    if (gRun.file != nullptr)
        platform.CloseImportFile(gRun.file);
    gRun.file = nullptr;

    gClassModified = 1;
    ShowImportSummary(window);
    return 0;
}

void ReadImportHeaderRows(OwnerWindow window, int lastAssignment)
{
    if (gImportDates)
        ReadHeaderRow(window, HEADER_DATES, lastAssignment);
    if (gImportAssignmentNames)
        ReadHeaderRow(window, HEADER_NAMES, lastAssignment);
    if (gImportCategories)
        ReadHeaderRow(window, HEADER_CATEGORIES, lastAssignment);
    if (gImportPoints)
        ReadHeaderRow(window, HEADER_POINTS, lastAssignment);
}

void ReadImportStudentRows(OwnerWindow window, int lastAssignment, int lastStudent)
{
    bool named = gImportStudentIds || gImportStudentNames;
    // comments or addresses alone only reach the students the class has
    int lastUnnamedSlot = AnyHeaderRow() || gImportAttendance ? LAST_STUDENT_SLOT
                                                                : CountStudents() - 1;
    // where rows go to the students in order, a blank line is a row and keeps its student's place
    for (;;) {
        if (named)
            PassBlankLines(window);
        if (gRun.endOfFile)
            return;
        int student;
        bool later = false;
        if (named) {
            char id[IMPORT_FIELD_SIZE] = "";
            char name[IMPORT_FIELD_SIZE] = "";
            if (gImportStudentIds) {
                ReadImportField(window, id);
                id[sizeof(Student::id) - 1] = 0;
            }
            if (gImportStudentNames) {
                ReadImportField(window, name);
                name[sizeof(Student::name) - 1] = 0;
            }
            // the codes a row left out would have added are not kept
            AttendanceCode codes[MAX_ATTENDANCE_CODES];
            memcpy(codes, gAttendanceCodes, sizeof codes);
            bool newCodes = gRun.newCodes;
            bool tooManyCodes = gRun.tooManyCodes;
            ReadStudentRow(window, lastAssignment, &gRow);
            student = PlaceNamedRow(id, name, gRow, lastAssignment, &lastStudent, &later);
            if (student == ROW_LEFT_OUT) {
                memcpy(gAttendanceCodes, codes, sizeof codes);
                gRun.newCodes = newCodes;
                gRun.tooManyCodes = tooManyCodes;
                SkipImportLine(window);
                continue;
            }
        } else {
            if (lastStudent >= lastUnnamedSlot)
                return;
            student = ++lastStudent;
            ReadStudentRow(window, lastAssignment, &gRow);
        }
        StoreStudentRow(student, gRow, lastAssignment, later);
        SkipImportLine(window);
    }
}

int FindImportStudent(const char* id, const char* name, int* matches)
{
    *matches = 0;
    if (id[0] == 0 && name[0] == 0)
        return LOOKUP_NOT_FOUND;
    char wanted[IMPORT_FIELD_SIZE];
    ToLastFirstName(name, wanted, sizeof wanted);
    int first = -1;
    int students = CountStudents();
    for (int slot = 0; slot < students; slot++) {
        const Student& student = gStudents[slot];
        if (id[0] != 0 && CompareNoCase(student.id, id) != 0)
            continue;
        if (name[0] != 0) {
            char form[IMPORT_FIELD_SIZE];
            ToLastFirstName(student.name, form, sizeof form);
            if (CompareNoCase(form, wanted) != 0)
                continue;
        }
        if (first < 0)
            first = slot;
        *matches += 1;
    }
    return first;
}

void AddImportedCategory(const char* text, int* index)
{
    if (*index != LOOKUP_NOT_FOUND)
        return;
    Category* categories = gCategorySets[CurrentTerm()].categories;
    for (int slot = 0; slot < IMPORTED_CATEGORY_SLOTS; slot++) {
        // An unnamed category that scores still count under is not free: named here it
        // would give those scores weight 1 and no drops, changing their students' grades.
        if (categories[slot].name[0] == 0 && !IsCategoryGraded(slot)) {
            CopyStringSafe(categories[slot].name, text);
            categories[slot].dropCount = 0;
            categories[slot].weight = IMPORTED_CATEGORY_WEIGHT;
            gRun.newCategories = true;
            *index = slot;
            return;
        }
    }
    *index = 0;
    gRun.tooManyCategories = true;
}

void AddImportedAttendanceCode(const char* text, int* index)
{
    if (*index != LOOKUP_NOT_FOUND)
        return;
    for (int slot = 0; slot < IMPORTED_CODE_SLOTS; slot++) {
        AttendanceCode& code = gAttendanceCodes[slot];
        if (code.text[0] == 0) {
            CopyStringSafe(code.text, text);
            code.reserved = 0;
            code.kind = ATTENDANCE_ABSENCE;
            code.amount = FULL_ABSENCE;
            gRun.newCodes = true;
            *index = slot;
            return;
        }
    }
    *index = 0;
    gRun.tooManyCodes = true;
}

int CheckImportedEmailList(char* text)
{
    NormalizeAddressList(text);
    return IsAddressListAccepted(text) ? 1 : 0;
}

void ReadImportField(OwnerWindow window, char* field)
{
    RawField raw;
    raw.length = 0;
    raw.bytes[0] = 0;
    if (gImportFormat == IMPORT_COMMA_SEPARATED)
        ReadCsvField(window, &raw);
    else
        ReadTabField(window, &raw);
    TrimWhiteSpace(raw.bytes);
    if (gRun.encoding != FILE_CODE_PAGE)
        CurrentExportPlatform().ConvertUtf8ToClassText(raw.bytes, strlen(raw.bytes), field,
                                                       IMPORT_FIELD_SIZE);
    else
        CopyStringSafe(field, IMPORT_FIELD_SIZE, raw.bytes);
}

void SkipImportLine(OwnerWindow window)
{
    while (!AtLineEnd())
        NextImportChar(window);
    if (gRun.readFailed)
        return;
    // CR LF and LF CR are each one line end, LF LF and CR CR two, so that a blank line is a
    // line of its own in a file of CR LF, LF or CR ends alike
    unsigned end = gRun.current;
    NextImportChar(window);
    if ((gRun.current == '\r' || gRun.current == '\n') && gRun.current != end)
        NextImportChar(window);
    gRun.line++;
    gRun.lineHoldsText = false;
}

void NextImportChar(OwnerWindow window)
{
    if (gRun.readFailed)
        return;
    if (!AtLineEnd() && !IsBlank(gRun.current))
        gRun.lineHoldsText = true;
    bool utf16 = gRun.encoding == FILE_UTF16_LE || gRun.encoding == FILE_UTF16_BE;
    int c = utf16 ? NextUtf16Byte(window) : NextFileByte(window);
    if (gRun.readFailed)
        return;
    // the last line always ends
    if (c == FILE_END) {
        gRun.current = '\n';
        gRun.endOfFile = true;
        return;
    }
    // a control byte other than a tab or a line end would end its field, and in a tab file
    // empty the rest of the row
    bool stray = (c < ' ' && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
    gRun.current = stray ? ' ' : static_cast<unsigned>(c);
}

void ShowImportSummary(OwnerWindow window)
{
    static const char* const ROW_FATE_TEXTS[ROW_FATE_COUNT] = {
        "These header rows are blank, so they were read as header rows\n"
        "that set nothing; a header row below one of them was read as\n"
        "the row after it, a student row after the last: ",
        "These rows have neither an ID nor a name, so they were not\n"
        "imported: ",
        "These rows match no student and have no name to add one\n"
        "under, so they were not imported: ",
        "These rows fit more than one student, so they were not\nimported: ",
        "These rows would overwrite what an earlier row imported for\n"
        "the same student, so they were not imported: ",
        "The class has no room for the new students of these rows\n"
        "(250 students at most), so they were not imported: ",
        "These rows have the name of a student that an earlier row\n"
        "added, so each was added as a new student: ",
        "These rows name the same student as an earlier row, so the\n"
        "comment or addresses they add went to that one student: ",
        "These rows name the same student as an earlier row and add\n"
        "nothing, so they were read as that one student: ",
    };
    char text[SUMMARY_SIZE] = "";
    for (int fate = 0; fate < ROW_FATE_COUNT; fate++) {
        if (gRun.rows[fate].runs == 0)
            continue;
        AppendStringSafe(text, ROW_FATE_TEXTS[fate]);
        AppendRowList(text, sizeof text, gRun.rows[fate]);
    }
    if (gRun.invalidEmail)
        AppendStringSafe(text, "One or more imported email addresses\nwas invalid.\n\n");
    if (gRun.missingRecipient)
        AppendStringSafe(text, "One or more imported students is missing a\n"
                               "recipient email address.\n\n");
    if (gRun.tooManyCodes) {
        AppendStringSafe(text, "Too many new attendance codes were imported. New codes\n"
                               "which could not be added to the class were replaced with\n"
                               "the ");
        AppendStringSafe(text, gAttendanceCodes[0].text);
        AppendStringSafe(text, " attendance code.\n\n");
    } else if (gRun.newCodes) {
        AppendStringSafe(text, "One or more new attendance codes were imported. These were\n"
                               "added to the class with a category of full absence.\n\n");
    }
    if (gRun.tooManyCategories) {
        AppendStringSafe(text, "Too many new categories were imported. New categories\n"
                               "which could not be added to the class were replaced with\n"
                               "the ");
        AppendStringSafe(text, gCategorySets[CurrentTerm()].categories[0].name);
        AppendStringSafe(text, " category.\n\n");
    } else if (gRun.newCategories) {
        AppendStringSafe(text, "One or more new categories were imported. These were\n"
                               "added to the class with a category weight of 1.\n\n");
    }
    if (gRun.invalidPoints)
        AppendStringSafe(text, "One or more assignments were imported with invalid points\n"
                               "possible. These were given 0 points possible.\n\n");
    if (gRun.invalidScore)
        AppendStringSafe(text, "One or more invalid scores were imported. These were\n"
                               "left blank.");
    if (text[0] != 0)
        CurrentPlatform().ShowMessageBox(window, text, IMPORT_TITLE, MSGBOX_ICONINFORMATION);
}

void ShowImportFileError(OwnerWindow window, uint32_t code)
{
    char text[256];
    CurrentPlatform().GetErrorText(code, text, sizeof text);
    CurrentPlatform().ShowMessageBox(window, text, IMPORT_TITLE, MSGBOX_ICONSTOP);
}
