// Shared fixture of the exchange tests: the scripted platforms reset (clock at 2026-10-14,
// month/day/year dates), the writer's state emptied, a new class, and helpers that capture
// what a writer writes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/exchange/fake_export_platform.h"
#include "tests/model/fake_platform.h"

// An owner window as a test passes it; the message boxes record it.
extern OwnerWindow const TEST_WINDOW;

class ExchangeTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs writer in e-mail mode on an empty buffer; what it wrote, and its result.
    std::string Capture(const std::function<int()>& writer, int* result = nullptr);

    // Opens an in-memory export file, and finishes it giving its bytes.
    void OpenFile(const char* path = "out.txt");
    std::string FinishFile(const char* path = "out.txt");
};

// The Date1904 of day slot `day` of a class whose year starts on 2026-08-31.
unsigned DaySlotDate(int day);

// Writes bytes as the file name in the output folder that the checkers read.
void SaveOutput(const std::string& name, const std::string& bytes);
