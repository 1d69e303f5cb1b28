#include "SoupHttpClient.h"

#include <utility>

#include "../glib/ScopedSource.h"

namespace platform::gtk {

namespace {
struct PendingFetch {
    GObjectPtr<SoupSession> session;
    GObjectPtr<SoupMessage> message;
    std::function<void()> onSent;
    std::function<void(const FetchOutcome&)> onFinished;
    gulong sentHandler = 0;
    ScopedSource timeout;
    bool timedOut = false;
    GObjectPtr<GCancellable> cancellable;
};

void Finish(PendingFetch* fetch, const FetchOutcome& outcome) {
    if (fetch->sentHandler != 0) {
        g_signal_handler_disconnect(fetch->message.get(), fetch->sentHandler);
    }
    auto callback = std::move(fetch->onFinished);
    delete fetch;
    if (callback) {
        callback(outcome);
    }
}

FetchOutcome Failed(const std::string& error) { return {FetchOutcome::Kind::Failed, 0, error}; }
}  // namespace

SoupHttpClient::SoupHttpClient() = default;

SoupHttpClient::~SoupHttpClient() = default;

void SoupHttpClient::FetchAsync(const std::string& address, const std::string& userAgent,
                                std::chrono::milliseconds timeout,
                                std::function<void()> onSent, std::function<void(const FetchOutcome&)> onFinished) {
    GError* rawError = nullptr;
    GUri* uri = g_uri_parse(address.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), &rawError);
    GErrorPtr parseError(rawError);
    if (uri == nullptr) {
        if (onFinished) {
            onFinished(Failed(parseError ? parseError->message : "not an address"));
        }
        return;
    }
    SoupMessage* message = soup_message_new_from_uri("GET", uri);
    g_uri_unref(uri);
    if (message == nullptr) {
        if (onFinished) {
            onFinished(Failed("not an http or https address"));
        }
        return;
    }

    auto* fetch = new PendingFetch;
    fetch->message = AdoptObject(message);
    // The session's default proxy resolver follows the system's proxy settings.
    fetch->session = AdoptObject(soup_session_new_with_options("user-agent", userAgent.c_str(), "timeout",
                                                               static_cast<guint>(timeout.count() / 1000),
                                                               "idle-timeout", 1u, nullptr));
    fetch->onFinished = std::move(onFinished);
    fetch->onSent = std::move(onSent);
    // The whole request is on its way once its body (none, for a GET) has been written.
    fetch->sentHandler = g_signal_connect(message, "wrote-body", G_CALLBACK(+[](SoupMessage*, gpointer data) {
        auto* pending = static_cast<PendingFetch*>(data);
        if (auto callback = std::exchange(pending->onSent, nullptr)) {
            callback();
        }
    }), fetch);
    fetch->cancellable = AdoptObject(g_cancellable_new());
    // libsoup's own timeout covers each I/O step; this one bounds the whole request.
    fetch->timeout.RunAfter(timeout, [fetch] {
        fetch->timedOut = true;
        g_cancellable_cancel(fetch->cancellable.get());
    });

    // The answer is ignored: once its head has come, the body is never read (a server could
    // send gigabytes) and the request is over.
    soup_session_send_async(
        fetch->session.get(), message, G_PRIORITY_DEFAULT, fetch->cancellable.get(),
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* pending = static_cast<PendingFetch*>(data);
            GError* error = nullptr;
            GInputStream* body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
            GErrorPtr errorOwner(error);
            if (body == nullptr) {
                const bool timedOut = pending->timedOut || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
                Finish(pending, timedOut ? FetchOutcome{FetchOutcome::Kind::TimedOut, 0, {}}
                                         : Failed(error != nullptr ? error->message : "no answer"));
                return;
            }
            const FetchOutcome answered{FetchOutcome::Kind::Answered,
                                        static_cast<int>(soup_message_get_status(pending->message.get())), {}};
            // Closing the stream would drain the body to keep the connection; dropping the
            // connection first ends the exchange where it is.
            soup_session_abort(pending->session.get());
            g_object_unref(body);
            Finish(pending, answered);
        },
        fetch);
}

}  // namespace platform::gtk
