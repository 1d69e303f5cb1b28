#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "../TrayIcon.h"
#include "../UserInterface.h"
#include "../WebView.h"

namespace platform::headless {

class HeadlessWindow;

// Something a test scripted, and where: an item the run never used is named by its place.
template <typename Item>
struct ScriptedItem {
    Item item;
    std::source_location scriptedAt;
};

struct RecordedMessageBox {
    const Window* owner = nullptr;
    std::string text;
    std::string caption;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxIcon icon = MessageBoxIcon::None;
    MessageBoxAnswering answering;
};

class HeadlessUserInterface final : public UserInterface {
public:
    using ModalScript = std::function<void(HeadlessWindow&)>;

    std::unique_ptr<Window> CreateTopLevelWindow(const WindowDescription& description, WindowEvents& events,
                                                 Window* owner) override;
    using UserInterface::ShowMessageBox;
    MessageBoxResult ShowMessageBox(Window* owner, const std::string& text, const std::string& caption,
                                    MessageBoxButtons buttons, MessageBoxIcon icon,
                                    const MessageBoxAnswering& answering) override;
    std::unique_ptr<TrayIcon> AddTrayIcon(int id, const std::string& tooltip, const TrayMenu& menu,
                                          TrayEvents& events) override;
    void RequestQuit() override;
    bool IsQuitRequested() const override { return m_quitRequested; }
    void LetAnotherInstanceStart() override { ++m_instanceHandOvers; }
    // No fonts: a wide character (CJK) is the font's pixel size wide, any other half of it.
    int TextWidth(const std::string& utf8, const FontSpec& font) override;
    int InstanceHandOvers() const { return m_instanceHandOvers; }

    // What happens while the next modal run is on screen, in order of the runs. A run whose
    // script ends nothing returns kUnendedRun.
    void ScriptModalRun(ModalScript script, std::source_location where = std::source_location::current()) {
        m_modalScripts.push_back({std::move(script), where});
    }
    void AnswerNextMessageBox(MessageBoxResult answer, std::source_location where = std::source_location::current()) {
        m_answers.push_back({answer, where});
    }
    // Runs whenever a message box is shown (after its answer is chosen).
    void OnMessageBox(std::function<void(const RecordedMessageBox&)> observer) { m_messageBoxObserver = std::move(observer); }

    // Every scripted run and answer that nothing used, one line each: a test whose script
    // was never reached has not checked what it scripted.
    std::vector<std::string> UnusedScripts() const;
    // The tray icons on screen now, with what their menus show.
    struct TrayEntry {
        int id;
        std::string tooltip;
        TrayMenu menu;
        TrayEvents* events;
    };
    // The player uses a tray icon as a tray lets them: a double click on it, a pick of an
    // enabled item its menu shows, or the menu closed without a pick. False, with nothing
    // reported, when no such icon (or item) is there to use.
    bool ActivateTrayIcon(int id);
    bool PickTrayMenuItem(int id, int command);
    bool DismissTrayMenu(int id);
    const std::vector<TrayEntry>& TrayIcons() const { return m_trayIcons; }
    int TrayAdds() const { return m_trayAdds; }
    // Whether the desktop has a tray that shows the icons (it has, until told otherwise);
    // a change is reported to every icon's handler, as a tray coming or going is.
    bool TrayShown() const { return m_trayShown; }
    void SetTrayShown(bool shown);
    void RemoveTrayEntry(int id);
    // Ordered log of tray and process events, for checking sequences.
    std::vector<std::string>& EventLog() { return m_eventLog; }
    // Where a new browser stands before it is asked for anything.
    LoadState newWebViewLoadState = LoadState::Complete;

    const std::vector<RecordedMessageBox>& MessageBoxes() const { return m_messageBoxes; }
    // The title of every modal run, and what each returned (nothing: its script ended
    // nothing), in the order the runs started.
    const std::vector<std::string>& ModalRuns() const { return m_modalRuns; }
    const std::vector<std::optional<DialogResult>>& ModalResults() const { return m_modalResults; }
    const std::vector<HeadlessWindow*>& Windows() const { return m_windows; }
    HeadlessWindow* LastWindow() const { return m_windows.empty() ? nullptr : m_windows.back(); }

    // Used by the windows.
    std::optional<DialogResult> RunModalLoop(HeadlessWindow& window, std::optional<DialogResult>& endResult);
    void EndInnermostModal(DialogResult result);
    void Register(HeadlessWindow* window) { m_windows.push_back(window); }
    void Unregister(HeadlessWindow* window);

private:
    // The icon with this id, while a tray shows it.
    const TrayEntry* UsableTrayIcon(int id) const;
    bool ReportTrayUse(int id, void (TrayEvents::*report)(int));

    std::deque<ScriptedItem<ModalScript>> m_modalScripts;
    std::deque<ScriptedItem<MessageBoxResult>> m_answers;
    std::function<void(const RecordedMessageBox&)> m_messageBoxObserver;
    std::vector<RecordedMessageBox> m_messageBoxes;
    std::vector<std::string> m_modalRuns;
    std::vector<std::optional<DialogResult>> m_modalResults;
    std::vector<HeadlessWindow*> m_windows;
    std::vector<std::optional<DialogResult>*> m_modalStack;
    bool m_quitRequested = false;
    int m_instanceHandOvers = 0;
    std::vector<TrayEntry> m_trayIcons;
    int m_trayAdds = 0;
    bool m_trayShown = true;
    std::vector<std::string> m_eventLog;
};

}  // namespace platform::headless
