#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace platform::gtk {

// Reads how many bytes the view's top document came with, and calls back from the main
// loop: nullopt when the view has no such document. Nothing is called once the cancellable
// is cancelled (the view is gone).
void ReadMainResourceSize(WebKitWebView* view, GCancellable* cancellable,
                          std::function<void(std::optional<std::size_t>)> onRead);

}  // namespace platform::gtk
