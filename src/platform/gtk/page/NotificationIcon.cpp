/*
 * Fetches a page notification's picture and turns it into the desktop's image-data value, calling
 * done with it or with null. The constructor starts the timer for the whole job. A data: address
 * goes straight to Decode. Any other address runs StartHop (the engine's cookies for the hop),
 * then Fetch (a GET that does not follow redirects), then OnSent. OnSent either loops back to
 * StartHop through the chain for a redirect or starts ReadMore/OnRead, which gather the body.
 * Decode runs the picture on a worker thread, and Finish ends the job. Every async callback shares
 * m_cancellable and acts only when Target::Take hands back the object, and Finish reports at most
 * once.
 */
#include "NotificationIcon.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "../../NotificationIconSize.h"
#include "../../glib/CancellableTarget.h"

namespace platform::gtk {

namespace {

using Limits = NotificationIconLimits;
using Target = CancellableTarget<NotificationIcon>;

// Bytes asked of the network, and handed to the decoder, at a time.
constexpr gsize kChunk = 64 * 1024;

// The picture inside a data: address, within the byte limit.
GBytesPtr DataAddressBytes(const std::string& address) {
    // A data: address that does not decode gives null, as does one whose decoded bytes exceed
    // kMostBytes; the limit applies to the decoded bytes, not to the address's length.
    GBytesPtr bytes(soup_uri_decode_data_uri(address.c_str(), nullptr));
    if (!bytes || g_bytes_get_size(bytes.get()) > Limits::kMostBytes) {
        return nullptr;
    }
    return bytes;
}

// The desktop's image-data hint: width, height, row stride, alpha, bits per sample,
// channels, and the rows without padding.
GVariant* ImageData(GdkPixbuf* pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    // Rows are copied without the pixbuf's padding: a 3-pixel RGBA row is 12 bytes even when its
    // rowstride is 16, so the hint's stride is the packed width times channels.
    const gsize row = static_cast<gsize>(width) * channels;
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    auto* rows = static_cast<guint8*>(g_malloc(row * height));
    for (int y = 0; y < height; ++y) {
        std::memcpy(rows + row * y, pixels + static_cast<gsize>(rowstride) * y, row);
    }
    // The variant takes over rows and frees them with g_free once it goes.
    GVariant* data = g_variant_new_from_data(G_VARIANT_TYPE("ay"), rows, row * height, TRUE, g_free, rows);
    // Bits per sample is written as 8, which is why DecodePicture refuses any other depth;
    // ref_sink leaves the caller owning the returned value.
    return g_variant_ref_sink(g_variant_new("(iiibii@ay)", width, height, static_cast<gint>(row),
                                            gdk_pixbuf_get_has_alpha(pixbuf), 8, channels, data));
}

// Decodes on a worker thread. The loader is told the desktop's size as soon as the picture
// says its own, and a picture of too many pixels is told none: its decoder stops there,
// before it takes the memory.
GVariant* DecodePicture(GBytes* encoded) {
    // Lives on the worker's stack; the size-prepared handler runs inside the loader's write calls
    // on this same thread, so it may touch it through a plain pointer.
    struct Sizing {
        bool told = false;
        bool refused = false;
    } sizing;
    const GObjectPtr<GdkPixbufLoader> loader = AdoptObject(gdk_pixbuf_loader_new());
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(+[](GdkPixbufLoader* self, gint width, gint height,
                                                                   gpointer data) {
        auto* told = static_cast<Sizing*>(data);
        told->told = true;
        const std::optional<IconSize> size = NotificationIconSize(width, height);
        told->refused = !size;
        // A refused size is set to 0 by 0, and the write loop then stops at its next check.
        gdk_pixbuf_loader_set_size(self, size ? size->width : 0, size ? size->height : 0);
    }), &sizing);
    gsize length = 0;
    const auto* bytes = static_cast<const guchar*>(g_bytes_get_data(encoded, &length));
    bool written = true;
    // Writes kChunk at a time and stops on a write failure or a refusal; 150 KiB goes in as 64, 64
    // and 22 KiB.
    for (gsize offset = 0; offset < length && written && !sizing.refused; offset += kChunk) {
        written = gdk_pixbuf_loader_write(loader.get(), bytes + offset, std::min(kChunk, length - offset), nullptr);
    }
    // Closed even after a failed or refused write, so that the loader ends either way; its result
    // is then one more reason for no picture.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (sizing.refused || !written || !closed || pixbuf == nullptr ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
        return nullptr;
    }
    // A format that does not say its size first, or keeps its own, is shrunk here.
    const std::optional<IconSize> size =
        NotificationIconSize(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
    if (!size) {
        return nullptr;
    }
    // A picture the loader already produced at the desktop's size is used as it is, with no second
    // scaling.
    if (size->width == gdk_pixbuf_get_width(pixbuf) && size->height == gdk_pixbuf_get_height(pixbuf)) {
        return ImageData(pixbuf);
    }
    const GObjectPtr<GdkPixbuf> scaled =
        AdoptObject(gdk_pixbuf_scale_simple(pixbuf, size->width, size->height, GDK_INTERP_BILINEAR));
    return scaled ? ImageData(scaled.get()) : nullptr;
}

// What the worker gets: the bytes read, or the data: address to take them from.
struct DecodeInput {
    GBytesPtr encoded;
    std::string dataAddress;
};

}  // namespace

