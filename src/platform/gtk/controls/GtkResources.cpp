/*
 * Reads images from the registered GResource data, building paths from an id and a kind, decodes
 * the bytes into the platform Image with GdkPixbuf, and caches loaded window icons per object.
 * Double-resolution variants are looked up only while some monitor runs at scale 2 or more.
 */
#include "GtkResources.h"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include "../../Image.h"

namespace platform::gtk {

namespace {
std::string ResourcePath(int id, ResourceKind kind, const char* scale = "") {
    const std::string name = std::to_string(id);
    switch (kind) {
        case ResourceKind::Png: return "/varnholt/png/" + name + scale + ".png";
        case ResourceKind::Bitmap: return "/varnholt/bitmap/" + name + scale + ".png";
        case ResourceKind::Icon: return "/varnholt/icon/" + name + scale + ".png";
        case ResourceKind::SmallIcon: return "/varnholt/icon/" + name + "-16" + scale + ".png";
    }
    // Reached only for a value outside the four kinds.
    return {};
}

bool AnyMonitorScaledUp() {
    GdkDisplay* display = gdk_display_get_default();
    // Without a default display there are no monitors to ask, so no monitor counts as scaled up.
    const int monitors = display != nullptr ? gdk_display_get_n_monitors(display) : 0;
    for (int i = 0; i < monitors; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (monitor != nullptr && gdk_monitor_get_scale_factor(monitor) >= 2) {
            return true;
        }
    }
    return false;
}
}  // namespace

std::optional<std::vector<std::uint8_t>> GtkResources::Find(int id, ResourceKind kind) {
    return Lookup(ResourcePath(id, kind));
}

std::optional<std::vector<std::uint8_t>> GtkResources::FindDoubleResolution(int id, ResourceKind kind) {
    if (!AnyMonitorScaledUp()) {
        return std::nullopt;
    }
    return Lookup(ResourcePath(id, kind, "@2x"));
}

std::optional<std::vector<std::uint8_t>> GtkResources::Lookup(const std::string& path) {
    // The lookup error is not kept; a missing resource simply gives an empty optional.
    GBytesPtr bytes(g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
    if (!bytes) {
        return std::nullopt;
    }
    gsize size = 0;
    const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes.get(), &size));
    // The bytes are copied into the vector, which owns them independently of the GBytes.
    return std::vector<std::uint8_t>(data, data + size);
}

std::unique_ptr<Image> GtkResources::Decode(const std::vector<std::uint8_t>& bytes) {
    GObjectPtr<GdkPixbufLoader> loader = AdoptObject(gdk_pixbuf_loader_new());
    GError* rawError = nullptr;
    const bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &rawError) != FALSE;
    GErrorPtr writeError(rawError);
    rawError = nullptr;
    const bool closed = gdk_pixbuf_loader_close(loader.get(), &rawError) != FALSE;
    GErrorPtr closeError(rawError);
    // The pixbuf is used only when both writing and closing succeed; the loader keeps it, so it is
    // read while the loader is still alive.
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (pixbuf == nullptr || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
        gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB) {
        return nullptr;
    }
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf) != FALSE;
    // Only 8-bit RGB with three channels, or four with alpha, is accepted, because the loop below
    // steps through the source by that count.
    if (channels != (hasAlpha ? 4 : 3)) {
        return nullptr;
    }
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    auto image = std::make_unique<Image>(width, height, hasAlpha);
    for (int y = 0; y < height; ++y) {
        const guint8* source = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint8_t* target = image->PixelAt(0, y);
        // Each pixel is stored in blue, green, red, alpha byte order, with alpha 255 where the
        // source has none.
        for (int x = 0; x < width; ++x, source += channels, target += 4) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            target[3] = hasAlpha ? source[3] : 255;
        }
    }
    return image;
}

GdkPixbuf* GtkResources::Icon(int id) {
    if (const auto found = m_icons.find(id); found != m_icons.end()) {
        return found->second.get();
    }
    GdkPixbuf* icon = gdk_pixbuf_new_from_resource(ResourcePath(id, ResourceKind::Icon).c_str(), nullptr);
    // A missing icon is cached as null too, so later calls return null without looking the
    // resource up again.
    m_icons.emplace(id, GObjectPtr<GdkPixbuf>(icon));
    return icon;
}

}  // namespace platform::gtk
