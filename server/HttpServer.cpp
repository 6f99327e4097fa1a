// The transport on Boost.Beast over Asio. A few threads drive every socket without blocking, so
// idle, slow and busy connections cost a little memory each and never a thread; handlers run
// on a pool of their own, so a slow store call holds up only its own request. Each connection
// keeps to its budgets: the request deadline from its first byte, the idle time-out between
// requests, the write time-out, and the bounds on open connections per client and in all.
// Files go out a piece at a time from the open file, so parallel downloads cost a buffer each.
#include "server/HttpServer.h"

#include <fcntl.h>
#include <openssl/ssl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "server/RefusalLog.h"

namespace Server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;
using Milliseconds = std::chrono::milliseconds;

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// %XX decoded; '+' stands for a space in query values only.
std::string UrlDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += plusIsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> params;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        const std::string_view key = pair.substr(0, eq);
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        params.emplace_back(UrlDecode(key, true), UrlDecode(value, true));
    }
    return params;
}

/// The start of a request that could not be parsed, as method and target for the log.
std::pair<std::string_view, std::string_view> SplitRawLine(std::string_view raw) {
    raw = raw.substr(0, raw.find_first_of("\r\n"));
    const auto space = raw.find(' ');
    if (space == std::string_view::npos) return {raw, {}};
    std::string_view target = raw.substr(space + 1);
    target = target.substr(0, target.find(' '));
    return {raw.substr(0, space), target};
}

/// The path's parts for each '*' of the pattern, or nothing when it does not match. A '*'
/// stands for one non-empty segment; a final "**" for the non-empty rest of the path.
std::optional<std::vector<std::string>> MatchPattern(std::string_view pattern, std::string_view path) {
    std::vector<std::string> parts{std::string(path)};
    std::size_t p = 0, q = 0;
    while (p < pattern.size()) {
        if (pattern.substr(p) == "**") {
            if (q >= path.size()) return std::nullopt;
            parts.emplace_back(path.substr(q));
            return parts;
        }
        if (pattern[p] == '*') {
            const std::size_t end = std::min(path.find('/', q), path.size());
            if (end == q) return std::nullopt;
            parts.emplace_back(path.substr(q, end - q));
            ++p;
            q = end;
            continue;
        }
        if (q >= path.size() || pattern[p] != path[q]) return std::nullopt;
        ++p;
        ++q;
    }
    if (q != path.size()) return std::nullopt;
    return parts;
}

struct RouteEntry final {
    std::string method;
    std::string pattern;
    HttpServer::Handler handler;
};

struct Mount final {
    std::string prefix;
    std::filesystem::path folder;
};

struct OpenedFile final {
    std::shared_ptr<const BodyFile> body;
    /// The strong tag without its closing quote: size and change time.
    std::string tag;
};

/// The file opened for reading, with a tag of what it holds now; nothing for anything but a
/// regular file.
std::optional<OpenedFile> OpenBodyFile(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    char tag[64];
    std::snprintf(tag, sizeof tag, "\"%llx-%llx.%lx", static_cast<unsigned long long>(status.st_size),
                  static_cast<unsigned long long>(status.st_mtim.tv_sec),
                  static_cast<long>(status.st_mtim.tv_nsec));
    return OpenedFile{
        std::make_shared<const BodyFile>(descriptor, static_cast<std::uint64_t>(status.st_size)), tag};
}

/// Whether an If-None-Match list names tag (weak comparison, as that header asks) or is "*".
bool MatchesAnyTag(std::string_view header, std::string_view tag) {
    while (!header.empty()) {
        const auto comma = header.find(',');
        std::string_view one = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        while (!one.empty() && (one.front() == ' ' || one.front() == '\t')) one.remove_prefix(1);
        while (!one.empty() && (one.back() == ' ' || one.back() == '\t')) one.remove_suffix(1);
        if (one.starts_with("W/")) one.remove_prefix(2);
        if (one == "*" || one == tag) return true;
    }
    return false;
}

}  // namespace

struct HttpServer::Impl final {
    enum class Admission { ADMITTED, CLIENT_FULL, SERVER_FULL };

    HttpServerOptions options;
    std::vector<RouteEntry> routes;
    std::vector<Mount> mounts;
    ErrorBody errorBody;

    std::mutex countsMutex;
    std::unordered_map<std::string, int> perClient;
    int open = 0;
    // Refused requests and connections, a line a second per kind at most.
    RefusalLog refusals{[this](const std::string& line) { Log(line); }};
    std::optional<asio::ssl::context> tls;

