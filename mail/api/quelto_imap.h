/* quelto: the records an IMAP session hands to its caller's result function, one per
 * server response, in arrival order, with the command's context, and the FETCH and SEARCH
 * requests a caller builds; part of the mail library's public interface (quelto.h). Plain C that includes nothing of the library, so
 * that the response parser under the exports fills the records as they are.
 *
 * Every field is one word of the caller's layout; on i686 a word is 32 bits and the sizes
 * below hold (120 bytes for a response record, 16 for a body section). Everything a record
 * points to, and every handle in it, belongs to the response and lives until the session's
 * next command; a caller keeps a handle with QuelObjectAddRef and copies what text it keeps.
 * Handles are of the kinds named beside them (string list 9, contact list 7, content field
 * 8, IMAP sequence set 10); 0 is none. */
#ifndef QUELTO_IMAP_H
#define QUELTO_IMAP_H

#include <stddef.h>

/* A UTF-16 unit: wchar_t in the Windows library; char16_t where the parser is built for
 * the host (tests). */
#if defined(_WIN32)
typedef wchar_t QuelWChar;
#elif defined(__cplusplus)
typedef char16_t QuelWChar;
#else
typedef unsigned short QuelWChar;
#endif

typedef enum QuelImapResponseKind {
    QUEL_IMAP_UNPARSED = 0,
    QUEL_IMAP_STATUS = 1,
    QUEL_IMAP_CAPABILITY = 2,
    QUEL_IMAP_LIST = 3,
    QUEL_IMAP_LSUB = 4,
    QUEL_IMAP_STATUS_ITEMS = 5,
    QUEL_IMAP_SEARCH = 6,
    QUEL_IMAP_FLAGS = 7,
    QUEL_IMAP_EXISTS = 8,
    QUEL_IMAP_RECENT = 9,
    QUEL_IMAP_EXPUNGE = 10,
    QUEL_IMAP_FETCH = 11,
    QUEL_IMAP_CONTINUATION = 12
} QuelImapResponseKind;

/* The status of a status response; a tagged one adds QUEL_IMAP_TAGGED. */
typedef enum QuelImapStatus {
    QUEL_IMAP_OK = 0,
    QUEL_IMAP_NO = 1,
    QUEL_IMAP_BAD = 2,
    QUEL_IMAP_PREAUTH = 3,
    QUEL_IMAP_BYE = 4
} QuelImapStatus;
#define QUEL_IMAP_TAGGED 0x80000000u

typedef enum QuelImapResponseCode {
    QUEL_IMAP_CODE_NONE = 0,
    QUEL_IMAP_CODE_UNKNOWN = 1,
    QUEL_IMAP_CODE_ALERT = 2,
    QUEL_IMAP_CODE_BADCHARSET = 3,
    QUEL_IMAP_CODE_CAPABILITY = 4,
    QUEL_IMAP_CODE_PARSE = 5,
    QUEL_IMAP_CODE_PERMANENTFLAGS = 6,
    QUEL_IMAP_CODE_READ_ONLY = 7,
    QUEL_IMAP_CODE_READ_WRITE = 8,
    QUEL_IMAP_CODE_TRYCREATE = 9,
    QUEL_IMAP_CODE_UIDNEXT = 10,
    QUEL_IMAP_CODE_UIDVALIDITY = 11,
    QUEL_IMAP_CODE_UNSEEN = 12,
    QUEL_IMAP_CODE_APPENDUID = 13,
    QUEL_IMAP_CODE_COPYUID = 14
} QuelImapResponseCode;

/* Flag bits of ImapFlags; bit 32 is \* in PERMANENTFLAGS and \Recent in FETCH. */
#define QUEL_IMAP_FLAG_ANSWERED 0x1u
#define QUEL_IMAP_FLAG_FLAGGED 0x2u
#define QUEL_IMAP_FLAG_DELETED 0x4u
#define QUEL_IMAP_FLAG_SEEN 0x8u
#define QUEL_IMAP_FLAG_DRAFT 0x10u
#define QUEL_IMAP_FLAG_ANY_OR_RECENT 0x20u

