#pragma once

#include <string>

namespace platform::gtk {

// A JavaScript string literal holding the text, safe inside any script and any HTML.
std::string ScriptString(const std::string& text);

}  // namespace platform::gtk
