#include "NewWindowRequests.h"

#include "../app/ClientLog.h"
#include "../platform/Platform.h"
#include "WebAddress.h"

#include <utility>

void NewWindowRequests::OpenOutside(const std::string& url, platform::UserGesture gesture) {
    // Anything but a web address would start whatever program is registered for its scheme.
    if (!IsWebAddress(url)) {
        LogDebug("the " + m_pageName + " asked to open " + AddressForLog(url) + " outside; only web addresses leave the client");
        return;
    }
    if (gesture == platform::UserGesture::Absent) {
        // Once a page load: a page on a timer would fill the log as it would the desktop.
        if (!std::exchange(m_droppedUnaskedLogged, true)) {
            LogWarning("the " + m_pageName + " asks for new windows without a click; dropped " + AddressForLog(url) +
                       " and any more until it loads again");
        }
        return;
    }
    if (!m_bound.TryTake()) {
        LogWarning("the " + m_pageName + " asked for more windows than the browser is given at once; dropped " +
                   AddressForLog(url));
        return;
    }
    LogDebug("the " + m_pageName + " opens " + AddressForLog(url) + " in the default browser");
    platform::Current().ShellOpen().Open(url);
}
