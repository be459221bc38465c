/* A C program that uses quelto.dll as a program written in C would: it loads the DLL by
 * path with LoadLibrary, looks up all 102 exported functions with GetProcAddress, and
 * drives the object, contact-list, string-list, content-field and sequence-set families
 * through them, and reads the address fields of received messages whose groups nest deeper
 * than any stack would hold a call for each, at this program's default stack.
 * Then it unloads the DLL and loads it again, which must give fresh registries.
 * Exit status 0 when every check holds; each failed check is printed. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "mail/api/quelto.h"

/* Each QUEL_EXPORT(name) entry in the included list becomes the string "name", so this array holds
   one name per listed export, in list order. gProcs matches it index for index. */
static const char* const kExportNames[] = {
#define QUEL_EXPORT(name) #name,
#include "tests/mail_api/quelto_exports.inc"
#undef QUEL_EXPORT
};
#define EXPORT_COUNT (sizeof kExportNames / sizeof kExportNames[0])

/* Functions of any type go through this one (the form casts between function types allow). */
typedef void (*AnyFunction)(void);

/* This is the module loaded last. LoadQuelto overwrites it, and main frees it before loading
   again, so addresses in gProcs belong to this module only until the next FreeLibrary. */
static HMODULE gLibrary;
/* gProcs[i] is the address of kExportNames[i] in gLibrary. LoadQuelto refills the whole table on
   each load, so no entry outlives the module it came from. */
static AnyFunction gProcs[EXPORT_COUNT];
/* main turns this count of failed checks into the exit status. */
static int gFailures;

/* Linear search by name, repeated on every QUEL call. A name absent from the export list yields
   null. main stops when LoadQuelto reports a missing export, so the Drive functions run only with
   every listed entry resolved. */
static AnyFunction Lookup(const char* name)
{
    size_t i;
    for (i = 0; i < EXPORT_COUNT; ++i)
        if (strcmp(kExportNames[i], name) == 0)
            return gProcs[i];
    return NULL;
}

/* The function of the loaded DLL, typed as the public header declares it. */
#define QUEL(name) ((__typeof__(&name))Lookup(#name))

/* A failed check prints its file, line and condition text, counts the failure and lets the run go
   on. The do/while(0) makes the macro one statement, as the unbraced loop and if bodies below
   need. */
