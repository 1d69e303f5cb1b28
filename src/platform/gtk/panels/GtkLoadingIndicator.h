#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "../../Geometry.h"
#include "../../glib/GObjectPtr.h"
#include "../../glib/ScopedSource.h"

namespace platform::gtk {

class ControlLayer;

// A turning ring and "正在加载…" in the launcher's gold, over the place where a page is
// about to show. It takes no input (presses go to whatever lies below) but its "重试".
class GtkLoadingIndicator {
public:
    GtkLoadingIndicator(std::shared_ptr<ControlLayer> layer, const Rect& rectInWindow);
    ~GtkLoadingIndicator();
    GtkLoadingIndicator(const GtkLoadingIndicator&) = delete;
    GtkLoadingIndicator& operator=(const GtkLoadingIndicator&) = delete;

    // Above every control put into the layer so far.
    void Raise();
    void MoveTo(const Rect& rectInWindow);
    // Says the page is slow and offers "重试", which calls back (from idle) while the ring
    // keeps turning; it stays until the indication goes. The offer takes the keyboard, where
    // F5 and Ctrl+R retry as well, and gives it back to the page when it goes.
    void ShowSlowNotice(std::function<void()> onRetry);

private:
    Rect RetryButtonRect() const;
    void RetrySoon();

    gboolean OnDraw(cairo_t* cr);
    void Turn();

    std::shared_ptr<ControlLayer> m_layer;
    GObjectPtr<GtkWidget> m_area;
    SignalConnections m_signals;
    ScopedSource m_tick;
    ScopedSource m_retry;
    Rect m_rect;
    GObjectPtr<GtkWidget> m_retryButton;
    std::function<void()> m_onRetry;
    int m_step = 0;
    // Where the ring was last drawn: only that part is drawn again as it turns, so a large
    // indication over a loading page costs no more than a small one.
    GdkRectangle m_ringBox{};
};

}  // namespace platform::gtk
