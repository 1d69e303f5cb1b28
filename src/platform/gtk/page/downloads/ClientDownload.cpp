/*
 * Needed tells whether an engine download's answer is content-coded or chunked, and a
 * ClientDownload fetches such an address again with the client's own HTTP code. The constructor
 * notes the addresses and user agent, then asks the engine for all its cookies. When they arrive,
 * Transfer copies everything into a TransferInput with a private cookie jar and runs RunTransfer
 * on a worker thread through a GTask. RunTransfer follows redirects hop by hop, and Receive writes
 * the decoded body to the partial file before moving it into place. Both asynchronous callbacks
 * reach the download only when Target::Take yields it, and the outcome goes to the done callback
 * on the main loop.
 */
#include "ClientDownload.h"

#include <utility>
#include <vector>

#include "../../../AddressForLog.h"
#include "../../../HttpBodyReader.h"
#include "../../../Platform.h"
#include "../../../glib/CancellableTarget.h"
#include "../requests/BodyDecoder.h"
#include "../requests/HttpExchange.h"
#include "../requests/PageRequestChain.h"
#include "DownloadFailure.h"
#include "PartialFile.h"

namespace platform::gtk {

namespace {

using Target = CancellableTarget<ClientDownload>;

// Null engine strings become empty.
std::string Text(const gchar* text) { return text != nullptr ? text : ""; }

// What the worker takes: everything it needs, its own copies.
struct TransferInput {
    // Copied, so the worker reads nothing the download or the engine could change under it.
    std::string address;
    std::string page;
    std::string userAgent;
    std::string destination;
    std::string partial;
    GObjectPtr<SoupCookieJar> cookies;
};

// What it gives back: the outcome, and why, for the log.
struct TransferResult {
    DownloadOutcome outcome = DownloadOutcome::Failed;
    std::string why;
};

// Only these redirect codes are followed; a 300 or 304 falls through to the status check and
// fails.
bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// Why a file could not be written into the folder, as the folder says it now.
DownloadOutcome FolderOutcome(const std::string& partial, guint64 written) {
    // The folder of the partial file is read afresh; if it cannot be read, the outcome is plain
    // Failed.
    const GCharPtr folder(g_path_get_dirname(partial.c_str()));
    const std::optional<FolderState> state = ReadFolderState(folder.get());
    return state ? OutcomeForFolder(*state, written) : DownloadOutcome::Failed;
}

std::optional<TransferResult> NetworkResult(HttpExchange::Trouble trouble, const std::string& why) {
    // Cancelled gives nothing; a network break is BrokenOff, and any other trouble is Failed.
    if (trouble == HttpExchange::Trouble::Cancelled) return std::nullopt;
    return TransferResult{trouble == HttpExchange::Trouble::Network ? DownloadOutcome::BrokenOff : DownloadOutcome::Failed, why};
}

// The body, into the partial file and then into place; nothing when cancelled.
std::optional<TransferResult> Receive(HttpExchange& exchange, const TransferInput& input, GCancellable* cancellable) {
    // The answer's head decides how its body is framed and coded; if either is unknown, the
    // download fails before any file is made.
    std::optional<HttpBodyReader> reader = HttpBodyReader::ForHead(exchange.Head());
    if (!reader) return TransferResult{DownloadOutcome::Failed, "the server's answer has a framing that cannot be read"};
    std::optional<BodyDecoder> decoder = BodyDecoder::For(exchange.Head().Tokens("Content-Encoding"));
    if (!decoder) return TransferResult{DownloadOutcome::Failed, "the server's answer has a coding that cannot be undone"};
    PartialFile file(input.partial);
    if (!file.Create(cancellable)) {
        // A failure caused by cancellation reports nothing, so no outcome is logged.
        if (g_cancellable_is_cancelled(cancellable)) return std::nullopt;
        return TransferResult{FolderOutcome(input.partial, 0), "the file could not be made"};
    }
    HttpExchange::Trouble trouble = HttpExchange::Trouble::Network;
    std::string why;
    // Each read passes through the framing reader, then the decoder, then into the file.
    while (reader->Current() == HttpBodyReader::State::Reading) {
        const std::optional<std::string> bytes = exchange.Read(cancellable, trouble, why);
        if (!bytes) return NetworkResult(trouble, why);
        // An empty read means the server closed; WholeAtClose and Finished below judge whether
        // that was the end.
        if (bytes->empty()) break;  // the server closed the connection
        std::string body;
        std::string plain;
        if (reader->Take(*bytes, body) == HttpBodyReader::State::Malformed) {
            return TransferResult{DownloadOutcome::Failed, "the server's answer is damaged (its chunks)"};
        }
        if (!decoder->Take(body, plain)) {
            return TransferResult{DownloadOutcome::Failed, "the server's answer is damaged (its coding)"};
        }
        if (!file.Write(plain, cancellable)) {
            if (g_cancellable_is_cancelled(cancellable)) return std::nullopt;
            return TransferResult{FolderOutcome(input.partial, file.Written()), "the file could not be written"};
        }
    }
    // Closing early is BrokenOff, not Failed: the body was cut short, not wrong.
    if (!reader->WholeAtClose()) return TransferResult{DownloadOutcome::BrokenOff, "the server closed the connection before the last chunk"};
    if (!decoder->Finished()) return TransferResult{DownloadOutcome::BrokenOff, "the server closed the connection before the coded file's end"};
    if (!file.Close(cancellable)) {
        if (g_cancellable_is_cancelled(cancellable)) return std::nullopt;
        return TransferResult{FolderOutcome(input.partial, file.Written()), "the file could not be written"};
    }
    // Only a whole, closed file is moved to the destination.
    if (!file.MoveTo(input.destination, cancellable)) {
        return TransferResult{DownloadOutcome::Failed, "the file could not be moved into its place"};
    }
    // For example "2048 bytes, whole" for the log.
    return TransferResult{DownloadOutcome::Saved, std::to_string(file.Written()) + " bytes, whole"};
}

// On the worker: the request, hop by hop, then the body. Nothing when cancelled.
std::optional<TransferResult> RunTransfer(const TransferInput& input, GCancellable* cancellable) {
    // The chain holds the current address and referrer, decides which redirects it follows and
    // builds the cookie header.
    PageRequestChain chain(input.page, input.address, PageRequestChain::Kind::Navigation);
    for (;;) {
        if (chain.Address().empty()) return TransferResult{DownloadOutcome::Failed, "no address to ask"};
        // An address that does not parse gets no cookies but is still tried.
        const GUriPtr uri(g_uri_parse(chain.Address().c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr));
        // TRUE asks for cookies as an HTTP request would get them, HttpOnly ones included.
        GSList* cookies = uri ? soup_cookie_jar_get_cookie_list(input.cookies.get(), uri.get(), TRUE) : nullptr;
        std::vector<SoupCookie*> kept;
        // The list's cookies are borrowed into kept for CookieHeader and are freed with the list
        // only after the header is built.
        for (GSList* item = cookies; item != nullptr; item = item->next) kept.push_back(static_cast<SoupCookie*>(item->data));
        HttpExchange::Headers headers{{"User-Agent", input.userAgent}, {"Accept", "*/*"}, {"Accept-Encoding", "gzip, deflate"}};
        if (const std::string cookie = chain.CookieHeader(kept); !cookie.empty()) headers.emplace_back("Cookie", cookie);
        g_slist_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        if (!chain.Referrer().empty()) headers.emplace_back("Referer", chain.Referrer());

        HttpExchange::Trouble trouble = HttpExchange::Trouble::Network;
        std::string why;
        const std::unique_ptr<HttpExchange> exchange = HttpExchange::Open(chain.Address(), headers, cancellable, trouble, why);
        if (!exchange) return NetworkResult(trouble, why);
        const int status = exchange->Head().status;
        // A redirect with no Location, or one the chain refuses, fails; otherwise the loop asks
        // again at the new address.
        if (IsRedirect(status)) {
            const std::optional<std::string> location = exchange->Head().Header("Location");
            if (!location || !chain.Follow(*location)) {
                return TransferResult{DownloadOutcome::Failed, "a redirect the page's rules do not follow"};
            }
            continue;
        }
        // Only 200 and 203 carry the file; a 206 or 404 here ends as Failed, with the status in
        // the log.
        if (status != 200 && status != 203) {
            return TransferResult{DownloadOutcome::Failed, "the server answered " + std::to_string(status) + " when asked again"};
        }
        return Receive(*exchange, input, cancellable);
    }
}

}  // namespace

// True only for a GET, or no method, to an http or https address with readable headers, whose body
// is coded other than identity or is chunked. Content-Encoding gzip gives true; identity with a
// Content-Length gives false.
bool ClientDownload::Needed(WebKitDownload* download) {
    WebKitURIRequest* request = webkit_download_get_request(download);
    WebKitURIResponse* response = webkit_download_get_response(download);
    if (request == nullptr || response == nullptr) {
        return false;
    }
    const gchar* method = webkit_uri_request_get_http_method(request);
    const std::string address = Text(webkit_uri_response_get_uri(response));
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    if ((method != nullptr && g_ascii_strcasecmp(method, "GET") != 0) || headers == nullptr ||
        !(g_str_has_prefix(address.c_str(), "http://") || g_str_has_prefix(address.c_str(), "https://"))) {
        return false;
    }
    // The header's values are joined into one list; only the exact value identity counts as
    // uncoded.
    const char* coding = soup_message_headers_get_list(headers, "Content-Encoding");
    const bool coded = coding != nullptr && g_ascii_strcasecmp(coding, "identity") != 0;
    return coded || soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CHUNKED;
}

ClientDownload::ClientDownload(WebKitDownload* download, std::string destination, std::string partial, Done done)
    : m_destination(std::move(destination)), m_partial(std::move(partial)), m_done(std::move(done)) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    // The answer's address, not the request's, is fetched again.
    m_address = Text(webkit_uri_response_get_uri(webkit_download_get_response(download)));
    m_page = view != nullptr ? Text(webkit_web_view_get_uri(view)) : "";
    m_userAgent = view != nullptr ? Text(webkit_settings_get_user_agent(webkit_web_view_get_settings(view))) : "";
    // Without a view, the default context's data manager supplies the cookies.
    WebKitCookieManager* cookies =
        webkit_website_data_manager_get_cookie_manager(view != nullptr ? webkit_web_view_get_website_data_manager(view)
                                                                       : webkit_web_context_get_website_data_manager(
                                                                             webkit_web_context_get_default()));
    // Every cookie of the engine's, for whichever hop the answer leads to; each hop takes only
    // those of its own address.
    webkit_cookie_manager_get_all_cookies(
        cookies, m_cancellable.get(),
        +[](GObject* source, GAsyncResult* result, gpointer self) {
            GError* rawError = nullptr;
            GList* all = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, &rawError);
            const GErrorPtr error(rawError);
            // When Take yields no download, the cookies are freed here instead of in Transfer.
            if (ClientDownload* client = Target::Take(self)) {
                client->Transfer(all);
            } else {
                g_list_free_full(all, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
            }
        },
        Target::New(this, m_cancellable.get()));
}

