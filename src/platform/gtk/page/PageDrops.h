#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "../../DropHandover.h"
#include "../../RecentAddresses.h"
#include "../../glib/GObjectPtr.h"
#include "../../glib/IdlePoster.h"
#include "PageFeature.h"
#include "PageScripts.h"

namespace platform::gtk {

class ControlLayer;
class DropNotice;

// What the player drops on a view's page. A page that takes drops gets the files dragged from
// another program (a file manager) as in a browser: the engine gives pages none, so the view
// hands them over itself. While the drag is over the page, the page's script (PageScript)
// asks the engine for them as for files the player chose, with the drag's token
// (DropHandover); the view answers that one request with the files, and the engine then reads
// them as the page reads them: the client reads none of their bytes. The script gives them to
// the engine's drop event. What a drop leaves out is told to the player (DropNotice) and named
// in the log. A drop the page does not take would make the engine load what was dropped in
// the page's place; the view refuses that load (TakesDropLoad), so a drop never replaces the game.
class PageDrops final : public PageFeature {
public:
    // Gives the files of a drag from another program to the drop event that ends it, in every
    // top document of the view (the main world, where the page's own drop handlers look):
    // DataTransfer's files, and "Files" among its types while the drag is over the page
    // (page/scripts/drops.js).
    static UserScriptPtr PageScript();

    // The notice goes into the view's layer, over its place.
    PageDrops(WebKitWebView* view, std::shared_ptr<ControlLayer> layer);
    ~PageDrops() override;
    PageDrops(const PageDrops&) = delete;
    PageDrops& operator=(const PageDrops&) = delete;

    // True for the engine's own load of an address just dropped on the page (the view then
    // refuses it); each drop's address is taken once.
    bool TakesDropLoad(WebKitNavigationAction* action, const std::string& address);

private:
    void OnDataReceived(GdkDragContext* context, GtkSelectionData* data);
    void OnDrop();
    void OnLeave();
    gboolean OnFileRequest(WebKitFileChooserRequest* request);
    void OfferFilesToPage();
    void HandFilesToPage();
    void TellWhatWasLeftOut();
    void ForgetDrag();
    // Calls the page's script: over, left, or prepare with the drag's token and files.
    void StepInPage(const char* step, const std::string& token = {}, GVariant* files = nullptr);

    WebKitWebView* m_view;
    std::shared_ptr<ControlLayer> m_layer;
    SignalConnections m_signals;
    // The drag over the page: what it carries, and the local files it offers when it comes from
    // another program (a page's own drag may name any file in its data: those are never read).
    std::vector<std::string> m_addresses;
    std::vector<std::string> m_files;
    std::vector<LeftOutFile> m_leftOut;
    bool m_dropped = false;
    bool m_filesHandedOver = false;
    DropHandover m_handover;
    IdlePoster m_forget;
    RecentAddresses m_droppedAddresses{8};
    std::unique_ptr<DropNotice> m_notice;
};

}  // namespace platform::gtk
