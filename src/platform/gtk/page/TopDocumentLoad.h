#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <optional>
#include <string>

#include "../../RecentAddresses.h"

namespace platform::gtk {

// The top document's loads as a view's engine reports them: which load is under way, whether
// it has answered yet, the error status it answered with, whether it failed, and the origin
// of the document on show. It says what a failure or a finish means; the view acts on it.
class TopDocumentLoad {
public:
    // What a failed load means to the view's owner.
    enum class Failure {
        NoFault,  // cancelled, replaced, or refused by the view itself
        Fault,    // reported, and the error page shows in its place
    };
    // What a load's end means.
    enum class Ending {
        AlreadyFailed,  // its failure spoke for it
        Complete,
        ErrorStatus,    // an error answer the engine showed: the view judges its page
    };
    struct Finish {
        Ending ending;
        int status = 0;  // the error status, for Ending::ErrorStatus
    };
    struct Failed {
        Failure failure;
        std::optional<int> errorStatus;  // the status the failed load's answer had, if any
    };

    void OnStarted();
    void OnCommitted(const gchar* uri);
    Finish OnFinished();
    // The top document's own answer came with this status.
    void OnAnswerStatus(int status);
    Failed OnFailed(const std::string& uri, const GError* error);
    // An address the view took out of its page's loads (refused, or turned into a file):
    // its load ends as a policy error, which is no fault.
    void NoteTaken(const std::string& address) { m_taken.Add(address); }

    // Between the start of a load and its first answer: a login asked for then is the top
    // document's own.
    bool IsProvisional() const { return m_provisional; }
    bool HasDocument() const { return m_hasDocument; }
    // The origin of the document on show ("" before any committed), for whoever needs to know
    // who asks: a request comes from the page on show while the view's address may already
    // name the next one.
    const std::string& Origin() const { return m_origin; }
    // Counts the loads: an answer about one load is dropped once another began.
    std::uint64_t Serial() const { return m_serial; }

private:
    std::uint64_t m_serial = 0;
    std::optional<int> m_errorStatus;
    bool m_provisional = false;
    bool m_failed = false;
    bool m_hasDocument = false;
    std::string m_origin;
    // Refused frames never report back: bounded.
    RecentAddresses m_taken{16};
};

}  // namespace platform::gtk
