#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../../../HttpResponseHead.h"
#include "../../../glib/GObjectPtr.h"

namespace platform::gtk {

// One HTTP/1.1 GET of the client's own, over GIO, blocking: for a worker thread. The system's
// proxy settings apply as a browser applies them (a plain http address goes to an HTTP proxy
// as a request for the whole address, https through the proxy's tunnel), TLS is checked as
// GIO checks it. Its body comes as the bytes come off the connection, its framing untouched,
// so that the reader can tell where it really ends.
class HttpExchange {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // How the exchange went wrong: the network (no connection, one that ended or timed out),
    // or the server's answer (no HTTP/1.x head).
    enum class Trouble { Network, Answer, Cancelled };

    static constexpr guint kTimeoutSeconds = 60;

    // Connects, sends the request for the address (http or https) with these headers, and
    // reads the head of its answer (passing over interim 1xx ones).
    static std::unique_ptr<HttpExchange> Open(const std::string& address, const Headers& headers,
                                              GCancellable* cancellable, Trouble& trouble, std::string& why);

    const HttpResponseHead& Head() const { return m_head; }
    // The next bytes after the head; empty at the connection's end; nothing when it failed
    // (`trouble` and `why` say how).
    std::optional<std::string> Read(GCancellable* cancellable, Trouble& trouble, std::string& why);

private:
    HttpExchange(GObjectPtr<GSocketConnection> connection, HttpResponseHead head, std::string rest)
        : m_connection(std::move(connection)), m_head(std::move(head)), m_rest(std::move(rest)) {}

    GObjectPtr<GSocketConnection> m_connection;
    HttpResponseHead m_head;
    std::string m_rest;  // what came after the head with it
};

}  // namespace platform::gtk
