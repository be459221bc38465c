/* quelto: the mail library's exported interface (quelto.dll).
 *
 * Every object is a 32-bit handle that the caller gets from a create function and gives
 * back with QuelObjectRelease. Functions return 0 (QUEL_OK) or a negative result code;
 * getters of text return a pointer to UTF-16 text owned by the object (valid while the
 * object lives and until the same item changes), or null. No exception, object or memory
 * that the caller must free crosses the interface. Texts going in are zero-terminated
 * UTF-16; names, hosts, user names and passwords must be US-ASCII.
 *
 * Any thread may call any function; calls on one object are serialised. */
#ifndef QUELTO_H
#define QUELTO_H

#include <stddef.h>
#include <stdint.h>

/* The public headers stand together in one folder: a caller needs these four only. */
#include "quelto_imap.h"
#include "quelto_proxy.h"
#include "quelto_results.h"

#ifdef _WIN32
#define QUEL_CALL __cdecl
#else
#define QUEL_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- handles */

/* The kind in the top byte; below it the object's slot and a generation count, so that a
 * released handle names no new object for at least 253,983 creates of its kind. Never 0 for
 * a live object. */
typedef unsigned int QuelHandle;

typedef enum HandleKind {
    QUEL_HANDLE_MESSAGE = 1,
    QUEL_HANDLE_MESSAGE_PART = 2,
    QUEL_HANDLE_SMTP_SESSION = 3,
    QUEL_HANDLE_POP3_SESSION = 4,
    QUEL_HANDLE_POP3_MESSAGE_INFO_LIST = 5,
    QUEL_HANDLE_IMAP_SESSION = 6,
    QUEL_HANDLE_CONTACT_LIST = 7,
    QUEL_HANDLE_CONTENT_FIELD = 8,
    QUEL_HANDLE_STRING_LIST = 9,
    QUEL_HANDLE_IMAP_SEQUENCE_SET = 10,
    QUEL_HANDLE_LOG_TARGET = 11 /* nothing creates objects of this kind */
} HandleKind;

typedef QuelHandle QuelOpaqueMessage;
typedef QuelHandle QuelOpaqueMessagePart;
typedef QuelHandle QuelOpaqueSmtpSession;
typedef QuelHandle QuelOpaquePop3Session;
typedef QuelHandle QuelOpaquePop3MessageInfoList;
typedef QuelHandle QuelOpaqueImapSession;
typedef QuelHandle QuelOpaqueContactList;
typedef QuelHandle QuelOpaqueContentField;
typedef QuelHandle QuelOpaqueStringList;
typedef QuelHandle QuelOpaqueImapSequenceSet;

/* ---- identifiers */

/* Header fields of the message functions; 1 to 6 are the address fields. */
typedef enum QuelFieldId {
    QUEL_FIELD_NAMED = 0, /* the caller's field name */
    QUEL_FIELD_FROM = 1,
    QUEL_FIELD_TO = 2,
    QUEL_FIELD_CC = 3,
    QUEL_FIELD_SENDER = 4,
    QUEL_FIELD_REPLY_TO = 5,
    QUEL_FIELD_BCC = 6,
    QUEL_FIELD_SUBJECT = 7,
    QUEL_FIELD_MIME_VERSION = 8,
    QUEL_FIELD_X_PRIORITY = 9
} QuelFieldId;

/* SMTP and IMAP authentication (IMAP adds 5, the LOGIN command). */
typedef enum QuelAuthType {
    QUEL_AUTH_ANY = 0,
    QUEL_AUTH_LOGIN = 1,
    QUEL_AUTH_PLAIN = 2,
    QUEL_AUTH_CRAM_MD5 = 3,
    QUEL_AUTH_NTLM = 4,
    QUEL_AUTH_IMAP_LOGIN_COMMAND = 5
} QuelAuthType;

