/* The send road of quelto.dll as a C program sees it, through quelto.h and the import
 * library only: it builds a message of text, HTML and file parts with the message and part
 * functions, writes its rendering, and sends it through a real MTA with STARTTLS and a
 * login, watching the progress records. tests/tools/smtp_send_check.py makes the inputs,
 * runs this program and reads back what was rendered and what was delivered.
 *
 *   quelto_send_driver PEERS_FILE WORK_DIR
 *
 * WORK_DIR holds the inputs: subject.txt and plain.txt (UTF-16LE), dots.txt (US-ASCII lines,
 * sent as 7bit), page.html (bytes), photo.bin (an attachment from memory) and grades.csv (an
 * attachment from its file); built.eml receives the message as the library renders it.
 * Exit status 0 when every check holds; each failed check is printed. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "mail/api/quelto.h"

static int gFailures;

#define CHECK(condition)                                                         \
    do {                                                                         \
        if (!(condition)) {                                                      \
            printf("%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            ++gFailures;                                                         \
        }                                                                        \
    } while (0)

/* The call runs once and its result is kept in result_. A mismatch prints both the number given
   and the number expected. */
#define CHECK_RESULT(call, expected)                                                       \
    do {                                                                                   \
        int result_ = (call);                                                              \
        if (result_ != (expected)) {                                                       \
            printf("%s:%d: %s gave %d, not %d\n", __FILE__, __LINE__, #call, result_,      \
                   (int)(expected));                                                       \
            ++gFailures;                                                                   \
        }                                                                                  \
    } while (0)

/* A whole file, with a NUL after it; null when it cannot be read. */
static char* ReadWhole(const char* path, long* size)
{
    FILE* file = fopen(path, "rb");
    char* data;
    if (file == NULL)
        return NULL;
    fseek(file, 0, SEEK_END);
    *size = ftell(file);
    fseek(file, 0, SEEK_SET);
    data = (char*)calloc((size_t)*size + 2, 1);
    if (data != NULL && fread(data, 1, (size_t)*size, file) != (size_t)*size) {
        free(data);
        data = NULL;
    }
    fclose(file);
    return data;
}

/* The path lives in one static buffer that each call overwrites. Every caller uses the result
   before the next call: ReadWhole and fopen at once, and Widen by copying it. */
static char* InputPath(const char* folder, const char* name)
{
    static char path[MAX_PATH];
    snprintf(path, sizeof path, "%s\\%s", folder, name);
    return path;
}

/* The value of NAME= in the peers file, copied into `value`. */
static int Fact(const char* peers, const char* name, char* value, size_t size)
{
    const size_t length = strlen(name);
    const char* line = peers;
    while (line != NULL && *line != '\0') {
        /* Requiring '=' right after the name keeps "mail_user" from matching a line
           "mail_username=". */
        if (strncmp(line, name, length) == 0 && line[length] == '=') {
            const char* start = line + length + 1;
            size_t n = strcspn(start, "\r\n");
            if (n >= size)
                return 0;
            memcpy(value, start, n);
            value[n] = '\0';
            return 1;
        }
        line = strchr(line, '\n');
        if (line != NULL)
            ++line;
    }
    return 0;
}

/* Returns a static buffer that the next call overwrites; the file part below uses it before any
   further Widen call. */
static wchar_t* Widen(const char* text)
{
    static wchar_t wide[256];
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 256);
    return wide;
}

/* What the progress function saw. */
typedef struct Progress {
    /* Values of kind-0 records, in arrival order, up to 16. Any further ones are dropped but still
       count toward nothing. */
    int states[16];
    int stateCount;
    int byteReports;
    int lastBytes;
    int lastTotal;
    /* Counts records that break a rule: a version other than 1, a foreign session, or byte counts
       that fall back or pass their total. */
    int overshoot;
    /* Set only after QuelSmtpSessionCreate returns, so a record arriving during creation would be
       compared with 0. */
    QuelHandle session;
} Progress;

static int QUEL_CALL OnProgress(QuelHandle session, const ProgressRecord* record, void* context)
{
    Progress* progress = (Progress*)context;
    if (record->version != 1 || session != progress->session)
        ++progress->overshoot;
    if (record->kind == 0 && progress->stateCount < 16)
        progress->states[progress->stateCount++] = record->value;
    if (record->kind == 1) {
        ++progress->byteReports;
        /* A kind-1 record's value must never decrease and must not exceed value2, its total. */
        if (record->value < progress->lastBytes || record->value > record->value2)
            ++progress->overshoot;
        progress->lastBytes = record->value;
        progress->lastTotal = record->value2;
    }
    return 0;
}

