#pragma once

#include <string>

#include "../../WebView.h"

namespace platform::gtk {

// A JavaScript string literal holding the text, safe inside any script and any HTML.
std::string ScriptString(const std::string& text);

// The host asks for pages without scroll bars; scrolling by wheel and keys still works.
inline constexpr const char* kNoScrollBarsStyle =
    "::-webkit-scrollbar { display: none !important; } html { scrollbar-width: none !important; }";
// The host offers pages no external object.
inline constexpr const char* kNoExternalScript =
    "try { Object.defineProperty(window, 'external', {value: null, writable: false, configurable: false}); }"
    " catch (e) {}";
// The script message handler that window.external's message methods post to.
inline constexpr const char* kExternalMessageHandler = "varnholtExternal";

// window.external for every frame: constants answer synchronously; message methods pass
// one string to the host and return nothing.
std::string ExternalScript(const ExternalObject& external);

}  // namespace platform::gtk
