/* window_tool: waits for or closes a program's top-level window, for scripts that drive the
 * program from outside (scripts/run).
 *
 *   window_tool windows PROGRAM SECONDS
 *                                    waits until the program (its file name, "Tallowbrook.exe")
 *                                    shows a top-level window and its windows stay the same
 *                                    for a second, each answering messages; prints one line
 *                                    per visible window: its title, a tab, its class
 *   window_tool wait CLASS SECONDS   waits until a visible window of the class has finished
 *                                    starting (its thread answers messages), declining the
 *                                    offer to move into today's term (printing "declined: "
 *                                    and the question's title); prints its title
 *   window_tool close CLASS          asks the window to close, as its close box does
 *   window_tool command CLASS ID     sends the window the menu command ID and waits until
 *                                    the window has handled it (and so painted what it shows)
 *
 * Exit code 0 on success, 1 when no such window appeared or was found, 2 on bad arguments. */
#include <windows.h>
#include <tlhelp32.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A class opened at start-up asks to move into the term of today when the clock lies in
 * another term ("Move into ...?"); the run keeps the class as it was saved. */
static BOOL CALLBACK decline_term_offer_of(HWND window, LPARAM unused)
{
    static HWND declined;
    char class_name[16] = "", title[256] = "";
    (void)unused;
    GetClassNameA(window, class_name, sizeof class_name);
    GetWindowTextA(window, title, sizeof title);
    if (window != declined && strcmp(class_name, "#32770") == 0 && IsWindowVisible(window) &&
        strncmp(title, "Move into ", 10) == 0 && PostMessageA(window, WM_COMMAND, IDNO, 0)) {
        declined = window;
        printf("declined: %s\n", title);
    }
    return TRUE;
}

/* The visible top-level windows of the processes run from a program file of one name. */
#define MAX_PROGRAM_PROCESSES 64
#define MAX_PROGRAM_WINDOWS 32
struct program_windows {
    DWORD processes[MAX_PROGRAM_PROCESSES];
    int process_count;
    HWND windows[MAX_PROGRAM_WINDOWS];
    int count;
};

