#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace brindlet::test {

class TlsCertificate;

/// An HTTP (or HTTPS) server on 127.0.0.1 at a port chosen at run time, running in this process.
/// Routes:
///   any method /echo...    JSON {"method", "target", "headers": [[name, value]...], "body",
///                          "parts": [{"name", "filename", "type", "content"}...] of a multipart body}
///   GET http://...         the same echo, for requests sent to the server as a proxy
///   /slow-head?ms=N        waits N ms before answering "late"
///   /slow-body?chunks=N&ms=M  sends the head at once, then N chunks "chunk;" M ms apart
///   /status/N              answers status N with the body "status N"
///   /cookies               two Set-Cookie headers; /vary: two Vary headers
///   /cookies/set?k=v       sets each cookie and redirects to /cookies/show
///   /cookies/show          "cookies: " and the Cookie header received
///   /redirect/N            302 to /redirect/N-1; /redirect/0 answers "arrived"
///   /gzip                  "compressed hello" sent gzip-encoded
///   /latin1                "café" in ISO-8859-1 bytes, announced as such
///   /bytes?n=N             N bytes of ASCII text, with a Content-Length
///   /truncated             promises 100 bytes, sends 5 and closes
class FakeHttpServer {
public:
    FakeHttpServer();
    /// An HTTPS server presenting `certificate`, which must outlive the server.
    explicit FakeHttpServer(const TlsCertificate& certificate);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    int port() const { return m_port; }
    /// "http://127.0.0.1:PORT" + path (https for a TLS server).
    std::string url(std::string_view path) const;
    /// Number of TCP connections the server has accepted.
    int connectionsAccepted() const;

private:
    void start();

    std::unique_ptr<httplib::Server> m_server;
    std::string m_scheme;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::set<int> m_clientPorts;
    std::thread m_thread;
};

} // namespace brindlet::test
