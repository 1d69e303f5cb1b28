/*
 * Builds the extra text of a failure message: a line per request the portal received, and a
 * screenshot of the display saved as an artifact together with what the client printed.
 */
#include "FailureEvidence.h"

#include "Artifacts.h"
#include "ClientInstall.h"
#include "DisplaySession.h"

namespace e2e {

std::string DescribeRequests(const demo_portal::PortalServer& portal) {
    std::string text = "portal requests:\n";
    for (const auto& record : portal.Requests()) {
        // Only the first 200 characters of the query go into the line, so the byte counts show how
        // much was left out.
        text += "  " + record.method + " :" + std::to_string(record.localPort) + " " + record.path + "?" +
                record.query.substr(0, 200) + " (query " + std::to_string(record.query.size()) + " bytes, body " +
                std::to_string(record.body.size()) + " bytes)\n";
    }
    return text;
}

std::string Evidence(const DisplaySession& display, const ClientInstall* install, const std::string& tag) {
    const auto file = ArtifactPath(CurrentTestName() + "-" + tag + ".png");
    display.Screenshot(file);
    // Without an install, the client's part is left empty after its heading.
    return "see " + file.string() + "\nclient output:\n" + (install != nullptr ? install->Output() : std::string());
}

}  // namespace e2e
