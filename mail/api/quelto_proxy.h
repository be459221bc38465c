/* quelto: the caller's description of the proxy a session goes through, part of the mail
 * library's public interface (quelto.h). Plain C that includes nothing of the library, so
 * that the connections under the exports take it as it is. */
#ifndef QUELTO_PROXY_H
#define QUELTO_PROXY_H

#include <stddef.h>

enum ProxyType {
    PROXY_NONE = 0,
    PROXY_HTTP_CONNECT = 1,
    PROXY_SOCKS4 = 2,  /* SOCKS4a when the destination is a host name */
    PROXY_SOCKS5 = 3,
};

/* Texts are UTF-16 and must be us-ascii. */
typedef struct QuelProxySettings {
    const wchar_t* server;
    int port;
    const wchar_t* account;   /* SOCKS4 user id, SOCKS5 user name */
    const wchar_t* password;  /* SOCKS5 */
    int type;                 /* ProxyType */
} QuelProxySettings;

#endif
