/*
 * Turns a student's name and ID into the hashed page file name of the web export, draws each
 * export's salt, and looks for students whose pages would share a name. Keys come from PageKey and
 * can be compared before any salt exists. NewStudentPageSalt must run first; MakeStudentPageName
 * then feeds the salt and key to the platform's SHA-256 and names no page while the salt is empty.
 */
#include "app/exchange/page_names.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/exchange/export_platform.h"
#include "app/exchange/export_writer.h"
#include "app/model/class_tables.h"

char gStudentPageSalt[PAGE_SALT_SIZE];

const char NO_RANDOM_SOURCE_MESSAGE[] =
    "The student pages could not be named: the system's random source did not answer.";

namespace {

const char HEX_DIGITS[] = "0123456789abcdef";

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The characters of a name or ID code that take part in its page name.
std::string PageKey(const char* text, bool keepDigits)
{
    std::string key;
    // Each byte is tested on its own, so a non-ASCII letter is dropped: "Zoë" keys as "Zo".
    for (const char* p = text; *p != 0; p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (IsAsciiLetter(c) || c == ' ' || c == ',' || c == '-' || c == '.' ||
            (keepDigits && IsAsciiDigit(c)))
            key += static_cast<char>(c);
    }
    return key;
}

// Writes 2*count digits and a terminator, so out must hold 2*count+1 bytes: 33 for the 16-byte
// salt, 65 for the 32-byte digest.
void ToHex(const uint8_t* bytes, size_t count, char* out)
{
    for (size_t i = 0; i < count; i++) {
        out[2 * i] = HEX_DIGITS[bytes[i] >> 4];
        out[2 * i + 1] = HEX_DIGITS[bytes[i] & 0x0F];
    }
    out[2 * count] = 0;
}

}  // namespace

int NewStudentPageSalt(OwnerWindow window)
{
    uint8_t bytes[PAGE_SALT_BYTES];
    // Emptied first, so a failed draw leaves no salt from an earlier export, and
    // MakeStudentPageName then names no page.
    gStudentPageSalt[0] = 0;
    if (!CurrentExportPlatform().GetRandomBytes(bytes, sizeof bytes)) {
        CurrentPlatform().ShowMessageBox(window, NO_RANDOM_SOURCE_MESSAGE, "Export",
                                         MSGBOX_ICONSTOP);
        return 1;
    }
    ToHex(bytes, sizeof bytes, gStudentPageSalt);
    return 0;
}

int MakeStudentPageName(OwnerWindow window, const char* salt, const char* name, const char* id,
                        char* out, size_t size)
{
    if (size > 0)
        out[0] = 0;
    std::string key = StudentPageKey(name, id);
    // A buffer smaller than STUDENT_PAGE_NAME_SIZE gets an empty name and 0, the same as a student
    // without a page.
    if (salt[0] == 0 || key.empty() || size < STUDENT_PAGE_NAME_SIZE)
        return 0;
    std::string input = std::string(salt) + ":" + key;
    uint8_t digest[SHA256_DIGEST_SIZE];
    uint32_t error = 0;
    if (!CurrentExportPlatform().DigestSha256(input.data(), static_cast<uint32_t>(input.size()),
                                              digest, &error)) {
        ShowExportError(window, error);
        return 1;
    }
    ToHex(digest, sizeof digest, out);
    // Copies ".html" with its terminator (6 bytes) right after the 64 digits.
    memcpy(out + 2 * SHA256_DIGEST_SIZE, ".html", 6);
    return 0;
}

bool HasPageKey(const char* id)
{
    return !PageKey(id, true).empty();
}

std::string StudentPageKey(const char* name, const char* id)
{
    std::string idKey = PageKey(id, true);
    // The name key drops digits and the ID key keeps them: name "Ann 2" with ID "77" keys as "Ann
    // :77".
    return idKey.empty() ? idKey : PageKey(name, false) + ":" + idKey;
}

void FindSharedPageKey(const std::vector<std::string>& keys, int* first, int* second)
{
    *first = -1;
    *second = -1;
    for (size_t k = 0; k < keys.size(); k++) {
        // Empty keys get no page, so they never clash, not even with each other.
        if (keys[k].empty())
            continue;
        // Compares each key with those before it, so the pair returned has the smallest later
        // index: keys {"A:1", "", "A:1"} give 0 and 2.
        for (size_t other = 0; other < k; other++) {
            if (keys[other] == keys[k]) {
                *first = static_cast<int>(other);
                *second = static_cast<int>(k);
                return;
            }
        }
    }
}

void FindStudentPageNameClash(int* first, int* second)
{
    std::vector<std::string> keys(CountStudents());
    for (size_t s = 0; s < keys.size(); s++)
        keys[s] = StudentPageKey(gStudents[s].name, gStudents[s].id);
    FindSharedPageKey(keys, first, second);
}

void MakeFileName(char* text)
{
    for (char* p = text; *p != 0; p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        // "Math 7!" becomes "math-7-".
        if (c >= 'A' && c <= 'Z')
            *p = static_cast<char>(c - 'A' + 'a');
        else if (!IsAsciiLetter(c) && !IsAsciiDigit(c))
            *p = '-';
    }
}
