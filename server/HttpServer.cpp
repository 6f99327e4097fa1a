// The transport on cpp-httplib: routes and errors adapted to our request and reply types.
#include "server/HttpServer.h"

#include <httplib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <thread>

namespace Server {

struct HttpServer::Impl final {
    HttpServerOptions options;
    httplib::Server http;
    ErrorBody errorBody;
    std::thread thread;

    void Log(const std::string& line) const {
        if (options.log) {
            options.log(line);
        } else {
            std::fprintf(stderr, "cubrik-server: %s\n", line.c_str());
        }
    }

    static HttpRequest Convert(const httplib::Request& from) {
        HttpRequest to;
        to.method = from.method;
        to.path = from.path;
        for (const auto& [key, value] : from.params) to.query.emplace_back(key, value);
        for (const auto& [key, value] : from.headers) to.headers.emplace_back(key, value);
        to.body = from.body;
        to.clientAddress = from.remote_addr;
        for (const auto& match : from.matches) to.matches.push_back(match.str());
        return to;
    }

    static void Fill(const HttpResponse& from, httplib::Response& to) {
        to.status = from.status;
        for (const auto& [key, value] : from.headers) to.set_header(key.c_str(), value);
        to.set_content(from.body, from.contentType.c_str());
    }
};

HttpServer::HttpServer(HttpServerOptions options) : _impl(std::make_unique<Impl>()) {
    _impl->options = std::move(options);
    Impl& impl = *_impl;
    const int threads = impl.options.handlerThreads > 0 ? impl.options.handlerThreads : 8;
    impl.http.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<std::size_t>(threads));
    };
    impl.http.set_payload_max_length(impl.options.maxBodyBytes);
    impl.http.set_keep_alive_max_count(100000);
    impl.http.set_read_timeout(5, 0);
    impl.http.set_write_timeout(5, 0);
    impl.http.set_tcp_nodelay(true);
    impl.http.set_error_handler([&impl](const httplib::Request& request, httplib::Response& response) {
        if (response.body.empty()) {
            impl.Log(CleanRequestLine(request.method, request.target) + " " +
                     std::to_string(response.status));
            HttpResponse ours;
            ours.status = response.status;
            if (impl.errorBody) impl.errorBody(ours);
            Impl::Fill(ours, response);
        }
    });
    impl.http.set_exception_handler(
        [&impl](const httplib::Request& request, httplib::Response& response, std::exception_ptr failure) {
            std::string what = "unknown failure";
            try {
                if (failure) std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            impl.Log(CleanRequestLine(request.method, request.target) + " failed inside the server: " + what);
            HttpResponse ours;
            ours.status = 500;
            if (impl.errorBody) impl.errorBody(ours);
            Impl::Fill(ours, response);
        });
}

HttpServer::~HttpServer() {
    Stop();
}

void HttpServer::Route(std::string method, const std::string& pattern, Handler handler) {
    Impl& impl = *_impl;
    auto wrapped = [&impl, handler = std::move(handler)](const httplib::Request& request,
                                                         httplib::Response& response) {
        HttpResponse ours;
        handler(Impl::Convert(request), ours);
        // Logged here, before the reply leaves; never the query, which holds the token and mac.
        if (impl.options.verbose || ours.status >= 400) {
            impl.Log(CleanRequestLine(request.method, request.target) + " " + std::to_string(ours.status));
        }
        Impl::Fill(ours, response);
    };
    if (method == "GET")
        impl.http.Get(pattern, wrapped);
    else if (method == "POST")
        impl.http.Post(pattern, wrapped);
    else if (method == "PATCH")
        impl.http.Patch(pattern, wrapped);
    else if (method == "PUT")
        impl.http.Put(pattern, wrapped);
    else if (method == "DELETE")
        impl.http.Delete(pattern, wrapped);
}

bool HttpServer::MountFolder(const std::string& prefix, const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return false;
    return _impl->http.set_mount_point(prefix, folder);
}

void HttpServer::SetErrorBody(ErrorBody errorBody) {
    _impl->errorBody = std::move(errorBody);
}

int HttpServer::Bind() {
    Impl& impl = *_impl;
    if (impl.options.port == 0) return impl.http.bind_to_any_port(impl.options.host);
    return impl.http.bind_to_port(impl.options.host, impl.options.port) ? impl.options.port : -1;
}

bool HttpServer::Serve() {
    return _impl->http.listen_after_bind();
}

void HttpServer::Start() {
    _impl->thread = std::thread([this] { Serve(); });
}

void HttpServer::Stop() {
    _impl->http.stop();
    if (_impl->thread.joinable()) _impl->thread.join();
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
