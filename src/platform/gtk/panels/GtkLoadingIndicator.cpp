/*
 * Draws a turning ring and a caption over a page's place, and on request adds a Retry button below
 * it. The constructor puts a see-through drawing area into the shared ControlLayer and starts a
 * timer; each tick advances m_step and redraws just the ring's box, which OnDraw records as it
 * paints. ShowSlowNotice changes the caption and adds the button once, and RetrySoon defers the
 * callback to idle. MoveTo keeps the area and the button together, and the destructor takes both
 * out of the layer and hands keyboard focus back when the button held it.
 */
#include "GtkLoadingIndicator.h"

#include <glib/gi18n-lib.h>

#include <cmath>

#include "../controls/AccessibleButtonWidget.h"
#include "../controls/ControlLayer.h"
#include "../controls/ReloadKey.h"
#include "PanelPalette.h"
#include "PanelStyle.h"

namespace platform::gtk {

namespace {
// A few turns a second are enough to say "busy" and cost the page next to nothing.
constexpr std::chrono::milliseconds kStep{80};
// Twelve steps of 80 ms make one turn in 960 ms; the gold arc moves 30 degrees per step.
constexpr int kStepsPerTurn = 12;
constexpr double kRingRadius = 11.0;
constexpr double kRingWidth = 3.0;
constexpr int kRetryWidth = 96;
constexpr int kRetryHeight = 30;
constexpr int kRetryGap = 16;
// The error page's button, so that both offers look alike.
constexpr const char* kRetryShape =
    "border-radius: 0; box-shadow: none; text-shadow: none; -gtk-icon-shadow: none; padding: 0;";
constexpr int kFontPoints = 10;
}  // namespace

GtkLoadingIndicator::GtkLoadingIndicator(std::shared_ptr<ControlLayer> layer, const Rect& rectInWindow)
    : m_layer(std::move(layer)), m_area(RetainObject(gtk_drawing_area_new())), m_rect(rectInWindow) {
    GtkWidget* area = m_area.get();
    // The unary plus turns the captureless lambda into a plain function pointer for the C signal;
    // `self` carries this object.
    m_signals.Connect(area, "draw", +[](GtkWidget*, cairo_t* cr, gpointer self) -> gboolean {
        return static_cast<GtkLoadingIndicator*>(self)->OnDraw(cr);
    }, this);
    // Drawn over the page's place and taking no input.
    m_layer->Put(area, rectInWindow, Coverage::SeeThrough);
    gtk_widget_show(area);
    m_tick.RunEvery(kStep, [this] { Turn(); });
}

GtkLoadingIndicator::~GtkLoadingIndicator() {
    // Handlers are cut first, so that none reaches this object while its widgets are being taken
    // out.
    m_signals.DisconnectAll();
    if (m_retryButton) {
        GtkWidget* window = gtk_widget_get_toplevel(m_retryButton.get());
        // Checked before Remove, because once the button is gone it is no longer the window's
        // focus.
        const bool hadKeys = GTK_IS_WINDOW(window) && gtk_window_get_focus(GTK_WINDOW(window)) == m_retryButton.get();
        m_layer->Remove(m_retryButton.get());
        // The keys go back to the page, as when the window opened.
        if (hadKeys) {
            gtk_window_set_focus(GTK_WINDOW(window), m_layer->FirstFocusableNonButton());
        }
    }
    m_layer->Remove(m_area.get());
}

Rect GtkLoadingIndicator::RetryButtonRect() const {
    const Point centre{(m_rect.left + m_rect.right) / 2, (m_rect.top + m_rect.bottom) / 2};
    // Example: m_rect {0,0,400,300} has its centre at (200,150), giving a 96 by 30 button with
    // left 152 and top 181.
    return Rect::FromPointSize({centre.x - kRetryWidth / 2, centre.y + kRetryGap + kRetryHeight / 2},
                               {kRetryWidth, kRetryHeight});
}

void GtkLoadingIndicator::ShowSlowNotice(std::function<void()> onRetry) {
    // The callback is replaced on every call, even when the button already exists; the redraw
    // switches the caption.
    m_onRetry = std::move(onRetry);
    gtk_widget_queue_draw(m_area.get());
    if (m_retryButton) {
        return;
    }
    m_retryButton = RetainObject(gtk_button_new_with_label(_("Retry")));
    GtkWidget* button = m_retryButton.get();
    DressAsPanel(button, kRetryShape, "background: " + kPanelTrack.Css() + ";");
    m_signals.Connect(button, "clicked", +[](GtkButton*, gpointer self) {
        static_cast<GtkLoadingIndicator*>(self)->RetrySoon();
    }, this);
    // The page's own keys for asking again, as they are in the page.
    m_signals.Connect(button, "key-press-event", +[](GtkWidget*, GdkEventKey* event, gpointer self) -> gboolean {
        // Other keys pass on with FALSE, so Enter and Space still press the button.
        if (!IsReloadKey(*event)) {
            return FALSE;
        }
        static_cast<GtkLoadingIndicator*>(self)->RetrySoon();
        return TRUE;
    }, this);
    m_layer->Put(button, RetryButtonRect());
    gtk_widget_show(button);
    // The keyboard goes to the offer (Enter or Space press it), unless the player has put it
    // on a button of the window.
    GtkWidget* window = gtk_widget_get_toplevel(button);
    // Focus already on one of the window's own buttons is left where it is.
    if (!GTK_IS_WINDOW(window) || !AccessibleButtonWidget::Is(gtk_window_get_focus(GTK_WINDOW(window)))) {
        gtk_widget_grab_focus(button);
    }
}

void GtkLoadingIndicator::RetrySoon() {
    // The page may be about to come: the retry runs once this click or key is over.
    if (m_retry.IsPending()) {
        return;
    }
    m_retry.RunAtIdle([this] {
        // Read when it runs, so the callback from the latest ShowSlowNotice is used.
        if (m_onRetry) {
            m_onRetry();
        }
    });
}

void GtkLoadingIndicator::Raise() {
    GtkWidget* area = m_area.get();
    // Reordered only while the area is a direct child of the overlay; -1 puts it on top.
    if (gtk_widget_get_parent(area) == m_layer->Widget()) {
        gtk_overlay_reorder_overlay(GTK_OVERLAY(m_layer->Widget()), area, -1);
    }
}

void GtkLoadingIndicator::MoveTo(const Rect& rectInWindow) {
    m_rect = rectInWindow;
    m_layer->Move(m_area.get(), rectInWindow);
    if (m_retryButton) {
        m_layer->Move(m_retryButton.get(), RetryButtonRect());
    }
}

void GtkLoadingIndicator::Turn() {
    m_step = (m_step + 1) % kStepsPerTurn;
    // Before the first draw the box has zero width, so the whole area is drawn.
    if (m_ringBox.width > 0) {
        gtk_widget_queue_draw_area(m_area.get(), m_ringBox.x, m_ringBox.y, m_ringBox.width, m_ringBox.height);
    } else {
        gtk_widget_queue_draw(m_area.get());
    }
}

gboolean GtkLoadingIndicator::OnDraw(cairo_t* cr) {
    GtkWidget* area = m_area.get();
    const double width = gtk_widget_get_allocated_width(area);
    const double height = gtk_widget_get_allocated_height(area);
    const char* text = m_retryButton ? _("The page is slow to answer; still waiting…") : _("Loading…");
    const GObjectPtr<PangoLayout> layout = PanelLayout(area, text, kFontPoints);
    int textWidth = 0;
    int textHeight = 0;
    pango_layout_get_pixel_size(layout.get(), &textWidth, &textHeight);

    const double gap = 10.0;
    const double centreX = width / 2.0;
    // The ring and the caption are centred as one block. Example: height 300 and text 20 high make
    // a block of 22+10+20=52, so ringY is 124+11=135 and the text starts at 156.
    const double ringY = (height - (2 * kRingRadius + gap + textHeight)) / 2.0 + kRingRadius;
    const int reach = static_cast<int>(std::ceil(kRingRadius + kRingWidth));
    // A reach of ceil(11+3)=14 makes a 29 by 29 box around the ring's centre.
    m_ringBox = {static_cast<int>(centreX) - reach, static_cast<int>(ringY) - reach, 2 * reach + 1, 2 * reach + 1};
    cairo_set_line_width(cr, kRingWidth);
    kPanelTrack.SetSource(cr);
    cairo_arc(cr, centreX, ringY, kRingRadius, 0, 2 * M_PI);
    cairo_stroke(cr);
    // Starts at the top (-pi/2) and, since Cairo's y axis points down, advances clockwise by a
    // quarter arc.
    const double start = 2 * M_PI * m_step / kStepsPerTurn - M_PI / 2;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    kPanelGold.SetSource(cr);
    cairo_arc(cr, centreX, ringY, kRingRadius, start, start + M_PI / 2);
    cairo_stroke(cr);
    cairo_move_to(cr, centreX - textWidth / 2.0, ringY + kRingRadius + gap);
    pango_cairo_show_layout(cr, layout.get());
    // FALSE lets any other draw handlers run as well.
    return FALSE;
}

}  // namespace platform::gtk
