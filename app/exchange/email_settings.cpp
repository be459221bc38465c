/*
 * Plain string checks behind the e-mail settings: a server-name test, an in-place rewrite of an
 * address list into blank-separated form, and a walk over that form that hands each address start
 * to LooksLikeMailAddress.
 */
#include "app/exchange/email_settings.h"

#include <cstring>

#include "app/exchange/export_writer.h"
#include "app/model/text_utils.h"

bool IsAcceptedServerName(const char* server)
{
    if (strcmp(server, "localhost") == 0)
        return true;
    return server[0] != 0 && strchr(server, ' ') == nullptr && strchr(server, ':') == nullptr &&
           strchr(server, '.') != nullptr;
}

void NormalizeAddressList(char* text)
{
    TrimWhiteSpace(text);
    for (char* p = text; *p != 0; p++) {
        if (*p == ',' || *p == ';')
            *p = ' ';
    }
}

bool IsAddressListAccepted(const char* list)
{
    if (list[0] == 0)
        return true;
    if (!LooksLikeMailAddress(list))
        return false;
    for (const char* p = list; *p != 0; p++) {
        // A run of several blanks is checked once, from its last blank; the stored form is
        // trimmed, so the list never ends in a blank.
        if (p[0] == ' ' && p[1] != ' ' && p[1] != 0 && !LooksLikeMailAddress(p + 1))
            return false;
    }
    return true;
}
