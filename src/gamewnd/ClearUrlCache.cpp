/*
 * Clears the platform's fetched web content. The callback given to ClearFetchedContent then tells
 * the player in an exclamation message box, captioned with the application's name, or with no
 * caption when no application is current.
 */
#include "ClearUrlCache.h"

#include "../app/COrvexClientApp.h"
#include "../platform/Platform.h"
#include "../platform/Translation.h"

void ClearUrlCache() {
    platform::Current().WebData().ClearFetchedContent([] {
        const COrvexClientApp* application = COrvexClientApp::Current();
        const std::string caption = application != nullptr ? application->GetAppName() : std::string();
        platform::Current().Ui().ShowMessageBox(nullptr, platform::Tr("The cache has been cleared."), caption,
                                                platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Exclamation);
    });
}