/* Makes a content field with at most one parameter. The caller owns the handle; MakePart releases
   it. */
static QuelOpaqueContentField Field(const wchar_t* value, const wchar_t* name, const wchar_t* parameter)
{
    QuelOpaqueContentField field = 0;
    CHECK_RESULT(QuelContentFieldCreate(&field, value), QUEL_OK);
    if (name != NULL)
        CHECK_RESULT(QuelContentFieldAddParameter(field, name, parameter), QUEL_OK);
    return field;
}

/* Fills in version 1, creates the part, then drops this program's references to the description's
   field handles without checking the results. The part must not depend on them afterwards. */
static QuelOpaqueMessagePart MakePart(QuelPartDescription* description)
{
    QuelOpaqueMessagePart part = 0;
    description->version = 1;
    CHECK_RESULT(QuelMessagePartCreate(&part, description, 0), QUEL_OK);
    if (description->contentType != 0)
        QuelObjectRelease(description->contentType);
    if (description->contentDisposition != 0)
        QuelObjectRelease(description->contentDisposition);
    return part;
}

/* The message of the inputs, its part handles released as the program releases them. */
static QuelOpaqueMessage BuildMessage(const char* folder)
{
    QuelPartDescription d;
    QuelOpaqueMessagePart text, dots, html, alternative, photo, grades, mixed;
    QuelOpaqueMessagePart inner[2], outer[4];
    QuelOpaqueMessage message = 0, other = 0;
    QuelOpaqueContactList from = 0, bcc = 0;
    char *plain, *dotted, *page, *picture, *subject;
    long plainSize = 0, dottedSize = 0, pageSize = 0, pictureSize = 0, subjectSize = 0;

    plain = ReadWhole(InputPath(folder, "plain.txt"), &plainSize);
    dotted = ReadWhole(InputPath(folder, "dots.txt"), &dottedSize);
    page = ReadWhole(InputPath(folder, "page.html"), &pageSize);
    picture = ReadWhole(InputPath(folder, "photo.bin"), &pictureSize);
    subject = ReadWhole(InputPath(folder, "subject.txt"), &subjectSize);
    if (plain == NULL || dotted == NULL || page == NULL || picture == NULL || subject == NULL) {
        printf("cannot read the inputs in %s\n", folder);
        exit(2);
    }

    memset(&d, 0, sizeof d);
    d.kind = QUEL_PART_UNICODE_TEXT;
    d.content.unicodeText.text = (const wchar_t*)plain;
    /* The text is UTF-16LE, so its length in wchar_t units is half the byte size. A 20-byte file
       gives 10. */
    d.content.unicodeText.length = (int)(plainSize / 2);
    text = MakePart(&d);

    memset(&d, 0, sizeof d);
    d.contentType = Field(L"text/html", L"charset", L"utf-8");
    d.kind = QUEL_PART_HTML;
    d.content.html.text = page;
    d.content.html.length = (int)pageSize;
    html = MakePart(&d);

    memset(&d, 0, sizeof d);
    d.contentType = Field(L"multipart/alternative", NULL, NULL);
    d.kind = QUEL_PART_MULTIPART;
    /* `inner` is a local array; MakePart consumes it while this function is still running. */
    inner[0] = text;
    inner[1] = html;
    d.content.multipart.count = 2;
    d.content.multipart.parts = inner;
    alternative = MakePart(&d);

    /* US-ASCII lines that begin with dots, sent as they are */
    memset(&d, 0, sizeof d);
    d.contentDisposition = Field(L"inline", NULL, NULL);
    d.transferEncoding = QUEL_ENCODING_7BIT;
    d.kind = QUEL_PART_TEXT;
    d.content.text.text = dotted;
    d.content.text.length = (int)dottedSize;
    /* Charset 0 goes with the forced 7bit encoding for these US-ASCII lines. */
    d.content.text.charset = 0;
    dots = MakePart(&d);

    memset(&d, 0, sizeof d);
    /* A content type with no value but with a name parameter. */
    d.contentType = Field(NULL, L"name", L"photo.png");
    d.contentDisposition = Field(L"attachment", L"filename", L"photo.png");
    d.contentId = L"photo-1@example.test";
    d.kind = QUEL_PART_DATA;
    d.content.data.bytes = picture;
    d.content.data.size = (int)pictureSize;
    photo = MakePart(&d);

    memset(&d, 0, sizeof d);
    d.contentDisposition = Field(L"attachment", NULL, NULL);
    d.kind = QUEL_PART_FILE;
    d.content.file.path = Widen(InputPath(folder, "grades.csv"));
    grades = MakePart(&d);

    memset(&d, 0, sizeof d);
    d.contentType = Field(L"multipart/mixed", NULL, NULL);
    d.kind = QUEL_PART_MULTIPART;
    outer[0] = alternative;
    outer[1] = dots;
    outer[2] = photo;
    outer[3] = grades;
    d.content.multipart.count = 4;
    d.content.multipart.parts = outer;
    mixed = MakePart(&d);

    /* The multipart/mixed tree becomes the message body. Its handle is refused when a second
       message asks for it. */
    CHECK_RESULT(QuelMessageCreate(&message, mixed), QUEL_OK);
    /* a part belongs to one owner */
    CHECK_RESULT(QuelMessageCreate(&other, mixed), QUEL_ERR_INVALID_ARGUMENT);
    /* the message and the multiparts hold their own references */
    CHECK_RESULT(QuelObjectRelease(mixed), QUEL_OK);
    CHECK_RESULT(QuelObjectRelease(alternative), QUEL_OK);
    CHECK_RESULT(QuelObjectRelease(text), QUEL_OK);
    CHECK_RESULT(QuelObjectRelease(html), QUEL_OK);
    CHECK_RESULT(QuelObjectRelease(dots), QUEL_OK);
    CHECK_RESULT(QuelObjectRelease(photo), QUEL_OK);
    CHECK_RESULT(QuelObjectRelease(grades), QUEL_OK);

    /* The subject bytes are passed as wide text; ReadWhole's extra zero bytes end the string. */
    CHECK_RESULT(QuelMessageSetField(message, NULL, (const wchar_t*)subject, QUEL_FIELD_SUBJECT), QUEL_OK);
    CHECK_RESULT(QuelContactListCreate(&from), QUEL_OK);
    CHECK_RESULT(QuelContactListAddContact(from, L"Frau M\x00fcller", L"teacher@example.test"), QUEL_OK);
    CHECK_RESULT(QuelMessageSetContactList(message, from, QUEL_FIELD_FROM), QUEL_OK);
    CHECK_RESULT(QuelMessageSetField(message, NULL, L"Parent One <parent@example.test>", QUEL_FIELD_TO), QUEL_OK);
    CHECK_RESULT(QuelContactListCreate(&bcc), QUEL_OK);
    CHECK_RESULT(QuelContactListAddContact(bcc, L"", L"hidden@example.test"), QUEL_OK);
    CHECK_RESULT(QuelMessageSetContactList(message, bcc, QUEL_FIELD_BCC), QUEL_OK);
    /* Both lists are released right after being set, so the message must not need these handles. */
    CHECK_RESULT(QuelObjectRelease(from), QUEL_OK);
    CHECK_RESULT(QuelObjectRelease(bcc), QUEL_OK);

    /* The input buffers are freed before rendering, so the message must not point into them. */
    free(plain);
    free(dotted);
    free(page);
    free(picture);
    free(subject);
    return message;
}

