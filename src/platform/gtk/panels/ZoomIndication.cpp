#include "ZoomIndication.h"

#include <glib/gi18n-lib.h>

#include <chrono>

#include "../controls/ControlLayer.h"
#include "PanelStyle.h"

namespace platform::gtk {

namespace {
// Long enough to read, short enough to be gone before the next move in the game.
constexpr std::chrono::milliseconds kShown{1500};
constexpr int kWidth = 84;
constexpr int kHeight = 32;
constexpr int kMargin = 12;
constexpr int kFontPoints = 11;
}  // namespace

ZoomIndication::ZoomIndication(std::shared_ptr<ControlLayer> layer)
    : m_layer(std::move(layer)), m_area(RetainObject(gtk_drawing_area_new())) {
    gtk_widget_set_can_focus(m_area.get(), FALSE);
    // Drawn by hand, its words centred to the half pixel as they always were.
    DressAsPanel(m_area.get(), "text-shadow: none;");
    m_signals.Connect(m_area.get(), "draw", +[](GtkWidget*, cairo_t* cr, gpointer self) -> gboolean {
        return static_cast<ZoomIndication*>(self)->OnDraw(cr);
    }, this);
}

ZoomIndication::~ZoomIndication() {
    m_hide.Cancel();
    m_signals.DisconnectAll();
    if (m_placed) {
        m_layer->Remove(m_area.get());
    }
}

Rect ZoomIndication::BoxRect() const {
    return Rect::FromPointSize({m_pageRect.right - kMargin - kWidth, m_pageRect.top + kMargin}, {kWidth, kHeight});
}

void ZoomIndication::Show(int percent) {
    m_percent = percent;
    GtkWidget* area = m_area.get();
    // Put in the layer once the page is there, so that it lies above it.
    if (!m_placed) {
        m_layer->Put(area, BoxRect(), Coverage::SeeThrough, TabOrder::Outside);
        m_placed = true;
    } else {
        gtk_overlay_reorder_overlay(GTK_OVERLAY(m_layer->Widget()), area, -1);
    }
    gtk_widget_show(area);
    gtk_widget_queue_draw(area);
    m_hide.RunAfter(kShown, [this] { Hide(); });
}

void ZoomIndication::Hide() { gtk_widget_hide(m_area.get()); }

void ZoomIndication::MoveTo(const Rect& pageRect) {
    m_pageRect = pageRect;
    if (m_placed) {
        m_layer->Move(m_area.get(), BoxRect());
    }
}

gboolean ZoomIndication::OnDraw(cairo_t* cr) {
    // TRANSLATORS: the page's zoom level, shown for a moment when it changes; %d is the percent.
    const GCharPtr text(g_strdup_printf(C_("page zoom", "%d %%"), m_percent));
    DrawPanel(m_area.get(), cr, text.get(), kFontPoints);
    return TRUE;
}

}  // namespace platform::gtk
