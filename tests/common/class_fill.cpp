/*
 * Gives the first count slots of gStudents numbered names, each formatted into a local buffer and
 * then copied with CopyStringSafe.
 */
#include "tests/common/class_fill.h"

#include <cstdio>

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"

void AddStudents(int count)
{
    for (int s = 0; s < count; s++) {
        char name[32];
        snprintf(name, sizeof name, "Student, Number %d", s + 1);
        CopyStringSafe(gStudents[s].name, name);
    }
}
