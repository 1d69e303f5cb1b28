#include "PortalHandlers.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace demo_portal {

namespace {

void SetText(SoupServerMessage* message, guint status, const std::string& text) {
    soup_server_message_set_status(message, status, nullptr);
    soup_server_message_set_response(message, "text/plain; charset=utf-8", SOUP_MEMORY_COPY, text.data(), text.size());
}

// Only C calls and static text: safe inside a catch block that must not throw again.
void AnswerInternalError(SoupServerMessage* message) noexcept {
    static constexpr char kText[] = "portal error\n";
    soup_server_message_set_status(message, SOUP_STATUS_INTERNAL_SERVER_ERROR, nullptr);
    soup_server_message_set_response(message, "text/plain; charset=utf-8", SOUP_MEMORY_STATIC, kText, sizeof(kText) - 1);
}

void NoStore(SoupServerMessage* message) {
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control", "no-store");
}

void Redirect(SoupServerMessage* message, const std::string& location) {
    soup_server_message_set_status(message, SOUP_STATUS_SEE_OTHER, nullptr);
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Location", location.c_str());
    NoStore(message);
}

std::string Header(SoupServerMessage* message, const char* name) {
    const char* value = soup_message_headers_get_one(soup_server_message_get_request_headers(message), name);
    return value != nullptr ? value : "";
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || c == '<') {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            out += escaped.data();
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Server ids are short names like S1; anything else falls back to the first server.
std::string CleanServerId(const char* value) {
    const std::string id = value != nullptr ? value : "";
    if (id.empty() || id.size() > 16) return "S1";
    for (const char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return "S1";
    }
    return id;
}

bool EtagMatches(const std::string& ifNoneMatch, const std::string& etag) {
    std::stringstream list(ifNoneMatch);
    std::string item;
    while (std::getline(list, item, ',')) {
        const size_t first = item.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        item = item.substr(first, item.find_last_not_of(" \t") - first + 1);
        if (item == "*" || item == etag || item == "W/" + etag) return true;
    }
    return false;
}

}  // namespace

void PortalHandlers::Dispatch(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self) {
    using Route = void (PortalHandlers::*)(SoupServerMessage*);
    static constexpr std::array<std::pair<std::string_view, Route>, 10> kRoutes{{
        {"/fail", &PortalHandlers::Fail},
        {"/download", &PortalHandlers::Download},
        {"/auth", &PortalHandlers::Auth},
        {"/login", &PortalHandlers::Login},
        {"/report", &PortalHandlers::Report},
        {"/log", &PortalHandlers::Log},
        {"/hang", &PortalHandlers::Hang},
        {"/api/status", &PortalHandlers::Status},
        {"/redirect", &PortalHandlers::RedirectTo},
        {"/set-cookie", &PortalHandlers::SetCookie},
    }};
    auto* handlers = static_cast<PortalHandlers*>(self);
    try {
        Route route = &PortalHandlers::ServeStatic;
        for (const auto& [routePath, routeHandler] : kRoutes) {
            if (routePath == path) route = routeHandler;
        }
        (handlers->*route)(message);
    } catch (...) {
        AnswerInternalError(message);
    }
}

PortalHandlers::PortalHandlers(SoupServer* server, const DocumentRoot& root, RequestLog& log, SessionBook& sessions)
    : m_server(server), m_root(root), m_log(log), m_sessions(sessions) {
    m_requestReadHandler = g_signal_connect_data(
        server, "request-read",
        G_CALLBACK(+[](SoupServer*, SoupServerMessage* message, gpointer self) {
            try {
                static_cast<PortalHandlers*>(self)->Record(message);
            } catch (...) {
                // A lost log entry is better than an exception inside libsoup.
            }
        }),
        this, nullptr, GConnectFlags{});
    // One handler for everything: libsoup matches handler paths by plain prefix, so
    // "/login" would also take "/login.html".
    soup_server_add_handler(server, nullptr, &Dispatch, this, nullptr);
}

PortalHandlers::~PortalHandlers() {
    g_signal_handler_disconnect(m_server, m_requestReadHandler);
    soup_server_remove_handler(m_server, nullptr);
    m_held.clear();
}

void PortalHandlers::Record(SoupServerMessage* message) {
    RequestRecord record;
    record.method = soup_server_message_get_method(message);
    GUri* uri = soup_server_message_get_uri(message);
    record.path = g_uri_get_path(uri);
    const char* query = g_uri_get_query(uri);
    record.query = query != nullptr ? query : "";
    record.cookie = Header(message, "Cookie");
    record.userAgent = Header(message, "User-Agent");
    record.referer = Header(message, "Referer");
    record.host = Header(message, "Host");
    SoupMessageBody* body = soup_server_message_get_request_body(message);
    if (body != nullptr && body->length > 0) {
        GBytesPtr bytes(soup_message_body_flatten(body));
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
        record.body.assign(data, size);
    }
    GSocketAddress* local = soup_server_message_get_local_address(message);
    if (local != nullptr && G_IS_INET_SOCKET_ADDRESS(local)) {
        record.localPort = g_inet_socket_address_get_port(reinterpret_cast<GInetSocketAddress*>(local));
    }
    record.time = std::chrono::system_clock::now();
    m_log.Add(std::move(record));
}

void PortalHandlers::ServeStatic(SoupServerMessage* message) {
    const char* path = g_uri_get_path(soup_server_message_get_uri(message));
    const std::string method = soup_server_message_get_method(message);
    if (method != "GET" && method != "HEAD") {
        soup_message_headers_replace(soup_server_message_get_response_headers(message), "Allow", "GET, HEAD");
        SetText(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "method not allowed\n");
        return;
    }
    if (std::string_view(path) == "/") {
        Redirect(message, "/login.html?game=varnholt");
        return;
    }
    const auto found = m_root.Lookup(path);
    if (const auto* error = std::get_if<LookupError>(&found)) {
        if (*error == LookupError::Forbidden) {
            SetText(message, SOUP_STATUS_FORBIDDEN, "forbidden\n");
        } else {
            SetText(message, SOUP_STATUS_NOT_FOUND, "not found\n");
        }
        return;
    }
    const auto& file = std::get<StaticFile>(found);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    // Cacheable on purpose: a test can tell a page served from the browser cache (no
    // request here at all) from one fetched again.
    soup_message_headers_replace(headers, "Cache-Control", "max-age=3600");
    soup_message_headers_replace(headers, "ETag", file.etag.c_str());
    soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
    if (EtagMatches(Header(message, "If-None-Match"), file.etag)) {
        soup_server_message_set_status(message, SOUP_STATUS_NOT_MODIFIED, nullptr);
        return;
    }
    gchar* raw = nullptr;
    gsize size = 0;
    if (!g_file_get_contents(file.path.c_str(), &raw, &size, nullptr)) {
        SetText(message, SOUP_STATUS_INTERNAL_SERVER_ERROR, "read error\n");
        return;
    }
    const GCharPtr content(raw);
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    soup_server_message_set_response(message, file.contentType.c_str(), SOUP_MEMORY_COPY, content.get(), size);
}

void PortalHandlers::Login(SoupServerMessage* message) {
    if (std::string_view(soup_server_message_get_method(message)) != "POST") {
        soup_message_headers_replace(soup_server_message_get_response_headers(message), "Allow", "POST");
        SetText(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "sign in with a form post\n");
        return;
    }
    std::string form;
    SoupMessageBody* body = soup_server_message_get_request_body(message);
    if (body != nullptr && body->length > 0) {
        GBytesPtr bytes(soup_message_body_flatten(body));
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
        form.assign(data, size);
    }
    GHashTablePtr fields(soup_form_decode(form.c_str()));
    const auto* account = static_cast<const char*>(g_hash_table_lookup(fields.get(), "account"));
    std::string name = account != nullptr ? account : "";
    const size_t first = name.find_first_not_of(" \t");
    name = first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(" \t") - first + 1);
    if (name.empty()) {
        Redirect(message, "/login.html?game=varnholt&error=account");
        return;
    }
    const std::string serverId = CleanServerId(static_cast<const char*>(g_hash_table_lookup(fields.get(), "server_id")));
    const std::string token = m_sessions.Open({name, serverId});
    const std::string cookie = std::string(SessionBook::kCookieName) + "=" + token + "; Path=/; HttpOnly";
    soup_message_headers_append(soup_server_message_get_response_headers(message), "Set-Cookie", cookie.c_str());
    Redirect(message, "/game/play.html?server_id=" + serverId + "&entry=login");
}

