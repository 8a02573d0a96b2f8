/*
 * Runs HTTP transfers on one background thread that drives a libcurl multi handle. Callers queue
 * start and cancel commands in a mutex-guarded inbox; the thread loads libcurl on the first
 * command or after a short delay, then loops over draining the inbox, performing transfers,
 * collecting finished ones, expiring head deadlines and polling. Each transfer owns its easy
 * handle together with the request, header list and body file that libcurl reads through raw
 * pointers. Static callbacks fill the response, and `finish` removes the transfer before handing
 * the outcome to its completion, with no lock held.
 */
#include "core/execution/HttpClient.h"

#include "core/execution/CurlEasy.h"
#include "core/execution/CurlLibrary.h"
#include "core/execution/CurlMulti.h"
#include "core/execution/CurlSlist.h"
#include "core/execution/WireRequest.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <variant>

namespace brindlet {
namespace {

using Clock = std::chrono::steady_clock;

// Upper bound, 2^30 bytes, on the memory set aside from a Content-Length alone; a longer body
// still grows the string as its data arrives.
constexpr std::size_t kMaxBodyReservation = std::size_t { 1 } << 30;
// Upper limit of one poll when no head deadline is nearer; a new command cuts it short through the
// wake-up call.
constexpr int kIdlePollMs = 1000;
// How long the transport thread waits before mapping libcurl when no request comes first.
// Mapping takes the loader's lock and the address space's for several milliseconds, which would
// hold up the threads and the window of a program that is still starting.
constexpr std::chrono::seconds kLoadDelay { 1 };

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Methods and header names are both HTTP tokens.
bool isToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool isValidHeaderValue(std::string_view value)
{
    // The explicit length of 3 keeps the NUL in the set. A line break in a value would start
    // another header line, and a NUL would cut the line short where it is passed on as a C string.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// libcurl reads the region and service out of the scope by its colons, so they are kept to the
// letters, digits and "-" that AWS names use.
bool isAwsScope(std::string_view scope)
{
    return scope.starts_with("aws:amz") && std::all_of(scope.begin(), scope.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == ':';
    }) && std::count(scope.begin(), scope.end(), ':') <= 3;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // Both ends are given, so texts of different length compare unequal. The casts matter because
    // `tolower` is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string lowerCased(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

double phaseMs(curl_off_t fromUs, curl_off_t toUs)
{
    // The marks are microseconds counted from the start of the transfer, so 20000 to 50000 gives
    // 30.0 ms. A phase that never took place has a later mark of 0 and yields 0 instead of a
    // negative time.
    return toUs > fromUs ? static_cast<double>(toUs - fromUs) / 1000.0 : 0.0;
}

std::string httpVersionText(long version)
{
    switch (version) {
    case CURL_HTTP_VERSION_1_0:
        return "HTTP/1.0";
    case CURL_HTTP_VERSION_1_1:
        return "HTTP/1.1";
    case CURL_HTTP_VERSION_2_0:
        return "HTTP/2";
    case CURL_HTTP_VERSION_3:
        return "HTTP/3";
    default:
        return {};
    }
}

TransportFailure failure(FailureKind kind, std::string cause)
{
    return { kind, std::move(cause) };
}

// What kind of failure ended a transfer, from libcurl's code for it.
FailureKind failureKindOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return FailureKind::Dns;
    case CURLE_COULDNT_CONNECT:
        return FailureKind::Refused;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return FailureKind::Reset;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return FailureKind::Tls;
    // `configure` sets no time limit on the handle, so this code comes from libcurl's built-in
    // limits, such as the one on connecting. The head deadline is reported by
    // `expireHeadDeadlines` instead.
    case CURLE_OPERATION_TIMEDOUT:
        return FailureKind::Timeout;
    case CURLE_TOO_MANY_REDIRECTS:
        return FailureKind::TooManyRedirects;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_READ_ERROR:
        return FailureKind::Preparation;
    default:
        return FailureKind::Network;
    }
}

// `unique_ptr` skips its deleter for a null pointer, so `fclose` is not called when a file failed
// to open.
struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

struct HttpClient::Impl {
    // State of one request from start to completion. It lives behind a `unique_ptr` and must not
    // move once configured, because libcurl holds the addresses of the transfer itself, its error
    // buffer and its request body.
    struct Transfer {
        explicit Transfer(const CurlLibrary& library)
            : curl(library)
            , easy(library)
            , headerList(library)
        {
        }