bool NotificationIcon::Fetchable(const std::string& address) {
    // Only these three prefixes are fetched; any other scheme gets no picture.
    return g_str_has_prefix(address.c_str(), "http://") || g_str_has_prefix(address.c_str(), "https://") ||
           g_str_has_prefix(address.c_str(), "data:");
}

NotificationIcon::NotificationIcon(WebKitWebView* view, std::string address, std::string page, Done done)
    : m_address(std::move(address)), m_chain(page, m_address), m_done(std::move(done)) {
    // When kWait runs out first, the job ends with no picture, whichever step it is in.
    m_timer.RunAfterSeconds(kWait, [this] { Finish(nullptr); });

    // No network for a data: address: Decode with no bytes makes the worker decode m_address
    // itself, off the main thread.
    if (g_str_has_prefix(m_address.c_str(), "data:")) {
        Decode(nullptr);
        return;
    }
    const gchar* userAgent = webkit_settings_get_user_agent(webkit_web_view_get_settings(view));
    m_userAgent = userAgent != nullptr ? userAgent : "";
    m_cookies = RetainObject(
        webkit_website_data_manager_get_cookie_manager(webkit_web_view_get_website_data_manager(view)));
    // The session's default proxy resolver follows the system's settings, as the engine does.
    // It keeps no cookies of its own: each hop carries the engine's, by the page's rules.
    m_session = AdoptObject(soup_session_new_with_options(
        "user-agent", m_userAgent.c_str(), "timeout", static_cast<guint>(kWait.count()), nullptr));
    StartHop();
}

NotificationIcon::~NotificationIcon() {
    // Whatever is under way ends as cancelled and touches nothing of this.
    g_cancellable_cancel(m_cancellable.get());
    if (m_bytes != nullptr) {
        g_byte_array_unref(m_bytes);
    }
}

void NotificationIcon::StartHop() {
    // An empty address means the chain has no hop to make, so the job ends without a picture.
    if (m_chain.Address().empty()) {
        Finish(nullptr);
        return;
    }
    // The engine's cookies for this hop's address, as it would send them; the chain decides
    // which of them go.
    webkit_cookie_manager_get_cookies(
        m_cookies.get(), m_chain.Address().c_str(), m_cancellable.get(),
        +[](GObject* source, GAsyncResult* result, gpointer self) {
            GError* rawError = nullptr;
            GList* cookies = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, &rawError);
            const GErrorPtr error(rawError);
            std::vector<SoupCookie*> kept;
            for (GList* item = cookies; item != nullptr; item = item->next) {
                kept.push_back(static_cast<SoupCookie*>(item->data));
            }
            // The cookies are only borrowed by kept and are used before the list is freed below,
            // whether or not the icon is still there.
            if (NotificationIcon* icon = Target::Take(self)) {
                icon->Fetch(icon->m_chain.CookieHeader(kept));
            }
            g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        },
        Target::New(this, m_cancellable.get()));
}

void NotificationIcon::Fetch(const std::string& cookies) {
    // soup_message_new gives null for an address it cannot parse, which ends the job.
    m_message = AdoptObject(soup_message_new("GET", m_chain.Address().c_str()));
    if (!m_message) {
        Finish(nullptr);
        return;
    }
    // Each redirect is the chain's to follow, with what its next hop may carry.
    soup_message_add_flags(m_message.get(), SOUP_MESSAGE_NO_REDIRECT);
    // The request carries an Accept header preferring pictures, plus only the Cookie and Referer
    // values the chain chose for this hop.
    SoupMessageHeaders* headers = soup_message_get_request_headers(m_message.get());
    soup_message_headers_replace(headers, "Accept", "image/png,image/svg+xml,image/*;q=0.8,*/*;q=0.5");
    if (!cookies.empty()) {
        soup_message_headers_replace(headers, "Cookie", cookies.c_str());
    }
    if (!m_chain.Referrer().empty()) {
        soup_message_headers_replace(headers, "Referer", m_chain.Referrer().c_str());
    }
    soup_session_send_async(m_session.get(), m_message.get(), G_PRIORITY_LOW, m_cancellable.get(),
                            +[](GObject* source, GAsyncResult* result, gpointer self) {
                                GError* rawError = nullptr;
                                GInputStream* body = soup_session_send_finish(SOUP_SESSION(source), result, &rawError);
                                const GErrorPtr error(rawError);
                                GObjectPtr<GInputStream> owner(body);
                                if (NotificationIcon* icon = Target::Take(self)) {
                                    icon->OnSent(std::move(owner));
                                }
                            },
                            Target::New(this, m_cancellable.get()));
}