void PortalHandlers::Report(SoupServerMessage* message) {
    NoStore(message);
    SetText(message, SOUP_STATUS_OK, "ok\n");
}

void PortalHandlers::Log(SoupServerMessage* message) {
    NoStore(message);
    soup_server_message_set_status(message, SOUP_STATUS_NO_CONTENT, nullptr);
}

namespace {

// A query field, empty when absent.
std::string QueryField(SoupServerMessage* message, const char* name) {
    const char* query = g_uri_get_query(soup_server_message_get_uri(message));
    GHashTablePtr fields(query != nullptr ? soup_form_decode(query) : nullptr);
    const auto* value = fields ? static_cast<const char*>(g_hash_table_lookup(fields.get(), name)) : nullptr;
    return value != nullptr ? value : "";
}

bool FitsAHeader(const std::string& text);

}  // namespace

void PortalHandlers::RedirectTo(SoupServerMessage* message) {
    // /redirect?to=ADDRESS: 302 to any address, as an open redirect or a CDN's would.
    const std::string to = QueryField(message, "to");
    if (to.empty() || !FitsAHeader(to)) {
        SetText(message, SOUP_STATUS_BAD_REQUEST, "redirect where?\n");
        return;
    }
    soup_server_message_set_status(message, SOUP_STATUS_FOUND, nullptr);
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Location", to.c_str());
    NoStore(message);
}

