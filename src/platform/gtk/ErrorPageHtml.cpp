#include "ErrorPageHtml.h"

#include "../PageFailureWording.h"
#include "ScriptText.h"

namespace platform::gtk {

namespace {

constexpr const char* kHead = R"page(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8">
<style>
html, body { margin: 0; height: 100%; background: #14110f; color: #d9a066;
  font-family: "WenQuanYi Micro Hei", "Noto Sans CJK SC", sans-serif; overflow: hidden; }
main { height: 100%; display: flex; flex-direction: column; align-items: center; justify-content: center; }
h1 { font-size: 20px; font-weight: normal; margin: 0 0 10px; }
p { font-size: 13px; color: #8a7a6a; margin: 0 0 20px; }
button { font: inherit; font-size: 14px; color: #f0c890; background: #2a211b; border: 1px solid #7a5a3a;
  padding: 6px 28px; cursor: pointer; }
button:hover { background: #3a2c22; }
</style>)page";

}  // namespace

// The "重试" goes to the address itself: the engine's reload of a page shown in place of
// another reloads nothing useful. Status numbers are the only variable text, so nothing
// needs escaping but the address, which goes through a script literal. The heading is the
// title too: the game window's caption says what happened.
std::string ErrorPageHtml(const std::string& address, PageFailure failure) {
    const PageFailureWording wording = WordingFor(failure);
    return std::string(kHead) + "<title>" + wording.heading + "</title></head>\n<body><main><h1>" + wording.heading +
           "</h1><p>" + wording.detail + "</p>\n<button>重试</button></main>" +
           "<script>document.querySelector('button').onclick = function () { location.replace(" +
           ScriptString(address) + "); };</script></body></html>";
}

}  // namespace platform::gtk
