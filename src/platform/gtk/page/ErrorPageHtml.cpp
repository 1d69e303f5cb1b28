#include "ErrorPageHtml.h"

#include <glib/gi18n-lib.h>

#include "../../PageFailureWording.h"
#include "../../glib/GObjectPtr.h"
#include "../panels/PanelPalette.h"
#include "PageScripts.h"

namespace platform::gtk {

namespace {

// In the panels' colours and type, for the page to look like them.
std::string Style() {
    return R"page(<meta charset="utf-8">
<style>
html, body { margin: 0; height: 100%; background: )page" +
           kPageBackdrop.Css() + "; color: " + kPanelGold.Css() + ";\n  font-family: " + PanelFontFamilyCss() +
           R"page(; overflow: hidden; }
main { height: 100%; display: flex; flex-direction: column; align-items: center; justify-content: center;
  box-sizing: border-box; padding: 0 24px; text-align: center; }
h1 { font-size: 20px; font-weight: normal; margin: 0 0 10px; }
p { font-size: 13px; color: )page" +
           kPageQuietText.Css() + R"page(; margin: 0 0 20px; }
button { font: inherit; font-size: 14px; )page" +
           PanelColoursCss() + R"page(
  padding: 6px 28px; cursor: pointer; }
button:hover { background: )page" +
           kPanelTrack.Css() + R"page(; }
</style>)page";
}

// A translation is text, never markup: & < > " and ' escaped, as in an attribute.
std::string HtmlText(const std::string& text) {
    const GCharPtr escaped(g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size())));
    return escaped.get();
}

// An address as the page will read it: bytes that are no UTF-8 become U+FFFD, as a page
// decoded as UTF-8 would show them, for the escaping takes only UTF-8.
std::string ValidText(const std::string& text) {
    const GCharPtr valid(g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size())));
    return valid.get();
}

}  // namespace

// The Retry goes to the address itself (page/scripts/error-page.js), named in the button's
// attribute as text. The heading is the title too: the game window's caption says what
// happened. The texts wrap, centred, in a panel of any width.
std::string ErrorPageHtml(const std::string& address, PageFailure failure) {
    const PageFailureWording wording = WordingFor(failure);
    // TRANSLATORS: the language code of this catalogue's texts, as an HTML page declares it.
    const std::string language = HtmlText(_("en"));
    return "<!DOCTYPE html>\n<html lang=\"" + language + "\"><head>" + Style() + "<title>" + HtmlText(wording.heading) +
           "</title></head>\n<body><main><h1>" + HtmlText(wording.heading) + "</h1><p>" + HtmlText(wording.detail) +
           "</p>\n<button data-address=\"" + HtmlText(ValidText(address)) + "\">" + HtmlText(_("Retry")) +
           "</button></main><script>" + PageScriptText("error-page.js") + "</script></body></html>";
}

}  // namespace platform::gtk
