#pragma once

#include <glib.h>

#include <string>

namespace platform::gtk {

// The origin of a page's address as the engine writes it ("https://host:port"; "about://",
// "file://" … for what is no web page); empty for no address.
std::string PageOrigin(const gchar* uri);

}  // namespace platform::gtk