/* Mailbox attributes of LIST and LSUB: the two low bits hold one of the first three. */
#define QUEL_IMAP_MAILBOX_NOSELECT 0x1u
#define QUEL_IMAP_MAILBOX_MARKED 0x2u
#define QUEL_IMAP_MAILBOX_UNMARKED 0x3u
#define QUEL_IMAP_MAILBOX_NOINFERIORS 0x10u
#define QUEL_IMAP_MAILBOX_HASCHILDREN 0x100u
#define QUEL_IMAP_MAILBOX_HASNOCHILDREN 0x200u

/* Flags and keywords, given by callers (APPEND, STORE) and received (FLAGS, FETCH). */
typedef struct ImapFlags {
    unsigned int flags;    /* QUEL_IMAP_FLAG_* bits */
    unsigned int keywords; /* string list of the other flag names, or 0 */
} ImapFlags;

/* Which command a response belongs to: {1, mailbox, second mailbox, 0, 0}; an APPEND names
 * its message in the last two words: 1 and a pointer to the caller's message handle. */
typedef struct ImapCommandContext {
    int version;
    const QuelWChar* mailbox;       /* the selected mailbox, or the command's own */
    const QuelWChar* secondMailbox; /* CREATE's new mailbox, COPY's destination, APPEND's mailbox */
    int messageGiven;
    const unsigned int* message;
} ImapCommandContext;

/* The bracketed response code of a status line or continuation request. */
typedef struct QuelImapResponseCodeBlock {
    int code;              /* QuelImapResponseCode */
    const QuelWChar* name; /* as sent; empty text without a code */
    union {
        const QuelWChar* argument; /* QUEL_IMAP_CODE_UNKNOWN: the text after the name */
        unsigned int names;        /* BADCHARSET, CAPABILITY: string list */
        unsigned int flags;        /* PERMANENTFLAGS: flag bits */
        unsigned int number;       /* UIDNEXT, UIDVALIDITY, UNSEEN; APPENDUID, COPYUID: the UIDVALIDITY */
    } data1;
    unsigned int data2;    /* PERMANENTFLAGS: keyword string list; COPYUID: the source UID set */
    unsigned int data3;    /* APPENDUID: the appended UIDs; COPYUID: the destination UIDs */
    const QuelWChar* text; /* the human-readable text after the code */
} QuelImapResponseCodeBlock;

/* Date, subject, In-Reply-To and Message-ID are the server's bytes, each widened to one unit
 * (encoded words stay encoded); the addresses' names are decoded. */
typedef struct QuelImapEnvelope {
    const QuelWChar* date;
    const QuelWChar* subject;
    unsigned int from; /* contact lists */
    unsigned int sender;
    unsigned int replyTo;
    unsigned int to;
    unsigned int cc;
    unsigned int bcc;
    const QuelWChar* inReplyTo;
    const QuelWChar* messageId;
} QuelImapEnvelope;

/* One BODY[section]<origin> item of a FETCH response. */
typedef struct QuelBodySectionData {
    const QuelWChar* section; /* empty for BODY[] */
    unsigned int origin;      /* 0 when the item had none */
    const char* data;         /* inside the response's text */
    unsigned int length;
} QuelBodySectionData;

/* One node of a BODY or BODYSTRUCTURE tree. */
typedef struct QuelBodyStructure {
    int kind;                 /* 0 multipart, 1 basic, 2 message/rfc822, 3 text */
    unsigned int contentType; /* content field: type "/" subtype with its parameters */
    unsigned int disposition; /* content field, BODYSTRUCTURE only */
    unsigned int languages;   /* string list, BODYSTRUCTURE only */
    const char* location;     /* BODYSTRUCTURE only */
    const char* md5;          /* BODYSTRUCTURE only */
    unsigned int size;        /* octets (kinds 1 to 3) */
    const QuelWChar* contentId;
    const QuelWChar* description;
    const QuelWChar* encoding;
    union {
        struct {
            unsigned int count;
            const struct QuelBodyStructure* const* parts;
        } multipart;
        struct {
            QuelImapEnvelope envelope;
            unsigned int lines;
            const struct QuelBodyStructure* body;
        } message;
        struct {
            unsigned int lines;
        } text;
    } data;
} QuelBodyStructure;