typedef enum QuelPop3AuthType {
    QUEL_POP3_AUTH_ANY = 0,
    QUEL_POP3_AUTH_USER_PASS = 1,
    QUEL_POP3_AUTH_APOP = 2,
    QUEL_POP3_AUTH_LOGIN = 3,
    QUEL_POP3_AUTH_PLAIN = 4,
    QUEL_POP3_AUTH_CRAM_MD5 = 5,
    QUEL_POP3_AUTH_NTLM = 6
} QuelPop3AuthType;

typedef enum QuelPop3ListKind {
    QUEL_POP3_LIST_NEW = 0,
    QUEL_POP3_LIST_SUBLIST = 1,
    QUEL_POP3_LIST_ALL = 2
} QuelPop3ListKind;

/* ---- records */

/* What a session's progress function receives: {1, kind, value, value2}. Kind 0: value is
 * the session state code; kind 1 and 2: bytes moved so far and the transfer's total, or
 * (SMTP and POP3, kind 2) a pointer to a server error reply and its code. value holds a
 * pointer, so it is as wide as one: four 32-bit fields in 32-bit programs. */
typedef struct ProgressRecord {
    int version;
    int kind;
    intptr_t value;
    int value2;
} ProgressRecord;

/* A session's progress function: 0 lets the operation go on, any other value stops it and
 * becomes the call's result. A stop never fails work that is already done: once the server
 * has carried out a call, answering its last command with success, a stop is too late and
 * the call returns that success. So a stop answered to a call's end report (the second
 * state of its pair: connected, logged in, SMTP's 9 once the server has taken the message,
 * IMAP's 33 once the copy is made, POP3's 11 once the message is marked, ...) changes
 * nothing, nor does one answered to the report of the bytes a POP3 retrieval lacked, which
 * follows its state 9. One answered earlier ends the call, also at a server's refusal or at
 * the end report of a command that another of the call follows (POP3's 7 before LIST,
 * SMTP's 5 and 7 before DATA). An SMTP send's reports all come before the end of its data
 * leaves; between the two STOREs of an emulated UID EXPUNGE a stop or cancel waits,
 * stopping it only while the EXPUNGE is not yet sent. */
typedef int(QUEL_CALL* UserCallback)(QuelHandle session, const ProgressRecord* progress, void* context);

struct sockaddr_in;

/* A prepared server address for QuelSmtpConnectEx, and the two names the session greets
 * with. The host given beside it is the name that TLS checks the server's certificate
 * against, as with QuelPop3ConnectEx's prepared address. */
typedef struct QuelConnectTarget {
    const struct sockaddr_in* address;
    const char* localName;
    const char* alternativeName;
} QuelConnectTarget;

/* One entry of a POP3 message-info list. */
typedef struct QuelPop3MessageInfo {
    const char* uid;       /* the unique id, inside the list */
    unsigned int number;   /* the message number on the server */
    unsigned int size;     /* bytes, from LIST */
    unsigned int received; /* seconds since 1970 when the history recorded it; 0 when not */
} QuelPop3MessageInfo;

/* Transfer encodings of message parts. */
typedef enum QuelTransferEncoding {
    QUEL_ENCODING_AUTO = 0, /* the library chooses: 7bit, else the shorter of quoted-printable and base64 */
    QUEL_ENCODING_BASE64 = 1,
    QUEL_ENCODING_QUOTED_PRINTABLE = 2,
    QUEL_ENCODING_7BIT = 3, /* only for data that is 7bit already: lines under 76 bytes, no byte of 0x80 or above */
    QUEL_ENCODING_OTHER = 4 /* reported for a part of any other encoding */
} QuelTransferEncoding;

/* What QuelMessagePartCreate makes. */
typedef enum QuelPartKind {
    QUEL_PART_TEXT = 0,            /* text/plain from 8-bit text in a character set chosen by index */
    QUEL_PART_UNICODE_TEXT = 1,    /* text/plain from UTF-16 text; the library picks the character set */
    QUEL_PART_HTML = 2,            /* text/html from 8-bit text */
    QUEL_PART_DATA = 3,            /* an attachment from memory */
    QUEL_PART_FILE = 4,            /* an attachment from a file */
    QUEL_PART_MULTIPART = 5        /* a multipart around existing parts */
} QuelPartKind;