        const CurlLibrary& curl;
        TransferId id = 0;
        WireRequest request;
        Completion done;
        CurlEasy easy;
        CurlSlist headerList;
        FileHandle bodyFile;
        WireResponse response;
        // The moment by which the response head must have arrived; cleared as soon as it has, so a
        // slow body does not run into it.
        std::optional<Clock::time_point> headDeadline;
        // Cleared by each new status line, so it describes the latest head only.
        bool headComplete = false;
        bool locationInHead = false;
        // Zeroed, so an empty text tells `collectFinished` that libcurl left no message.
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };
    // Carries the request and its completion from the caller's thread to the transport thread,
    // where `begin` moves both into a transfer.
    struct Start {
        TransferId id;
        WireRequest request;
        Completion done;
    };
    struct Cancel {
        TransferId id;
    };
    using Command = std::variant<Start, Cancel>;
    // Until libcurl is loaded, commands wait in the inbox; if it cannot be, they are refused.
    enum class Stage { Loading, Ready, Unavailable };

    Impl()
    {
        // Started in the body, when all members are built, because the new thread uses the mutex,
        // the inbox and the condition variable straight away.
        m_thread = std::thread([this] { run(); });
    }

    ~Impl()
    {
        bool ready = false;
        {
            std::lock_guard lock(m_inboxMutex);
            // Set under the lock, so the thread cannot test its wait condition, miss the flag and
            // then sleep through the notification. When the stage is not Ready no wake-up is
            // needed, since `run` tests the flag after loading and before its first poll.
            m_stopping = true;
            ready = m_stage == Stage::Ready;
        }
        m_loadNow.notify_one();
        if (ready)
            m_curl->multiWakeup(m_multi->get());
        m_thread.join();
        // The join makes it possible to touch the transfers from this thread. Handles have to
        // leave the multi handle before either is cleaned up; the completions of these transfers
        // are not called.
        for (auto& [id, transfer] : m_transfers)
            m_curl->multiRemoveHandle(m_multi->get(), transfer->easy.get());
    }

    void enqueue(Command command)
    {
        std::unique_lock lock(m_inboxMutex);
        // The stage is read under the lock that `loadCurl` holds while it publishes `m_curl` and
        // `m_multi`, so whoever sees Ready may use both.
        switch (m_stage) {
        case Stage::Loading:
            m_inbox.push_back(std::move(command));
            lock.unlock();
            m_loadNow.notify_one();
            return;
        case Stage::Ready:
            m_inbox.push_back(std::move(command));
            lock.unlock();
            m_curl->multiWakeup(m_multi->get());
            return;
        case Stage::Unavailable:
            // Here the completion runs on the calling thread, before `send` returns. The lock is
            // released first, so the completion may itself call `send` or `cancel`.
            lock.unlock();
            refuseUnavailable(std::move(command));
            return;
        }
    }

    void run()
    {
        {
            std::unique_lock lock(m_inboxMutex);
            m_loadNow.wait_for(lock, kLoadDelay, [this] { return m_stopping || !m_inbox.empty(); });
        }
        if (m_stopping || !loadCurl())
            return;
        while (!m_stopping) {
            // Finished transfers are collected before deadlines are checked, so a response
            // completed in this round is not reported as timed out. A completion that queues a new
            // send also triggers the wake-up, and the poll below then returns at once.
            drainInbox();
            int running = 0;
            m_curl->multiPerform(m_multi->get(), &running);
            collectFinished();
            expireHeadDeadlines();
            m_curl->multiPoll(m_multi->get(), nullptr, 0, pollTimeoutMs(), nullptr);
        }
    }