void PortalHandlers::SetCookie(SoupServerMessage* message) {
    // /set-cookie?c=TEXT: sets the cookie TEXT says (its attributes too: HttpOnly, SameSite),
    // which a page's script cannot.
    const std::string cookie = QueryField(message, "c");
    if (cookie.empty() || !FitsAHeader(cookie)) {
        SetText(message, SOUP_STATUS_BAD_REQUEST, "which cookie?\n");
        return;
    }
    soup_message_headers_append(soup_server_message_get_response_headers(message), "Set-Cookie", cookie.c_str());
    NoStore(message);
    soup_server_message_set_status(message, SOUP_STATUS_NO_CONTENT, nullptr);
}

void PortalHandlers::Hang(SoupServerMessage* message) {
    // Paused until the server goes away, or until a test answers it when it names `then`.
    m_held.emplace_back(static_cast<SoupServerMessage*>(g_object_ref(message)));
    soup_server_message_pause(message);
}

void PortalHandlers::Fail(SoupServerMessage* message) {
    // /fail?status=N&size=M: an error status with a page of about M bytes (none for 0), as
    // a server in trouble answers.
    const char* query = g_uri_get_query(soup_server_message_get_uri(message));
    GHashTablePtr fields(query != nullptr ? soup_form_decode(query) : nullptr);
    const auto field = [&](const char* name) {
        const auto* value = fields ? static_cast<const char*>(g_hash_table_lookup(fields.get(), name)) : nullptr;
        return value != nullptr ? std::atoi(value) : 0;
    };
    const int status = field("status") >= 400 && field("status") <= 599 ? field("status") : 500;
    const std::size_t size = static_cast<std::size_t>(std::clamp(field("size"), 0, 1 << 20));
    std::string page;
    if (size > 0) {
        page = "<!DOCTYPE html><html><head><title>" + std::to_string(status) +
               "</title></head><body style=\"background:#ffffff\"><h1>Server error " + std::to_string(status) +
               "</h1><!--";
        const std::string end = "--></body></html>\n";
        page.append(size > page.size() + end.size() ? size - page.size() - end.size() : 0, '.');
        page += end;
    }
    NoStore(message);
    soup_server_message_set_status(message, static_cast<guint>(status), nullptr);
    soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, page.data(), page.size());
}