    // Declared after what the connections touch when they go, so that destroying the pending
    // work of the context or the pool finds those still alive.
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptRetry{io};
    std::unique_ptr<asio::thread_pool> workers;
    std::thread serveThread;
    std::atomic<bool> stopped{false};

    explicit Impl(HttpServerOptions given) : options(std::move(given)), io(std::max(1, options.ioThreads)) {
        if (!options.tlsCertFile.empty() || !options.tlsKeyFile.empty()) LoadTls();
        workers = std::make_unique<asio::thread_pool>(
            static_cast<std::size_t>(options.handlerThreads > 0 ? options.handlerThreads : 8));
    }

    /// TLS 1.2 and 1.3 only, TLS 1.2 with forward-secret AEAD suites only; throws with the reason
    /// when the certificate or the key cannot be used.
    void LoadTls() {
        if (options.tlsCertFile.empty() || options.tlsKeyFile.empty())
            throw std::runtime_error("TLS needs both a certificate and a key file");
        auto& context = tls.emplace(asio::ssl::context::tls_server);
        context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                            asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                            asio::ssl::context::no_tlsv1_1 | asio::ssl::context::no_compression |
                            asio::ssl::context::single_dh_use);
        SSL_CTX* native = context.native_handle();
        SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
        SSL_CTX_set_options(native, SSL_OP_NO_RENEGOTIATION);
        SSL_CTX_set_cipher_list(native,
                                "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305");
        beast::error_code ec;
        context.use_certificate_chain_file(options.tlsCertFile, ec);
        if (ec)
            throw std::runtime_error("cannot use the TLS certificate " + options.tlsCertFile + ": " +
                                     ec.message());
        context.use_private_key_file(options.tlsKeyFile, asio::ssl::context::pem, ec);
        if (ec) {
            throw std::runtime_error("cannot use the TLS key " + options.tlsKeyFile +
                                     " (is it the certificate's own key?): " + ec.message());
        }
        if (SSL_CTX_check_private_key(native) != 1)
            throw std::runtime_error("the TLS key " + options.tlsKeyFile +
                                     " does not belong to the certificate");
    }

    void Log(const std::string& line) const {
        if (options.log) {
            options.log(line);
        } else {
            std::fprintf(stderr, "cubrik-server: %s\n", line.c_str());
        }
    }

    Admission Count(const std::string& address) {
        std::lock_guard guard(countsMutex);
        if (open >= options.maxConnections) return Admission::SERVER_FULL;
        int& mine = perClient[address];
        if (mine >= options.connectionsPerClient) {
            if (mine == 0) perClient.erase(address);
            return Admission::CLIENT_FULL;
        }
        ++mine;
        ++open;
        return Admission::ADMITTED;
    }

    void Release(const std::string& address) {
        std::lock_guard guard(countsMutex);
        --open;
        const auto it = perClient.find(address);
        if (it != perClient.end() && --it->second <= 0) perClient.erase(it);
    }

    /// Counted, so that a flood of refused connections cannot flood the log.
    void LogRefusal(const std::string& kind, const std::string& example = "") {
        refusals.Count("connection: " + kind, example);
    }

    /// A request line with its status: every one when verbose, else refusals counted per status.
    void LogRequest(const std::string& line, int status) {
        if (options.verbose) {
            Log(line + " " + std::to_string(status));
        } else if (status >= 400) {
            refusals.Count(std::to_string(status), line);
        }
    }

    void Refuse(HttpResponse& response, int status) const {
        response = HttpResponse();
        response.status = status;
        if (errorBody) errorBody(response);
    }

    /// Drives the sockets until Stop; a failure in one connection's step is logged and the
    /// others go on.
    void Run() {
        while (!io.stopped()) {
            try {
                io.run();
            } catch (const std::exception& failure) {
                Log(std::string("connection failed: ") + failure.what());
            }
        }
    }

    bool ServeFile(const HttpRequest& request, HttpResponse& response) const;
    HttpResponse Dispatch(const HttpRequest& request) const;
    void Accept();
    void Admit(tcp::socket socket);
    template <class Stream>
    void Admit(tcp::socket socket);
};

namespace {

/// A file reply's body, read with pread a piece at a time as the socket takes it.
struct FileBody final {
    using value_type = std::shared_ptr<const BodyFile>;

    static std::uint64_t size(const value_type& file) { return file ? file->Size() : 0; }

