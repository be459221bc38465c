/* quelto: the mail library's result codes, part of its public interface (quelto.h).
 * Thrown inside QLNetException by the transport and the protocol clients, returned by the
 * exported functions: one table for the whole library. Plain C that includes nothing of the
 * library, so that the layers under the exports may use it as well. */
#ifndef QUELTO_RESULTS_H
#define QUELTO_RESULTS_H

enum QuelResultCode {
    QUEL_OK = 0,
    QUEL_ERR_SOCKET = -1,  /* socket set-up, connect, every proxy handshake failure */
    QUEL_ERR_SERVER_REJECTED = -2,
    QUEL_ERR_CANCELLED = -5,
    QUEL_ERR_NETWORK = -6,  /* send, receive, peer closed, TLS */
    QUEL_ERR_COMMAND_FAILED = -7,
    QUEL_ERR_NOT_SUPPORTED = -8, /* also: a password withheld from a clear connection */
    QUEL_ERR_UNEXPECTED = -9,
    QUEL_ERR_HELO_REJECTED = -12,
    QUEL_ERR_CONNECTION_DROPPED = -13,
    QUEL_ERR_SMTP_QUIT_FAILED = -16,
    QUEL_ERR_POP3_CONNECTION_DROPPED = -20,
    QUEL_ERR_POP3_LIST_FAILED = -21,
    QUEL_ERR_POP3_RETR_FAILED = -22,
    QUEL_ERR_POP3_DELE_FAILED = -23,
    QUEL_ERR_POP3_UIDL_FAILED = -24,
    QUEL_ERR_POP3_QUIT_FAILED = -26,
    QUEL_ERR_TLS_NOT_SUPPORTED = -28,
    QUEL_ERR_INVALID_ARGUMENT = -30,
    QUEL_ERR_CONNECT_FAILED = -32,  /* connect while connected */
    QUEL_ERR_NOT_CONNECTED = -33,   /* read or write without a socket */
    QUEL_ERR_MISSING_FIELD = -35,
    QUEL_ERR_NO_RECIPIENTS = -36,
    QUEL_ERR_TIMEOUT = -37,
    QUEL_ERR_HOST_NOT_FOUND = -40,
    QUEL_ERR_FILE = -42,
    QUEL_ERR_STREAM = -43,
    QUEL_ERR_LOGIN_NOT_OFFERED = -44, /* a user name is given and the server offers no login */
    QUEL_ERR_NO_COMMON_LOGIN = -45,   /* the server offers only login mechanisms the library lacks */
    QUEL_ERR_MESSAGE_INFO_LIST = -46,
    QUEL_ERR_NOT_SELECTED = -50,
    QUEL_ERR_DECODE = -51,
    QUEL_ERR_MESSAGE_TOO_COMPLEX = -52, /* a received message of more parts, or of multiparts nested
                                           deeper, than the library reads (4,096 parts, 50 levels) */
};

#endif