    // Runs on the transport thread, so that mapping libcurl never holds up the caller's thread.
    bool loadCurl()
    {
        const CurlLibrary* curl = CurlLibrary::get();
        std::optional<CurlMulti> multi;
        if (curl)
            multi.emplace(*curl);
        std::vector<Command> waiting;
        {
            std::lock_guard lock(m_inboxMutex);
            // Two failures are caught here: a library that did not load, and a multi handle that
            // libcurl could not allocate.
            if (multi && *multi) {
                m_curl = curl;
                m_multi = std::move(multi);
                m_stage = Stage::Ready;
                return true;
            }
            // Changing the stage and taking the inbox under one lock strands no command: an
            // earlier one is in `waiting`, and a later one sees Unavailable in `enqueue`.
            m_stage = Stage::Unavailable;
            waiting.swap(m_inbox);
        }
        for (Command& command : waiting)
            refuseUnavailable(std::move(command));
        return false;
    }

    static void refuseUnavailable(Command command)
    {
        // A cancel has no completion to call; the start it names is refused on its own.
        auto* start = std::get_if<Start>(&command);
        if (!start)
            return;
        // The error text is empty when the library loaded but the multi handle could not be made,
        // hence the general message.
        const std::string& reason = CurlLibrary::loadError();
        start->done(std::unexpected(
            failure(FailureKind::Network, reason.empty() ? "Could not set up the HTTP library" : reason)));
    }

    void drainInbox()
    {
        std::vector<Command> commands;
        {
            std::lock_guard lock(m_inboxMutex);
            // Swapping keeps the lock short and lets completions called below queue further
            // commands, which wait for the next round. Order is kept, so a start and its cancel in
            // one batch are begun and then finished as cancelled before `multiPerform` sees them.
            commands.swap(m_inbox);
        }
        for (Command& command : commands) {
            if (auto* start = std::get_if<Start>(&command))
                begin(std::move(*start));
            else
                finish(std::get<Cancel>(command).id,
                    std::unexpected(failure(FailureKind::Cancelled, "Request cancelled")));
        }
    }

    void begin(Start start)
    {
        auto transfer = std::make_unique<Transfer>(*m_curl);
        transfer->id = start.id;
        transfer->request = std::move(start.request);
        transfer->done = std::move(start.done);
        if (auto refusal = configure(*transfer)) {
            // The completion is moved out first, because freeing the transfer would destroy it
            // too.
            Completion done = std::move(transfer->done);
            transfer.reset();
            done(std::unexpected(std::move(*refusal)));
            return;
        }
        // The deadline counts from here, so time spent in the inbox or in loading libcurl is not
        // charged to it.
        if (transfer->request.headTimeout)
            transfer->headDeadline = Clock::now() + *transfer->request.headTimeout;
        if (m_curl->multiAddHandle(m_multi->get(), transfer->easy.get()) != CURLM_OK) {
            Completion done = std::move(transfer->done);
            transfer.reset();
            done(std::unexpected(failure(FailureKind::Network, "Could not start the request")));
            return;
        }
        m_transfers.emplace(transfer->id, std::move(transfer));
    }

