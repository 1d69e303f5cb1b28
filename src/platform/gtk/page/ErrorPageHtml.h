#pragma once

#include <string>

#include "../../WebView.h"

namespace platform::gtk {

// The client's own page in place of an address that cannot be shown, in the launcher's
// colours, saying why; its "重试" loads the address again.
std::string ErrorPageHtml(const std::string& address, PageFailure failure);

}  // namespace platform::gtk
