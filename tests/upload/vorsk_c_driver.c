/* Calls vorskdyn.dll's five exports by name through stdcall pointers, as a C caller does,
 * over the argument checks that need no server.   vorsk_c_driver PATH_OF_DLL */
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* These pointer types must match the exports' stdcall signatures argument for argument, because
   with stdcall the callee removes its own arguments from the stack. */
typedef int32_t(__stdcall* SendFilesToCalvex)(const char*, const char*, int32_t, char*, int32_t);
typedef int32_t(__stdcall* SendFilesToCalvex2)(const char*, const char*, const char*, const char*, const char*, int32_t,
                                                char*, int32_t);
typedef int32_t(__stdcall* VorskSendFiles)(const char*, const char* const*, int32_t, int32_t, const char*, char*,
                                            int32_t);
typedef int32_t(__stdcall* ClassDataSync)(const char*, const char*, const char*, const char*);
typedef int32_t(__stdcall* OpenGradebooks)(void);

/* Expect counts the failed checks instead of stopping, and main returns 1 if any failed. */
static int failures;

static void Expect(int condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "vorsk_c_driver: %s\n", what);
        failures++;
    }
}

int main(int argc, char** argv)
{
    HMODULE dll;
    SendFilesToCalvex send1;
    SendFilesToCalvex2 send2;
    VorskSendFiles sendArray;
    ClassDataSync sync;
    OpenGradebooks gradebooks;
    char text[64];
    char tiny[8];
    /* The path array holds only its NULL terminator, so it names no files. */
    const char* none[] = {NULL};

    if (argc != 2 || !(dll = LoadLibraryA(argv[1]))) return 2;
    send1 = (SendFilesToCalvex)(void*)GetProcAddress(dll, "sendFilesToCalvex");
    send2 = (SendFilesToCalvex2)(void*)GetProcAddress(dll, "sendFilesToCalvex2");
    /* This export is looked up by its decorated name: @28 is seven 4-byte arguments. */
    sendArray = (VorskSendFiles)(void*)GetProcAddress(dll, "_vorskSendFiles@28");
    sync = (ClassDataSync)(void*)GetProcAddress(dll, "vorskClassDataSync");
    gradebooks = (OpenGradebooks)(void*)GetProcAddress(dll, "vorskOpenGradebooks");
    if (!send1 || !send2 || !sendArray || !sync || !gradebooks) {
        fprintf(stderr, "vorsk_c_driver: an export is missing\n");
        return 1;
    }

    /* With no buffer to write the message into, the error code is still returned. */
    Expect(send1("txt", "C:\\a.txt", 0, NULL, 64) == 101, "no error buffer gives 101");
    /* The buffer is set to "x" first, so a check can tell whether the call wrote a message at all. */
    strcpy(text, "x");
    Expect(send1(";;", "C:\\a.txt", 0, text, sizeof text) == 101 && strcmp(text, "Missing format name.") == 0,
           "formats of separators only are missing");
    strcpy(text, "x");
    Expect(send2("txt", NULL, NULL, NULL, NULL, 0, text, sizeof text) == 101 && strcmp(text, "Missing file path(s)") == 0,
           "no path list");
    /* Seven '#' and the terminator fill the 8 bytes, so any write by a call given size 0 would
       show. */
    strcpy(tiny, "#######");
    Expect(send1(NULL, "C:\\a.txt", 0, tiny, 0) == 101 && strcmp(tiny, "#######") == 0, "size 0 writes nothing");
    /* 0x10000 | 5 keeps 5 as its low 16 bits, which leaves room for four characters and the
       terminator: "Miss". */
    Expect(send1(NULL, "C:\\a.txt", 0, tiny, 0x10000 | 5) == 101 && strcmp(tiny, "Miss") == 0,
           "the size's low 16 bits cut the text");
    strcpy(text, "x");
    Expect(sendArray("txt", none, 0, 1, "ftp://localhost/", text, sizeof text) == 107, "an ftp target gives 107");
    /* An empty class id and a NULL one both give 120. */
    Expect(sync("school", "", "es", "text/html") == 120, "a school without class gives 120");
    Expect(sync("school", NULL, NULL, NULL) == 120, "a school with no class gives 120");
    return failures ? 1 : 0;
}