#define CHECK(condition)                                                         \
    do {                                                                         \
        if (!(condition)) {                                                      \
            printf("%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            ++gFailures;                                                         \
        }                                                                        \
    } while (0)

/* A null result counts as a mismatch, so a getter that returns null fails the check instead of
   reaching wcscmp. */
static int SameText(const wchar_t* text, const wchar_t* expected)
{
    return text != NULL && wcscmp(text, expected) == 0;
}

/* Returns 1 only when the module loaded and every listed name resolved. Every missing name is
   printed rather than only the first, so one run reports them all. */
static int LoadQuelto(const wchar_t* path)
{
    size_t i;
    int missing = 0;
    gLibrary = LoadLibraryW(path);
    if (gLibrary == NULL) {
        /* GetLastError is read before printf runs, while it still holds LoadLibraryW's error. */
        printf("cannot load %ls (error %lu)\n", path, (unsigned long)GetLastError());
        return 0;
    }
    for (i = 0; i < EXPORT_COUNT; ++i) {
        gProcs[i] = (AnyFunction)GetProcAddress(gLibrary, kExportNames[i]);
        if (gProcs[i] == NULL) {
            printf("missing export %s\n", kExportNames[i]);
            ++missing;
        }
    }
    return missing == 0;
}

static void DriveObjects(void)
{
    QuelOpaqueStringList list = 0;
    QuelOpaqueStringList second = 0;
    int count = -1;
    int size = 0;
    char small[4];
    char large[32];

    /* the first object of a kind after load sits in slot 0 */
    CHECK(QUEL(QuelStringListCreate)(&list) == QUEL_OK);
    /* The kind sits above bit 24, and the low bits are zero for the first slot. So the first
       string list after a load is exactly QUEL_HANDLE_STRING_LIST << 24. */
    CHECK(list == (QuelHandle)QUEL_HANDLE_STRING_LIST << 24);

    /* A new object starts with one reference. AddRef makes it 2 and Release brings it back to 1,
       leaving the object alive. */
    CHECK(QUEL(QuelObjectGetRefCount)(list, &count) == QUEL_OK && count == 1);
    CHECK(QUEL(QuelObjectAddRef)(list) == QUEL_OK);
    CHECK(QUEL(QuelObjectGetRefCount)(list, &count) == QUEL_OK && count == 2);
    CHECK(QUEL(QuelObjectRelease)(list) == QUEL_OK);
    CHECK(QUEL(QuelObjectGetRefCount)(list, &count) == QUEL_OK && count == 1);

    /* Ten bytes are stored under key 1 of this object. */
    CHECK(QUEL(QuelObjectSetUserData)(list, 1, "0123456789", 10) == QUEL_OK);
    /* A null buffer asks only for the size, which comes back as 10. */
    CHECK(QUEL(QuelObjectGetUserData)(list, 1, NULL, &size) == QUEL_OK && size == 10);
    /* `size` goes in as the buffer's capacity and comes back as the bytes copied. With capacity 4
       the data is cut to "0123" and the call still succeeds. */
    size = sizeof small;
    CHECK(QUEL(QuelObjectGetUserData)(list, 1, small, &size) == QUEL_OK && size == 4);
    CHECK(memcmp(small, "0123", 4) == 0);
    size = sizeof large;
    CHECK(QUEL(QuelObjectGetUserData)(list, 1, large, &size) == QUEL_OK && size == 10);
    CHECK(memcmp(large, "0123456789", 10) == 0);
    /* Storing null with length 0 under key 2 leaves nothing to read. Asking for key 2 then gives
       invalid argument instead of a size of 0. */
    CHECK(QUEL(QuelObjectSetUserData)(list, 2, NULL, 0) == QUEL_OK);
    CHECK(QUEL(QuelObjectGetUserData)(list, 2, NULL, &size) == QUEL_ERR_INVALID_ARGUMENT);
    /* A negative length is refused. */
    CHECK(QUEL(QuelObjectSetUserData)(list, 3, "x", -1) == QUEL_ERR_INVALID_ARGUMENT);
    /* A negative capacity is refused even when a buffer is given. */
    size = -1;
    CHECK(QUEL(QuelObjectGetUserData)(list, 1, large, &size) == QUEL_ERR_INVALID_ARGUMENT);

    /* a released handle stays dead; its slot waits behind the other free ones, so the next
     * list takes another */
    CHECK(QUEL(QuelObjectRelease)(list) == QUEL_OK);
    /* The last Release (1 to 0) ends the object. Releasing the same handle again is refused
       instead of touching whatever holds the slot. */
    CHECK(QUEL(QuelObjectRelease)(list) == QUEL_ERR_INVALID_ARGUMENT);
    CHECK(QUEL(QuelStringListCreate)(&second) == QUEL_OK);
    /* The new list must use a different slot in the low 13 bits (mask 0x1FFF). A stale handle
       therefore cannot reach the new object. */
    CHECK(second != list && (second & 0x1FFF) != (list & 0x1FFF));   /* the slot index of the first 8,192 */
    /* Every call, not only Release, refuses the dead handle. */
    CHECK(QUEL(QuelObjectGetRefCount)(list, &count) == QUEL_ERR_INVALID_ARGUMENT);
    CHECK(QUEL(QuelStringListAddString)(list, L"lost") == QUEL_ERR_INVALID_ARGUMENT);
    CHECK(QUEL(QuelStringListGetCount)(second, &count) == QUEL_OK && count == 0);
    CHECK(QUEL(QuelObjectRelease)(second) == QUEL_OK);

    /* Handle 0 is never valid. */
    CHECK(QUEL(QuelObjectAddRef)(0) == QUEL_ERR_INVALID_ARGUMENT);
    /* `second` was released just above, so this call is refused for the dead handle as well as for
       the null out pointer. */
    CHECK(QUEL(QuelObjectGetRefCount)(second, NULL) == QUEL_ERR_INVALID_ARGUMENT);
}

static void DriveContactLists(void)
{
    QuelOpaqueContactList list = 0;
    QuelOpaqueStringList strings = 0;
    int count = -1;

    CHECK(QUEL(QuelContactListCreate)(&list) == QUEL_OK);
    /* Only the kind is checked here, since the slot depends on what the earlier functions left
       free. */
    CHECK(list >> 24 == QUEL_HANDLE_CONTACT_LIST);
    /* An address with no name adds one contact whose name reads back as an empty string. */
    CHECK(QUEL(QuelContactListAddContact)(list, NULL, L"teacher@school.example") == QUEL_OK);
    CHECK(QUEL(QuelContactListAddContact)(list, L"Ann Lee <ann@example.org>, bob@example.org", NULL) == QUEL_OK);
    CHECK(QUEL(QuelContactListAddContact)(list, NULL, NULL) == QUEL_ERR_INVALID_ARGUMENT);
    /* A non-ASCII character in the address is refused. */
    CHECK(QUEL(QuelContactListAddContact)(list, L"Ann", L"ann@ex\x00e4mple.org") == QUEL_ERR_INVALID_ARGUMENT);
    /* An address containing CR LF is refused, so one address cannot carry a second header line. */
    CHECK(QUEL(QuelContactListAddContact)(list, L"Ann", L"ann@example.org\r\nBcc: all@example.org") ==
          QUEL_ERR_INVALID_ARGUMENT);
    /* 1 contact from the first add plus 2 from the parsed list; the refused calls add none. */
    CHECK(QUEL(QuelContactListGetCount)(list, &count) == QUEL_OK && count == 3);
    CHECK(SameText(QUEL(QuelContactListGetContactName)(list, 0), L""));
    CHECK(SameText(QUEL(QuelContactListGetContactAddress)(list, 0), L"teacher@school.example"));
    CHECK(SameText(QUEL(QuelContactListGetContactName)(list, 1), L"Ann Lee"));
    CHECK(SameText(QUEL(QuelContactListGetContactAddress)(list, 2), L"bob@example.org"));
    /* An index past the end, or below zero, gives null instead of a string. */
    CHECK(QUEL(QuelContactListGetContactName)(list, 3) == NULL);
    CHECK(QUEL(QuelContactListGetContactAddress)(list, -1) == NULL);

    /* a handle of another kind is no contact list */
    CHECK(QUEL(QuelStringListCreate)(&strings) == QUEL_OK);
    /* A string-list handle is refused by contact-list calls, and the getter returns null, so the
       kind bits are checked and not only the slot. */
    CHECK(QUEL(QuelContactListAddContact)(strings, NULL, L"a@example.org") == QUEL_ERR_INVALID_ARGUMENT);
    CHECK(QUEL(QuelContactListGetContactName)(strings, 0) == NULL);
    CHECK(QUEL(QuelContactListCreate)(NULL) == QUEL_ERR_INVALID_ARGUMENT);
    CHECK(QUEL(QuelObjectRelease)(strings) == QUEL_OK);
    CHECK(QUEL(QuelObjectRelease)(list) == QUEL_OK);
}

static void DriveStringLists(void)
{
    QuelOpaqueStringList list = 0;
    const wchar_t* first;
    int count = -1;
    int i;

    CHECK(QUEL(QuelStringListCreate)(&list) == QUEL_OK);
    CHECK(QUEL(QuelStringListAddString)(list, L"\\Seen") == QUEL_OK);
    first = QUEL(QuelStringListGetString)(list, 0);
    for (i = 0; i < 200; ++i)
        CHECK(QUEL(QuelStringListAddString)(list, L"$Label") == QUEL_OK);
    CHECK(SameText(first, L"\\Seen")); /* still valid after the list grew */
    CHECK(QUEL(QuelStringListAddString)(list, NULL) == QUEL_ERR_INVALID_ARGUMENT);
    /* 1 + 200 strings; the refused null add is not counted. */
    CHECK(QUEL(QuelStringListGetCount)(list, &count) == QUEL_OK && count == 201);
    CHECK(SameText(QUEL(QuelStringListGetString)(list, 200), L"$Label"));
    CHECK(QUEL(QuelStringListGetString)(list, 201) == NULL);
    CHECK(QUEL(QuelStringListGetString)(list, -1) == NULL);
    CHECK(QUEL(QuelStringListGetCount)(list, NULL) == QUEL_ERR_INVALID_ARGUMENT);
    CHECK(QUEL(QuelObjectRelease)(list) == QUEL_OK);
    /* After release, the getter returns null for the dead handle. */
    CHECK(QUEL(QuelStringListGetString)(list, 0) == NULL);
}

static void DriveContentFields(void)
{
    QuelOpaqueContentField field = 0;
    QuelOpaqueContentField empty = 0;
    int count = -1;

    CHECK(QUEL(QuelContentFieldCreate)(&field, L"text/html") == QUEL_OK);
    CHECK(SameText(QUEL(QuelContentFieldGetValue)(field), L"text/html"));
    CHECK(QUEL(QuelContentFieldAddParameter)(field, L"charset", L"utf-8") == QUEL_OK);
    /* A non-ASCII parameter value is accepted, while the next two checks refuse a non-ASCII or
       space-containing parameter name. */
    CHECK(QUEL(QuelContentFieldAddParameter)(field, L"name", L"B\x00fc" L"cher.html") == QUEL_OK);
    CHECK(QUEL(QuelContentFieldAddParameter)(field, L"n\x00e4me", L"x") == QUEL_ERR_INVALID_ARGUMENT);
    CHECK(QUEL(QuelContentFieldAddParameter)(field, L"bad name", L"x") == QUEL_ERR_INVALID_ARGUMENT);
    CHECK(QUEL(QuelContentFieldAddParameter)(field, NULL, L"x") == QUEL_ERR_INVALID_ARGUMENT);
    /* Only 2 of the 5 attempted parameters were accepted. */
    CHECK(QUEL(QuelContentFieldGetParameterCount)(field, &count) == QUEL_OK && count == 2);
    CHECK(SameText(QUEL(QuelContentFieldGetParameterName)(field, 0), L"charset"));
    CHECK(SameText(QUEL(QuelContentFieldGetParameterValue)(field, 1), L"B\x00fc" L"cher.html"));
    CHECK(QUEL(QuelContentFieldGetParameterName)(field, 2) == NULL);
    /* Parameter names are matched without regard to case: "CharSet" finds the "charset" entry. */
    CHECK(SameText(QUEL(QuelContentFieldFindParameterValue)(field, L"CharSet"), L"utf-8"));
    CHECK(QUEL(QuelContentFieldFindParameterValue)(field, L"boundary") == NULL);

    /* A field may be created with no value, and its value then reads back as null. */
    CHECK(QUEL(QuelContentFieldCreate)(&empty, NULL) == QUEL_OK);
    CHECK(QUEL(QuelContentFieldGetValue)(empty) == NULL);
    empty = 99;
    CHECK(QUEL(QuelContentFieldCreate)(&empty, L"text/html; charset=utf-8") == QUEL_ERR_INVALID_ARGUMENT);
    CHECK(empty == 0);
    /* Slot 0 of the contact-list kind is not a content field, so the getter gives null. */
    CHECK(QUEL(QuelContentFieldGetValue)(QUEL_HANDLE_CONTACT_LIST << 24) == NULL);
    CHECK(QUEL(QuelObjectRelease)(field) == QUEL_OK);
}

static void DriveSequenceSets(void)
{
    QuelOpaqueImapSequenceSet set = 0;
    unsigned int low = 0;
    unsigned int high = 1;
    int count = 0;
    CHECK(QUEL(QuelImapSequenceSetCreate)(&set) == QUEL_OK);
    /* After the range 9..0 and the number 5, the set is reported to hold 1,000,000 but not 6. The
       bounds come back as 5 and 0, and GetCount refuses this set. ContainsNumber answers through
       its result code: QUEL_OK when the number is in the set, invalid argument when it is not. */
    CHECK(QUEL(QuelImapSequenceSetAddRange)(set, 9, 0) == QUEL_OK);
    CHECK(QUEL(QuelImapSequenceSetAddNumber)(set, 5) == QUEL_OK);
    CHECK(QUEL(QuelImapSequenceContainsNumber)(set, 1000000) == QUEL_OK);
    CHECK(QUEL(QuelImapSequenceContainsNumber)(set, 6) == QUEL_ERR_INVALID_ARGUMENT);
    CHECK(QUEL(QuelImapSequenceSetGetBounds)(set, &low, &high) == QUEL_OK && low == 5 && high == 0);
    CHECK(QUEL(QuelImapSequenceSetGetCount)(set, &count) == QUEL_ERR_INVALID_ARGUMENT);
    CHECK(QUEL(QuelObjectRelease)(set) == QUEL_OK);
}

static void DrivePop3Families(void)
{
    QuelHandle handle = 0;
    QuelOpaquePop3MessageInfoList list = 0;
    int count = -1;
    CHECK(QUEL(QuelPop3SessionCreate)(&handle, NULL, NULL, 30, 0) == QUEL_OK);
    CHECK(handle >> 24 == QUEL_HANDLE_POP3_SESSION);
    /* Port 70000 lies outside the 16-bit TCP port range and is refused. */
    CHECK(QUEL(QuelPop3Connect)(handle, L"127.0.0.1", 70000, 0) == QUEL_ERR_INVALID_ARGUMENT);
    CHECK(QUEL(QuelObjectRelease)(handle) == QUEL_OK);
    /* Building the list from these 8 bytes succeeds; the error only appears when GetCount is asked
       for new messages. */
    CHECK(QUEL(QuelPop3MessageInfoListCreateFromData)(&list, "u@h:1:x\r", 8) == QUEL_OK);
    CHECK(QUEL(QuelPop3MessageInfoListGetCount)(list, &count, QUEL_POP3_LIST_NEW) == QUEL_ERR_MESSAGE_INFO_LIST);
    CHECK(QUEL(QuelObjectRelease)(list) == QUEL_OK);
}

/* A message whose To, CC, From and Reply-To fields each hold `repeated` `count` times, then
 * `middle`, then `closing` `count` times; each field copies whole into a contact list of
 * `members` entries, the last b@c.org. */
static void ReadAddressFieldsOfAReceivedMessage(const char* repeated, const char* middle, const char* closing,
                                                int count, int members)
{
    static const char* const kNames[] = {"To", "CC", "From", "Reply-To"};
    static const QuelFieldId kFields[] = {QUEL_FIELD_TO, QUEL_FIELD_CC, QUEL_FIELD_FROM, QUEL_FIELD_REPLY_TO};
    /* This is the length of one field's value. For "a:" repeated 30000 times with empty middle and
       closing, it is 60,000 bytes. */
    const size_t value = strlen(repeated) * count + strlen(middle) + strlen(closing) * count;
    /* Each of the 4 fields gets 16 bytes beyond its value for the name, ": " and CR LF ("Reply-To:
       " plus CR LF is 12). The 64 spare bytes hold the 29-character trailer and its NUL. */
    char* source = malloc(4 * (value + 16) + 64);
    char* end = source;
    QuelOpaqueMessage message = 0;
    int field, i;
    if (source == NULL) {
        /* This check always fails here, recording an allocation that did not succeed. */
        CHECK(source != NULL);
        return;
    }
    for (field = 0; field < 4; ++field) {
        /* sprintf returns the characters written, so `end` always points at the NUL just written,
           and the next write appends. */
        end += sprintf(end, "%s: ", kNames[field]);
        for (i = 0; i < count; ++i)
            end += sprintf(end, "%s", repeated);
        end += sprintf(end, "%s", middle);
        for (i = 0; i < count; ++i)
            end += sprintf(end, "%s", closing);
        end += sprintf(end, "\r\n");
    }
    end += sprintf(end, "MIME-Version: 1.0\r\n\r\nGrades\r\n");
    /* The length excludes the final NUL. */
    CHECK(QUEL(QuelMessageCreateFromData)(&message, source, (int)(end - source)) == QUEL_OK);
    for (field = 0; field < 4; ++field) {
        QuelOpaqueContactList list = 0;
        int copied = -1;
        CHECK(QUEL(QuelMessageCopyContactList)(message, &list, kFields[field]) == QUEL_OK);
        CHECK(QUEL(QuelContactListGetCount)(list, &copied) == QUEL_OK && copied == members);
        /* With 0 members there is no last entry whose address can be checked. */
        if (members > 0)
            CHECK(SameText(QUEL(QuelContactListGetContactAddress)(list, members - 1), L"b@c.org"));
        CHECK(QUEL(QuelObjectRelease)(list) == QUEL_OK);
    }
    CHECK(QUEL(QuelObjectRelease)(message) == QUEL_OK);
    free(source);
}

/* Groups nested deep or left open, and entries that each reach a domain literal left open or
 * closed far on (each entry kept as written, every b@c.org read) */
static void DriveReceivedAddressFields(void)
{
    /* 30000 groups are opened and never closed, with no address: each field reads as an empty
       list. */
    ReadAddressFieldsOfAReceivedMessage("a:", "", "", 30000, 0);
    ReadAddressFieldsOfAReceivedMessage("a:", "b@c.org", ";", 30000, 1);
    /* 12000 groups, each with one address, give 12000 members. */
    ReadAddressFieldsOfAReceivedMessage("a:b@c.org,", "", "", 12000, 12000);
    ReadAddressFieldsOfAReceivedMessage("a@[x, b@c.org, ", "", "", 16000, 32000);
    ReadAddressFieldsOfAReceivedMessage("<a@[x, ", "b@c.org", "", 16000, 16001);
    ReadAddressFieldsOfAReceivedMessage("<a@[\"](x\", ", "b@c.org", "", 4000, 4001);
}

int main(int argc, char** argv)
{
    wchar_t path[MAX_PATH];
    QuelOpaqueContactList list = 0;

    /* A missing argument, or a path that will not convert to UTF-16, gives the usage text and
       status 2. */
    if (argc != 2 || MultiByteToWideChar(CP_ACP, 0, argv[1], -1, path, MAX_PATH) == 0) {
        printf("usage: quelto_c_driver <path of quelto.dll>\n");
        return 2;
    }
    if (!LoadQuelto(path))
        return 1;
    DriveObjects();
    DriveContactLists();
    DriveStringLists();
    DriveContentFields();
    DriveSequenceSets();
    DrivePop3Families();
    DriveReceivedAddressFields();

    /* A handle still alive at unload is not released; a new load starts from empty
     * registries. */
    CHECK(QUEL(QuelContactListCreate)(&list) == QUEL_OK);
    CHECK(FreeLibrary(gLibrary));
    if (!LoadQuelto(path))
        return 1;
    list = 0;
    CHECK(QUEL(QuelContactListCreate)(&list) == QUEL_OK);
    /* Slot 0 comes back even though the old module's list was never released, so nothing from the
       earlier load carried over. */
    CHECK(list == (QuelHandle)QUEL_HANDLE_CONTACT_LIST << 24);
    CHECK(QUEL(QuelObjectRelease)(list) == QUEL_OK);
    /* The last unload's result is not checked. */
    FreeLibrary(gLibrary);

    printf("%d of the C driver's checks failed\n", gFailures);
    return gFailures == 0 ? 0 : 1;
}
