#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "../../WebView.h"

namespace platform::gtk {

// The client's own page in a view, in place of an address that cannot be shown, and what it
// stands for: F5 on it loads that address, not the page itself, and where the address is no
// address (an empty start page) it shows the page again rather than a blank one.
class ViewErrorPage {
public:
    // What the view's F5 does.
    enum class Reload { Engine, LoadAddress, ShowAgain };

    void Show(WebKitWebView* view, const std::string& address, PageFailure failure);
    // The view goes to an address of its own: no error page stands for it any more.
    void Forget() { m_state = State::None; }
    // A document committed: the error page, if it was the one coming, is now on show.
    void OnCommitted() { m_state = m_state == State::Loading ? State::Shown : State::None; }
    Reload WhatReloadDoes() const;
    const std::string& Address() const { return m_address; }
    PageFailure Failure() const { return m_failure; }

private:
    enum class State { None, Loading, Shown };

    State m_state = State::None;
    std::string m_address;
    PageFailure m_failure{};
};

}  // namespace platform::gtk