/* The input of QuelMessagePartCreate. Content fields given are copied, not kept. */
typedef struct QuelPartDescription {
    int version;                               /* not read; callers put 1 */
    const wchar_t* contentId;                  /* US-ASCII, without brackets, or null */
    QuelOpaqueContentField contentType;        /* or 0 */
    QuelOpaqueContentField contentDisposition; /* or 0 */
    int transferEncoding;                      /* QuelTransferEncoding, 0 to 3 */
    int kind;                                  /* QuelPartKind */
    union {
        struct {
            const char* text;
            int length; /* bytes */
            int charset; /* index of the character set, 0 to 42 */
        } text;
        struct {
            const wchar_t* text;
            int length; /* UTF-16 units */
        } unicodeText;
        struct {
            const char* text;
            int length; /* bytes */
        } html;
        struct {
            const void* bytes;
            int size;
        } data;
        struct {
            const wchar_t* path; /* full path */
        } file;
        struct {
            unsigned int count;
            const QuelOpaqueMessagePart* parts;
        } multipart;
    } content;
} QuelPartDescription;

/* What QuelPartData.kind says the part holds. */
typedef enum QuelPartDataKind {
    QUEL_PART_DATA_TEXT_BYTES = 0,   /* plain-text body as bytes (flags 1) */
    QUEL_PART_DATA_TEXT_UNICODE = 1, /* plain-text body as UTF-16 (flags 0) */
    QUEL_PART_DATA_HTML = 2,         /* HTML body as bytes */
    QUEL_PART_DATA_OTHER = 3,        /* any other leaf, as bytes */
    QUEL_PART_DATA_MULTIPART = 5
} QuelPartDataKind;

/* The output of QuelMessagePartGetData. Everything it points to, and both content-field
 * handles, belong to the part: valid until the next QuelMessagePartGetData on the same
 * part or the part's end; the caller must not release the handles. Text bodies have CR LF
 * line ends. */
typedef struct QuelPartData {
    int reserved;                              /* not written */
    const wchar_t* contentId;                  /* without brackets, or null */
    QuelOpaqueContentField contentType;        /* or 0 */
    QuelOpaqueContentField contentDisposition; /* or 0 */
    int transferEncoding;                      /* QuelTransferEncoding, 1 to 4 */
    int kind;                                  /* QuelPartDataKind */
    union {
        const char* bytes;         /* kinds 0, 2, 3: with the transfer encoding undone */
        const wchar_t* text;       /* kind 1 */
        unsigned int subPartCount; /* kind 5 */
    } data;
    union {
        int length;                          /* kinds 0, 2, 3: bytes; kind 1: UTF-16 units */
        const QuelOpaqueMessagePart* parts;  /* kind 5: the sub-parts, not added references */
    } extent;
} QuelPartData;

/* An IMAP session's result function: every server response of every command, in arrival
 * order; its return value is not read. */
typedef int(QUEL_CALL* ImapResultCallback)(QuelHandle session, const ImapCommandContext* command,
                                           const QuelImapResponseRecord* response, void* context);

struct tm;

/* ---- objects of any kind */

int QUEL_CALL QuelObjectAddRef(QuelHandle object);
int QUEL_CALL QuelObjectRelease(QuelHandle object);
int QUEL_CALL QuelObjectGetRefCount(QuelHandle object, int* count);
/* With a buffer, *size is its capacity in and the bytes copied out; without one, *size is
 * the stored length. */
int QUEL_CALL QuelObjectGetUserData(QuelHandle object, int key, void* buffer, int* size);
/* Null data removes the key. */
int QUEL_CALL QuelObjectSetUserData(QuelHandle object, int key, const void* data, int size);