/* An item of a FETCH response that the response did not carry stays 0 or null. */
typedef struct QuelImapFetchData {
    unsigned int number; /* message sequence number */
    ImapFlags flags;
    QuelImapEnvelope envelope;
    const QuelWChar* internalDate;
    unsigned int uid;
    unsigned int size; /* RFC822.SIZE */
    const char* rfc822;
    unsigned int rfc822Length;
    const char* header; /* RFC822.HEADER */
    unsigned int headerLength;
    const char* text; /* RFC822.TEXT */
    unsigned int textLength;
    unsigned int sectionCount;
    const QuelBodySectionData* sections;
    const QuelBodyStructure* body;          /* BODY: without extension data */
    const QuelBodyStructure* bodyStructure; /* BODYSTRUCTURE: with extension data */
} QuelImapFetchData;

/* STATUS values the server did not report are (unsigned int)-1. */
typedef struct QuelImapStatusItems {
    const QuelWChar* mailbox;
    unsigned int messages;
    unsigned int recent;
    unsigned int uidNext;
    unsigned int uidValidity;
    unsigned int unseen;
} QuelImapStatusItems;

typedef struct QuelImapResponseRecord {
    int version;            /* always 1 */
    const char* raw;        /* the response as received: the line with its literals */
    unsigned int rawLength; /* bytes */
    int kind;               /* QuelImapResponseKind */
    union {
        struct {
            unsigned int status; /* QuelImapStatus, + QUEL_IMAP_TAGGED */
            QuelImapResponseCodeBlock code;
        } status;
        struct {
            QuelImapResponseCodeBlock code;
        } continuation;
        struct {
            unsigned int words; /* string list */
        } capability;
        struct {
            unsigned int attributes;      /* QUEL_IMAP_MAILBOX_* bits */
            unsigned int otherAttributes; /* string list, or 0 */
            int delimiter;                /* the hierarchy delimiter byte; 0 for NIL */
            const QuelWChar* mailbox;     /* decoded from modified UTF-7 */
        } list;
        QuelImapStatusItems statusItems;
        struct {
            unsigned int numbers; /* sequence set; 0 when the response listed none */
        } search;
        ImapFlags flags;
        struct {
            unsigned int number;
        } number; /* EXISTS, RECENT, EXPUNGE */
        QuelImapFetchData fetch;
    } data;
} QuelImapResponseRecord;

/* ---- requests: the FETCH items and SEARCH keys a caller asks for; texts are us-ascii */

/* A FETCH data item of QUEL_IMAP_FETCH_LIST. */
typedef enum ImapFetchItemId {
    QUEL_FETCH_ENVELOPE = 0,
    QUEL_FETCH_FLAGS = 1,
    QUEL_FETCH_INTERNALDATE = 2,
    QUEL_FETCH_RFC822 = 3,
    QUEL_FETCH_RFC822_HEADER = 4,
    QUEL_FETCH_RFC822_SIZE = 5,
    QUEL_FETCH_RFC822_TEXT = 6,
    QUEL_FETCH_BODY = 7,
    QUEL_FETCH_BODYSTRUCTURE = 8,
    QUEL_FETCH_UID = 9,
    QUEL_FETCH_BODY_SECTION = 10,     /* BODY[section]<partial> */
    QUEL_FETCH_BODY_PEEK_SECTION = 11 /* BODY.PEEK[section]<partial> */
} ImapFetchItemId;

typedef struct ImapFetchItem {
    unsigned int id;          /* ImapFetchItemId */
    const QuelWChar* section; /* null for BODY[]; not empty */
    const QuelWChar* partial; /* "origin.count" or null */
} ImapFetchItem;

typedef enum ImapFetchItemsType {
    QUEL_IMAP_FETCH_ALL = 0,
    QUEL_IMAP_FETCH_FULL = 1,
    QUEL_IMAP_FETCH_FAST = 2,
    QUEL_IMAP_FETCH_LIST = 3,
    QUEL_IMAP_FETCH_RAW = 4 /* the caller's item text as written, without CR or LF */
} ImapFetchItemsType;

typedef struct ImapFetchItems {
    int version; /* not read */
    int type;    /* ImapFetchItemsType */
    union {
        unsigned int count;    /* QUEL_IMAP_FETCH_LIST */
        const QuelWChar* text; /* QUEL_IMAP_FETCH_RAW */
    } data;
    const ImapFetchItem* items; /* QUEL_IMAP_FETCH_LIST */
} ImapFetchItems;

