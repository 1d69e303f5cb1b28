/*
 * Stands in for the desktop in tests: windows, message boxes, tray icons and modal runs are
 * recorded, and their outcomes come from queues a test fills beforehand. Each message box takes
 * the next scripted answer, or otherwise the dismissal a player would give. A modal run executes
 * the next scripted function while its window's result slot sits on a stack that EndInnermostModal
 * and RequestQuit write to. Tray use reaches an icon's handler only while the tray is shown, and
 * UnusedScripts names queued items that no run consumed.
 */
#include "HeadlessUserInterface.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "../Utf8.h"
#include "HeadlessWindow.h"

namespace platform::headless {

int HeadlessUserInterface::TextWidth(const std::string& utf8, const FontSpec& font) {
    // Points become pixels at 96 per 72: a 12-point font is 16 pixels.
    const double pixels = font.unit == FontUnit::Pixels ? font.size : font.size * 96.0 / 72.0;
    double width = 0.0;
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character character = DecodeUtf8(utf8, at);
        // Code points from U+2E80 up count as wide. At 16 pixels, "a" followed by one CJK
        // character is 8 + 16 = 24.
        width += character.codePoint >= 0x2E80 ? pixels : pixels / 2.0;
        // A zero-length decode still moves on by one byte, so the loop always ends.
        at += std::max<std::size_t>(character.length, 1);
    }
    // Fractions round up: at 10 points (13.33 pixels), a single "a" is 6.67, which gives 7.
    return static_cast<int>(std::ceil(width));
}

std::unique_ptr<Window> HeadlessUserInterface::CreateTopLevelWindow(const WindowDescription& description,
                                                                    WindowEvents& events, Window* owner) {
    auto window = std::make_unique<HeadlessWindow>(*this, description, events, nullptr);
    // An owner that is not a HeadlessWindow becomes no owner at all.
    window->SetOwnerWindow(dynamic_cast<HeadlessWindow*>(owner));
    return window;
}

namespace {

bool OffersAnswer(MessageBoxButtons buttons, MessageBoxResult answer) {
    switch (buttons) {
        case MessageBoxButtons::Ok: return answer == MessageBoxResult::Ok;
        case MessageBoxButtons::YesNo: return answer == MessageBoxResult::Yes || answer == MessageBoxResult::No;
        case MessageBoxButtons::SaveCancel: return answer == MessageBoxResult::Save || answer == MessageBoxResult::Cancel;
    }
    return false;
}

}  // namespace

MessageBoxResult HeadlessUserInterface::ShowMessageBox(Window* owner, const std::string& text,
                                                       const std::string& caption, MessageBoxButtons buttons,
                                                       MessageBoxIcon icon, const MessageBoxAnswering& answering) {
    // A real box has no button to make the default of an answer it does not offer.
    if (answering.defaultAnswer && !OffersAnswer(buttons, *answering.defaultAnswer)) {
        throw std::invalid_argument("a message box's default answer is none of its buttons: " + caption);
    }
    // The box is recorded before it is answered, so every shown box appears in MessageBoxes.
    m_messageBoxes.push_back({owner, text, caption, buttons, icon, answering});
    // Unscripted, a box is dismissed, as a player closing it does.
    MessageBoxResult answer = buttons == MessageBoxButtons::Ok       ? MessageBoxResult::Ok
                              : buttons == MessageBoxButtons::YesNo ? MessageBoxResult::No
                                                                    : MessageBoxResult::Cancel;
    // Scripted answers are used one per box, in order. They are not checked against the buttons
    // the box offers.
    if (!m_answers.empty()) {
        answer = m_answers.front().item;
        m_answers.pop_front();
    }
    // The observer sees the box's record once its answer is chosen, before the caller gets that
    // answer.
    if (m_messageBoxObserver) {
        m_messageBoxObserver(m_messageBoxes.back());
    }
    return answer;
}

namespace {

std::string Place(const std::source_location& where) {
    const std::string file = where.file_name();
    const std::size_t slash = file.rfind('/');
    return (slash == std::string::npos ? file : file.substr(slash + 1)) + ":" + std::to_string(where.line());
}

const char* AnswerName(MessageBoxResult answer) {
    switch (answer) {
        case MessageBoxResult::Ok: return "OK";
        case MessageBoxResult::Yes: return "Yes";
        case MessageBoxResult::No: return "No";
        case MessageBoxResult::Save: return "Save";
        case MessageBoxResult::Cancel: return "Cancel";
    }
    return "?";
}

class HeadlessTrayIcon final : public TrayIcon {
public:
    HeadlessTrayIcon(HeadlessUserInterface& ui, int id) : m_ui(ui), m_id(id) {}
    // Removing goes by id, so destroying the icon removes every entry with that id. IsShown
    // reports the tray's state, not whether this entry is still listed.
    ~HeadlessTrayIcon() override { m_ui.RemoveTrayEntry(m_id); }
    int Id() const override { return m_id; }
    bool IsShown() const override { return m_ui.TrayShown(); }

private:
    HeadlessUserInterface& m_ui;
    int m_id;
};
}  // namespace

