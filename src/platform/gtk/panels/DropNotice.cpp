#include "DropNotice.h"

#include <algorithm>

#include "../controls/ControlLayer.h"
#include "PanelStyle.h"

namespace platform::gtk {

namespace {
// Long enough to read four lines after letting go of the files.
constexpr guint kShownSeconds = 10;
constexpr int kMargin = 16;
constexpr int kFontPoints = 10;
}  // namespace

DropNotice::DropNotice(std::shared_ptr<ControlLayer> layer) : m_layer(std::move(layer)) {}

DropNotice::~DropNotice() { Hide(); }

void DropNotice::Show(const std::string& text, const Rect& viewInWindow) {
    Hide();
    m_label = RetainObject(gtk_label_new(text.c_str()));
    GtkWidget* label = m_label.get();
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
    gtk_widget_set_can_focus(label, FALSE);
    SetPanelFont(GTK_LABEL(label), kFontPoints);
    DressAsPanel(label, "padding: 8px 14px;");
    atk_object_set_role(gtk_widget_get_accessible(label), ATK_ROLE_NOTIFICATION);

    // As wide as its longest line, within the page; its foot a little above the page's. A
    // hidden widget asks for no room.
    gtk_widget_show(label);
    const int widest = std::max(1, viewInWindow.Width() - 2 * kMargin);
    int natural = 0;
    gtk_widget_get_preferred_width(label, nullptr, &natural);
    const int width = std::min(natural, widest);
    int height = 0;
    gtk_widget_get_preferred_height_for_width(label, width, nullptr, &height);
    const int left = viewInWindow.left + (viewInWindow.Width() - width) / 2;
    const int top = std::max(viewInWindow.top, viewInWindow.bottom - kMargin - height);
    m_layer->Put(label, Rect::FromPointSize({left, top}, {width, height}), Coverage::SeeThrough, TabOrder::Outside);

    m_hide.RunAfterSeconds(std::chrono::seconds(kShownSeconds), [this] { Hide(); });
}

void DropNotice::Hide() {
    m_hide.Cancel();
    if (m_label) {
        m_layer->Remove(m_label.get());
        m_label.reset();
    }
}

}  // namespace platform::gtk
