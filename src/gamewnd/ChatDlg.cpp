/*
 * Builds the support window from its frame values and a fixed-size description. OnInitDialog
 * creates the web view, fits it to the client area and exposes two script methods. The page's
 * window.external calls arrive in OnExternalCall and are routed by name to getGsName and
 * getNewMsg. The caption follows the page title, and the single caption button sends the Close
 * system command.
 */
#include "ChatDlg.h"

#include "../platform/Platform.h"
#include "../platform/ProductName.h"
#include "../platform/Translation.h"

namespace {

FrameValues ChatFrameValues() {
    FrameValues values;
    values.captionHeight = 26;
    values.borderWidth = 3;
    values.frameTemplateId = 166;
    values.captionImageIds = {161};
    values.bandColumnX = 30;
    values.leftPartWidth = 30;
    values.rightPartWidth = 30;
    values.iconPosition = {5, 5};
    // SimSun, by the family name the font carries beside its Chinese one.
    values.titleFont = {"SimSun", 12.0, platform::FontUnit::Pixels, 400};
    values.titleOrigin = {5, 7};
    return values;
}

platform::WindowDescription ChatDescription() {
    platform::WindowDescription description;
    description.title = platform::kProductName;
    // Given in dialog units, so the pixel size follows the dialog font.
    description.size = DialogWindow::DialogUnitsToPixels(320, 200);
    description.style = platform::WindowStyle::Skinned;
    description.resizing = platform::Resizing::Fixed;
    return description;
}

// A 20 by 20 square, 5 px in from the right edge and 3 px down: at width 640 it spans x 615 to
// 635.
platform::Rect CloseButtonRect(int windowWidth) { return {windowWidth - 25, 3, windowWidth - 5, 23}; }

}  // namespace

ChatDlg::ChatDlg() : SkinnedDialog(ChatDescription(), ChatFrameValues()) {}

ChatDlg::~ChatDlg() {
    if (m_browser) {
        m_browser->Destroy();
    }
}

bool ChatDlg::OnInitDialog() {
    // CreateWebView may give nothing. The calls below check for that, and OnClientAreaChanged
    // checks it too.
    m_browser = GetWindow()->CreateWebView(*this);
    OnClientAreaChanged(ClientRectInWindow());
    if (m_browser) {
        platform::ExternalObject external;
        // These names must match the strings OnExternalCall dispatches on, or the page's calls are
        // ignored.
        external.messageMethods = {"getGsName", "getNewMsg"};
        m_browser->ExposeExternal(external);
        m_browser->SetSilent(true);
    }
    GetWindow()->SetTitle(platform::Tr("Support"));
    return true;
}

void ChatDlg::CreateCaptionButtons(int windowWidth) {
    // The close button uses the frame's only caption image. at throws when the list is empty.
    AddCaptionButton(kCloseButton, CloseButtonRect(windowWidth), m_captionImages.at(0));
}

// The same rect as CreateCaptionButtons, so hit testing finds the button where it is drawn.
std::vector<SkinnedDialog::CaptionButtonPlace> ChatDlg::CaptionButtonPlaces(int windowWidth) const {
    return {{kCloseButton, CloseButtonRect(windowWidth)}};
}

std::optional<platform::HitTestCode> ChatDlg::ButtonHitCode(int id) const {
    if (id == kCloseButton) {
        return platform::HitTestCode::CloseButton;
    }
    return std::nullopt;
}

bool ChatDlg::DispatchButtonRelease(int id) {
    if (id == kCloseButton) {
        OnSysCommand(SystemCommand::Close);
        return true;
    }
    return false;
}

void ChatDlg::OnClientAreaChanged(const platform::Rect& client) {
    if (m_browser) {
        m_browser->MoveWindow(client);
    }
}

void ChatDlg::OpenAddress(std::string address) {
    if (address.empty() || !m_browser) {
        return;
    }
    m_browser->Navigate(address);
}

void ChatDlg::getGsName(const std::string& name) {
    // TRANSLATORS: the customer-service window's title; %s is the name of the person answering.
    GetWindow()->SetTitle(platform::Format(platform::Tr("%s is talking with you"), name.c_str()));
    // A hidden window is not repainted; the new title shows when it is painted next.
    if (GetWindow()->IsVisible()) {
        Repaint();
    }
}

// The message is accepted and ignored.
void ChatDlg::getNewMsg(const std::string&) {}

// Any other method name is ignored.
void ChatDlg::OnExternalCall(const std::string& method, const std::string& argument) {
    if (method == "getGsName") {
        getGsName(argument);
    } else if (method == "getNewMsg") {
        getNewMsg(argument);
    }
}

// The title is read once the document is complete; later changes arrive through OnTitleChanged.
void ChatDlg::OnDocumentComplete(const std::string&) {
    if (m_browser) {
        ShowPageTitle(m_browser->GetTitle());
    }
}

void ChatDlg::OnTitleChanged(const std::string& title) { ShowPageTitle(title); }
