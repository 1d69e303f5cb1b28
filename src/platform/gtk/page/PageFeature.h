#pragma once

#include <string>

namespace platform::gtk {

// One thing a view's pages can do beyond showing themselves (zoom, drops, downloads,
// notifications …), made with the engine view and gone with it (PageFeatures).
class PageFeature {
public:
    virtual ~PageFeature() = default;
    // Another top document is on show, of this origin ("" for none): what the one before
    // held is no longer asked for by anyone.
    virtual void OnTopDocumentCommitted(const std::string& origin) { (void)origin; }

protected:
    PageFeature() = default;
    PageFeature(const PageFeature&) = delete;
    PageFeature& operator=(const PageFeature&) = delete;
};

}  // namespace platform::gtk
