#include "InputLeftByPage.h"

#include "../dialogs/DialogKeys.h"
#include "PageZoom.h"

namespace platform::gtk {

InputLeftByPage::InputLeftByPage(WebKitWebView* view, PageZoom& zoom, WebViewEvents& events)
    : m_zoom(zoom), m_events(events) {
    // The view's class handler stops every key it sends to the page; only the second delivery
    // of one the page left gets past it.
    m_signals.ConnectAfter(view, "key-press-event", +[](GtkWidget*, GdkEventKey* event, gpointer self) -> gboolean {
        return static_cast<InputLeftByPage*>(self)->TakeKey(*event) ? TRUE : FALSE;
    }, this);
}

bool InputLeftByPage::TakeKey(const GdkEventKey& event) {
    if (m_zoom.TakeKey(event)) {
        return true;
    }
    if (DialogKeys::KeyOf(event.keyval) != Key::F6) {
        return false;
    }
    m_events.OnKeyLeftByPage(Key::F6);
    return true;
}

}  // namespace platform::gtk
