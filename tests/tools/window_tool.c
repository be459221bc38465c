/* window_tool: waits for or closes a program's top-level window, for scripts that drive the
 * program from outside (scripts/run).
 *
 *   window_tool wait CLASS SECONDS   waits until a visible window of the class has finished
 *                                    starting (its thread answers messages), declining the
 *                                    offer to move into today's term; prints its title
 *   window_tool close CLASS          asks the window to close, as its close box does
 *   window_tool command CLASS ID     sends the window the menu command ID and waits until
 *                                    the window has handled it (and so painted what it shows)
 *
 * Exit code 0 on success, 1 when no such window appeared or was found, 2 on bad arguments. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A class opened at start-up asks to move into the term of today when the clock lies in
 * another term ("Move into ...?"); the run keeps the class as it was saved. */
static void decline_term_offer(void)
{
    HWND box = FindWindowA("#32770", NULL);
    char title[256] = "";
    if (box == NULL || !IsWindowVisible(box))
        return;
    GetWindowTextA(box, title, sizeof title);
    if (strncmp(title, "Move into ", 10) == 0)
        PostMessageA(box, WM_COMMAND, IDNO, 0);
}

static int wait_for_window(const char *window_class, int seconds)
{
    DWORD deadline = GetTickCount() + (DWORD)seconds * 1000;
    for (;;) {
        decline_term_offer();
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
    if (argc == 4 && strcmp(argv[1], "wait") == 0)
        return wait_for_window(argv[2], atoi(argv[3]));
    if (argc == 3 && strcmp(argv[1], "close") == 0)
        return close_window(argv[2]);
    if (argc == 4 && strcmp(argv[1], "command") == 0)
        return send_command(argv[2], atoi(argv[3]));
    fprintf(stderr, "usage: window_tool wait CLASS SECONDS | window_tool close CLASS | "
                    "window_tool command CLASS ID\n");
    return 2;
}