namespace {

// A text a header may carry as it is: no control character (no line break of its own).
bool FitsAHeader(const std::string& text) {
    return text.size() <= 1024 && std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// An answer written on the connection itself, which is then closed: what a server does that
// frames its answer its own way, or dies in the middle of a file.
struct CutShortAnswer {
    GObjectPtr<SoupServerMessage> message;
    std::string bytes;
};

// The connection while the answer goes out: written as the client takes it, so that a client
// that reads slowly (a question open before the file is saved) holds nothing else up.
struct Sending {
    GObjectPtr<GIOStream> connection;
    std::string bytes;
};

gboolean SendCutShort(gpointer data) {
    auto* answer = static_cast<CutShortAnswer*>(data);
    GObjectPtr<GIOStream> connection(soup_server_message_steal_connection(answer->message.get()));
    if (!connection) {
        return G_SOURCE_REMOVE;
    }
    auto* sending = new Sending{std::move(connection), std::move(answer->bytes)};
    g_output_stream_write_all_async(
        g_io_stream_get_output_stream(sending->connection.get()), sending->bytes.data(), sending->bytes.size(),
        G_PRIORITY_DEFAULT, nullptr,
        +[](GObject* stream, GAsyncResult* result, gpointer pending) {
            const std::unique_ptr<Sending> sent(static_cast<Sending*>(pending));
            // A client that went away meanwhile has nothing left to see.
            g_output_stream_write_all_finish(G_OUTPUT_STREAM(stream), result, nullptr, nullptr);
            g_io_stream_close(sent->connection.get(), nullptr, nullptr);
        },
        sending);
    return G_SOURCE_REMOVE;
}

}  // namespace

namespace {

// The file's bytes, gzip-coded.
std::string Gzipped(const std::string& plain) {
    GObjectPtr<GConverter> compressor(G_CONVERTER(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, 6)));
    std::string coded(plain.size() + plain.size() / 100 + 1024, '\0');
    gsize read = 0;
    gsize written = 0;
    g_converter_convert(compressor.get(), plain.data(), plain.size(), coded.data(), coded.size(),
                        G_CONVERTER_INPUT_AT_END, &read, &written, nullptr);
    coded.resize(written);
    return coded;
}

// The file's content: letters for a plain file, bytes that do not compress for a coded one, so
// that a part of the coded stream is a part of the file.
std::string FileContent(std::size_t size, bool noise) {
    std::string body(size, 'V');
    std::uint32_t state = 2463534242u;
    for (char& byte : body) {
        if (!noise) break;
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return body;
}

// Chunks of 64 KiB, the last one as long as what is left; with `whole`, the empty last chunk.
std::string InChunks(const std::string& payload, bool whole) {
    std::string framed;
    for (std::size_t at = 0; at < payload.size(); at += 64 * 1024) {
        const std::string chunk = payload.substr(at, 64 * 1024);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        framed += size + chunk + "\r\n";
    }
    return whole ? framed + "0\r\n\r\n" : framed;
}

}  // namespace

void PortalHandlers::Download(SoupServerMessage* message) {
    // /download?name=N&type=T&size=S&attachment=1&cut=C&gzip=1&chunked=1: a file of S bytes
    // (at most 1 MiB) of type T (a binary one by default), sent as an attachment named N when
    // asked. With gzip, coded (Content-Encoding: gzip); with chunked, in chunks of 64 KiB. With
    // cut, the connection closes after C bytes of the body as sent: of the length announced;
    // of a coded body sent until the close; of a chunked one at the end of the chunk that
    // reaches C, without the last, empty chunk.
    const char* query = g_uri_get_query(soup_server_message_get_uri(message));
    GHashTablePtr fields(query != nullptr ? soup_form_decode(query) : nullptr);
    const auto field = [&](const char* name) -> std::string {
        const auto* value = fields ? static_cast<const char*>(g_hash_table_lookup(fields.get(), name)) : nullptr;
        return value != nullptr ? value : "";
    };
    const std::string name = field("name");
    const std::string type = field("type").empty() || !FitsAHeader(field("type")) ? "application/octet-stream" : field("type");
    const std::size_t size = static_cast<std::size_t>(std::clamp(std::atoi(field("size").c_str()), 0, 1 << 20));
    const bool gzip = field("gzip") == "1";
    const bool chunked = field("chunked") == "1";
    std::string disposition;
    if (field("attachment") == "1") {
        // Unescaped UTF-8 in the quoted name, as most servers send it.
        const bool quotable = !name.empty() && FitsAHeader(name) && name.find_first_of("\"\\") == std::string::npos;
        disposition = quotable ? "attachment; filename=\"" + name + "\"" : "attachment";
    }
    const std::string body = FileContent(size, gzip);
    const bool cut = !field("cut").empty();
    if (cut || gzip || chunked) {
        const std::string payload = gzip ? Gzipped(body) : body;
        const std::size_t sent = cut ? std::min(payload.size(), static_cast<std::size_t>(std::clamp(
                                                                    std::atoi(field("cut").c_str()), 0, 1 << 21)))
                                     : payload.size();
        std::string bytes = "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nCache-Control: no-store\r\nConnection: close\r\n";
        if (gzip) bytes += "Content-Encoding: gzip\r\n";
        if (!disposition.empty()) bytes += "Content-Disposition: " + disposition + "\r\n";
        if (chunked) {
            // Whole chunks up to the one that reaches the cut.
            const std::size_t chunks = (sent + 64 * 1024 - 1) / (64 * 1024);
            bytes += "Transfer-Encoding: chunked\r\n\r\n" + InChunks(payload.substr(0, chunks * 64 * 1024), !cut);
        } else if (gzip && cut) {
            bytes += "\r\n" + payload.substr(0, sent);  // until the close: the coding's end is all that can tell
        } else {
            bytes += "Content-Length: " + std::to_string(payload.size()) + "\r\n\r\n" + payload.substr(0, sent);
        }
        // Taken from the server once this handler is over and the message rests.
        soup_server_message_pause(message);
        GSource* later = g_idle_source_new();
        g_source_set_callback(later, SendCutShort,
                              new CutShortAnswer{GObjectPtr<SoupServerMessage>(
                                                     static_cast<SoupServerMessage*>(g_object_ref(message))),
                                                 std::move(bytes)},
                              +[](gpointer data) { delete static_cast<CutShortAnswer*>(data); });
        g_source_attach(later, g_main_context_get_thread_default());
        g_source_unref(later);
        return;
    }
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    if (!disposition.empty()) {
        soup_message_headers_replace(headers, "Content-Disposition", disposition.c_str());
    }
    NoStore(message);
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    soup_server_message_set_response(message, type.c_str(), SOUP_MEMORY_COPY, body.data(), body.size());
}

void PortalHandlers::Auth(SoupServerMessage* message) {
    // A server that wants a login for everything here, and never takes one.
    static constexpr char kPage[] = "<!DOCTYPE html><title>401</title><p>login required</p>\n";
    NoStore(message);
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "WWW-Authenticate",
                                 "Basic realm=\"varnholt\"");
    soup_server_message_set_status(message, SOUP_STATUS_UNAUTHORIZED, nullptr);
    soup_server_message_set_response(message, "text/html", SOUP_MEMORY_STATIC, kPage, sizeof(kPage) - 1);
}

