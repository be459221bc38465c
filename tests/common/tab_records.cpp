/*
 * Reads a file line by line and splits each line at every tab, keeping empty fields, so "a\t\tb"
 * gives a, an empty field and b.
 */
#include "tests/common/tab_records.h"

#include <gtest/gtest.h>

#include <fstream>

std::vector<TabRecord> ReadTabRecords(const std::string& path)
{
    std::vector<TabRecord> records;
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << path;
    std::string line;
    while (std::getline(file, line)) {
        TabRecord fields;
        size_t start = 0;
        for (;;) {
            size_t tab = line.find('\t', start);
            // At the last field tab is npos, and substr clamps the oversized count to the rest of
            // the line; an empty line yields one empty field.
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        records.push_back(fields);
    }
    return records;
}
