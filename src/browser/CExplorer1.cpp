/*
 * Owns an optional web view created inside a parent window and forwards each call to it. Before
 * Create succeeds or after DestroyWindow, every method does nothing or returns an empty answer: no
 * document, Uninitialized, an empty rect. The destructor destroys the view as well.
 */
#include "CExplorer1.h"

#include "CDocHostUIHandlerImpl.h"

CExplorer1::CExplorer1() = default;

// The view is destroyed through the platform and not only released when this object goes.
CExplorer1::~CExplorer1() { DestroyWindow(); }

bool CExplorer1::Create(platform::Window& parent, platform::WebViewEvents& events) {
    m_view = parent.CreateWebView(events);
    // When the parent makes no view this returns false, and every later call stays a no-op.
    return m_view != nullptr;
}

bool CExplorer1::GetDocument() const { return m_view && m_view->HasDocument(); }

void CExplorer1::Navigate(const std::string& url) {
    if (m_view) {
        m_view->Navigate(url);
    }
}

void CExplorer1::Stop() {
    if (m_view) {
        m_view->Stop();
    }
}

void CExplorer1::SetVisible(bool visible) {
    if (m_view) {
        m_view->SetVisible(visible);
    }
}

void CExplorer1::SetFocus() {
    if (m_view) {
        m_view->SetFocus();
    }
}

void CExplorer1::SetSilent(bool silent) {
    if (m_view) {
        m_view->SetSilent(silent);
    }
}

platform::LoadState CExplorer1::GetReadyState() const {
    return m_view ? m_view->GetLoadState() : platform::LoadState::Uninitialized;
}

void CExplorer1::MoveWindow(const platform::Rect& rect) {
    if (m_view) {
        m_view->MoveWindow(rect);
    }
}

void CExplorer1::ShowLoadingIndication(const platform::Rect& rect) {
    if (m_view) {
        m_view->ShowLoadingIndication(rect);
    }
}

void CExplorer1::ShowErrorPage(const std::string& address, platform::PageFailure failure) {
    if (m_view) {
        m_view->ShowErrorPage(address, failure);
    }
}

void CExplorer1::SetPageDrawing(platform::PageDrawing drawing) {
    if (m_view) {
        m_view->SetPageDrawing(drawing);
    }
}

platform::Rect CExplorer1::GetWindowRect() const { return m_view ? m_view->GetRect() : platform::Rect(); }

void CExplorer1::DestroyWindow() {
    if (m_view) {
        m_view->Destroy();
        // After the reset IsCreated is false and a second DestroyWindow does nothing.
        m_view.reset();
    }
}

bool CExplorer1::SetUIHandler(const CDocHostUIHandlerImpl& handler) {
    // Without a current document the policy is not applied and false comes back.
    if (!GetDocument()) {
        return false;
    }
    m_view->SetHostUiPolicy(handler.Policy());
    return true;
}