void NotificationIcon::OnSent(GObjectPtr<GInputStream> body) {
    m_body = std::move(body);
    const guint status = soup_message_get_status(m_message.get());
    SoupMessageHeaders* headers = soup_message_get_response_headers(m_message.get());
    // 304 is not followed as a redirect; it falls through to the success check and fails there.
    if (m_body && SOUP_STATUS_IS_REDIRECTION(status) && status != SOUP_STATUS_NOT_MODIFIED) {
        const char* location = soup_message_headers_get_one(headers, "Location");
        // The redirect's body is dropped before the next hop, so one stream is open at most.
        m_body.reset();
        if (location == nullptr || !m_chain.Follow(location)) {
            Finish(nullptr);  // nowhere to go, or nowhere the page's rules let it go
            return;
        }
        StartHop();
        return;
    }
    // Only a stated Content-Length can be judged here; a chunked body is held to the limit as it
    // arrives, in OnRead.
    const bool tooLong = soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
                         soup_message_headers_get_content_length(headers) > static_cast<goffset>(Limits::kMostBytes);
    if (!m_body || !SOUP_STATUS_IS_SUCCESSFUL(status) || tooLong) {
        Finish(nullptr);
        return;
    }
    // The buffer is owned here until Decode takes it; the destructor frees it if the job stops in
    // between.
    m_bytes = g_byte_array_new();
    ReadMore();
}

void NotificationIcon::ReadMore() {
    g_input_stream_read_bytes_async(m_body.get(), kChunk, G_PRIORITY_LOW, m_cancellable.get(),
                                    +[](GObject* source, GAsyncResult* result, gpointer self) {
                                        GError* rawError = nullptr;
                                        GBytes* chunk =
                                            g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &rawError);
                                        const GErrorPtr error(rawError);
                                        const GBytesPtr owner(chunk);
                                        if (NotificationIcon* icon = Target::Take(self)) {
                                            icon->OnRead(chunk);
                                        }
                                    },
                                    Target::New(this, m_cancellable.get()));
}

void NotificationIcon::OnRead(GBytes* chunk) {
    if (chunk == nullptr) {
        Finish(nullptr);  // the connection failed
        return;
    }
    gsize length = 0;
    const auto* data = static_cast<const guint8*>(g_bytes_get_data(chunk, &length));
    // A zero-length chunk is the end of the body; exchange hands the array's ownership to the
    // GBytes and leaves m_bytes null, so the destructor frees nothing twice.
    if (length == 0) {
        Decode(g_byte_array_free_to_bytes(std::exchange(m_bytes, nullptr)));
        return;
    }
    // Read no further than the limit: a larger picture is none.
    if (m_bytes->len + length > Limits::kMostBytes) {
        Finish(nullptr);
        return;
    }
    g_byte_array_append(m_bytes, data, static_cast<guint>(length));
    ReadMore();
}

void NotificationIcon::Decode(GBytes* encoded) {
    // The network is no longer needed once decoding starts.
    m_body.reset();
    m_session.reset();
    // Holds either the bytes read or, for a data: address, the address to decode them from.
    auto* input = new DecodeInput{GBytesPtr(encoded), encoded == nullptr ? m_address : std::string()};
    GTask* task = g_task_new(nullptr, m_cancellable.get(),
                             +[](GObject*, GAsyncResult* result, gpointer self) {
                                 GError* rawError = nullptr;
                                 auto* image = static_cast<GVariant*>(
                                     g_task_propagate_pointer(G_TASK(result), &rawError));
                                 const GErrorPtr error(rawError);
                                 GVariantPtr owner(image);
                                 if (NotificationIcon* icon = Target::Take(self)) {
                                     icon->Finish(std::move(owner));
                                 }
                             },
                             Target::New(this, m_cancellable.get()));
    // The input is freed along with the task.
    g_task_set_task_data(task, input, +[](gpointer data) { delete static_cast<DecodeInput*>(data); });
    g_task_run_in_thread(task, +[](GTask* running, gpointer, gpointer data, GCancellable*) {
        auto* decode = static_cast<DecodeInput*>(data);
        const GBytesPtr picture =
            decode->encoded ? GBytesPtr(g_bytes_ref(decode->encoded.get())) : DataAddressBytes(decode->dataAddress);
        GVariant* image = picture ? DecodePicture(picture.get()) : nullptr;
        // Null when nothing could be decoded; the callback then passes null on to Finish.
        g_task_return_pointer(running, image, reinterpret_cast<GDestroyNotify>(g_variant_unref));
    });
    // Drops this function's reference; GIO keeps the task alive while it runs and until its
    // callback has run.
    g_object_unref(task);
}

void NotificationIcon::Finish(GVariantPtr image) {
    // exchange makes every later call return here, whether it comes from the timer, a failure or a
    // late callback.
    Done done = std::exchange(m_done, nullptr);
    if (!done) {
        return;
    }
    // Cancelling keeps any callback still under way from reaching this object after done has been
    // called.
    g_cancellable_cancel(m_cancellable.get());
    m_timer.Cancel();
    m_body.reset();
    m_session.reset();
    done(std::move(image));
}

}  // namespace platform::gtk
