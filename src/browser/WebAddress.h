#pragma once

#include <string_view>

// True for an http or https address (the scheme in any case). Pages may ask for anything;
// only web addresses are game entries or leave the client for the default browser.
bool IsWebAddress(std::string_view address);

// True when the address names a scheme ("http:", "about:" …), as anything the browser can
// load does; an empty or relative address is nothing to start from.
bool HasUriScheme(std::string_view address);
