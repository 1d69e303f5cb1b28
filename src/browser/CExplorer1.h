#pragma once

#include <memory>
#include <string>

#include "../platform/WebView.h"
#include "../platform/Window.h"

class CDocHostUIHandlerImpl;

// The browser control behind a window: navigation, stop, visibility, silent mode, ready state.
class CExplorer1 {
public:
    CExplorer1();
    ~CExplorer1();
    CExplorer1(const CExplorer1&) = delete;
    CExplorer1& operator=(const CExplorer1&) = delete;

    bool Create(platform::Window& parent, platform::WebViewEvents& events);
    bool IsCreated() const { return m_view != nullptr; }

    bool GetDocument() const;
    void Navigate(const std::string& url);
    void Stop();
    void SetVisible(bool visible);
    // The keyboard goes into the shown page.
    void SetFocus();
    void SetSilent(bool silent);
    platform::LoadState GetReadyState() const;
    void MoveWindow(const platform::Rect& rect);
    // A loading indication at this place of the window until the first page has painted.
    void ShowLoadingIndication(const platform::Rect& rect);
    void SetPageDrawing(platform::PageDrawing drawing);
    // The client's own page in place of an address that cannot be shown.
    void ShowErrorPage(const std::string& address, platform::PageFailure failure);
    platform::Rect GetWindowRect() const;
    void DestroyWindow();

    // The current document's pages follow the host's policy; false without a document.
    bool SetUIHandler(const CDocHostUIHandlerImpl& handler);

private:
    std::unique_ptr<platform::WebView> m_view;
};
