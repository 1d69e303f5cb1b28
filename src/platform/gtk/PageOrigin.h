#pragma once

#include <glib.h>

#include <string>

namespace platform::gtk {

// The origin of an address as the engine writes it ("https://host:port"), empty for no address.
std::string PageOrigin(const gchar* uri);

}  // namespace platform::gtk
