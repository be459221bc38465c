// The class of the benchmarks: a full class, 250 students and 150 assignments in each of six
// terms with every score filled, categories with weights and dropped scores, attendance,
// comments and an e-mail address for each student; and a platform for the class model
// outside Windows (the machine's clock, no message boxes).
#pragma once

#include "app/model/platform.h"

void FillFullClass();

class BenchPlatform : public Platform {
public:
    void GetLocalClock(CalendarTime* time) override;
    bool GetLocaleDateText(LocaleDateItem item, char* text, size_t size) override;
    // Prints the text: the benchmarks never expect a box.
    int ShowMessageBox(OwnerWindow owner, const char* text, const char* caption, unsigned flags) override;
    bool GetErrorText(uint32_t code, char* text, size_t size) override;
};
