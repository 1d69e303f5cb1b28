#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <vector>

#include "../UserInterface.h"
#include "../glib/ScopedSource.h"
#include "window/ModalLoops.h"

namespace platform::gtk {

class WebSession;
class GtkResources;
class GtkTrayIcon;
class GtkSingleInstance;

// Modal runs are nested main loops; the innermost one is on top of the stack.
class GtkUserInterface final : public UserInterface, public ModalLoops {
public:
    GtkUserInterface(WebSession& webSession, GtkResources& resources, GtkSingleInstance& instance);
    ~GtkUserInterface() override;
    GtkUserInterface(const GtkUserInterface&) = delete;
    GtkUserInterface& operator=(const GtkUserInterface&) = delete;

    std::unique_ptr<Window> CreateTopLevelWindow(const WindowDescription& description, WindowEvents& events,
                                                 Window* owner) override;
    using UserInterface::ShowMessageBox;
    MessageBoxResult ShowMessageBox(Window* owner, const std::string& text, const std::string& caption,
                                    MessageBoxButtons buttons, MessageBoxIcon icon,
                                    const MessageBoxAnswering& answering) override;
    std::unique_ptr<TrayIcon> AddTrayIcon(int id, const std::string& tooltip, const TrayMenu& menu,
                                          TrayEvents& events) override;
    void RequestQuit() override;
    void LetAnotherInstanceStart() override;
    int TextWidth(const std::string& utf8, const FontSpec& font) override;
    // A second start asked for the client: its current window comes forward.
    void BringForward();
    // Takes the icon off the screen and out of reach now, and frees it from idle.
    void RetireTrayIcon(std::unique_ptr<GtkTrayIcon> icon);
    bool IsQuitRequested() const override { return m_quitRequested; }

    std::optional<int> RunNestedLoop(ModalRun& run) override;
    void End(ModalRun& run, int result) override;

private:
    WebSession& m_webSession;
    GtkSingleInstance& m_instance;
    GtkResources& m_resources;
    std::vector<ModalRun*> m_modalStack;
    std::vector<std::unique_ptr<GtkTrayIcon>> m_retiredTrayIcons;
    ScopedSource m_freeRetiredTrayIcons;
    bool m_quitRequested = false;
};

}  // namespace platform::gtk
