/*
 * Implements the overlay layer's non-trivial operations. Its rectangle follows the owner's until
 * one is set, moves only notify its handler, and showing only flips a flag. Controls are built in
 * the owner's control layer with the layer's own handler, and nothing is built once the layer is
 * detached or the owner has no native window.
 */
#include "GtkOverlayLayer.h"

#include "../controls/GtkImageButton.h"
#include "../page/GtkWebView.h"
#include "LayerHost.h"

namespace platform::gtk {

GtkOverlayLayer::GtkOverlayLayer(LayerHost& owner, WindowEvents& events) : m_owner(&owner), m_events(events) {}

// Clears the owner's pointer to this layer, unless the owner went first and detached it.
GtkOverlayLayer::~GtkOverlayLayer() {
    if (m_owner != nullptr) {
        m_owner->ForgetOverlay(this);
    }
}

Rect GtkOverlayLayer::GetWindowRect() const {
    // An empty m_rect means the layer was never moved, so it reports the owner's rectangle. A
    // detached layer returns its own, possibly empty, rect.
    if (!m_rect.IsEmpty() || m_owner == nullptr) {
        return m_rect;
    }
    return m_owner->GetWindowRect();
}

void GtkOverlayLayer::MoveWindow(const Rect& rect) {
    m_rect = rect;
    // There is no native window to move: the rect is only recorded and the handler told.
    m_events.OnMove();
}

void GtkOverlayLayer::ShowWindow(ShowCommand command) {
    // Only the visibility flag changes; nothing on screen is shown or hidden.
    m_visible = command != ShowCommand::Hide && command != ShowCommand::Minimize;
}

std::unique_ptr<ImageButton> GtkOverlayLayer::CreateImageButton(int id, const Image& normal, const Image& pressed,
                                                                const std::string& accessibleName) {
    if (m_owner == nullptr || m_owner->NativeWindow() == nullptr) {
        return nullptr;
    }
    return std::make_unique<GtkImageButton>(m_owner->Controls(), m_events, id, normal, pressed, accessibleName);
}

std::unique_ptr<WebView> GtkOverlayLayer::CreateWebView(WebViewEvents& events) {
    if (m_owner == nullptr || m_owner->NativeWindow() == nullptr) {
        return nullptr;
    }
    return std::make_unique<GtkWebView>(m_owner->Session(), m_owner->Controls(), events);
}

}  // namespace platform::gtk
