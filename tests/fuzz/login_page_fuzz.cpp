// The fuzz entry of the reader of a login page already in a web export's folder: any bytes,
// as the export reads the start of that file, searched for the page salt. A salt that is
// found must be the page's hexadecimal digits, terminated; anything else aborts.
#include "app/exchange/page_names.h"
#include "app/exchange/web_site.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // the export reads the file into a zero-terminated buffer
    std::vector<char> page(data, data + size);
    page.push_back(0);
    char salt[PAGE_SALT_SIZE + 1];
    memset(salt, 'x', sizeof salt);
    if (!FindLoginPageSalt(page.data(), size, salt))
        return 0;
    if (salt[PAGE_SALT_SIZE - 1] != 0 || salt[PAGE_SALT_SIZE] != 'x')
        abort();
    for (size_t i = 0; i + 1 < PAGE_SALT_SIZE; i++) {
        if (!isxdigit(static_cast<unsigned char>(salt[i])))
            abort();
    }
    if (memmem(page.data(), size, salt, PAGE_SALT_SIZE - 1) == nullptr)
        abort();
    return 0;
}