void PortalHandlers::AnswerHeldRequests() {
    std::vector<GObjectPtr<SoupServerMessage>> stillHeld;
    for (GObjectPtr<SoupServerMessage>& held : m_held) {
        const char* query = g_uri_get_query(soup_server_message_get_uri(held.get()));
        GHashTablePtr fields(query != nullptr ? soup_form_decode(query) : nullptr);
        const auto* then = fields ? static_cast<const char*>(g_hash_table_lookup(fields.get(), "then")) : nullptr;
        // Only a path of this portal: the portal never sends a client elsewhere.
        if (then == nullptr || then[0] != '/' || then[1] == '/') {
            stillHeld.push_back(std::move(held));
            continue;
        }
        Redirect(held.get(), then);
        soup_server_message_unpause(held.get());
    }
    m_held = std::move(stillHeld);
}

void PortalHandlers::Status(SoupServerMessage* message) {
    const auto session = m_sessions.FindByCookieHeader(Header(message, "Cookie"));
    std::string json = "{\"signedIn\":";
    json += session ? "true" : "false";
    if (session) {
        json += ",\"account\":" + JsonString(session->account) + ",\"serverId\":" + JsonString(session->serverId);
    }
    json += ",\"frameOrigin\":" + JsonString(m_frameOrigin) + "}";
    NoStore(message);
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, json.data(), json.size());
}

}  // namespace demo_portal
