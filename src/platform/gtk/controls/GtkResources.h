#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

#include <map>

#include "../../Services.h"
#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

// The pictures compiled into the executable as a GResource bundle, by id.
class GtkResources final : public Resources {
public:
    std::optional<std::vector<std::uint8_t>> Find(int id, ResourceKind kind) override;
    // Only while a monitor has a device scale of 2 or more: elsewhere nothing would show
    // the larger pictures, and decoding them would only cost time and memory.
    std::optional<std::vector<std::uint8_t>> FindDoubleResolution(int id, ResourceKind kind) override;
    std::unique_ptr<Image> Decode(const std::vector<std::uint8_t>& bytes) override;
    // The window icon; null when it is missing.
    GdkPixbuf* Icon(int id);

private:
    static std::optional<std::vector<std::uint8_t>> Lookup(const std::string& path);

    std::map<int, GObjectPtr<GdkPixbuf>> m_icons;
};

}  // namespace platform::gtk
