/*
 * Writes a file through its twin path, so the target is replaced only by a complete copy. In the
 * order SaveWholeFile runs, Begin creates the twin, Write adds bytes, and Close flushes and closes
 * it. Commit then moves the twin over the path. Any failure after Begin abandons the twin instead.
 */
#include "app/model/file_save.h"

#include "app/model/text_utils.h"

uint32_t BeginFileSave(const char* path, FileSave* save, SaveFileSystem& files)
{
    save->files = &files;
    // This is cleared before any early return, so a later Abandon never closes a handle that was
    // not opened.
    save->open = false;
    if (!CopyStringSafe(save->path, path) || !CopyStringSafe(save->twin, path) ||
        !AppendStringSafe(save->twin, SAVE_TWIN_SUFFIX))
        return PATH_TOO_LONG_ERROR;
    uint32_t error = files.CreateFileForSaving(save->twin, &save->file);
    save->open = error == 0;
    return error;
}

uint32_t WriteFileSave(FileSave* save, const void* bytes, uint32_t count)
{
    return save->files->WriteSavedBytes(save->file, bytes, count);
}

uint32_t CloseFileSave(FileSave* save)
{
    uint32_t error = save->files->FlushSavedFile(save->file);
    uint32_t closeError = save->files->CloseSavedFile(save->file);
    save->open = false;
    // The file is closed in either case, and a flush error is reported ahead of a close error.
    return error != 0 ? error : closeError;
}

uint32_t CommitFileSave(FileSave* save)
{
    return save->files->MoveFileOver(save->twin, save->path);
}

void AbandonFileSave(FileSave* save)
{
    if (save->open)
        save->files->CloseSavedFile(save->file);
    save->open = false;
    save->files->RemoveSavedFile(save->twin);
}

uint32_t SaveWholeFile(const char* path, const void* bytes, uint32_t count)
{
    FileSave save;
    uint32_t error = BeginFileSave(path, &save);
    if (error != 0)
        return error;
    error = WriteFileSave(&save, bytes, count);
    if (error == 0)
        error = CloseFileSave(&save);
    if (error == 0)
        error = CommitFileSave(&save);
    if (error != 0)
        AbandonFileSave(&save);
    return error;
}
