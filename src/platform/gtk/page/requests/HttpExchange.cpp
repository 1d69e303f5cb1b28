#include "HttpExchange.h"

#include <array>

namespace platform::gtk {

namespace {

constexpr gsize kChunk = 64 * 1024;

std::string Text(const gchar* text) { return text != nullptr ? text : ""; }

HttpExchange::Trouble TroubleOf(const GError* error) {
    return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ? HttpExchange::Trouble::Cancelled
                                                                    : HttpExchange::Trouble::Network;
}

// The request line and headers: the address's path and query (the whole address to an HTTP
// proxy), its host (and port where it is not the scheme's own), what the caller adds, and a
// close after the answer.
std::optional<std::string> RequestFor(const std::string& address, const std::string& proxyLogin,
                                      const HttpExchange::Headers& headers, bool throughProxy) {
    GUri* uri = g_uri_parse(address.c_str(), static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE), nullptr);
    if (uri == nullptr || g_uri_get_host(uri) == nullptr) {
        if (uri != nullptr) g_uri_unref(uri);
        return std::nullopt;
    }
    const GUriPtr owner(uri);
    std::string host = Text(g_uri_get_host(uri));
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    const int port = g_uri_get_port(uri);
    const bool https = g_ascii_strcasecmp(g_uri_get_scheme(uri), "https") == 0;
    if (port > 0 && port != (https ? 443 : 80)) host += ":" + std::to_string(port);
    std::string path = Text(g_uri_get_path(uri));
    if (path.empty()) path = "/";
    if (g_uri_get_query(uri) != nullptr) path += "?" + Text(g_uri_get_query(uri));
    if (throughProxy) path = Text(g_uri_get_scheme(uri)) + "://" + host + path;
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\n";
    HttpExchange::Headers all = headers;
    if (!proxyLogin.empty()) {
        const GCharPtr encoded(g_base64_encode(reinterpret_cast<const guchar*>(proxyLogin.data()), proxyLogin.size()));
        all.emplace_back("Proxy-Authorization", "Basic " + Text(encoded.get()));
    }
    for (const auto& [name, value] : all) {
        // Nothing the caller gives may end a line of its own.
        if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
            return std::nullopt;
        }
        request += name + ": " + value + "\r\n";
    }
    return request + "Connection: close\r\n\r\n";
}

// The HTTP proxy the system's settings name for a plain http address, with its login when the
// settings give one; nothing when the address goes direct or by another kind of proxy.
struct HttpProxy {
    std::string address;
    std::string login;
};
std::optional<HttpProxy> HttpProxyFor(const std::string& address, GCancellable* cancellable) {
    if (!g_str_has_prefix(address.c_str(), "http:")) {
        return std::nullopt;  // https goes through a tunnel, which the socket client makes itself
    }
    gchar** proxies = g_proxy_resolver_lookup(g_proxy_resolver_get_default(), address.c_str(), cancellable, nullptr);
    std::optional<HttpProxy> found;
    if (proxies != nullptr && proxies[0] != nullptr && g_str_has_prefix(proxies[0], "http://")) {
        GUri* uri = g_uri_parse(proxies[0], G_URI_FLAGS_HAS_PASSWORD, nullptr);
        if (uri != nullptr && g_uri_get_host(uri) != nullptr) {
            const int port = g_uri_get_port(uri) > 0 ? g_uri_get_port(uri) : 80;
            found = HttpProxy{"http://" + Text(g_uri_get_host(uri)) + ":" + std::to_string(port) + "/", ""};
            if (g_uri_get_user(uri) != nullptr) {
                found->login = Text(g_uri_get_user(uri)) + ":" + Text(g_uri_get_password(uri));
            }
        }
        if (uri != nullptr) g_uri_unref(uri);
    }
    g_strfreev(proxies);
    return found;
}

}  // namespace

