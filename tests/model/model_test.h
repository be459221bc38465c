// Shared fixture of the model tests: the scripted platform pinned to 2026-10-14 09:30:15
// with month/day/year dates, and a freshly reset class with the first term current.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "tests/model/fake_platform.h"
#include "tests/model/test_dates.h"

class ModelTest : public testing::Test {
protected:
    void SetUp() override;
};

// "YYYY-MM-DD hh:mm:ss" of a Date1904, for readable failures.
std::string DateText(Date1904 date);
