/* A C program that uses qzv.dll as the gradebook does: it loads the DLL by path, looks up
 * connectToSite and calls it through a cdecl pointer, once against the Lessonvault stand-in
 * (which answers 5) and once with a file that does not exist (64). Exit status 0 when both
 * hold; each failed check is printed.
 *   qzv_c_driver QZV_DLL PEERS_FILE */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int(__cdecl* ConnectToSite)(const char*, const char*, const char*, const char*, const char*,
                                    const char*, const char*, const char*);

/* The value of NAME=VALUE in the peers file, or "" */
static void Fact(const char* peersFile, const char* name, char* value, size_t size)
{
    char line[1024];
    size_t length = strlen(name);
    FILE* f = fopen(peersFile, "r");
    value[0] = '\0';
    if (!f)
        return;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, name, length) == 0 && line[length] == '=') {
            line[strcspn(line, "\r\n")] = '\0';
            snprintf(value, size, "%s", line + length + 1);
            break;
        }
    fclose(f);
}

int main(int argc, char** argv)
{
    char port[32], dir[MAX_PATH], path[MAX_PATH], ini[MAX_PATH], classFile[MAX_PATH];
    int failures = 0, result;
    HMODULE library;
    ConnectToSite connect;
    FILE* f;
    char* slash;

    if (argc != 3)
        return 2;
    Fact(argv[2], "lessonvault_port", port, sizeof port);
    Fact(argv[2], "lessonvault_dir", dir, sizeof dir);
    if (!port[0] || !dir[0]) {
        printf("the Lessonvault stand-in did not start\n");
        return 1;
    }
    GetModuleFileNameA(NULL, path, MAX_PATH);
    slash = strrchr(path, '\\');
    *slash = '\0';
    snprintf(ini, sizeof ini, "%s\\qzv.ini", path);
    WritePrivateProfileStringA("qzv", "host", "localhost", ini);
    WritePrivateProfileStringA("qzv", "port", port, ini);
    snprintf(classFile, sizeof classFile, "%s\\qzv_driver_class.xml", path);
    f = fopen(classFile, "wb");
    fputs("<class/>\r\n", f);
    fclose(f);
    snprintf(path, sizeof path, "Z:%s/reply", dir);
    f = fopen(path, "wb");
    fputs("200\n0\n5", f);
    fclose(f);

    library = LoadLibraryA(argv[1]);
    if (!library) {
        printf("cannot load %s: %lu\n", argv[1], GetLastError());
        return 1;
    }
    connect = (ConnectToSite)(void (*)(void))GetProcAddress(library, "connectToSite");
    if (!connect) {
        printf("connectToSite is not exported\n");
        return 1;
    }
    result = connect(classFile, "teacher", "pw", "7", NULL, NULL, NULL, NULL);
    if (result != 5) {
        printf("the post gave %d, not the stand-in's 5\n", result);
        ++failures;
    }
    result = connect("Z:\\nonexistent\\class.xml", "teacher", "pw", "7", NULL, NULL, NULL, NULL);
    if (result != 64) {
        printf("a missing file gave %d, not 64\n", result);
        ++failures;
    }
    FreeLibrary(library);
    DeleteFileA(classFile);
    remove(path);
    return failures ? 1 : 0;
}
