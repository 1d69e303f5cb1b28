#include "ViewErrorPage.h"

#include "ErrorPageHtml.h"

namespace platform::gtk {

void ViewErrorPage::Show(WebKitWebView* view, const std::string& address, PageFailure failure) {
    // An address that is no address cannot stand for the page; the page then stands for nothing.
    const std::string contentAddress = failure.kind == PageFailure::Kind::UnusableAddress ? "about:blank" : address;
    m_state = State::Loading;
    m_address = address;
    m_failure = failure;
    webkit_web_view_load_alternate_html(view, ErrorPageHtml(address, failure).c_str(), contentAddress.c_str(), nullptr);
}

ViewErrorPage::Reload ViewErrorPage::WhatReloadDoes() const {
    // The engine's reload of the error page would load that page again, not the address.
    if (m_state == State::None) {
        return Reload::Engine;
    }
    if (m_failure.kind == PageFailure::Kind::UnusableAddress) {
        return Reload::ShowAgain;
    }
    return Reload::LoadAddress;
}

}  // namespace platform::gtk