std::unique_ptr<HttpExchange> HttpExchange::Open(const std::string& address, const Headers& headers,
                                                 GCancellable* cancellable, Trouble& trouble, std::string& why) {
    // A plain http address goes to an HTTP proxy as a request for the whole address, as a
    // browser sends it: many proxies tunnel to port 443 alone.
    const std::optional<HttpProxy> proxy = HttpProxyFor(address, cancellable);
    const std::optional<std::string> request = RequestFor(address, proxy ? proxy->login : "", headers, proxy.has_value());
    if (!request) {
        trouble = Trouble::Answer;
        why = "no address to ask";
        return nullptr;
    }
    const bool https = g_str_has_prefix(address.c_str(), "https:");
    const GObjectPtr<GSocketClient> client = AdoptObject(g_socket_client_new());
    g_socket_client_set_timeout(client.get(), kTimeoutSeconds);
    g_socket_client_set_tls(client.get(), https);
    g_socket_client_set_enable_proxy(client.get(), !proxy);
    GError* rawError = nullptr;
    GObjectPtr<GSocketConnection> connection = AdoptObject(g_socket_client_connect_to_uri(
        client.get(), proxy ? proxy->address.c_str() : address.c_str(), https ? 443 : 80, cancellable, &rawError));
    GErrorPtr error(rawError);
    if (!connection) {
        trouble = TroubleOf(error.get());
        why = error ? error->message : "no connection";
        return nullptr;
    }
    // A server that closes without TLS's own goodbye ends the body where it stops, as over
    // plain HTTP: the body's framing, not the goodbye, says whether it is whole.
    if (G_IS_TCP_WRAPPER_CONNECTION(connection.get())) {
        GIOStream* base = g_tcp_wrapper_connection_get_base_io_stream(G_TCP_WRAPPER_CONNECTION(connection.get()));
        if (G_IS_TLS_CONNECTION(base)) {
            g_tls_connection_set_require_close_notify(G_TLS_CONNECTION(base), FALSE);
        }
    }
    GOutputStream* output = g_io_stream_get_output_stream(G_IO_STREAM(connection.get()));
    if (!g_output_stream_write_all(output, request->data(), request->size(), nullptr, cancellable, &rawError)) {
        error.reset(rawError);
        trouble = TroubleOf(error.get());
        why = error ? error->message : "the request was not sent";
        return nullptr;
    }
    GInputStream* input = g_io_stream_get_input_stream(G_IO_STREAM(connection.get()));
    std::string received;
    std::array<char, kChunk> buffer{};
    for (;;) {
        const std::optional<std::size_t> end = HttpResponseHead::End(received);
        if ((end ? *end : received.size()) > HttpResponseHead::kMostBytes) {
            trouble = Trouble::Answer;
            why = "the server's answer has a head too long to read";
            return nullptr;
        }
        if (end) {
            std::optional<HttpResponseHead> head = HttpResponseHead::Parse(std::string_view(received).substr(0, *end));
            if (!head) {
                trouble = Trouble::Answer;
                why = "the server's answer is no HTTP/1.x answer";
                return nullptr;
            }
            received.erase(0, *end);
            // An interim answer (100 Continue) comes before the real one.
            if (head->status >= 100 && head->status < 200 && head->status != 101) {
                continue;
            }
            return std::unique_ptr<HttpExchange>(new HttpExchange(std::move(connection), std::move(*head), std::move(received)));
        }
        const gssize read = g_input_stream_read(input, buffer.data(), buffer.size(), cancellable, &rawError);
        if (read <= 0) {
            error.reset(rawError);
            trouble = read == 0 ? Trouble::Network : TroubleOf(error.get());
            why = read == 0 ? "the server closed the connection without an answer" : (error ? error->message : "no answer");
            return nullptr;
        }
        received.append(buffer.data(), static_cast<std::size_t>(read));
    }
}

std::optional<std::string> HttpExchange::Read(GCancellable* cancellable, Trouble& trouble, std::string& why) {
    if (!m_rest.empty()) {
        return std::exchange(m_rest, {});
    }
    std::array<char, kChunk> buffer{};
    GError* rawError = nullptr;
    const gssize read = g_input_stream_read(g_io_stream_get_input_stream(G_IO_STREAM(m_connection.get())), buffer.data(),
                                            buffer.size(), cancellable, &rawError);
    const GErrorPtr error(rawError);
    if (read < 0) {
        trouble = TroubleOf(error.get());
        why = error ? error->message : "the connection failed";
        return std::nullopt;
    }
    return std::string(buffer.data(), static_cast<std::size_t>(read));
}

}  // namespace platform::gtk
