#include "DownloadRequests.h"

#include <utility>

#include "../app/ClientLog.h"
#include "../platform/Platform.h"
#include "../platform/Translation.h"
#include "DownloadName.h"

namespace {

std::string SizeText(const std::optional<std::uint64_t>& size) {
    if (!size) {
        // TRANSLATORS: the size of a file whose server does not say it.
        return platform::Tr("unknown");
    }
    constexpr double kKiB = 1024.0;
    if (*size < 1024) {
        const auto bytes = static_cast<unsigned long>(*size);
        return platform::Format(platform::TrN("%lu byte", "%lu bytes", bytes), bytes);
    }
    if (*size < 1024 * 1024) {
        return platform::Format(platform::Tr("%.1f KB"), static_cast<double>(*size) / kKiB);
    }
    if (*size < 1024ull * 1024 * 1024) {
        return platform::Format(platform::Tr("%.1f MB"), static_cast<double>(*size) / (kKiB * kKiB));
    }
    return platform::Format(platform::Tr("%.1f GB"), static_cast<double>(*size) / (kKiB * kKiB * kKiB));
}

// Set while the player is asked, however the question ends.
class AskingFlag {
public:
    explicit AskingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~AskingFlag() { m_flag = false; }
    AskingFlag(const AskingFlag&) = delete;
    AskingFlag& operator=(const AskingFlag&) = delete;

private:
    bool& m_flag;
};

}  // namespace

bool DownloadRequests::MayAsk(const platform::DownloadOffer& offer) {
    // The question runs a loop of its own, in which the page goes on and may send more.
    if (m_asking) {
        LogDebug("the " + m_pageName + " sent " + AddressForLog(offer.address) + " while the player was asked about another file; dropped");
        return false;
    }
    const bool clicked = offer.gesture == platform::UserGesture::Present;
    if ((clicked ? m_clicked : m_unasked).TryTake()) {
        return true;
    }
    if (!std::exchange(m_droppedLogged, true)) {
        LogWarning("the " + m_pageName + " sends more files than the player is asked about at once; dropped " +
                   AddressForLog(offer.address) + (clicked ? "" : " and any more it sends by itself until it loads again"));
    }
    return false;
}

std::optional<std::string> DownloadRequests::Offer(platform::Window* owner, const platform::DownloadOffer& offer) {
    if (!MayAsk(offer)) {
        return std::nullopt;
    }
    if (offer.folder.empty()) {
        LogWarning("no folder for downloads; dropped " + AddressForLog(offer.address));
        return std::nullopt;
    }
    const std::string name = SafeDownloadName(offer.suggestedName);
    // TRANSLATORS: the file's name, its size, the server's host and the folder, in this order;
    // %1$s to %4$s put them in another.
    const std::string question = platform::Format(
        platform::Tr("A page wants to download a file.\n\nFile name: %s\nSize: %s\nFrom: %s\n\nSave it to “%s”?"),
        name.c_str(), SizeText(offer.size).c_str(), offer.host.c_str(), offer.folder.c_str());
    platform::MessageBoxResult answer = platform::MessageBoxResult::Cancel;
    {
        const AskingFlag asking(m_asking);
        answer = platform::Current().Ui().ShowMessageBox(owner, question, platform::Tr("Download File"),
                                                         platform::MessageBoxButtons::SaveCancel,
                                                         platform::MessageBoxIcon::None);
    }
    if (answer != platform::MessageBoxResult::Save) {
        LogDebug("the player declined the file " + AddressForLog(offer.address) + " from the " + m_pageName);
        return std::nullopt;
    }
    const auto path = UnusedDownloadPath(offer.folder, name, [](const std::string& candidate) {
        return platform::Current().Files().Exists(candidate);
    });
    if (!path) {
        LogWarning("every name for " + name + " is taken in the download folder; dropped " + AddressForLog(offer.address));
        Finished(owner, offer.folder + "/" + name, platform::DownloadOutcome::Failed);
        return std::nullopt;
    }
    LogDebug("the " + m_pageName + " saves " + AddressForLog(offer.address) + " to the download folder");
    return path;
}

void DownloadRequests::Finished(platform::Window* owner, const std::string& path, platform::DownloadOutcome outcome) {
    if (outcome == platform::DownloadOutcome::Saved) {
        platform::Current().Ui().ShowMessageBox(owner,
                                                platform::Format(platform::Tr("The file was saved to:\n%s"), path.c_str()),
                                                platform::Tr("Download Complete"), platform::MessageBoxButtons::Ok,
                                                platform::MessageBoxIcon::None);
        return;
    }
    LogWarning("a file from the " + m_pageName + " could not be saved");
    platform::Current().Ui().ShowMessageBox(owner,
                                            platform::Format(platform::Tr("The file could not be saved:\n%s"), path.c_str()),
                                            platform::Tr("Download Failed"), platform::MessageBoxButtons::Ok,
                                            platform::MessageBoxIcon::Exclamation);
}
