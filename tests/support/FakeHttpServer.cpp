/*
 * Runs an httplib server inside the test process, with fixed routes that echo requests or produce
 * awkward replies such as delays, redirects, unusual encodings and cut-off bodies. The
 * constructors differ in the server object and scheme; start() then applies the settings, adds the
 * routes, binds a port and listens on a background thread. Handlers run on the library's worker
 * threads, so the client ports they record are guarded by m_mutex.
 */
#include "support/FakeHttpServer.h"

#include "support/TlsCertificate.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <chrono>
#include <stdexcept>

namespace brindlet::test {
namespace {

// A worker stays with its connection while that is kept alive, so this also limits how many
// connections are served at once.
constexpr std::size_t kWorkerThreads = 32;

std::string gzipped(std::string_view text)
{
    z_stream stream {};
    // Window bits 15 + 16 selects the gzip wrapper rather than zlib's own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot start gzip");
    // deflateBound() plus a margin leaves room for the whole result, so one deflate() call with
    // Z_FINISH completes the stream; total_out then gives the real size.
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

int queryInt(const httplib::Request& request, const char* name, int fallback)
{
    return request.has_param(name) ? std::stoi(request.get_param_value(name)) : fallback;
}

void echo(const httplib::Request& request, httplib::Response& response)
{
    // An array of pairs rather than an object, so a repeated header keeps each of its values.
    nlohmann::ordered_json headers = nlohmann::ordered_json::array();
    for (const auto& [name, value] : request.headers) {
        // The library adds these entries to the request's headers itself.
        if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
            headers.push_back({ name, value });
    }
    nlohmann::ordered_json parts = nlohmann::ordered_json::array();
    for (const auto& [name, part] : request.files)
        parts.push_back({ { "name", name }, { "filename", part.filename }, { "type", part.content_type },
            { "content", part.content } });
    const nlohmann::ordered_json reply = {
        { "method", request.method },
        { "target", request.target },
        { "headers", headers },
        { "body", request.body },
        { "parts", parts },
    };
    // A body may hold bytes that are not UTF-8; `replace` turns them into U+FFFD where the default
    // handler would throw.
    response.set_content(
        reply.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), "application/json");
}

void addRoutes(httplib::Server& server)
{
    server.Get("/echo.*", echo);
    server.Post("/echo.*", echo);
    server.Put("/echo.*", echo);
    server.Patch("/echo.*", echo);
    server.Delete("/echo.*", echo);
    server.Options("/echo.*", echo);
    // Absolute-form targets: the server standing in as a forward proxy.
    server.Get("http://.*", echo);

    server.Get("/slow-head", [](const httplib::Request& request, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(queryInt(request, "ms", 1000)));
        response.set_content("late", "text/plain");
    });
    server.Get("/slow-body", [](const httplib::Request& request, httplib::Response& response) {
        const int chunks = queryInt(request, "chunks", 3);
        const int pauseMs = queryInt(request, "ms", 100);
        response.set_chunked_content_provider(
            "text/plain", [chunks, pauseMs, sent = 0](std::size_t, httplib::DataSink& sink) mutable {
                // The library calls this until done(). With chunks=2 the first two calls wait and
                // send, and the third ends the body. `sent` belongs to the lambda made for this
                // response, so requests do not share it.
                if (sent == chunks) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                ++sent;
                return sink.write("chunk;", 6);
            });
    });
    server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        // HTTP responses with status 204 or 304 carry no body.
        if (response.status != 204 && response.status != 304)
            response.set_content("status " + std::string(request.matches[1]), "text/plain");
    });
    server.Get("/cookies", [](const httplib::Request&, httplib::Response& response) {
        // set_header() adds to headers of the same name instead of replacing them, so both cookies
        // are sent.
        response.set_header("Set-Cookie", "a=1; Path=/");
        response.set_header("Set-Cookie", "b=2; HttpOnly");
        response.set_content("cookies", "text/plain");
    });
    server.Get("/cookies/set", [](const httplib::Request& request, httplib::Response& response) {
        for (const auto& [name, value] : request.params)
            response.set_header("Set-Cookie", name + "=" + value + "; Path=/");
        response.set_redirect("/cookies/show", 302);
    });
    server.Get("/cookies/show", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("cookies: " + request.get_header_value("Cookie"), "text/plain");
    });
    server.Get("/vary", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Vary", "Accept");
        response.set_header("Vary", "Origin");
        response.set_content("vary", "text/plain");
    });
    server.Get(R"(/redirect/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        // Counts down one per hop: /redirect/2 leads to /redirect/1 and then /redirect/0, so the
        // number in the path is the number of redirects to follow.
        const int left = std::stoi(request.matches[1]);
        if (left == 0)
            response.set_content("arrived", "text/plain");
        else
            response.set_redirect("/redirect/" + std::to_string(left - 1), 302);
    });
    server.Get("/gzip", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        // A type the server would not compress again on its own.
        response.set_content(gzipped("compressed hello"), "application/octet-stream");
    });
    server.Get("/latin1", [](const httplib::Request&, httplib::Response& response) {
        // The lone byte E9 is not valid UTF-8, so a client must heed the charset to decode it.
        response.set_content("caf\xE9", "text/plain; charset=ISO-8859-1");
    });
    server.Get("/bytes", [](const httplib::Request& request, httplib::Response& response) {
        const auto size = static_cast<std::size_t>(queryInt(request, "n", 0));
        response.set_content_provider(size, "application/octet-stream",
            [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                // Built on first use and then only read, so concurrent requests can share it. It
                // holds 1457 whole lines of 45 bytes, 65565 in total.
                static const std::string block = [] {
                    std::string text;
                    while (text.size() < 64 * 1024)
                        text += "The quick brown fox jumps over the lazy dog.\n";
                    return text;
                }();
                // The library asks again at a higher offset until `size` bytes are out. With
                // n=70000, a first call for everything writes 65565 bytes; the next starts at
                // 65565 % 65565 = 0 and writes the other 4435, so the text continues without a
                // break.
                const std::size_t start = offset % block.size();
                const std::size_t n = std::min(length, block.size() - start);
                return sink.write(block.data() + start, n);
            });
    });
    server.Get("/truncated", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(
            100, "application/octet-stream", [](std::size_t, std::size_t, httplib::DataSink& sink) {
                // Returning false aborts the response; true would bring further calls, each adding
                // "hello" until 100 bytes were reached.
                sink.write("hello", 5);
                return false;
            });
    });
}

} // namespace