    class writer final {
    public:
        using const_buffers_type = asio::const_buffer;

        template <bool isRequest, class Fields>
        writer(const http::header<isRequest, Fields>&, const value_type& file) : _file(file) {}

        void init(beast::error_code& ec) { ec = {}; }

        boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& ec) {
            ec = {};
            const std::uint64_t size = FileBody::size(_file);
            if (_offset >= size) return boost::none;
            const auto wanted =
                static_cast<std::size_t>(std::min<std::uint64_t>(size - _offset, _piece.size()));
            const ssize_t got =
                ::pread(_file->Descriptor(), _piece.data(), wanted, static_cast<off_t>(_offset));
            if (got <= 0) {
                // Shorter than when it was opened: the client sees a cut reply, never other bytes.
                ec = got < 0 ? beast::error_code(errno, boost::system::generic_category())
                             : beast::error_code(asio::error::eof);
                return boost::none;
            }
            _offset += static_cast<std::uint64_t>(got);
            return {{asio::const_buffer(_piece.data(), static_cast<std::size_t>(got)), _offset < size}};
        }

    private:
        value_type _file;
        std::uint64_t _offset = 0;
        std::vector<char> _piece = std::vector<char>(64 * 1024);
    };
};

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

/// One client connection: reads a request within its deadline, hands it to the pool, writes
/// the reply and waits for the next one until the idle time-out. Stream is the plain TCP stream
/// or TLS over it; a TLS connection's handshake runs within the first request's deadline.
template <class Stream>
class Connection final : public std::enable_shared_from_this<Connection<Stream>> {
    static constexpr bool TLS = std::is_same_v<Stream, TlsStream>;

public:
    template <class... Tls>
    Connection(HttpServer::Impl& server, tcp::socket socket, std::string address, bool admitted, Tls&... tls)
        : _server(server),
          _stream(std::move(socket), tls...),
          _buffer(server.options.maxHeadBytes + server.options.maxBodyBytes + 4096),
          _address(std::move(address)),
          _admitted(admitted) {}
    ~Connection() {
        if (_admitted) _server.Release(_address);
    }

    void Start() {
        // A fresh connection has its request deadline from the moment it was accepted.
        Lowest().expires_after(Milliseconds(_server.options.requestDeadlineMs));
        Handshake([](Connection& self) { self.ReadRequest(); });
    }

