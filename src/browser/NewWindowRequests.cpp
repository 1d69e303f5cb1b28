#include "NewWindowRequests.h"

#include "../app/ClientLog.h"
#include "../platform/Platform.h"
#include "WebAddress.h"

void NewWindowRequests::OpenOutside(const std::string& url) {
    // Anything but a web address would start whatever program is registered for its scheme.
    if (!IsWebAddress(url)) {
        LogDebug("the " + m_pageName + " asked to open " + AddressForLog(url) + " outside; only web addresses leave the client");
        return;
    }
    const auto now = platform::Current().Time().Now();
    while (!m_opened.empty() && now - m_opened.front() >= kWindow) {
        m_opened.pop_front();
    }
    if (static_cast<int>(m_opened.size()) >= kMostAtOnce) {
        LogWarning("the " + m_pageName + " asked for more windows than the browser is given at once; dropped " +
                   AddressForLog(url));
        return;
    }
    m_opened.push_back(now);
    LogDebug("the " + m_pageName + " opens " + AddressForLog(url) + " in the default browser");
    platform::Current().ShellOpen().Open(url);
}
