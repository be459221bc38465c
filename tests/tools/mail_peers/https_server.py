"""The HTTPS listener the test peers share: an HTTP server on 127.0.0.1 whose socket speaks
TLS with the given certificate chain and key (both PEM files)."""
import http.server
import ssl


def https_server(port, cert, key, handler, server_class=http.server.HTTPServer):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server = server_class(("127.0.0.1", port), handler)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    return server