static void WriteRendering(QuelOpaqueMessage message, const char* folder)
{
    const char* data = NULL;
    int header = 0, total = 0;
    FILE* file;
    CHECK_RESULT(QuelMessageGetData(message, &data, &header, &total), QUEL_OK);
    /* The header length must fall strictly inside the whole, and the header must end with the
       blank line CR LF CR LF that separates it from the body. */
    CHECK(data != NULL && header > 0 && header < total);
    CHECK(data != NULL && header >= 4 && memcmp(data + header - 4, "\r\n\r\n", 4) == 0);
    file = fopen(InputPath(folder, "built.eml"), "wb");
    /* The whole rendering, header and body, goes to built.eml for the checking script. */
    if (file == NULL || data == NULL || fwrite(data, 1, (size_t)total, file) != (size_t)total) {
        printf("cannot write built.eml\n");
        ++gFailures;
    }
    if (file != NULL)
        fclose(file);
}

static void Send(QuelOpaqueMessage message, int port, const wchar_t* user, const wchar_t* password)
{
    /* The 12 kind-0 values expected, in order; 10 and 11 must not appear. */
    static const int kExpectedStates[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13};
    Progress progress;
    QuelOpaqueSmtpSession session = 0;
    char reply[512];
    unsigned int size = sizeof reply;
    int code = 0;
    int i;

    memset(&progress, 0, sizeof progress);
    CHECK_RESULT(QuelSmtpSessionCreate(&session, OnProgress, &progress, 30, 1), QUEL_OK);
    progress.session = session;
    CHECK_RESULT(QuelSmtpConnect(session, L"localhost", port, 0), QUEL_OK);
    CHECK_RESULT(QuelSmtpAuthenticate(session, user, password, QUEL_AUTH_ANY), QUEL_OK);
    CHECK_RESULT(QuelSmtpSendMessage(session, message), QUEL_OK);
    CHECK_RESULT(QuelSmtpGetLastServerResponse(session, reply, &size, &code), QUEL_OK);
    CHECK(code == 250 && size == strlen(reply) + 1);
    CHECK_RESULT(QuelSmtpDisconnect(session), QUEL_OK);

    /* Exactly 12 states must arrive. The loop's bound of 12 keeps it inside kExpectedStates even
       if more were recorded. */
    CHECK(progress.stateCount == (int)(sizeof kExpectedStates / sizeof kExpectedStates[0]));
    for (i = 0; i < progress.stateCount && i < 12; ++i)
        CHECK(progress.states[i] == kExpectedStates[i]);
    /* The last byte report must equal its total, meaning the whole message was reported sent. */
    CHECK(progress.byteReports > 0 && progress.lastTotal > 0 && progress.lastBytes == progress.lastTotal);
    CHECK(progress.overshoot == 0);
    CHECK_RESULT(QuelObjectRelease(session), QUEL_OK);
}

