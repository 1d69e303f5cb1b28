#include "TopDocumentLoad.h"

#include <utility>

#include "../../AddressForLog.h"
#include "../../Platform.h"
#include "PageOrigin.h"

namespace platform::gtk {

void TopDocumentLoad::OnStarted() {
    ++m_serial;
    m_errorStatus.reset();
    m_failed = false;
    m_provisional = true;
}

void TopDocumentLoad::OnCommitted(const gchar* uri) {
    m_provisional = false;
    m_hasDocument = true;
    m_origin = PageOrigin(uri);
}

TopDocumentLoad::Finish TopDocumentLoad::OnFinished() {
    if (std::exchange(m_failed, false)) {
        return {Ending::AlreadyFailed};
    }
    m_hasDocument = true;
    m_provisional = false;
    if (const std::optional<int> status = std::exchange(m_errorStatus, std::nullopt)) {
        return {Ending::ErrorStatus, *status};
    }
    return {Ending::Complete};
}

void TopDocumentLoad::OnAnswerStatus(int status) { m_errorStatus = status; }

TopDocumentLoad::Failed TopDocumentLoad::OnFailed(const std::string& uri, const GError* error) {
    // The failure speaks for the load: its end completes no document.
    const std::optional<int> errorStatus = std::exchange(m_errorStatus, std::nullopt);
    m_failed = true;
    m_provisional = false;
    // A stop, or a load that another replaced, ends as cancelled; a navigation this view
    // refused ends as a policy error, and only those are the client's own doing.
    if (error == nullptr || g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return {Failure::NoFault, errorStatus};
    }
    if (error->domain == WEBKIT_POLICY_ERROR && m_taken.Take(uri)) {
        return {Failure::NoFault, errorStatus};
    }
    // A load that another took the place of (刷新 pressed while the page went on by itself)
    // is interrupted, not failed; only an error answer this view refused ends so as well.
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) &&
        !errorStatus) {
        Current().Logger().Write(LogLevel::Debug, "a load gave way to another: " + AddressForLog(uri));
        return {Failure::NoFault, errorStatus};
    }
    return {Failure::Fault, errorStatus};
}

}  // namespace platform::gtk