/* SEARCH keys (RFC 3501 section 6.4.4); the arguments each takes are beside it. */
typedef enum ImapSearchKeyType {
    QUEL_SEARCH_ALL = 0,
    QUEL_SEARCH_ANSWERED = 1,
    QUEL_SEARCH_DELETED = 2,
    QUEL_SEARCH_DRAFT = 3,
    QUEL_SEARCH_FLAGGED = 4,
    QUEL_SEARCH_NEW = 5,
    QUEL_SEARCH_OLD = 6,
    QUEL_SEARCH_RECENT = 7,
    QUEL_SEARCH_SEEN = 8,
    QUEL_SEARCH_UNANSWERED = 9,
    QUEL_SEARCH_UNDELETED = 10,
    QUEL_SEARCH_UNDRAFT = 11,
    QUEL_SEARCH_UNFLAGGED = 12,
    QUEL_SEARCH_UNSEEN = 13,
    QUEL_SEARCH_SEQUENCE_SET = 14, /* set: message numbers */
    QUEL_SEARCH_UID = 15,          /* set: UIDs */
    QUEL_SEARCH_BEFORE = 16,       /* text: a date such as 1-Feb-1994, without CR or LF */
    QUEL_SEARCH_ON = 17,
    QUEL_SEARCH_SINCE = 18,
    QUEL_SEARCH_SENTBEFORE = 19,
    QUEL_SEARCH_SENTON = 20,
    QUEL_SEARCH_SENTSINCE = 21,
    QUEL_SEARCH_BCC = 22, /* text, not empty */
    QUEL_SEARCH_BODY = 23,
    QUEL_SEARCH_CC = 24,
    QUEL_SEARCH_TO = 25,
    QUEL_SEARCH_FROM = 26,
    QUEL_SEARCH_KEYWORD = 27, /* text: a flag keyword (an atom) */
    QUEL_SEARCH_SUBJECT = 28,
    QUEL_SEARCH_TEXT = 29,
    QUEL_SEARCH_UNKEYWORD = 30,
    QUEL_SEARCH_HEADER = 31,  /* text: the field name; value: the text, may be empty */
    QUEL_SEARCH_LARGER = 32,  /* size: bytes */
    QUEL_SEARCH_SMALLER = 33,
    QUEL_SEARCH_NOT = 34,     /* keys: one key */
    QUEL_SEARCH_OR = 35,      /* keys: two keys */
    QUEL_SEARCH_GROUP = 36    /* count keys in parentheses */
} ImapSearchKeyType;

/* One SEARCH key. NOT, OR and groups may nest 64 deep. */
typedef struct ImapSearchCriterion {
    unsigned int type; /* ImapSearchKeyType */
    union {
        unsigned int set; /* sequence set */
        const QuelWChar* text;
        int size;
        const struct ImapSearchCriterion* keys;
        unsigned int count;
    } argument1;
    union {
        const QuelWChar* value;
        const struct ImapSearchCriterion* keys;
    } argument2;
} ImapSearchCriterion;

typedef struct QuelImapSearchRecord {
    int version; /* not read */
    int charset; /* index of a character set whose name follows CHARSET, or -1 for none */
    int form;    /* 0: criteria text; 1: a list of keys */
    union {
        const QuelWChar* text; /* form 0 */
        unsigned int count;    /* form 1 */
    } criteria;
    const ImapSearchCriterion* keys; /* form 1 */
} QuelImapSearchRecord;

/* How QuelImapStore changes the flags (form 0). */
#define QUEL_IMAP_STORE_REPLACE 0u
#define QUEL_IMAP_STORE_ADD 1u
#define QUEL_IMAP_STORE_REMOVE 2u
#define QUEL_IMAP_STORE_SILENT 0x10u

typedef struct QuelImapStoreRecord {
    int version; /* not read */
    int form;    /* 0: a flag change; 1: the caller's item text, without CR or LF */
    union {
        unsigned int mode;     /* form 0: QUEL_IMAP_STORE_* */
        const QuelWChar* text; /* form 1 */
    } item;
    const ImapFlags* flags; /* form 0 */
} QuelImapStoreRecord;

#endif
