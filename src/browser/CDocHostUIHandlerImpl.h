#pragma once

#include "../platform/WebView.h"

// The sign-in page's host: the page gets no context menu, no scroll bars and no
// window.external, so that it looks like a part of the launcher's picture.
class CDocHostUIHandlerImpl {
public:
    platform::HostUiPolicy Policy() const;
};