std::unique_ptr<TrayIcon> HeadlessUserInterface::AddTrayIcon(int id, const std::string& tooltip,
                                                             const TrayMenu& menu, TrayEvents& events) {
    // Adding an id that is already listed makes a second entry with that id.
    m_trayIcons.push_back({id, tooltip, menu, &events});
    ++m_trayAdds;
    m_eventLog.push_back("tray-add");
    return std::make_unique<HeadlessTrayIcon>(*this, id);
}

void HeadlessUserInterface::RemoveTrayEntry(int id) {
    std::erase_if(m_trayIcons, [id](const TrayEntry& entry) { return entry.id == id; });
    m_eventLog.push_back("tray-remove");
}

void HeadlessUserInterface::SetTrayShown(bool shown) {
    // Setting the same state again reports nothing to the handlers.
    if (shown == m_trayShown) {
        return;
    }
    m_trayShown = shown;
    // A handler may remove its icon: walk a copy.
    const std::vector<TrayEntry> entries = m_trayIcons;
    for (const TrayEntry& entry : entries) {
        entry.events->OnTrayShownChanged();
    }
}

const HeadlessUserInterface::TrayEntry* HeadlessUserInterface::UsableTrayIcon(int id) const {
    if (!m_trayShown) {
        return nullptr;  // nothing on screen to use
    }
    // With duplicate ids, the first entry listed is the one used.
    const auto found = std::ranges::find(m_trayIcons, id, &TrayEntry::id);
    return found != m_trayIcons.end() ? &*found : nullptr;
}

// Each report goes to the handler by a copy of its pointer: the handler may remove the icon.
bool HeadlessUserInterface::ReportTrayUse(int id, void (TrayEvents::*report)(int)) {
    const TrayEntry* entry = UsableTrayIcon(id);
    if (entry == nullptr) {
        return false;
    }
    TrayEvents* events = entry->events;
    (events->*report)(id);
    return true;
}

bool HeadlessUserInterface::ActivateTrayIcon(int id) { return ReportTrayUse(id, &TrayEvents::OnTrayActivated); }

bool HeadlessUserInterface::PickTrayMenuItem(int id, int command) {
    const TrayEntry* entry = UsableTrayIcon(id);
    // The command must be present in the menu and enabled; a disabled or absent item returns false
    // and reports nothing.
    const bool offered = entry != nullptr && std::ranges::any_of(entry->menu, [command](const TrayMenuItem& item) {
        return item.command == command && item.state == MenuItemState::Enabled;
    });
    if (!offered) {
        return false;
    }
    // The handler pointer is copied before the call, because the handler may remove the icon and
    // with it the entry.
    TrayEvents* events = entry->events;
    events->OnTrayMenuCommand(id, command);
    return true;
}

bool HeadlessUserInterface::DismissTrayMenu(int id) { return ReportTrayUse(id, &TrayEvents::OnTrayMenuDismissed); }

void HeadlessUserInterface::RequestQuit() {
    // The flag stays set, so every later modal run returns Quit at once without taking a script.
    m_quitRequested = true;
    EndInnermostModal(DialogResult::Quit);
}

std::optional<DialogResult> HeadlessUserInterface::RunModalLoop(HeadlessWindow& window,
                                                                std::optional<DialogResult>& endResult) {
    m_modalRuns.push_back(window.Description().title);
    // The run keeps the index of its own result slot, since nested runs started by its script
    // append their slots after it.
    const std::size_t run = m_modalResults.size();
    m_modalResults.push_back(std::nullopt);
    if (m_quitRequested) {
        return m_modalResults[run] = DialogResult::Quit;
    }
    // The window's result slot goes on the stack, so ends issued during the script reach this run
    // unless a nested run is on top.
    m_modalStack.push_back(&endResult);
    if (!m_modalScripts.empty()) {
        ModalScript script = std::move(m_modalScripts.front().item);
        m_modalScripts.pop_front();
        script(window);
    }
    m_modalStack.pop_back();
    // A quit during the script overrides whatever result the script set; a script that ended
    // nothing leaves nullopt.
    return m_modalResults[run] = m_quitRequested ? DialogResult::Quit : endResult;
}

void HeadlessUserInterface::EndInnermostModal(DialogResult result) {
    // Only the innermost run can be ended, and only once: a result already set is kept.
    if (!m_modalStack.empty() && !m_modalStack.back()->has_value()) {
        *m_modalStack.back() = result;
    }
}

std::vector<std::string> HeadlessUserInterface::UnusedScripts() const {
    std::vector<std::string> unused;
    for (const auto& run : m_modalScripts) {
        unused.push_back("modal run scripted at " + Place(run.scriptedAt) + " never ran");
    }
    for (const auto& answer : m_answers) {
        unused.push_back(std::string("message box answer ") + AnswerName(answer.item) + " scripted at " +
                         Place(answer.scriptedAt) + ": no message box asked for it");
    }
    return unused;
}

// Removes every occurrence of the window pointer.
void HeadlessUserInterface::Unregister(HeadlessWindow* window) { std::erase(m_windows, window); }

}  // namespace platform::headless
