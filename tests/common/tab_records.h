// The files the Python fixture generators write for the tests to compare with: one record a
// line, its fields separated by tabs.
#pragma once

#include <string>
#include <vector>

typedef std::vector<std::string> TabRecord;

// The file's records in order; a test failure when it cannot be read.
std::vector<TabRecord> ReadTabRecords(const std::string& path);
