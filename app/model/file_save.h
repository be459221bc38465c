// Saving a file so that whatever stops the save (a full disk, a crash, the power), the file
// on disk is the old one or the new one, whole: the new bytes go to the file's twin in the
// same folder (its path with ".tmp" appended), are put on the disk, and the twin then takes
// the file's place in one step. A twin left by a save that was cut off is emptied and reused
// by the next save of the same file, so none is left once a save succeeds. Plain code over
// the file calls of a SaveFileSystem (the platform's own unless the caller names others),
// built in both trees.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/model/platform.h"

const size_t SAVE_PATH_SIZE = 260;
const char SAVE_TWIN_SUFFIX[] = ".tmp";
// The longest path a save takes: its twin's must fit as well.
const size_t MAX_SAVE_PATH_LENGTH = SAVE_PATH_SIZE - sizeof SAVE_TWIN_SUFFIX;

struct FileSave {
    SaveFileSystem* files;
    SaveFileHandle file;
    bool open;
    char path[SAVE_PATH_SIZE];
    char twin[SAVE_PATH_SIZE];
};

// Each returns 0 or the system's error code.

// Creates the twin of path for writing through files. PATH_TOO_LONG_ERROR when the twin's
// path does not fit.
uint32_t BeginFileSave(const char* path, FileSave* save,
                       SaveFileSystem& files = CurrentPlatform());
uint32_t WriteFileSave(FileSave* save, const void* bytes, uint32_t count);
// Puts the twin on the disk and closes it; it may then be read back before it is committed.
uint32_t CloseFileSave(FileSave* save);
// Moves the closed twin over the file.
uint32_t CommitFileSave(FileSave* save);
// Closes the twin when it is open and deletes it: the file stays as it was.
void AbandonFileSave(FileSave* save);

// The whole file at once; a failure abandons the save.
uint32_t SaveWholeFile(const char* path, const void* bytes, uint32_t count);