/* ---- contact lists */

int QUEL_CALL QuelContactListCreate(QuelOpaqueContactList* list);
/* With an address: one contact (the address must be a valid US-ASCII address). Without
 * one: the name text is a whole address list and each of its entries is added. */
int QUEL_CALL QuelContactListAddContact(QuelOpaqueContactList list, const wchar_t* name, const wchar_t* address);
int QUEL_CALL QuelContactListGetCount(QuelOpaqueContactList list, int* count);
const wchar_t* QUEL_CALL QuelContactListGetContactName(QuelOpaqueContactList list, int index);
const wchar_t* QUEL_CALL QuelContactListGetContactAddress(QuelOpaqueContactList list, int index);

/* ---- string lists */

int QUEL_CALL QuelStringListCreate(QuelOpaqueStringList* list);
int QUEL_CALL QuelStringListAddString(QuelOpaqueStringList list, const wchar_t* text);
int QUEL_CALL QuelStringListGetCount(QuelOpaqueStringList list, int* count);
const wchar_t* QUEL_CALL QuelStringListGetString(QuelOpaqueStringList list, int index);

/* ---- content fields (Content-Type, Content-Disposition) */

/* The value, when given, is a token or token "/" token. */
int QUEL_CALL QuelContentFieldCreate(QuelOpaqueContentField* field, const wchar_t* value);
const wchar_t* QUEL_CALL QuelContentFieldGetValue(QuelOpaqueContentField field);
int QUEL_CALL QuelContentFieldGetParameterCount(QuelOpaqueContentField field, int* count);
const wchar_t* QUEL_CALL QuelContentFieldGetParameterName(QuelOpaqueContentField field, unsigned int index);
const wchar_t* QUEL_CALL QuelContentFieldGetParameterValue(QuelOpaqueContentField field, unsigned int index);
const wchar_t* QUEL_CALL QuelContentFieldFindParameterValue(QuelOpaqueContentField field, const wchar_t* name);
/* The name is a US-ASCII token. */
int QUEL_CALL QuelContentFieldAddParameter(QuelOpaqueContentField field, const wchar_t* name, const wchar_t* value);

/* ---- messages */

int QUEL_CALL QuelMessageCreate(QuelOpaqueMessage* message, QuelOpaqueMessagePart root);
/* Lines may end with CR LF, CR or LF. A message of more parts, or of multiparts nested deeper,
 * than the library reads gives QUEL_ERR_MESSAGE_TOO_COMPLEX. */
int QUEL_CALL QuelMessageCreateFromData(QuelOpaqueMessage* message, const char* data, int size);
int QUEL_CALL QuelMessageGetRootPart(QuelOpaqueMessage message, QuelOpaqueMessagePart* root);
int QUEL_CALL QuelMessageSetField(QuelOpaqueMessage message, const wchar_t* name, const wchar_t* value,
                                  QuelFieldId id);
int QUEL_CALL QuelMessageGetFieldByName(QuelOpaqueMessage message, const wchar_t* name, void** value,
                                        QuelFieldId id);
int QUEL_CALL QuelMessageSetContactList(QuelOpaqueMessage message, QuelOpaqueContactList list, QuelFieldId id);
int QUEL_CALL QuelMessageCopyContactList(QuelOpaqueMessage message, QuelOpaqueContactList* list, QuelFieldId id);
int QUEL_CALL QuelMessageGetData(QuelOpaqueMessage message, const char** data, int* headerSize, int* totalSize);
int QUEL_CALL QuelMessageGetReceivedDateTime(QuelOpaqueMessage message, struct tm* time);
/* Does nothing and reads no argument. */
int QUEL_CALL QuelMessageCopyFields(void);

/* ---- message parts */

int QUEL_CALL QuelMessagePartCreate(QuelOpaqueMessagePart* part, const QuelPartDescription* description,
                                    int reserved);
