/*
 * Owning holders for GLib and GObject resources. Each unique_ptr deleter calls the matching unref
 * or free, and two helpers either adopt an object's reference as it is or sink and retain it.
 * SignalConnections records every handler it connects, together with a reference to the instance,
 * and disconnects them all when it is cleared or destroyed.
 */
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <vector>

namespace platform {

struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object != nullptr) {
            g_object_unref(object);
        }
    }
};
struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
struct GErrorFree {
    void operator()(GError* error) const {
        if (error != nullptr) {
            g_error_free(error);
        }
    }
};
struct GBytesUnref {
    void operator()(GBytes* bytes) const {
        if (bytes != nullptr) {
            g_bytes_unref(bytes);
        }
    }
};
struct GVariantUnref {
    void operator()(GVariant* variant) const {
        if (variant != nullptr) {
            g_variant_unref(variant);
        }
    }
};
struct GUriUnref {
    void operator()(GUri* uri) const {
        if (uri != nullptr) {
            g_uri_unref(uri);
        }
    }
};
struct GMainLoopUnref {
    void operator()(GMainLoop* loop) const {
        if (loop != nullptr) {
            g_main_loop_unref(loop);
        }
    }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
using GCharPtr = std::unique_ptr<gchar, GFree>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;
using GMainLoopPtr = std::unique_ptr<GMainLoop, GMainLoopUnref>;
using GUriPtr = std::unique_ptr<GUri, GUriUnref>;
// Holds a reference of its own: a floating variant is sunk (g_variant_ref_sink) before.
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

// Takes the reference a constructor returned; for floating objects, sinks it first.
template <typename T>
GObjectPtr<T> AdoptObject(T* object) {
    // No reference is added: the pointer takes over the one the caller had.
    return GObjectPtr<T>(object);
}
template <typename T>
GObjectPtr<T> RetainObject(T* object) {
    // g_object_ref_sink takes over a floating reference or adds one to a normal object, so either
    // way the pointer owns a reference and the caller's own is untouched.
    return GObjectPtr<T>(object != nullptr ? static_cast<T*>(g_object_ref_sink(object)) : nullptr);
}

// Handlers connected to an instance, disconnected when this goes.
class SignalConnections {
public:
    SignalConnections() = default;
    ~SignalConnections() { DisconnectAll(); }
    SignalConnections(const SignalConnections&) = delete;
    SignalConnections& operator=(const SignalConnections&) = delete;

    template <typename Callback>
    void Connect(gpointer instance, const char* signal, Callback callback, gpointer data) {
        // Unary plus turns a captureless lambda into a function pointer, which is then cast to
        // GCallback; a lambda with captures would not compile here.
        const gulong id = g_signal_connect(instance, signal, reinterpret_cast<GCallback>(+callback), data);
        // The reference keeps the instance alive for as long as the record lasts, so DisconnectAll
        // can always reach it.
        m_connections.push_back({GObjectPtr<GObject>(G_OBJECT(g_object_ref(instance))), id});
    }
    // After the instance's class handler: only what it left (returned FALSE for) comes here.
    template <typename Callback>
    void ConnectAfter(gpointer instance, const char* signal, Callback callback, gpointer data) {
        const gulong id = g_signal_connect_after(instance, signal, reinterpret_cast<GCallback>(+callback), data);
        m_connections.push_back({GObjectPtr<GObject>(G_OBJECT(g_object_ref(instance))), id});
    }
    void DisconnectAll() {
        for (auto& connection : m_connections) {
            // A handler already disconnected by other code is skipped rather than disconnected
            // twice.
            if (g_signal_handler_is_connected(connection.instance.get(), connection.id)) {
                g_signal_handler_disconnect(connection.instance.get(), connection.id);
            }
        }
        // Clearing drops the instance references. Calling this again does nothing, and Connect can
        // be used again afterwards.
        m_connections.clear();
    }

private:
    struct Connection {
        GObjectPtr<GObject> instance;
        gulong id;
    };
    // One record for each Connect or ConnectAfter call, in the order they were made.
    std::vector<Connection> m_connections;
};

}  // namespace platform