static BOOL CALLBACK collect_window(HWND window, LPARAM found_at)
{
    struct program_windows *found = (struct program_windows *)found_at;
    DWORD process = 0;
    int i;
    if (!IsWindowVisible(window) || (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
        return TRUE;
    GetWindowThreadProcessId(window, &process);
    for (i = 0; i < found->process_count; i++) {
        if (found->processes[i] == process && found->count < MAX_PROGRAM_WINDOWS) {
            found->windows[found->count++] = window;
            break;
        }
    }
    return TRUE;
}

/* Calls `visit` with each running process. */
static void for_each_process(void (*visit)(const PROCESSENTRY32 *entry, void *context), void *context)
{
    PROCESSENTRY32 entry;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    BOOL more;
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    entry.dwSize = sizeof entry;
    for (more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        visit(&entry, context);
    CloseHandle(snapshot);
}

struct program_search {
    const char *program;
    struct program_windows *found;
};

static void note_program_process(const PROCESSENTRY32 *entry, void *context)
{
    struct program_search *search = (struct program_search *)context;
    struct program_windows *found = search->found;
    if (lstrcmpiA(entry->szExeFile, search->program) == 0 && found->process_count < MAX_PROGRAM_PROCESSES)
        found->processes[found->process_count++] = entry->th32ProcessID;
}

static void find_program_windows(const char *program, struct program_windows *found)
{
    struct program_search search = {program, found};
    found->process_count = found->count = 0;
    for_each_process(note_program_process, &search);
    EnumWindows(collect_window, (LPARAM)found);
}

static int windows_answer(const struct program_windows *found)
{
    int i;
    for (i = 0; i < found->count; i++) {
        DWORD_PTR answer;
        if (!SendMessageTimeoutA(found->windows[i], WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer))
            return 0;
    }
    return 1;
}

static int same_windows(const struct program_windows *a, const struct program_windows *b)
{
    return a->count == b->count && memcmp(a->windows, b->windows, a->count * sizeof a->windows[0]) == 0;
}

/* What a run that timed out needs to tell why: whether the program runs, and every visible
 * top-level window with the program it belongs to (a crash dialog, say). */
struct process_name {
    DWORD id;
    char file[MAX_PATH];
};

static void note_process_name(const PROCESSENTRY32 *entry, void *context)
{
    struct process_name *name = (struct process_name *)context;
    if (entry->th32ProcessID == name->id)
        lstrcpynA(name->file, entry->szExeFile, sizeof name->file);
}

static BOOL CALLBACK report_window(HWND window, LPARAM unused)
{
    char title[256] = "", class_name[256] = "";
    struct process_name owner = {0, "?"};
    DWORD_PTR answer;
    (void)unused;
    if (!IsWindowVisible(window))
        return TRUE;
    GetWindowTextA(window, title, sizeof title);
    GetClassNameA(window, class_name, sizeof class_name);
    GetWindowThreadProcessId(window, &owner.id);
    for_each_process(note_process_name, &owner);
    fprintf(stderr, "window_tool: window \"%s\" (%s) of %s, %s\n", title, class_name, owner.file,
            SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer)
                ? "answering" : "not answering");
    return TRUE;
}

static void report_windows_seen(const char *program, const struct program_windows *last)
{
    if (last->process_count == 0)
        fprintf(stderr, "window_tool: %s is not running\n", program);
    else
        fprintf(stderr, "window_tool: %s runs (%d processes) with %d visible windows\n", program,
                last->process_count, last->count);
    EnumWindows(report_window, 0);
}

static int list_program_windows(const char *program, int seconds)
{
    DWORD deadline = GetTickCount() + (DWORD)seconds * 1000;
    struct program_windows last = {0}, now;
    DWORD steady_since = 0;
    int i;
    for (;;) {
        find_program_windows(program, &now);
        if (now.count == 0 || !same_windows(&now, &last) || !windows_answer(&now)) {
            last = now;
            steady_since = GetTickCount();
        } else if (GetTickCount() - steady_since >= 1000) {
            break;
        }
        if ((LONG)(GetTickCount() - deadline) >= 0) {
            report_windows_seen(program, &now);
            return 1;
        }
        Sleep(100);
    }
    for (i = 0; i < now.count; i++) {
        char title[256] = "", class_name[256] = "";
        GetWindowTextA(now.windows[i], title, sizeof title);
        GetClassNameA(now.windows[i], class_name, sizeof class_name);
        printf("%s\t%s\n", title, class_name);
    }
    return 0;
}

static int wait_for_window(const char *window_class, int seconds)
{
    DWORD deadline = GetTickCount() + (DWORD)seconds * 1000;
    for (;;) {
        EnumWindows(decline_term_offer_of, 0);
        HWND window = FindWindowA(window_class, NULL);
        DWORD_PTR answer;
        if (window != NULL && IsWindowVisible(window) &&
            SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) {
            char title[256] = "";
            GetWindowTextA(window, title, sizeof title);
            printf("%s\n", title);
            return 0;
        }
        if ((LONG)(GetTickCount() - deadline) >= 0)
            return 1;
        Sleep(100);
    }
}

static int close_window(const char *window_class)
{
    HWND window = FindWindowA(window_class, NULL);
    if (window == NULL)
        return 1;
    return PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 1;
}

static int send_command(const char *window_class, int id)
{
    HWND window = FindWindowA(window_class, NULL);
    DWORD_PTR answer;
    if (window == NULL)
        return 1;
    return SendMessageTimeoutA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0, SMTO_ABORTIFHUNG, 10000,
                               &answer) ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc == 4 && strcmp(argv[1], "windows") == 0)
        return list_program_windows(argv[2], atoi(argv[3]));
    if (argc == 4 && strcmp(argv[1], "wait") == 0)
        return wait_for_window(argv[2], atoi(argv[3]));
    if (argc == 3 && strcmp(argv[1], "close") == 0)
        return close_window(argv[2]);
    if (argc == 4 && strcmp(argv[1], "command") == 0)
        return send_command(argv[2], atoi(argv[3]));
    fprintf(stderr, "usage: window_tool windows PROGRAM SECONDS | window_tool wait CLASS SECONDS | "
                    "window_tool close CLASS | window_tool command CLASS ID\n");
    return 2;
}
