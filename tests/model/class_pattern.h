// The pattern class of the class file tests: every table the file carries filled with values
// that differ from slot to slot. tests/tools/classfile.py defines the same class on its own;
// the two must agree value for value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum PatternShape {
    PATTERN_FULL,    // six terms, students in all 250 slots
    PATTERN_SMALL    // four quarters, students in slots 0 to 4, slot 2 unnamed
};

int PatternLastTerm(PatternShape shape);
int PatternLastSlot(PatternShape shape);

// Fills what a file of the version carries over the tables as they are (callers start from
// a new class). With junk, the bytes behind every text's terminator are not zero, as in a
// field that once held a longer text.
void FillPatternClass(PatternShape shape, int version = 21, bool junkBehindTexts = false);

// The class of the version table: four quarters (or lastTerm), students in slots 0 to 5 with
// slot 4 unnamed, named assignments only in slots 0 to 53, attendance only in day slots 0 to
// 349: values that a file of any version from 11 to 21 can carry. Fills what a file of the
// version carries, as the program holds it once read (callers start from a new class and add
// the defaults of the version). classfile.py's every_class is the same class.
const int EVERY_LAST_SLOT = 5;
bool IsEveryClassAssignment(int slot);
void FillEveryVersionClass(int version, int lastTerm = 3, uint16_t finalExamMode = 2);

// A copy of every class table, compared table by table.
struct ClassSnapshot {
    std::vector<std::vector<uint8_t>> tables;
};
ClassSnapshot TakeClassSnapshot();
// Empty when equal; else the first differing table and byte.
std::string DescribeDifference(const ClassSnapshot& expected, const ClassSnapshot& actual);

// The snapshot of a freshly reset class.
ClassSnapshot NewClassSnapshot();

// The bytes of a fixture file made by classfile.py (CLASS_FIXTURE_DIR), or of any path.
std::vector<uint8_t> ReadFixture(const std::string& name);
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The names of the files in a folder, sorted.
std::vector<std::string> FileNamesIn(const std::string& folder);
std::string FixturePath(const std::string& name);
std::string OutputPath(const std::string& name);