int QUEL_CALL QuelMessagePartAddSubParts(QuelOpaqueMessagePart multipart, const QuelOpaqueMessagePart* parts,
                                         unsigned int count);
int QUEL_CALL QuelMessagePartGetSubParts(QuelOpaqueMessagePart multipart, QuelOpaqueMessagePart* parts,
                                         unsigned int* count);
int QUEL_CALL QuelMessagePartGetMessage(QuelOpaqueMessagePart part, QuelOpaqueMessage* message);
int QUEL_CALL QuelMessagePartGetData(QuelOpaqueMessagePart part, QuelPartData* data, int flags);

/* ---- SMTP */

/* Flags bit 0: TLS, at once on port 465, else by STARTTLS after the greeting. Without TLS,
 * QuelSmtpAuthenticate with QUEL_AUTH_ANY tries only the logins that keep the password off
 * the connection (CRAM-MD5, NTLM). When no login could be tried at all its result says why:
 * QUEL_ERR_NOT_SUPPORTED when the server offers only logins that would send the password in
 * the clear, QUEL_ERR_LOGIN_NOT_OFFERED when it offers no login, QUEL_ERR_NO_COMMON_LOGIN
 * when it offers only mechanisms the library lacks. In every protocol, a session with the
 * TLS flag whose upgrade fails (refused, not offered, handshake failed) is closed before the
 * connect returns, and its logins never send a password in the clear. */
int QUEL_CALL QuelSmtpSessionCreate(QuelOpaqueSmtpSession* session, UserCallback callback, void* context,
                                    int timeoutSeconds, unsigned int flags);
int QUEL_CALL QuelSmtpConnect(QuelOpaqueSmtpSession session, const wchar_t* host, int port, int reserved);
int QUEL_CALL QuelSmtpConnectEx(QuelOpaqueSmtpSession session, const wchar_t* host, int port,
                                const QuelProxySettings* proxy, const QuelConnectTarget* target, int reserved);
int QUEL_CALL QuelSmtpAuthenticate(QuelOpaqueSmtpSession session, const wchar_t* user, const wchar_t* password,
                                   QuelAuthType type);
int QUEL_CALL QuelSmtpSendMessage(QuelOpaqueSmtpSession session, QuelOpaqueMessage message);
/* The envelope's sender is the Sender field's address, else the first From address.
 * *refused names a string list that receives each recipient the server refused, and each
 * that SMTP cannot carry (the server never hears those); the others still get the message.
 * With a null pointer a refused recipient fails the send. */
int QUEL_CALL QuelSmtpSendMessageEx(QuelOpaqueSmtpSession session, QuelOpaqueMessage message,
                                    QuelOpaqueStringList* refused);
int QUEL_CALL QuelSmtpSendCommand(QuelOpaqueSmtpSession session, const char* command, int expectedCode);
/* QUEL_ERR_COMMAND_FAILED when the server refuses it. */
int QUEL_CALL QuelSmtpNoop(QuelOpaqueSmtpSession session);
int QUEL_CALL QuelSmtpDisconnect(QuelOpaqueSmtpSession session);
int QUEL_CALL QuelSmtpCancel(QuelOpaqueSmtpSession session);
int QUEL_CALL QuelSmtpGetLastServerResponse(QuelOpaqueSmtpSession session, char* buffer, unsigned int* size,
                                            int* code);

/* ---- POP3 */

int QUEL_CALL QuelPop3SessionCreate(QuelOpaquePop3Session* session, UserCallback callback, void* context,
                                    int timeoutSeconds, unsigned int flags);
int QUEL_CALL QuelPop3Connect(QuelOpaquePop3Session session, const wchar_t* host, int port, int reserved);
int QUEL_CALL QuelPop3ConnectEx(QuelOpaquePop3Session session, const wchar_t* host, int port,
                                const QuelProxySettings* proxy, const struct sockaddr_in* address, int reserved);
