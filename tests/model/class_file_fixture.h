// Shared fixture of the class file codec tests: a scripted platform, the password prompt
// that refuses, a fixed page set-up, and the decoder run on an exact heap copy of a file.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/model/class_file.h"
#include "app/model/class_password.h"
#include "app/model/view_mode.h"
#include "tests/model/class_file_sink.h"
#include "tests/model/class_pattern.h"
#include "tests/model/model_test.h"

inline OwnerWindow const OWNER = reinterpret_cast<OwnerWindow>(0x1234);

class ClassFileTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        gViewMode = VIEW_GRADEBOOK;
        gPasswordPrompt = RefuseProtectedClass;
        gPageSettings = {100, 1, 1000, 1000, 1000, 1000};
    }
    void TearDown() override { gPasswordPrompt = RefuseProtectedClass; }

    std::vector<uint8_t> Encode()
    {
        ClassFileSinkToMemory sink;
        EXPECT_TRUE(EncodeClassFile(&sink));
        return sink.data;
    }

    int Decode(const std::vector<uint8_t>& bytes)
    {
        // An exact copy on the heap, so that a read past the end is caught by the sanitizer.
        std::vector<uint8_t> copy(bytes);
        return DecodeClassFile(OWNER, copy.data(), copy.size());
    }

    // The tables a reader must leave after reading the pattern class from a file of the
    // version: a new class with what the file carries on top.
    ClassSnapshot ExpectedAfterReading(PatternShape shape, int version)
    {
        ResetToNewClass();
        FillPatternClass(shape, version);
        return TakeClassSnapshot();
    }

    // Some other class in memory, so that what a reader leaves behind shows.
    void FillOtherClass()
    {
        ResetToNewClass();
        FillPatternClass(PATTERN_SMALL, 21, true);
        strcpy(gClassHeader.school, "The class open before");
        gPageSettings = {100, 1, 1000, 1000, 1000, 1000};
    }

    // The new class a refusing reader must leave in place of the other class.
    ClassSnapshot NewClassAfterOtherClass()
    {
        FillOtherClass();
        return NewClassSnapshot();
    }

    void ExpectOneMessage(const char* text, const char* caption, unsigned flags)
    {
        const auto& boxes = TestPlatform().messageBoxes;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, caption);
        EXPECT_EQ(boxes[0].flags, flags);
        EXPECT_EQ(boxes[0].owner, OWNER);
    }
};