    /// Sends the refusal and closes.
    void Refuse(int status) {
        Lowest().expires_after(Milliseconds(_server.options.requestDeadlineMs));
        Handshake([status](Connection& self) {
            HttpResponse response;
            self._server.Refuse(response, status);
            self.Write(std::move(response), false);
        });
    }

private:
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(_stream); }

    template <class Then>
    void Handshake(Then then) {
        if constexpr (TLS) {
            _stream.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this(), then](beast::error_code ec) {
                                        if (ec) {
                                            self->_server.LogRefusal("TLS handshake failed");
                                            return self->Lowest().close();
                                        }
                                        then(*self);
                                    });
        } else {
            then(*this);
        }
    }

    void WaitForRequest() {
        if (_buffer.size() > 0) {  // the next request has already begun
            Lowest().expires_after(Milliseconds(_server.options.requestDeadlineMs));
            return ReadRequest();
        }
        Lowest().expires_after(Milliseconds(_server.options.idleTimeoutMs));
        _stream.async_read_some(_buffer.prepare(4096), [self = this->shared_from_this()](beast::error_code ec,
                                                                                         std::size_t bytes) {
            if (ec) return self->Close();
            self->_buffer.commit(bytes);
            self->Lowest().expires_after(Milliseconds(self->_server.options.requestDeadlineMs));
            self->ReadRequest();
        });
    }

    void ReadRequest() {
        _parser.emplace();
        _parser->header_limit(static_cast<std::uint32_t>(_server.options.maxHeadBytes));
        _parser->body_limit(_server.options.maxBodyBytes);
        http::async_read(
            _stream, _buffer, *_parser,
            [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == asio::error::connection_reset ||
            ec == asio::error::operation_aborted) {
            return Close();
        }
        if (ec) return RefuseBadRequest(ec);
        auto& message = _parser->get();
        HttpRequest request;
        const auto method = message.method_string();
        request.method.assign(method.data(), method.size());
        const std::string_view target(message.target().data(), message.target().size());
        const auto question = target.find('?');
        request.path = UrlDecode(target.substr(0, question), false);
        if (question != std::string_view::npos) request.query = ParseQuery(target.substr(question + 1));
        for (const auto& field : message) {
            const auto name = field.name_string();
            const auto value = field.value();
            request.headers.emplace_back(std::string(name.data(), name.size()),
                                         std::string(value.data(), value.size()));
        }
        request.body = std::move(message.body());
        request.clientAddress = _address;
        _target = std::string(target);
        _keepAlive = message.keep_alive();
        _head = request.method == "HEAD";
        Lowest().expires_never();  // the handler's time is the store's budget, not the client's
        asio::post(*_server.workers, [self = this->shared_from_this(), request = std::move(request)] {
            HttpResponse response = self->_server.Dispatch(request);
            self->_server.LogRequest(HttpServer::CleanRequestLine(request.method, self->_target),
                                     response.status);
            asio::post(self->_stream.get_executor(), [self, response = std::move(response)]() mutable {
                self->Write(std::move(response), self->_keepAlive);
            });
        });
    }

    void RefuseBadRequest(beast::error_code ec) {
        if (ec == beast::error::timeout) {
            // The stream is closed already; only a request that had begun is worth a line.
            const auto [method, target] = SplitRawLine(RawStart());
            if (!method.empty() || !target.empty())
                _server.LogRequest(HttpServer::CleanRequestLine(method, target), 408);
            return;
        }
        const int status = ec == http::error::header_limit ? 431 : ec == http::error::body_limit ? 413 : 400;
        if (status == 400) {
            const auto [method, target] = SplitRawLine(RawStart());
            _server.LogRequest(HttpServer::CleanRequestLine(method, target), status);
        } else {
            // What is left in the buffer begins wherever parsing stopped: inside the head (a
            // cookie) or the body (a token). Not a byte of it goes to the log.
            _server.refusals.Count(status == 431 ? "431 request head too large"
                                                 : "413 request body too large");
        }
        HttpResponse response;
        _server.Refuse(response, status);
        Write(std::move(response), false);
    }

    std::string_view RawStart() const {
        const auto data = _buffer.cdata();
        return std::string_view(static_cast<const char*>(data.data()),
                                std::min<std::size_t>(data.size(), 1024));
    }

    void Write(HttpResponse response, bool keepAlive) {
        keepAlive = keepAlive && !_server.stopped;
        const auto fill = [&](auto& reply) {
            if (response.status != 304) {
                reply.set(http::field::content_type,
                          response.contentType.empty() ? "text/plain; charset=utf-8" : response.contentType);
            }
            for (const auto& [name, value] : response.headers) reply.set(name, value);
            reply.keep_alive(keepAlive);
        };
        if (response.file && !_head) {
            auto& reply = _fileReply.emplace(static_cast<http::status>(response.status), 11);
            fill(reply);
            reply.body() = std::move(response.file);
            reply.prepare_payload();
            WriteSome(_fileSerializer.emplace(reply));
            return;
        }
        auto& reply = _reply.emplace(static_cast<http::status>(response.status), 11);
        fill(reply);
        if (response.status == 304) {
            // No body and no length: the client keeps what it has.
        } else if (_head) {
            reply.content_length(response.file ? response.file->Size() : response.body.size());
        } else {
            reply.body() = std::move(response.body);
            reply.prepare_payload();
        }
        WriteSome(_serializer.emplace(reply));
    }

    /// The write time-out counts from the last piece the client took, so that a long file goes
    /// out to a slow client while one that stops reading is closed.
    template <class Serializer>
    void WriteSome(Serializer& serializer) {
        Lowest().expires_after(Milliseconds(_server.options.writeTimeoutMs));
        http::async_write_some(
            _stream, serializer,
            [self = this->shared_from_this(), &serializer](beast::error_code ec, std::size_t) {
                if (ec) return self->Close();
                if (!serializer.is_done()) return self->WriteSome(serializer);
                const bool again = serializer.get().keep_alive();
                self->_serializer.reset();
                self->_fileSerializer.reset();
                self->_reply.reset();
                self->_fileReply.reset();
                if (!again) return self->Close();
                self->_head = false;
                self->WaitForRequest();
            });
    }

    void Close() {
        if constexpr (TLS) {
            // close_notify, briefly: a client that does not answer it is simply cut.
            Lowest().expires_after(Milliseconds(1000));
            _stream.async_shutdown(
                [self = this->shared_from_this()](beast::error_code) { self->Lowest().close(); });
        } else {
            beast::error_code ignored;
            _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
            _stream.close();
        }
    }

    HttpServer::Impl& _server;
    Stream _stream;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::optional<http::response<http::string_body>> _reply;
    std::optional<http::response_serializer<http::string_body>> _serializer;
    std::optional<http::response<FileBody>> _fileReply;
    std::optional<http::response_serializer<FileBody>> _fileSerializer;
    std::string _address;
    std::string _target;
    bool _admitted = false;
    bool _keepAlive = false;
    bool _head = false;
};

}  // namespace