ClientDownload::~ClientDownload() {
    // The worker stops at its next step and removes what it wrote; nothing reaches this.
    g_cancellable_cancel(m_cancellable.get());
}

void ClientDownload::Transfer(GList* cookies) {
    // The input lives on the heap, owned by the task data and deleted by its destroy function.
    auto* input = new TransferInput{m_address, m_page, m_userAgent, m_destination, m_partial,
                                    AdoptObject(soup_cookie_jar_new())};
    for (GList* item = cookies; item != nullptr; item = item->next) {
        soup_cookie_jar_add_cookie(input->cookies.get(), static_cast<SoupCookie*>(item->data));  // takes it
    }
    // The jar took each cookie, so only the list nodes are freed.
    g_list_free(cookies);
    Current().Logger().Write(LogLevel::Debug, "the client fetches " + AddressForLog(m_address) +
                                                  " itself: the engine cannot tell a part of it from the whole");
    // There is no source object; the completion runs in the main context that was the thread
    // default when the task was made.
    GTask* task = g_task_new(nullptr, m_cancellable.get(),
                             +[](GObject*, GAsyncResult* result, gpointer self) {
                                 // A cancelled run returns an error, so this pointer is null and
                                 // the callback only frees what it was given.
                                 auto* done = static_cast<TransferResult*>(
                                     g_task_propagate_pointer(G_TASK(result), nullptr));
                                 const std::unique_ptr<TransferResult> owner(done);
                                 ClientDownload* download = Target::Take(self);
                                 if (download == nullptr || !done) {
                                     return;
                                 }
                                 Current().Logger().Write(done->outcome == DownloadOutcome::Saved ? LogLevel::Debug
                                                                                                 : LogLevel::Warning,
                                                          "the file from " + AddressForLog(download->m_address) + ": " +
                                                              done->why);
                                 // The done callback is moved out before it runs, so it is called
                                 // once and the download's member is already empty when it runs.
                                 std::exchange(download->m_done, nullptr)(done->outcome);
                             },
                             Target::New(this, m_cancellable.get()));
    g_task_set_task_data(task, input, +[](gpointer data) { delete static_cast<TransferInput*>(data); });
    // The task completes only when the worker returns, so the input stays alive for as long as
    // RunTransfer reads it.
    g_task_set_return_on_cancel(task, FALSE);
    g_task_run_in_thread(task, +[](GTask* running, gpointer, gpointer data, GCancellable* cancellable) {
        std::optional<TransferResult> result = RunTransfer(*static_cast<TransferInput*>(data), cancellable);
        if (!result) {
            // No result from RunTransfer means cancellation, reported as a cancelled error.
            g_task_return_new_error(running, G_IO_ERROR, G_IO_ERROR_CANCELLED, "cancelled");
            return;
        }
        // Deleted by the task if the result is never taken.
        g_task_return_pointer(running, new TransferResult(std::move(*result)),
                              +[](gpointer kept) { delete static_cast<TransferResult*>(kept); });
    });
    // The running task holds its own reference until it completes.
    g_object_unref(task);
}

}  // namespace platform::gtk
