#pragma once

#include "support/TempDir.h"
#include "support/TlsCertificate.h"

#include <string>
#include <sys/types.h>

namespace brindlet::test {

/// A real HTTP/2 server over TLS (Debian's `nghttpd`) on 127.0.0.1, serving the files put in
/// its folder. It offers "h2" in the TLS handshake, as HTTP/2 servers on the web do.
class Http2Server {
public:
    /// Whether `nghttpd` is installed; tests skip without it.
    static bool available();

    Http2Server();
    ~Http2Server();
    Http2Server(const Http2Server&) = delete;
    Http2Server& operator=(const Http2Server&) = delete;

    /// Puts a file the server answers for "/" + `name`.
    void serve(const std::string& name, const std::string& content) const;
    /// "https://localhost:PORT" + `path`; the certificate is self-signed for "localhost".
    std::string url(const std::string& path) const;

private:
    TempDir m_dir;
    TlsCertificate m_certificate;
    int m_port = 0;
    pid_t m_pid = -1;
};

} // namespace brindlet::test
