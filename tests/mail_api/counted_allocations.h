// What operator new hands out in this test program, counted: the bytes held now, the most
// held since the last reset, and all handed out so far, so that a test can read what a call
// cost at its peak and in all.
#pragma once

#include <cstddef>

namespace CountedAllocations {

std::size_t Held();
// The peak starts again from what is held now.
void ResetPeak();
std::size_t Peak();
// Every byte handed out since the program started, freed or not.
std::size_t Allocated();

} // namespace CountedAllocations