int QUEL_CALL QuelPop3Authenticate(QuelOpaquePop3Session session, const wchar_t* user, const wchar_t* password,
                                   int type);
int QUEL_CALL QuelPop3RetrieveMessageList(QuelOpaquePop3Session session, QuelOpaquePop3MessageInfoList list);
/* A message read as QuelMessageCreateFromData reads it: QUEL_ERR_MESSAGE_TOO_COMPLEX too. */
int QUEL_CALL QuelPop3RetrieveMessage(QuelOpaquePop3Session session, QuelOpaqueMessage* message, int number,
                                      int headersOnly);
int QUEL_CALL QuelPop3DeleteMessage(QuelOpaquePop3Session session, int number);
int QUEL_CALL QuelPop3Reset(QuelOpaquePop3Session session);
int QUEL_CALL QuelPop3Noop(QuelOpaquePop3Session session);
int QUEL_CALL QuelPop3Cancel(QuelOpaquePop3Session session);
int QUEL_CALL QuelPop3Disconnect(QuelOpaquePop3Session session);

/* ---- POP3 message-info lists */

int QUEL_CALL QuelPop3MessageInfoListCreateFromFile(QuelOpaquePop3MessageInfoList* list, const wchar_t* path);
int QUEL_CALL QuelPop3MessageInfoListCreateFromData(QuelOpaquePop3MessageInfoList* list, const char* data,
                                                    int size);
int QUEL_CALL QuelPop3MessageInfoListGetHistoryData(QuelOpaquePop3MessageInfoList list, const char** data,
                                                    int* size);
int QUEL_CALL QuelPop3MessageInfoListResetHistory(QuelOpaquePop3MessageInfoList list, const wchar_t* user,
                                                  const wchar_t* host);
int QUEL_CALL QuelPop3MessageInfoListEvaluateSubList(QuelOpaquePop3MessageInfoList list, int days, int mode);
int QUEL_CALL QuelPop3MessageInfoListGetCount(QuelOpaquePop3MessageInfoList list, int* count, int kind);
int QUEL_CALL QuelPop3MessageInfoListGetInfo(QuelOpaquePop3MessageInfoList list, unsigned int index,
                                             QuelPop3MessageInfo* info, int kind);
int QUEL_CALL QuelPop3MessageInfoMarkMessageReceived(QuelOpaquePop3MessageInfoList list, int key, int keyKind);

/* ---- IMAP */

int QUEL_CALL QuelImapSessionCreate(QuelOpaqueImapSession* session, ImapResultCallback resultCallback,
                                    void* resultContext, UserCallback callback, void* context, int timeoutSeconds,
                                    unsigned int flags);
int QUEL_CALL QuelImapConnect(QuelOpaqueImapSession session, const wchar_t* host, int port, int reserved);
int QUEL_CALL QuelImapConnectEx(QuelOpaqueImapSession session, const wchar_t* host, int port,
                                const QuelProxySettings* proxy, const void* reserved1, int reserved2);
int QUEL_CALL QuelImapAuthenticate(QuelOpaqueImapSession session, const wchar_t* user, const wchar_t* password,
                                   int type);
int QUEL_CALL QuelImapSelectMailbox(QuelOpaqueImapSession session, const wchar_t* mailbox);
int QUEL_CALL QuelImapExamineMailbox(QuelOpaqueImapSession session, const wchar_t* mailbox);
int QUEL_CALL QuelImapCreateMailbox(QuelOpaqueImapSession session, const wchar_t* mailbox);
int QUEL_CALL QuelImapDeleteMailbox(QuelOpaqueImapSession session, const wchar_t* mailbox);
int QUEL_CALL QuelImapSubscribeMailbox(QuelOpaqueImapSession session, const wchar_t* mailbox);
int QUEL_CALL QuelImapUnsubscribeMailbox(QuelOpaqueImapSession session, const wchar_t* mailbox);
int QUEL_CALL QuelImapRenameMailbox(QuelOpaqueImapSession session, const wchar_t* oldName, const wchar_t* newName);
int QUEL_CALL QuelImapListMailboxes(QuelOpaqueImapSession session, const wchar_t* reference, const wchar_t* pattern);
int QUEL_CALL QuelImapListSubscribedMailboxes(QuelOpaqueImapSession session, const wchar_t* reference,
                                              const wchar_t* pattern);
