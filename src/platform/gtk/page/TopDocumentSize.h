#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace platform::gtk {

// How many bytes of body the view's top document came with, as the page's own navigation
// timing counts them: nothing of the body is copied. Calls back from the main loop, with
// nullopt when the view cannot tell; never once the cancellable is cancelled (the view is gone).
void ReadTopDocumentSize(WebKitWebView* view, GCancellable* cancellable,
                         std::function<void(std::optional<std::uint64_t>)> onRead);

}  // namespace platform::gtk
