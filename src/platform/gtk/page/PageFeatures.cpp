/*
 * Builds every page feature from one shared context, in member order, and tells all seven, through
 * the list of base pointers, that a new top document has been committed.
 */
#include "PageFeatures.h"

#include "ViewUserContent.h"

namespace platform::gtk {

// Initializers run in declaration order, so zoom already exists when leftInput is given a
// reference to it.
PageFeatures::PageFeatures(const PageContext& page)
    : zoom(page.view, page.layer, page.content, page.events, page.playerZoom, page.zoomFactor),
      leftInput(page.view, zoom, page.events),
      downloads(page.view, page.events),
      drops(page.view, page.layer),
      fullScreen(page.view, page.events),
      notifications(page.view, page.desktopBus, page.events, page.topDocument),
      wakeLocks(page.view, page.desktopBus, page.events, page.topDocument, page.content),
      m_all{&zoom, &leftInput, &downloads, &drops, &fullScreen, &notifications, &wakeLocks} {}

void PageFeatures::OnTopDocumentCommitted(const std::string& origin) {
    for (PageFeature* feature : m_all) {
        feature->OnTopDocumentCommitted(origin);
    }
}

}  // namespace platform::gtk