int QUEL_CALL QuelImapMailboxStatus(QuelOpaqueImapSession session, const wchar_t* mailbox, int items);
int QUEL_CALL QuelImapAppendMessage(QuelOpaqueImapSession session, const wchar_t* mailbox, const ImapFlags* flags,
                                    const wchar_t* dateTime, QuelOpaqueMessage message);
int QUEL_CALL QuelImapCheck(QuelOpaqueImapSession session);
int QUEL_CALL QuelImapCloseMailbox(QuelOpaqueImapSession session);
int QUEL_CALL QuelImapExpunge(QuelOpaqueImapSession session, QuelOpaqueImapSequenceSet set, int strict);
int QUEL_CALL QuelImapSearch(QuelOpaqueImapSession session, const QuelImapSearchRecord* search, unsigned int flags);
int QUEL_CALL QuelImapFetch(QuelOpaqueImapSession session, QuelOpaqueImapSequenceSet set,
                            const ImapFetchItems* items, unsigned int flags);
int QUEL_CALL QuelImapStore(QuelOpaqueImapSession session, QuelOpaqueImapSequenceSet set,
                            const QuelImapStoreRecord* store, unsigned int flags);
int QUEL_CALL QuelImapCopy(QuelOpaqueImapSession session, QuelOpaqueImapSequenceSet set, const wchar_t* mailbox,
                           unsigned int flags);
int QUEL_CALL QuelImapNoop(QuelOpaqueImapSession session);
int QUEL_CALL QuelImapCancel(QuelOpaqueImapSession session);
int QUEL_CALL QuelImapDisconnect(QuelOpaqueImapSession session);

/* ---- IMAP sequence sets (0 as a range end means "*") */

int QUEL_CALL QuelImapSequenceSetCreate(QuelOpaqueImapSequenceSet* set);
int QUEL_CALL QuelImapSequenceSetAddNumber(QuelOpaqueImapSequenceSet set, unsigned int number);
int QUEL_CALL QuelImapSequenceSetRemoveNumber(QuelOpaqueImapSequenceSet set, unsigned int number);
int QUEL_CALL QuelImapSequenceSetAddRange(QuelOpaqueImapSequenceSet set, unsigned int first, unsigned int last);
int QUEL_CALL QuelImapSequenceSetRemoveRange(QuelOpaqueImapSequenceSet set, unsigned int first, unsigned int last);
int QUEL_CALL QuelImapSequenceSetAddSequenceSet(QuelOpaqueImapSequenceSet set, QuelOpaqueImapSequenceSet other);
int QUEL_CALL QuelImapSequenceSetRemoveSequenceSet(QuelOpaqueImapSequenceSet set, QuelOpaqueImapSequenceSet other);
int QUEL_CALL QuelImapSequenceSetGetBounds(QuelOpaqueImapSequenceSet set, unsigned int* low, unsigned int* high);
int QUEL_CALL QuelImapSequenceSetGetNextNumber(QuelOpaqueImapSequenceSet set, unsigned int current,
                                               unsigned int* next, int direction);
/* 0 when the number is a member, QUEL_ERR_INVALID_ARGUMENT when it is not. */
int QUEL_CALL QuelImapSequenceContainsNumber(QuelOpaqueImapSequenceSet set, unsigned int number);
int QUEL_CALL QuelImapSequenceSetGetCount(QuelOpaqueImapSequenceSet set, int* count);

#ifdef __cplusplus
}
#endif

#endif /* QUELTO_H */
