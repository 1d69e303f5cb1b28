#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "../RecentAddresses.h"
#include "../glib/GObjectPtr.h"
#include "IdlePoster.h"

namespace platform::gtk {

// What the player drops on a view's page. A page that takes drops gets the files dragged from
// another program (a file manager) as in a browser: the engine gives pages none, so the view
// reads them and hands them to the page's script (kPageScript) before the engine's drop event.
// A drop the page does not take would make the engine load what was dropped in the page's
// place; the view refuses that load (TakesDropLoad), so a drop never replaces the game.
class PageDrops {
public:
    // Finds the files a drop hands the page, in every top document of the view (the main world,
    // where the page's own drop handlers look): DataTransfer's files, and "Files" among its types.
    static const char* const kPageScript;

    explicit PageDrops(WebKitWebView* view);
    PageDrops(const PageDrops&) = delete;
    PageDrops& operator=(const PageDrops&) = delete;

    // True for the engine's own load of an address just dropped on the page (the view then
    // refuses it); each drop's address is taken once.
    bool TakesDropLoad(WebKitNavigationAction* action, const std::string& address);

private:
    void OnDataReceived(GdkDragContext* context, GtkSelectionData* data);
    void OnDrop();
    void OnLeave();
    void HandFilesToPage();
    void ForgetDrag();
    void RunInPage(const std::string& call);

    WebKitWebView* m_view;
    SignalConnections m_signals;
    // The drag over the page: what it carries, and the local files it offers when it comes from
    // another program (a page's own drag may name any file in its data: those are never read).
    std::vector<std::string> m_addresses;
    std::vector<std::string> m_files;
    bool m_dropped = false;
    bool m_filesHandedOver = false;
    IdlePoster m_forget;
    RecentAddresses m_droppedAddresses{8};
};

}  // namespace platform::gtk