    // Sets the handle up from the request; a failure when libcurl or the header rules refuse it.
    static std::optional<TransportFailure> configure(Transfer& transfer)
    {
        auto refused
            = [](std::string message) { return failure(FailureKind::Preparation, std::move(message)); };
        if (!transfer.easy)
            return refused("Could not create the request");
        CURL* easy = transfer.easy.get();
        // Called through a pointer, this is a plain variadic function without the header's macro
        // checks. Each argument must already have the type libcurl reads: long for flags and
        // numbers, `curl_off_t` for the `_LARGE` options.
        const auto setopt = transfer.curl.easySetopt;
        const WireRequest& request = transfer.request;

        // The token rule keeps spaces and line breaks out of the method, which is written into the
        // request line as given.
        if (!isToken(request.method))
            return refused("Invalid method: \"" + request.method + "\"");
        bool hasContentType = false;
        bool hasExpect = false;
        for (const auto& [name, value] : request.headers) {
            if (!isToken(name))
                return refused("Invalid header name: \"" + name + "\"");
            if (!isValidHeaderValue(value))
                return refused("Invalid value for header \"" + name + "\"");
            hasContentType = hasContentType || equalsIgnoringCase(name, "content-type");
            hasExpect = hasExpect || equalsIgnoringCase(name, "expect");
            // "Name:" would make libcurl drop the header; "Name;" sends it with an empty value.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            if (!transfer.headerList.append(line.c_str()))
                return refused("Could not store the request headers");
        }
        // Keep libcurl's own defaults off the wire: the form content type it would give a body,
        // and the 100-continue round trip it would add to a large upload.
        if (!hasContentType)
            transfer.headerList.append("Content-Type:");
        if (!hasExpect)
            transfer.headerList.append("Expect:");

        if (setopt(easy, CURLOPT_URL, request.url.c_str()) != CURLE_OK)
            return refused("Invalid URL: " + request.url);
        // Leads from an easy handle back to its transfer in `collectFinished`.
        setopt(easy, CURLOPT_PRIVATE, &transfer);
        setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
        // Signals are a process-wide matter, and this handle is driven from a thread other than
        // the main one.
        setopt(easy, CURLOPT_NOSIGNAL, 1L);
        setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // This list covers redirect targets, so a response cannot lead the transfer to another
        // scheme such as file.
        setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Offers HTTP/2 on TLS connections and stays with HTTP/1.1 on plain ones.
        setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
        setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        // Keeps a proxy's reply to CONNECT away from `onHeader`, which would take it for a
        // response head.
        setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        // Set after the last append, because the list has no first node to point to until one has
        // succeeded.
        setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList.get());
        setopt(easy, CURLOPT_SSL_VERIFYPEER, request.verifyPeer ? 1L : 0L);
        setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // The handle's own jar lives for this exchange only: a cookie set by one hop of a
        // redirect goes with the next hop, and the caller's jar learns of it from `cookies`.
        setopt(easy, CURLOPT_COOKIEFILE, "");