FakeHttpServer::FakeHttpServer()
    : m_server(std::make_unique<httplib::Server>())
    , m_scheme("http")
{
    start();
}

FakeHttpServer::FakeHttpServer(const TlsCertificate& certificate)
    : m_server(std::make_unique<httplib::SSLServer>(certificate.certificate(), certificate.key()))
    , m_scheme("https")
{
    start();
}

void FakeHttpServer::start()
{
    m_server->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // The library closes a connection after a set number of requests; a limit this high keeps that
    // from adding reconnects to the count.
    m_server->set_keep_alive_max_count(1'000'000);
    // Head and body go out in separate writes; without this, delayed ACKs stall every reply.
    m_server->set_tcp_nodelay(true);
    m_server->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        std::lock_guard lock(m_mutex);
        // A kept-alive connection repeats its port and the set holds it once, so the size reflects
        // connections that have sent a request.
        m_clientPorts.insert(request.remote_port);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    addRoutes(*m_server);
    // Binding before the thread starts means the port is known, or the failure thrown, by the time
    // the constructor ends.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("cannot bind the test server");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

FakeHttpServer::~FakeHttpServer()
{
    // listen_after_bind() holds its thread until stop(), so the join has to come second.
    m_server->stop();
    m_thread.join();
}

std::string FakeHttpServer::url(std::string_view path) const
{
    return m_scheme + "://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

int FakeHttpServer::connectionsAccepted() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_clientPorts.size());
}

} // namespace brindlet::test
