#pragma once

#include <string_view>

// True for an http or https address (the scheme in any case). Pages may ask for anything;
// only web addresses are game entries or leave the client for the default browser.
bool IsWebAddress(std::string_view address);
