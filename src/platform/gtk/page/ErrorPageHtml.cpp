#include "ErrorPageHtml.h"

#include <glib/gi18n-lib.h>

#include "../../PageFailureWording.h"
#include "ScriptText.h"

namespace platform::gtk {

namespace {

constexpr const char* kStyle = R"page(<meta charset="utf-8">
<style>
html, body { margin: 0; height: 100%; background: #14110f; color: #d9a066;
  font-family: "WenQuanYi Micro Hei", "Noto Sans CJK SC", sans-serif; overflow: hidden; }
main { height: 100%; display: flex; flex-direction: column; align-items: center; justify-content: center;
  box-sizing: border-box; padding: 0 24px; text-align: center; }
h1 { font-size: 20px; font-weight: normal; margin: 0 0 10px; }
p { font-size: 13px; color: #8a7a6a; margin: 0 0 20px; }
button { font: inherit; font-size: 14px; color: #f0c890; background: #2a211b; border: 1px solid #7a5a3a;
  padding: 6px 28px; cursor: pointer; }
button:hover { background: #3a2c22; }
</style>)page";

// A translation is text, never markup.
std::string HtmlText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace

// The Retry goes to the address itself: the engine's reload of a page shown in place of
// another reloads nothing useful. The address goes through a script literal. The heading is
// the title too: the game window's caption says what happened. The texts wrap, centred, in
// a panel of any width.
std::string ErrorPageHtml(const std::string& address, PageFailure failure) {
    const PageFailureWording wording = WordingFor(failure);
    // TRANSLATORS: the language code of this catalogue's texts, as an HTML page declares it.
    const std::string language = HtmlText(_("en"));
    return "<!DOCTYPE html>\n<html lang=\"" + language + "\"><head>" + kStyle + "<title>" + HtmlText(wording.heading) +
           "</title></head>\n<body><main><h1>" + HtmlText(wording.heading) + "</h1><p>" + HtmlText(wording.detail) +
           "</p>\n<button>" + HtmlText(_("Retry")) + "</button></main>" +
           "<script>document.querySelector('button').onclick = function () { location.replace(" +
           ScriptString(address) + "); };</script></body></html>";
}

}  // namespace platform::gtk
