#pragma once

#include <gtk/gtk.h>

namespace platform::gtk {

// F5 or Ctrl+R: a browser's keys for asking for the page again, wherever the keyboard is
// in a view's place (the page, or the slow page's "重试").
bool IsReloadKey(const GdkEventKey& event);

}  // namespace platform::gtk