HttpResponse HttpServer::Impl::Dispatch(const HttpRequest& request) const {
    HttpResponse response;
    try {
        for (const RouteEntry& route : routes) {
            if (route.method != request.method) continue;
            auto parts = MatchPattern(route.pattern, request.path);
            if (!parts) continue;
            HttpRequest routed = request;
            routed.matches = std::move(*parts);
            route.handler(routed, response);
            return response;
        }
        if ((request.method == "GET" || request.method == "HEAD") && ServeFile(request, response))
            return response;
        Refuse(response, 404);
    } catch (const std::exception& failure) {
        Log(CleanRequestLine(request.method, request.path) + " failed inside the server: " + failure.what());
        Refuse(response, 500);
    } catch (...) {
        Log(CleanRequestLine(request.method, request.path) + " failed inside the server: unknown failure");
        Refuse(response, 500);
    }
    return response;
}

bool HttpServer::Impl::ServeFile(const HttpRequest& request, HttpResponse& response) const {
    namespace fs = std::filesystem;
    for (const Mount& mount : mounts) {
        if (!request.path.starts_with(mount.prefix)) continue;
        const std::string relative = request.path.substr(mount.prefix.size());
        if (relative.find('\0') != std::string::npos) continue;
        fs::path wanted = mount.folder;
        bool climbs = false;
        for (const auto& part : fs::path(relative)) {
            if (part == "..") climbs = true;
            if (part == "/" || part.empty() || part == ".") continue;
            wanted /= part;
        }
        if (climbs) continue;
        std::error_code ec;
        if (fs::is_directory(wanted, ec)) wanted /= "index.html";
        // Symbolic links may not lead out of the folder either.
        const fs::path real = fs::weakly_canonical(wanted, ec);
        if (ec) continue;
        const auto [end, _] =
            std::mismatch(mount.folder.begin(), mount.folder.end(), real.begin(), real.end());
        if (end != mount.folder.end() || !fs::is_regular_file(real, ec)) continue;
        // A gzip twin beside the file (the page's build writes them) goes to clients that take it.
        fs::path twin = real;
        twin += ".gz";
        const bool hasTwin = fs::is_regular_file(twin, ec) && !fs::is_symlink(twin, ec);
        const bool gzip = hasTwin && request.Header("Accept-Encoding").find("gzip") != std::string::npos;
        auto file = OpenBodyFile(gzip ? twin : real);
        if (!file) continue;
        const std::string name = real.filename().string();
        // The tag names the bytes sent: the twin's differs from the plain file's.
        const std::string tag = file->tag + (gzip ? "-gz\"" : "\"");
        response.SetHeader("ETag", tag);
        response.SetHeader("Cache-Control",
                           CarriesContentHash(name) ? "public, max-age=31536000, immutable" : "no-cache");
        if (hasTwin) response.SetHeader("Vary", "Accept-Encoding");
        if (gzip) response.SetHeader("Content-Encoding", "gzip");
        response.contentType = ContentTypeFor(name);
        if (MatchesAnyTag(request.Header("If-None-Match"), tag)) {
            response.status = 304;
            return true;
        }
        response.status = 200;
        response.file = std::move(file->body);
        return true;
    }
    return false;
}

void HttpServer::Impl::Accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors, most likely: give the open connections time to finish.
            acceptRetry.expires_after(Milliseconds(50));
            acceptRetry.async_wait([this](beast::error_code waited) {
                if (!waited) Accept();
            });
            return;
        }
        Admit(std::move(socket));
        // Take whatever else waits in the backlog now: one accept per turn of the queue would
        // leave a crowd arriving at once behind the requests of those already in.
        for (int i = 0; i < 256; ++i) {
            tcp::socket next(asio::make_strand(io));
            acceptor.accept(next, ec);
            if (ec) break;
            Admit(std::move(next));
        }
        Accept();
    });
}

void HttpServer::Impl::Admit(tcp::socket socket) {
    if (tls) return Admit<TlsStream>(std::move(socket));
    Admit<PlainStream>(std::move(socket));
}

