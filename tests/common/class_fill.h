// Class contents the window and report tests put in the tables directly.
#pragma once

// Puts a named student ("Student, Number 1" and on) in each of the first count slots.
void AddStudents(int count);
