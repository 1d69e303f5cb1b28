/*
 * A platform window whose events this object receives, created in one of three ways. DoModal makes
 * a top-level window, runs it until its modal run ends and then destroys it. CreateOverlay makes a
 * layer over an owner, and CreateModeless makes a top-level window and marks the dialog modeless.
 * Each way calls OnCreate and then OnInitDialog once the window exists. OK, Cancel and a close
 * request all end through EndDialog, which hides a modeless dialog and ends the modal run of any
 * other.
 */
#include "DialogWindow.h"

#include "../platform/Platform.h"

DialogWindow::DialogWindow(platform::WindowDescription description) : m_description(std::move(description)) {}

DialogWindow::~DialogWindow() = default;

// Any other key gets the dialog's default handling.
platform::KeyDisposition DialogWindow::SendEnterAndEscapeToPage(platform::Key key) {
    if (key == platform::Key::Enter || key == platform::Key::Escape) {
        return platform::KeyDisposition::DispatchToTarget;
    }
    return platform::KeyDisposition::DialogDefault;
}

platform::DialogResult DialogWindow::DoModal() {
    platform::UserInterface& ui = platform::Current().Ui();
    // Once a quit has been requested no window is created and Quit comes back at once.
    if (ui.IsQuitRequested()) {
        return platform::DialogResult::Quit;
    }
    m_window = ui.CreateTopLevelWindow(m_description, *this, nullptr);
    OnCreate();
    OnInitDialog();
    // Centring comes after OnInitDialog, so it uses the size and place initialisation left.
    if (CentresOnScreen()) {
        m_window->CenterOnScreen();
    }
    const platform::DialogResult result = m_window->RunModal();
    // The framework destroys the dialog's window once its modal run is over.
    m_window->Destroy();
    return result;
}

bool DialogWindow::CreateOverlay(platform::Window& owner) {
    m_window = owner.CreateOverlayLayer(*this);
    // When no layer is made, OnCreate and OnInitDialog are not called.
    if (!m_window) {
        return false;
    }
    OnCreate();
    OnInitDialog();
    return true;
}

bool DialogWindow::CreateModeless(platform::Window* owner) {
    // Set before creation, so the dialog counts as modeless even when creation fails.
    m_modeless = true;
    m_window = platform::Current().Ui().CreateTopLevelWindow(m_description, *this, owner);
    if (!m_window) {
        return false;
    }
    OnCreate();
    OnInitDialog();
    return true;
}

void DialogWindow::EndDialog(platform::DialogResult result) {
    // Before any window exists, ending the dialog does nothing.
    if (!m_window) {
        return;
    }
    if (m_modeless) {
        // Ending a modeless dialog only hides it; it keeps its state and its page.
        m_window->ShowWindow(platform::ShowCommand::Hide);
        return;
    }
    m_window->EndModal(result);
}

bool DialogWindow::DestroyWindow() {
    if (!m_window) {
        return false;
    }
    m_window->Destroy();
    return true;
}

void DialogWindow::OnOK() { EndDialog(platform::DialogResult::Ok); }

void DialogWindow::OnCancel() { EndDialog(platform::DialogResult::Cancel); }

// Goes through the virtual OnCancel, so a derived class's OnCancel also handles the system's
// close.
void DialogWindow::OnCloseRequested() { OnCancel(); }
