#pragma once

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <optional>
#include <string>

#include "../../TrayIcon.h"
#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

class GtkResources;

// A StatusNotifierItem with its owner's menu, falling back to an XEmbed status icon where
// no StatusNotifier host runs. The menu reports a pick by its command, or its closing
// without one; a left double click on the XEmbed icon, or the host's own activate action,
// reports the icon's activation.
class GtkTrayIcon final : public TrayIcon {
public:
    GtkTrayIcon(int id, const std::string& tooltip, const TrayMenu& menu, TrayEvents& events,
                GtkResources& resources);
    ~GtkTrayIcon() override;
    GtkTrayIcon(const GtkTrayIcon&) = delete;
    GtkTrayIcon& operator=(const GtkTrayIcon&) = delete;

    int Id() const override { return m_id; }
    bool IsShown() const override;
    // Off the screen and silent at once; the object itself may be freed later, out of any
    // callback of its own that is still running.
    void Retire();

    // The XEmbed status icon the indicator falls back to, made here and visible from the
    // start: the indicator's own is hidden and shown again (renamed, then turned active)
    // while a tray embeds it, which GTK answers with a critical. The caller owns the
    // reference.
    GtkStatusIcon* NewFallbackIcon();
    // The indicator dropped the fallback icon (a StatusNotifier host came, or it is going).
    void OnFallbackIconDropped();

private:
    GtkWidget* AddItem(const TrayMenuItem& item);
    void OnMenuItem(int command);
    void OnMenuDone();
    // A left double click on the XEmbed icon.
    void OnLeftDoubleClick();
    // The right button let go over the XEmbed icon (or the keyboard): the menu, next to it.
    void PopUpMenu(GtkStatusIcon* icon);
    void OnHostConnection(bool connected);
    void FollowShown();

    int m_id;
    std::string m_tooltip;
    TrayEvents& m_events;
    GObjectPtr<AppIndicator> m_indicator;
    GObjectPtr<GtkWidget> m_menu;
    GObjectPtr<GdkPixbuf> m_picture;
    GtkStatusIcon* m_fallbackIcon = nullptr;  // held by the indicator between fallback and unfallback
    SignalConnections m_signals;
    SignalConnections m_fallbackSignals;
    bool m_itemPicked = false;
    bool m_hostConnected = false;
    bool m_shown = false;
    bool m_retired = false;
    bool m_constructed = false;
};

}  // namespace platform::gtk
