// What operator new hands out in this test program, counted: the bytes held now and the most
// held since the last reset, so that a test can read what a call cost at its peak.
#pragma once

#include <cstddef>

namespace CountedAllocations {

std::size_t Held();
// The peak starts again from what is held now.
void ResetPeak();
std::size_t Peak();

} // namespace CountedAllocations