        const int redirects = request.maxRedirections.value_or(WireRequest::kDefaultMaxRedirections);
        setopt(easy, CURLOPT_FOLLOWLOCATION, redirects > 0 ? 1L : 0L);
        // Clamped because libcurl reads -1 as "no limit"; a count of zero or less has already
        // turned following off above.
        setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(redirects, 0)));

        const std::string& method = request.method;
        if (request.bodyFile) {
            if (auto problem = openBodyFile(transfer))
                return problem;
        }
        // A body file takes precedence over `body`. POST and PUT come this way even with nothing
        // to send, so they go out with an explicit length of 0. A GET with a body does too, and
        // the custom method below keeps its name.
        if (transfer.bodyFile || !request.body.empty() || method == "POST" || method == "PUT") {
            if (transfer.bodyFile) {
                setopt(easy, CURLOPT_POST, 1L);
                setopt(easy, CURLOPT_READFUNCTION, &Impl::readBodyFile);
                setopt(easy, CURLOPT_READDATA, transfer.bodyFile.get());
                setopt(easy, CURLOPT_SEEKFUNCTION, &Impl::seekBodyFile);
                setopt(easy, CURLOPT_SEEKDATA, transfer.bodyFile.get());
                setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, fileSize(transfer.bodyFile.get()));
            } else {
                // The explicit size lets a body contain NUL bytes, since libcurl would otherwise
                // measure it as a C string. The data is not copied, so `request.body` must stay
                // unchanged until the transfer ends.
                setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
                setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            }
            // A plain POST lets libcurl turn it into GET after 301, 302 and 303, as browsers do.
            if (method != "POST")
                setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        } else if (method == "HEAD") {
            // Tells libcurl that no body will follow; HEAD given as a custom method would leave it
            // waiting for one.
            setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (method != "GET") {
            setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        if (request.auth) {
            if (auto problem = configureAuth(transfer))
                return problem;
        }

        setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        setopt(easy, CURLOPT_HEADERDATA, &transfer);
        setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onBody);
        setopt(easy, CURLOPT_WRITEDATA, &transfer);
        return std::nullopt;
    }

    // User name and password go in separately, so a colon in either stays part of it. libcurl
    // sends them only to the host of the request, not to one a redirect leads to.
    static std::optional<TransportFailure> configureAuth(Transfer& transfer)
    {
        CURL* easy = transfer.easy.get();
        const auto setopt = transfer.curl.easySetopt;
        const TransportAuth& auth = *transfer.request.auth;
        setopt(easy, CURLOPT_USERNAME, auth.user.c_str());
        setopt(easy, CURLOPT_PASSWORD, auth.password.c_str());
        switch (auth.scheme) {
        case TransportAuth::Scheme::Digest:
            setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_DIGEST));
            break;
        case TransportAuth::Scheme::Ntlm:
            setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_NTLM));
            break;
        case TransportAuth::Scheme::AwsSigV4:
            if (!isAwsScope(auth.awsScope))
                return failure(FailureKind::Preparation,
                    "The AWS region and service may hold only letters, digits and \"-\"");
            // Support for signing depends on the libcurl that was loaded, so this result is
            // checked, unlike those of the options above.
            if (setopt(easy, CURLOPT_AWS_SIGV4, auth.awsScope.c_str()) != CURLE_OK)
                return failure(FailureKind::Preparation, "This libcurl cannot sign requests for AWS");
            break;
        }
        return std::nullopt;
    }

    static std::optional<TransportFailure> openBodyFile(Transfer& transfer)
    {
        const std::string& path = *transfer.request.bodyFile;
        transfer.bodyFile.reset(std::fopen(path.c_str(), "rb"));
        if (!transfer.bodyFile)
            return failure(
                FailureKind::Preparation, "Cannot read the body file " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }

    static curl_off_t fileSize(std::FILE* file)
    {
        // A file that cannot be positioned, such as a pipe, gives -1, which libcurl takes as an
        // unknown size.
        if (fseeko(file, 0, SEEK_END) != 0)
            return -1;
        const off_t size = ftello(file);
        // Measuring moved the position to the end; without going back, the first read would find
        // nothing to send.
        std::rewind(file);
        return size;
    }

    static size_t readBodyFile(char* buffer, size_t size, size_t count, void* userdata)
    {
        auto* file = static_cast<std::FILE*>(userdata);
        const size_t read = std::fread(buffer, 1, size * count, file);
        // Zero means the end of the body to libcurl, so a read error needs the abort value or the
        // upload would end early and look complete. Bytes read before an error are still
        // delivered, and the next empty read reports it.
        return read == 0 && std::ferror(file) ? CURL_READFUNC_ABORT : read;
    }

    // A redirect that keeps the method (307, 308) sends the body again from its start.
    static int seekBodyFile(void* userdata, curl_off_t offset, int origin)
    {
        return fseeko(static_cast<std::FILE*>(userdata), offset, origin) == 0 ? CURL_SEEKFUNC_OK
                                                                              : CURL_SEEKFUNC_FAIL;
    }

    static size_t onHeader(char* buffer, size_t size, size_t count, void* userdata)
    {
        auto& transfer = *static_cast<Transfer*>(userdata);
        // Libcurl passes one whole header line per call, with its line break but without a
        // terminating NUL.
        const std::string_view line(buffer, size * count);
        auto& headers = transfer.response.headers;
        if (line.starts_with("HTTP/")) {
            // A new head: an interim response or a redirect that is being followed came before.
            headers.clear();
            transfer.locationInHead = false;
            transfer.headComplete = false;
        } else if (transfer.headComplete) {
            // Trailers after the body are not part of the response head.
        } else if (trimmed(line).empty()) {
            onHeadEnd(transfer);
        } else if ((line.front() == ' ' || line.front() == '\t') && !headers.empty()) {
            // A line that starts with white space continues the previous value: "X: a" followed by
            // "  b" is stored as "a b".
            headers.back().second.append(" ").append(trimmed(line));
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            std::string name = lowerCased(trimmed(line.substr(0, colon)));
            transfer.locationInHead = transfer.locationInHead || name == "location";
            headers.emplace_back(std::move(name), std::string(trimmed(line.substr(colon + 1))));
        }
        // A different count would make libcurl abort the transfer.
        return size * count;
    }

    static void onHeadEnd(Transfer& transfer)
    {
        long status = 0;
        transfer.curl.easyGetinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
        const bool interim = status >= 100 && status < 200;
        // Cookies are gathered from each non-interim head as it ends, because the next status line
        // clears the headers and those of a followed redirect would be lost.
        if (!interim)
            keepCookies(transfer);
        // Works out whether libcurl will go on to another request. Such a head is not the final
        // one, so the deadline keeps running across the redirects: a 302 with Location returns
        // below, while a 302 without it completes the head.
        const bool following
            = transfer.request.maxRedirections.value_or(WireRequest::kDefaultMaxRedirections) > 0
            && status >= 300 && status < 400 && transfer.locationInHead;
        if (interim || following)
            return;
        markHeadComplete(transfer);
        // These responses carry no body, though a Content-Length may be present, so no memory is
        // reserved for them.
        if (transfer.request.method == "HEAD" || status == 204 || status == 304)
            return;
        for (const auto& [name, value] : transfer.response.headers) {
            if (name != "content-length")
                continue;
            std::size_t length = 0;
            // The length is only a hint for reserving: "2048" sets aside 2048 bytes, while text
            // that starts with no digit or overflows sets aside nothing. The first Content-Length
            // decides.
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (error == std::errc())
                transfer.response.body.reserve(std::min(length, kMaxBodyReservation));
            break;
        }
    }

    static void keepCookies(Transfer& transfer)
    {
        const char* url = nullptr;
        // After a redirect this is the address of the hop that set the cookie, which may differ
        // from the requested one.
        transfer.curl.easyGetinfo(transfer.easy.get(), CURLINFO_EFFECTIVE_URL, &url);
        for (const auto& [name, value] : transfer.response.headers) {
            if (name == "set-cookie")
                transfer.response.cookies.push_back({ url ? url : transfer.request.url, value });
        }
    }

    static void markHeadComplete(Transfer& transfer)
    {
        transfer.headComplete = true;
        transfer.headDeadline.reset();
    }

    static size_t onBody(char* data, size_t size, size_t count, void* userdata)
    {
        auto& transfer = *static_cast<Transfer*>(userdata);
        // Body data means the head is over, even where `onHeadEnd` left it unmarked.
        if (!transfer.headComplete)
            markHeadComplete(transfer);
        transfer.response.body.append(data, size * count);
        return size * count;
    }

    void collectFinished()
    {
        int queued = 0;
        while (CURLMsg* message = m_curl->multiInfoRead(m_multi->get(), &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* transfer = nullptr;
            m_curl->easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // Copied now, because the message is no longer valid once `finish` has removed the
            // handle.
            const CURLcode code = message->data.result;
            if (code == CURLE_OK) {
                fillOutcome(*transfer);
                finish(transfer->id, std::move(transfer->response));
            } else {
                // An owned string is needed here, since `finish` frees the transfer and its error
                // buffer before the completion reads the text.
                std::string text
                    = transfer->errorBuffer[0] ? transfer->errorBuffer : m_curl->easyStrerror(code);
                finish(transfer->id, std::unexpected(failure(failureKindOf(code), std::move(text))));
            }
        }
    }

    static void fillOutcome(Transfer& transfer)
    {
        CURL* easy = transfer.easy.get();
        const auto getinfo = transfer.curl.easyGetinfo;
        long status = 0;
        long version = 0;
        getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        getinfo(easy, CURLINFO_HTTP_VERSION, &version);
        transfer.response.status = static_cast<int>(status);
        transfer.response.httpVersion = httpVersionText(version);
        curl_off_t transferred = 0;
        getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &transferred);
        transfer.response.transferredBytes = transferred;

        curl_off_t dns = 0, connect = 0, tls = 0, pretransfer = 0, firstByte = 0, total = 0;
        getinfo(easy, CURLINFO_NAMELOOKUP_TIME_T, &dns);
        getinfo(easy, CURLINFO_CONNECT_TIME_T, &connect);
        getinfo(easy, CURLINFO_APPCONNECT_TIME_T, &tls);
        getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
        getinfo(easy, CURLINFO_STARTTRANSFER_TIME_T, &firstByte);
        getinfo(easy, CURLINFO_TOTAL_TIME_T, &total);
        TransferTimings& timings = transfer.response.timings;
        // Marks are cumulative. With dns 5000, connect 20000, tls 50000, pretransfer 50100, first
        // byte 120100 and total 150100, the phases are 5, 15, 30, 70 and 30 ms.
        timings.dnsMs = phaseMs(0, dns);
        timings.connectMs = phaseMs(dns, connect);
        // Libcurl leaves the TLS mark at 0 when there was no handshake, as with plain HTTP.
        timings.tlsMs = tls > 0 ? phaseMs(connect, tls) : 0.0;
        timings.waitingMs = phaseMs(pretransfer, firstByte);
        timings.downloadMs = phaseMs(firstByte, total);
    }

    void expireHeadDeadlines()
    {
        const auto now = Clock::now();
        // Ids are collected first, because `finish` erases from the map and would invalidate the
        // iterator of this loop.
        std::vector<TransferId> expired;
        for (const auto& [id, transfer] : m_transfers) {
            if (transfer->headDeadline && *transfer->headDeadline <= now)
                expired.push_back(id);
        }
        for (TransferId id : expired)
            finish(id, std::unexpected(failure(FailureKind::Timeout, "Request timed out")));
    }

    int pollTimeoutMs() const
    {
        auto wait = std::chrono::milliseconds(kIdlePollMs);
        const auto now = Clock::now();
        for (const auto& [id, transfer] : m_transfers) {
            if (transfer->headDeadline) {
                // Rounded up, so the poll does not wake just short of the deadline and spin on a
                // timeout of 0. With 250.4 ms and 900 ms left the result is 251; a deadline
                // already past gives 0.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(*transfer->headDeadline - now);
                wait = std::clamp(left, std::chrono::milliseconds(0), wait);
            }
        }
        return static_cast<int>(wait.count());
    }

    // Frees the transfer before its completion runs, so a caller that starts a new send from
    // the completion finds the connection back in the pool.
    void finish(TransferId id, Outcome outcome)
    {
        // An unknown id is ignored, which covers a cancel that arrives after the transfer has
        // ended or a second cancel of the same one. Erasing the entry here means a completion runs
        // at most once.
        const auto found = m_transfers.find(id);
        if (found == m_transfers.end())
            return;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        m_transfers.erase(found);
        // The easy handle has to leave the multi handle before `reset` below cleans it up.
        m_curl->multiRemoveHandle(m_multi->get(), transfer->easy.get());
        Completion done = std::move(transfer->done);
        transfer.reset();
        done(std::move(outcome));
    }

    // Set once by the transport thread, before the stage becomes Ready.
    const CurlLibrary* m_curl = nullptr;
    // Declared before `m_transfers`, so it is destroyed after the easy handles that the transfers
    // own.
    std::optional<CurlMulti> m_multi;
    // Atomic because the loop in `run` reads it without taking the lock.
    std::atomic<bool> m_stopping = false;
    // Atomic so that `send` may be called from several threads and still hand out distinct ids.
    std::atomic<TransferId> m_nextId = 1;
    std::mutex m_inboxMutex;
    std::condition_variable m_loadNow; // a first command, or the end, while libcurl is not mapped
    Stage m_stage = Stage::Loading; // guarded by m_inboxMutex
    // Shared between callers and the transport thread, and guarded by `m_inboxMutex`.
    std::vector<Command> m_inbox;
    // Used by the transport thread alone until it is joined, and therefore not locked.
    std::unordered_map<TransferId, std::unique_ptr<Transfer>> m_transfers;
    std::thread m_thread;
};

HttpClient::HttpClient()
    : m_impl(std::make_unique<Impl>())
{
}

HttpClient::~HttpClient() = default;

HttpClient::TransferId HttpClient::send(WireRequest request, Completion done)
{
    // The id is fixed before the command is queued. The completion may run before this function
    // returns, so a caller cannot count on having stored the id by then.
    const TransferId id = m_impl->m_nextId++;
    m_impl->enqueue(Impl::Start { id, std::move(request), std::move(done) });
    return id;
}

void HttpClient::cancel(TransferId id)
{
    // Travels through the same inbox as the start, so it is handled after it. The completion then
    // receives a Cancelled failure, unless the transfer ended first.
    m_impl->enqueue(Impl::Cancel { id });
}

} // namespace brindlet