/* The MTA refuses a wrong password and a user it does not know. */
static void RefusedLogins(int port, const wchar_t* user)
{
    QuelOpaqueSmtpSession session = 0;
    CHECK_RESULT(QuelSmtpSessionCreate(&session, NULL, NULL, 30, 1), QUEL_OK);
    CHECK_RESULT(QuelSmtpConnect(session, L"localhost", port, 0), QUEL_OK);
    /* After the first refusal, the same connected session may try again. The unknown user is
       refused with the same code. */
    CHECK_RESULT(QuelSmtpAuthenticate(session, user, L"wrong-password", QUEL_AUTH_PLAIN), QUEL_ERR_COMMAND_FAILED);
    CHECK_RESULT(QuelSmtpAuthenticate(session, L"nosuchuser", L"tb-mail-pw", QUEL_AUTH_ANY),
                 QUEL_ERR_COMMAND_FAILED);
    CHECK_RESULT(QuelSmtpDisconnect(session), QUEL_OK);
    CHECK_RESULT(QuelObjectRelease(session), QUEL_OK);
}

int main(int argc, char** argv)
{
    char* peers;
    long peersSize = 0;
    char port[16], user[64], password[64];
    wchar_t userWide[64], passwordWide[64];
    QuelOpaqueMessage message;

    if (argc != 3) {
        printf("usage: quelto_send_driver PEERS_FILE WORK_DIR\n");
        return 2;
    }
    peers = ReadWhole(argv[1], &peersSize);
    /* All three facts are needed; any one missing ends the run with status 2 before any message is
       built. */
    if (peers == NULL || !Fact(peers, "exim_port", port, sizeof port) || !Fact(peers, "mail_user", user, sizeof user) ||
        !Fact(peers, "mail_password", password, sizeof password)) {
        printf("the peers file %s lacks the exim facts: the test fixture must start exim\n", argv[1]);
        return 2;
    }
    MultiByteToWideChar(CP_ACP, 0, user, -1, userWide, 64);
    MultiByteToWideChar(CP_ACP, 0, password, -1, passwordWide, 64);

    message = BuildMessage(argv[2]);
    WriteRendering(message, argv[2]);
    Send(message, atoi(port), userWide, passwordWide);
    RefusedLogins(atoi(port), userWide);
    /* The message is released only after both send and rendering are done with it. */
    CHECK_RESULT(QuelObjectRelease(message), QUEL_OK);

    free(peers);
    printf("%d of the send driver's checks failed\n", gFailures);
    return gFailures == 0 ? 0 : 1;
}
