#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace platform::gtk {

// The client's page scripts, each a file of page/scripts/ compiled into the client's
// resources. A script missing there (a build fault) is told in the log and runs as nothing.

using UserScriptPtr = std::shared_ptr<WebKitUserScript>;

// The text of the script NAME (page/scripts/NAME).
std::string PageScriptText(const char* name);

// The script NAME as one the given frames' documents run at their start or end, in the given
// script world (none: the page's own), for ViewUserContent to keep.
UserScriptPtr PageUserScript(const char* name, WebKitUserContentInjectedFrames frames,
                             WebKitUserScriptInjectionTime time, const char* world);

// The same for a script NAME that is a function expression, called at the start of every
// document of the frames with data that is fixed for the view's life and must be there
// before the page's first script: `data` is its one argument in literal form (ScriptString's
// strings in arrays and objects), the only way the engine takes data into every frame then.
UserScriptPtr PageUserScriptWithData(const char* name, const std::string& data, WebKitUserContentInjectedFrames frames);

// Runs the function body NAME in the view's top document, in the given script world (none:
// the page's own), its arguments named by the keys of the dictionary `arguments` (a{sv},
// floating or not). Nothing waits for it: a document that went meanwhile runs nothing.
void CallInPage(WebKitWebView* view, const char* name, GVariant* arguments, const char* world);

}  // namespace platform::gtk