template <class Stream>
void HttpServer::Impl::Admit(tcp::socket socket) {
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    const auto peer = socket.remote_endpoint(ignored);
    const std::string address = ignored ? "unknown" : peer.address().to_string();
    const auto make = [&](bool admitted) {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            return std::make_shared<Connection<Stream>>(*this, std::move(socket), address, admitted, *tls);
        } else {
            return std::make_shared<Connection<Stream>>(*this, std::move(socket), address, admitted);
        }
    };
    switch (Count(address)) {
        case Admission::ADMITTED:
            make(true)->Start();
            break;
        case Admission::CLIENT_FULL:
            LogRefusal("more than " + std::to_string(options.connectionsPerClient) + " open from one address",
                       address);
            make(false)->Refuse(503);
            break;
        case Admission::SERVER_FULL:
            LogRefusal("more than " + std::to_string(options.maxConnections) + " open in all");
            make(false)->Refuse(503);
            break;
    }
}

HttpServer::HttpServer(HttpServerOptions options) : _impl(std::make_unique<Impl>(std::move(options))) {}

HttpServer::~HttpServer() {
    Stop();
}

void HttpServer::Route(std::string method, const std::string& pattern, Handler handler) {
    _impl->routes.push_back(RouteEntry{std::move(method), pattern, std::move(handler)});
}

bool HttpServer::MountFolder(const std::string& prefix, const std::string& folder) {
    std::error_code ec;
    const auto real = std::filesystem::canonical(folder, ec);
    if (ec || !std::filesystem::is_directory(real, ec)) return false;
    _impl->mounts.push_back(Mount{prefix.ends_with('/') ? prefix : prefix + "/", real});
    return true;
}

void HttpServer::SetErrorBody(ErrorBody errorBody) {
    _impl->errorBody = std::move(errorBody);
}

int HttpServer::Bind() {
    Impl& impl = *_impl;
    beast::error_code ec;
    const auto address = asio::ip::make_address(impl.options.host, ec);
    if (ec) return -1;
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(impl.options.port));
    impl.acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl.acceptor.bind(endpoint, ec);
    if (!ec) impl.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) impl.acceptor.non_blocking(true, ec);  // the accept loop drains the backlog
    if (ec) {
        impl.acceptor.close(ec);
        return -1;
    }
    return impl.acceptor.local_endpoint(ec).port();
}

bool HttpServer::Serve() {
    Impl& impl = *_impl;
    if (!impl.acceptor.is_open()) return false;
    asio::post(impl.io, [&impl] { impl.Accept(); });
    std::vector<std::thread> extra;
    for (int i = 1; i < impl.options.ioThreads; ++i) extra.emplace_back([&impl] { impl.Run(); });
    impl.Run();
    for (auto& thread : extra) thread.join();
    return true;
}

void HttpServer::Start() {
    _impl->serveThread = std::thread([this] { Serve(); });
}

void HttpServer::Stop() {
    Impl& impl = *_impl;
    if (impl.stopped.exchange(true)) return;
    impl.io.stop();
    if (impl.serveThread.joinable()) impl.serveThread.join();
    impl.workers->join();
    beast::error_code ignored;
    impl.acceptor.close(ignored);
    impl.refusals.Flush();
}

std::string HttpServer::CleanRequestLine(std::string_view method, std::string_view target) {
    constexpr std::size_t MAX_METHOD = 16, MAX_PATH = 256;
    const auto escape = [](std::string& out, char c) {
        static constexpr char HEX[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += HEX[byte >> 4];
        out += HEX[byte & 0xF];
    };
    // The query holds the token and the mac: nothing from the first '?' on is ever shown, not
    // even when a malformed line runs the target into the method.
    method = method.substr(0, method.find_first_of("?#"));
    std::string line;
    if (method.empty()) line = "-";
    for (std::size_t i = 0; i < method.size() && i < MAX_METHOD; ++i) {
        const char c = method[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            line += c;
        else
            escape(line, c);
    }
    if (method.size() > MAX_METHOD) line += "...";
    line += ' ';
    const std::string_view path = target.substr(0, target.find_first_of("?#"));
    for (std::size_t i = 0; i < path.size() && i < MAX_PATH; ++i) {
        const char c = path[i];
        if (c > 0x20 && c < 0x7F && c != '\\')
            line += c;
        else
            escape(line, c);
    }
    if (path.size() > MAX_PATH) line += "...";
    return line;
}

}  // namespace Server
