// The fuzz entry of the class file reader: any bytes read as a class file into a new class,
// as Open reads them (every version, either byte order, a protected class opened). A class
// that was read must pass the reader's own checks and is then shown, saved and read back
// (class_checks.h).
#include "app/model/class_file.h"
#include "app/model/class_tables.h"
#include "tests/fuzz/class_checks.h"
#include "tests/fuzz/quiet_platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseQuietPlatform();
    ResetToNewClass();
    gCurrentTerm = 0;
    if (DecodeClassFile(nullptr, data, size) != 0)
        return 0;
    if (!CheckClassTables())
        abort();
    // the term the class was saved in, as the window opens it
    const int savedTerm = gClassHeader.displayFlags >> 8;
    gCurrentTerm = static_cast<int16_t>(savedTerm <= LastTermIndex() ? savedTerm : 0);
    UseClassAsShown();
    ExpectSavedClassReadsBack();
    return 0;
}
