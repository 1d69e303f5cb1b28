/*
 * Maps each kind of page failure to the heading and detail of the client's failure page, passing
 * every text through Tr.
 */
#include "PageFailureWording.h"

#include "Translation.h"

namespace platform {

PageFailureWording WordingFor(PageFailure failure) {
    switch (failure.kind) {
        case PageFailure::Kind::UnusableAddress:
            return {Tr("No page address to open"),
                    Tr("The page address in the command line or the settings is empty or cannot be used.")};
        case PageFailure::Kind::ErrorStatus:
            // Only this kind uses failure.status, which Format puts in place of %d in the
            // translated text.
            return {Tr("The server cannot provide this page right now"),
                    Format(Tr("The server answered with an error (HTTP %d). Please try again later."), failure.status)};
        case PageFailure::Kind::LoginCancelled:
            return {Tr("A login is needed to open this page"),
                    Tr("The login was cancelled. Click Retry to enter the user name and password again.")};
        case PageFailure::Kind::KeepsCrashing:
            return {Tr("The page stopped unexpectedly again and again"),
                    Tr("The page kept stopping and is no longer loaded again by itself. Click Retry to try again.")};
        // Unreachable falls through to the wording after the switch, which also serves any value
        // outside the listed kinds.
        case PageFailure::Kind::Unreachable: break;
    }
    return {Tr("Cannot connect to the server"), Tr("Check the network connection and try again.")};
}

}  // namespace platform
