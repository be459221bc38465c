// The fuzz entry of the path named on the command line: any text, as the program keeps its
// command line, taken as the path of the file to open, whose name and extension then choose
// the opener and the message. A path that is taken must fit, hold no double quote and no
// blank at either end; one that is refused must be left empty. Anything else aborts.
#include "app/model/document_names.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// As the program keeps them: the command line and the class's path.
const size_t COMMAND_LINE_SIZE = 1024;
const size_t PATH_SIZE = 260;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char commandLine[COMMAND_LINE_SIZE] = {};
    memcpy(commandLine, data, size < COMMAND_LINE_SIZE - 1 ? size : COMMAND_LINE_SIZE - 1);
    char path[PATH_SIZE];
    memset(path, 'x', sizeof path);
    if (!CopyCommandLinePath(commandLine, path, sizeof path)) {
        if (path[0] != 0)
            abort();
        return 0;
    }
    const size_t length = strnlen(path, sizeof path);
    if (length == sizeof path || memchr(path, '"', length) != nullptr ||
        (length > 0 && (path[0] == ' ' || path[length - 1] == ' ')))
        abort();
    const char* name = FileNameOfPath(path);
    if (name < path || name > path + length)
        abort();
    HasFileExtension(path, ".tbk");
    char message[512];
    MakeNotAClassMessage(name, message, sizeof message);
    return 0;
}
