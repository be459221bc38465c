/* jar_recorder: stands in for the Java runtime as the handler of .jar files in a test prefix,
 * so that the tests see exactly what the program's upload tool would be started with.
 *
 *   jar_recorder LOGDIR JAR ARGUMENTS...
 *
 * The association runs it as  "jar_recorder.exe" "LOGDIR" "%1" %*  . It splits its own
 * command line by the system's rules (CommandLineToArgvW), writes every argument from JAR
 * on, one per line in UTF-8, to LOGDIR\args.txt, and copies the file named after a "-file"
 * switch to LOGDIR\received.bin, as it was at the moment the tool started. args.txt appears
 * whole (written under another name, then renamed), so a test polls for it. Exit code 0, or 1
 * when the log could not be written. */
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <wchar.h>

static int write_log(const wchar_t *folder, const wchar_t *name, const char *bytes, DWORD size)
{
    wchar_t path[MAX_PATH];
    HANDLE file;
    DWORD written = 0;
    _snwprintf(path, MAX_PATH, L"%ls\\%ls", folder, name);
    path[MAX_PATH - 1] = 0;
    file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    WriteFile(file, bytes, size, &written, NULL);
    CloseHandle(file);
    return written == size ? 0 : 1;
}

int main(void)
{
    int count = 0;
    wchar_t **args = CommandLineToArgvW(GetCommandLineW(), &count);
    static char text[65536];
    DWORD used = 0;
    int i;
    wchar_t final_path[MAX_PATH];
    wchar_t temp_path[MAX_PATH];
    if (args == NULL || count < 3)
        return 1;
    for (i = 2; i < count; i++) {
        int n = WideCharToMultiByte(CP_UTF8, 0, args[i], -1, text + used,
                                    (int)(sizeof text - used - 2), NULL, NULL);
        if (n <= 0)
            return 1;
        used += (DWORD)n - 1;
        text[used++] = '\n';
        if (wcscmp(args[i], L"-file") == 0 && i + 1 < count) {
            HANDLE source = CreateFileW(args[i + 1], GENERIC_READ, FILE_SHARE_READ, NULL,
                                        OPEN_EXISTING, 0, NULL);
            static char bytes[1 << 20];
            DWORD size = 0;
            if (source != INVALID_HANDLE_VALUE) {
                ReadFile(source, bytes, sizeof bytes, &size, NULL);
                CloseHandle(source);
                if (write_log(args[1], L"received.bin", bytes, size))
                    return 1;
            }
        }
    }
    if (write_log(args[1], L"args.tmp", text, used))
        return 1;
    _snwprintf(temp_path, MAX_PATH, L"%ls\\args.tmp", args[1]);
    _snwprintf(final_path, MAX_PATH, L"%ls\\args.txt", args[1]);
    temp_path[MAX_PATH - 1] = final_path[MAX_PATH - 1] = 0;
    return MoveFileExW(temp_path, final_path, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
