// What the fuzz entries of the readers that fill the class ask of the class they leave: that
// the window can use it (every term's grades, the attendance, the day columns) and that it
// saves to a file that reads back as the same class, and that its texts end inside their
// fields. Each check aborts on a fault.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

// A text of the class ends inside its field.
template <size_t N>
void ExpectTerminated(const char (&text)[N])
{
    if (memchr(text, 0, N) == nullptr)
        abort();
}

// The student's ID, name, mail addresses and every term's comment end inside their fields.
void ExpectStudentTextsTerminated(int s);

// Recounts and reads every grade of every term, totals the attendance and lays out the
// current term's day columns, as the window does with a class it shows.
void UseClassAsShown();

// Writes the class, reads what was written into a new class and writes that again: the two
// must be the same bytes. The class read back stays in the tables.
void ExpectSavedClassReadsBack();
