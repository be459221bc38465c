/* clipboard_tool: the clipboard of the desktop as another program sees it, for the window
 * tests of copying and pasting rows and columns.
 *
 *   clipboard_tool put FORMAT FILE    empties the clipboard and puts FILE's bytes there as
 *                                     the one block of the format registered as FORMAT
 *   clipboard_tool dump FORMAT FILE   writes the clipboard's block of FORMAT to FILE, as long
 *                                     as the system says the block is
 *
 * Exit code 0 on success, 1 when the clipboard could not be opened, holds no such block or
 * a file could not be read or written, 2 on bad arguments. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The clipboard may be open in the program for a moment: try for a while. */
static int open_clipboard(void)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (OpenClipboard(NULL))
            return 1;
        Sleep(20);
    }
    return 0;
}

static int put_block(UINT format, const char *path)
{
    FILE *file = fopen(path, "rb");
    if (file == NULL)
        return 1;
    static unsigned char bytes[1 << 16];
    size_t size = fread(bytes, 1, sizeof bytes, file);
    fclose(file);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size > 0 ? size : 1);
    if (block == NULL)
        return 1;
    memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    if (!open_clipboard()) {
        GlobalFree(block);
        return 1;
    }
    EmptyClipboard();
    int placed = SetClipboardData(format, block) != NULL;
    CloseClipboard();
    if (!placed)
        GlobalFree(block);
    return placed ? 0 : 1;
}

static int dump_block(UINT format, const char *path)
{
    if (!open_clipboard())
        return 1;
    int result = 1;
    HANDLE block = GetClipboardData(format);
    const void *bytes = block != NULL ? GlobalLock(block) : NULL;
    if (bytes != NULL) {
        FILE *file = fopen(path, "wb");
        if (file != NULL) {
            size_t size = GlobalSize(block);
            result = fwrite(bytes, 1, size, file) == size ? 0 : 1;
            if (fclose(file) != 0)
                result = 1;
        }
        GlobalUnlock(block);
    }
    CloseClipboard();
    return result;
}

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    UINT format = RegisterClipboardFormatA(argv[2]);
    if (format == 0)
        return 1;
    if (strcmp(argv[1], "put") == 0)
        return put_block(format, argv[3]);
    if (strcmp(argv[1], "dump") == 0)
        return dump_block(format, argv[3]);
    return 2;
}
