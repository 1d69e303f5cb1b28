#pragma once

#include <string>

namespace platform::gtk {

// A JavaScript string literal holding the text, safe inside any script and any HTML.
std::string ScriptString(const std::string& text);

// The host asks for pages without scroll bars; scrolling by wheel and keys still works.
inline constexpr const char* kNoScrollBarsStyle =
    "::-webkit-scrollbar { display: none !important; } html { scrollbar-width: none !important; }";

}  // namespace platform::gtk
