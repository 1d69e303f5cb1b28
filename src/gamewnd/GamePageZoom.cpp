/*
 * Applies the stored zoom of each page's origin when the view asks for it. Each zoom step becomes
 * a new percent, which is applied and remembered under the last origin given.
 */
#include "GamePageZoom.h"

#include "ZoomSteps.h"

GamePageZoom::GamePageZoom(platform::WebView& view, std::string storePath)
    : m_view(view), m_store(std::move(storePath)), m_percent(kDefaultZoomPercent) {
    m_store.Load();
    m_view.SetPlayerZoom(platform::PlayerZoom::On);
}

void GamePageZoom::OnPageZoomNeeded(const std::string& origin) {
    m_origin = origin;
    m_percent = m_store.PercentFor(origin);
    m_view.SetPageZoom(ZoomFactor(m_percent));
}

void GamePageZoom::OnZoomAsked(platform::ZoomChange change) {
    m_percent = NextZoomPercent(m_percent, change);
    m_view.SetPageZoom(ZoomFactor(m_percent));
    m_store.Remember(m_origin, m_percent);
}
