/*
 * A WebDataStore that clears cached content through the WebSession it refers to.
 */
#pragma once

#include "../../Services.h"

namespace platform::gtk {

class WebSession;

class GtkWebDataStore final : public WebDataStore {
public:
    explicit GtkWebDataStore(WebSession& session) : m_session(session) {}
    void ClearFetchedContent(std::function<void()> onDone) override;

private:
    // Not owned: the session must outlive this store.
    WebSession& m_session;
};

}  // namespace platform::gtk
