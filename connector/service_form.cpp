/*
 * Builds the URL-encoded body the connector posts and turns the service's reply text into one
 * result code. ReadServiceAnswer takes any earlier read failure as input and returns it unchanged,
 * so a failure always outranks whatever text arrived.
 */
#include "connector/service_form.h"

#include <climits>
#include <cstdint>

#include "connector/qzv.h"

namespace qzv {

namespace {

std::string FormValue(const std::string& value)
{
    std::string encoded;
    // Reserves room for each byte to become a three-character escape such as "%26".
    encoded.reserve(value.size() * 3);
    for (char c : value)
        encoded += urlencode(c);
    return encoded;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::string TextModeBytes(const std::string& raw)
{
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A CR is dropped only when an LF follows: "a\r\nb" becomes "a\nb", while a lone CR or a
        // CR at the end stays.
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text += raw[i];
    }
    return text;
}

std::string BuildServiceForm(const std::string& classId, const std::string& userName,
                             const std::string& password, const std::string& fileText)
{
    return "class_id=" + FormValue(classId) + "&username=" + FormValue(userName) + "&password=" +
           FormValue(password) + "&data=" + FormValue(fileText);
}

int ReadServiceAnswer(const std::string& reply, int current)
{
    if (current != 0)
        return current;
    std::size_t i = 0;
    while (i < reply.size() && IsBlank(reply[i]))
        ++i;
    bool negative = false;
    if (i < reply.size() && (reply[i] == '+' || reply[i] == '-'))
        negative = reply[i++] == '-';
    const std::size_t digitsStart = i;
    std::int64_t value = 0;
    for (; i < reply.size() && reply[i] >= '0' && reply[i] <= '9'; ++i)
        if (value <= INT_MAX)
            value = value * 10 + (reply[i] - '0');
    if (i == digitsStart)
        return reply.empty() ? kEmptyReply : kReplyWithoutNumber;
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    // "-3000000000" passes INT_MAX in magnitude, is negated and clamps to INT_MIN.
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace qzv
