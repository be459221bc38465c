// Header decoding, address lists and dates against what Python's email package reads in the
// same texts (tests/tools/header_crosscheck.py makes the cases at build time).
#include "mail/core/header_encoding.h"
#include "mail/core/header_grammar.h"
#include "tests/mail_core/hex_text.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Field(const std::string& hex)
{
    return hex == "-" ? std::string() : FromHex(hex);
}

class CrossCheck : public testing::Test {
protected:
    void Run(char kind)
    {
        std::ifstream file(MAIL_CORE_HEADER_CASES);
        ASSERT_TRUE(file) << "missing " << MAIL_CORE_HEADER_CASES;
        std::string line;
        while (std::getline(file, line)) {
            if (line.empty() || line[0] != kind)
                continue;
            ++cases_;
            std::istringstream fields(line.substr(2));
            if (kind == 'D')
                Decoding(fields);
            else if (kind == 'A')
                Addresses(fields);
            else if (kind == 'L' || kind == 'G')
                OddEntries(fields);
            else if (kind == 'R')
                ReceivedDate(fields);
            else
                Date(fields);
        }
        EXPECT_GT(cases_, 500);
        EXPECT_EQ(failures_, 0) << "of " << cases_ << " cases";
    }

private:
    void Fail(const std::string& text, const std::string& detail)
    {
        if (++failures_ <= 10)
            ADD_FAILURE() << text << "\n" << detail;
    }

    void Decoding(std::istringstream& fields)
    {
        std::string text, units;
        fields >> text >> units;
        const std::string header = Field(text);
        mbyte_string decoded;
        const bool ok =
            DecodeHeaderText(nullptr, header.c_str(), QLCharacterSet::GetISO8859_1CharacterSet(), false, decoded);
        const mbyte_string expected = units == "-" ? mbyte_string() : UnitsFromHex(units);
        if (!ok || decoded != expected)
            Fail(header, "decoded " + Hex(decoded) + "\nPython  " + Hex(expected));
    }

    // The count and that many names and addresses.
    static QLAddressLists PythonsLists(std::istringstream& fields)
    {
        std::size_t count = 0;
        fields >> count;
        QLAddressLists lists;
        for (std::size_t i = 0; i < count; ++i) {
            std::string name, address;
            fields >> name >> address;
            lists.names.push_back(Field(name));
            lists.addresses.push_back(Field(address));
        }
        return lists;
    }

    void Addresses(std::istringstream& fields)
    {
        std::string text;
        fields >> text;
        const QLAddressLists expected = PythonsLists(fields);
        const std::string header = Field(text);
        QLAddressLists lists;
        if (!IsAddressList(header.c_str(), lists)) {
            Fail(header, "not an address list");
            return;
        }
        if (lists.names != expected.names || lists.addresses != expected.addresses)
            Fail(header, Listed(lists) + "Python:\n" + Listed(expected));
    }

    // What Python reads of a list with one odd entry: every address, and the display name
    // of every entry but the odd one (which keeps its own text before its angle address).
    void OddEntries(std::istringstream& fields)
    {
        std::string text;
        std::size_t odd = 0;
        fields >> text >> odd;
        const QLAddressLists expected = PythonsLists(fields);
        const std::string header = Field(text);
        QLAddressLists lists;
        ReadAddressField(header.c_str(), lists);
        bool agree = lists.addresses == expected.addresses && lists.leftOut.empty();
        for (std::size_t i = 0; agree && i < expected.names.size(); ++i)
            agree = i == odd || lists.names[i] == expected.names[i];
        if (!agree)
            Fail(header, Listed(lists) + "Python:\n" + Listed(expected));
    }

    static std::string Listed(const QLAddressLists& lists)
    {
        std::string text;
        for (std::size_t i = 0; i < lists.names.size(); ++i)
            text += "[" + lists.names[i] + "] <" + lists.addresses[i] + ">\n";
        return text;
    }

    static void ReadFields(std::istringstream& fields, std::string& text, QLDateTimeFields& expected)
    {
        fields >> text >> expected.year >> expected.month >> expected.day >> expected.hour >> expected.minute >>
            expected.second >> expected.zoneMinutes;
        --expected.month;
    }

    // The field's date, in local time, against the time of what Python read.
    void ReceivedDate(std::istringstream& fields)
    {
        std::string text;
        QLDateTimeFields expected;
        ReadFields(fields, text, expected);
        const std::string header = Field(text);
        std::tm got, wanted;
        if (!UtcSecondsToLocalTime(DateTimeToUtcSeconds(expected), wanted)) {
            Fail(header, "Python's date has no local time");
            return;
        }
        if (!ParseReceivedDate(header.c_str(), got)) {
            Fail(header, "no date");
            return;
        }
        if (std::mktime(&got) != std::mktime(&wanted)) {
            // asctime's text is overwritten by its next call
            std::string detail = std::string("read ") + std::asctime(&got);
            Fail(header, detail + "Python " + std::asctime(&wanted));
        }
    }

    void Date(std::istringstream& fields)
    {
        std::string text;
        QLDateTimeFields expected;
        ReadFields(fields, text, expected);
        const std::string header = Field(text);
        QLDateTimeFields got;
        if (!ParseDateTimeFields(header.c_str(), got)) {
            Fail(header, "not a date");
            return;
        }
        if (got.year != expected.year || got.month != expected.month || got.day != expected.day ||
            got.hour != expected.hour || got.minute != expected.minute || got.second != expected.second ||
            got.zoneMinutes != expected.zoneMinutes) {
            std::ostringstream detail;
            detail << got.year << "-" << got.month + 1 << "-" << got.day << " " << got.hour << ":" << got.minute
                   << ":" << got.second << " " << got.zoneMinutes << "\nPython " << expected.year << "-"
                   << expected.month + 1 << "-" << expected.day << " " << expected.hour << ":" << expected.minute
                   << ":" << expected.second << " " << expected.zoneMinutes;
            Fail(header, detail.str());
        }
    }

    int cases_ = 0;
    int failures_ = 0;
};

TEST_F(CrossCheck, DecodingAgreesWithPythonsDecodeHeader)
{
    Run('D');
}

TEST_F(CrossCheck, AddressListsAgreeWithPythonsGetaddresses)
{
    Run('A');
}

// One entry the grammar cannot take (two full stops in a row, a full stop at either end of a
// local part, an address written as a display name) costs only itself: the whole list reads
// as Python's email package reads it.
TEST_F(CrossCheck, ListsWithAnOddEntryAgreeWithPythonsDefaultPolicy)
{
    Run('L');
}

TEST_F(CrossCheck, DatesAgreeWithPythonsParsedateTz)
{
    Run('T');
}

// A group's ";" ends it, whether or not a "," follows, and a display text with a control
// character costs its entry nothing: the whole list reads as getaddresses reads it.
TEST_F(CrossCheck, ListsOfGroupsAndControlCharactersAgreeWithPythonsGetaddresses)
{
    Run('G');
}

// The date of a Received field is the one after its own ";", whatever ";" stand in its
// comments, quoted strings and end: the one Python reads there.
TEST_F(CrossCheck, ReceivedDatesAgreeWithPythonsParsedateTz)
{
    Run('R');
}

} // namespace
