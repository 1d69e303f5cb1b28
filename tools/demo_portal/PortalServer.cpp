/*
 * Runs the portal on a worker thread that owns a private GLib main context and loop. Start creates
 * both, launches Run, and blocks on a promise until both listeners are bound, rethrowing any setup
 * error in the caller's thread. Run owns the SoupServer and PortalHandlers while the loop runs and
 * publishes the handlers through m_handlers. AnswerHeldRequests reaches them by queueing a
 * callback onto that context, and Stop queues a quit the same way, joins, and only then frees the
 * loop and context.
 */
#include "PortalServer.h"

#include <libsoup/soup.h>

#include <future>
#include <stdexcept>

#include "DocumentRoot.h"
#include "PortalHandlers.h"

namespace demo_portal {

namespace {

// Returns the port actually bound, which differs from port when port is 0. soup_server_listen does
// not hand back the socket it made, so the listener list is snapshotted before and compared after.
std::uint16_t Listen(SoupServer* server, const std::string& host, std::uint16_t port) {
    GObjectPtr<GSocketAddress> address(g_inet_socket_address_new_from_string(host.c_str(), port));
    if (!address) throw std::runtime_error("no address to listen on: " + host);
    GSList* before = soup_server_get_listeners(server);
    GError* raw = nullptr;
    const gboolean ok = soup_server_listen(server, address.get(), SoupServerListenOptions{}, &raw);
    GErrorPtr error(raw);
    if (!ok) {
        g_slist_free(before);
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                                 (error ? error->message : "unknown error"));
    }
    // The listener this call added is the one not listed before it.
    GSList* listeners = soup_server_get_listeners(server);
    std::uint16_t bound = 0;
    for (GSList* item = listeners; item != nullptr && bound == 0; item = item->next) {
        auto* socket = static_cast<GSocket*>(item->data);
        if (g_slist_find(before, socket) != nullptr) continue;
        GObjectPtr<GSocketAddress> local(g_socket_get_local_address(socket, nullptr));
        if (local && G_IS_INET_SOCKET_ADDRESS(local.get())) {
            bound = g_inet_socket_address_get_port(reinterpret_cast<GInetSocketAddress*>(local.get()));
        }
    }
    g_slist_free(listeners);
    g_slist_free(before);
    // Zero here means no new socket was found, or its local address was not an inet one.
    if (bound == 0) throw std::runtime_error("cannot read the bound port");
    return bound;
}

}  // namespace

PortalServer::PortalServer(Options options) : m_options(std::move(options)) {
    m_log.SetObserver(m_options.onRequest);
}

// Joining matters here: destroying a still-joinable std::thread calls std::terminate.
PortalServer::~PortalServer() { Stop(); }

std::string PortalServer::Url(std::string_view pathAndQuery) const {
    return "http://" + m_options.address + ":" + std::to_string(m_port) + std::string(pathAndQuery);
}

std::string PortalServer::FrameUrl(std::string_view pathAndQuery) const {
    return "http://" + m_options.address + ":" + std::to_string(m_framePort) + std::string(pathAndQuery);
}

std::string PortalServer::EntryUrl(std::string_view target, std::size_t pad) const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : target) {
        // Unsigned, so a byte such as 0xE9 yields "e9" rather than a negative index; e.g. "/x"
        // becomes "2f78".
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xf];
    }
    return Url("/entry.html?to=" + hex + (pad > 0 ? "&pad=" + std::to_string(pad) : ""));
}

void PortalServer::Start() {
    if (m_thread.joinable()) return;
    // Checked here too, so a bad root fails in the caller's thread with a clear message.
    const DocumentRoot check(m_options.root);
    m_context.reset(g_main_context_new());
    m_loop.reset(g_main_loop_new(m_context.get(), FALSE));
    std::promise<void> ready;
    std::future<void> started = ready.get_future();
    // Run touches ready only before announcing, or in its catch while not yet announced, so the
    // reference never outlives Start's frame.
    m_thread = std::thread([this, &ready] { Run(ready); });
    try {
        started.get();
    } catch (...) {
        // Run has already returned by now, so this join is short; resetting everything lets a
        // later Start try again.
        m_thread.join();
        m_loop.reset();
        m_context.reset();
        throw;
    }
}

void PortalServer::Stop() {
    if (!m_thread.joinable()) return;
    // Quit from inside the loop: a quit sent before the loop runs would be lost.
    GSource* source = g_idle_source_new();
    g_source_set_callback(
        source,
        +[](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        m_loop.get(), nullptr);
    g_source_attach(source, m_context.get());
    g_source_unref(source);
    m_thread.join();
    m_loop.reset();
    m_context.reset();
}

void PortalServer::AnswerHeldRequests() {
    if (!m_thread.joinable()) return;
    g_main_context_invoke(
        m_context.get(),
        +[](gpointer self) -> gboolean {
            auto* server = static_cast<PortalServer*>(self);
            // m_handlers is null once the loop has quit, so a callback that only runs while Run
            // drains the context does nothing.
            if (server->m_handlers != nullptr) server->m_handlers->AnswerHeldRequests();
            return G_SOURCE_REMOVE;
        },
        this);
}

void PortalServer::Run(std::promise<void>& ready) {
    g_main_context_push_thread_default(m_context.get());
    bool announced = false;
    try {
        const DocumentRoot root(m_options.root);
        // Created with this thread's context as default, so all its sources land there.
        GObjectPtr<SoupServer> server(soup_server_new("server-header", "varnholt-demo-portal ", nullptr));
        {
            // Scoped so the handlers unregister before the server itself is released.
            PortalHandlers handlers(server.get(), root, m_log, m_sessions);
            m_handlers = &handlers;
            m_port = Listen(server.get(), m_options.address, m_options.port);
            m_framePort = Listen(server.get(), m_options.address, m_options.framePort);
            // Built from the bound port, so it is right when framePort was 0.
            handlers.SetFrameOrigin("http://" + m_options.address + ":" + std::to_string(m_framePort));
            announced = true;
            ready.set_value();
            g_main_loop_run(m_loop.get());
            soup_server_disconnect(server.get());
            handlers.ReleaseHeldRequests();
            m_handlers = nullptr;
        }
        server.reset();
    } catch (...) {
        // After set_value a second result would throw std::future_error, so a failure after
        // announcing is dropped here.
        if (!announced) ready.set_exception(std::current_exception());
    }
    // Let closing connections finish their last callbacks on this context.
    while (g_main_context_iteration(m_context.get(), FALSE)) {
    }
    g_main_context_pop_thread_default(m_context.get());
}

}  // namespace demo_portal
