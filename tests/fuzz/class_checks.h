// What the fuzz entries of the readers that fill the class ask of the class they leave: that
// the window can use it (every term's grades, the attendance, the day columns) and that it
// saves to a file that reads back as the same class. Each check aborts on a fault.
#pragma once

// Recounts and reads every grade of every term, totals the attendance and lays out the
// current term's day columns, as the window does with a class it shows.
void UseClassAsShown();

// Writes the class, reads what was written into a new class and writes that again: the two
// must be the same bytes. The class read back stays in the tables.
void ExpectSavedClassReadsBack();
