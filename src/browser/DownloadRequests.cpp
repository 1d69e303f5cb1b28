#include "DownloadRequests.h"

#include <cstdio>
#include <utility>

#include "../app/ClientLog.h"
#include "../platform/Platform.h"
#include "DownloadName.h"

namespace {

std::string SizeText(const std::optional<std::uint64_t>& size) {
    if (!size) {
        return "未知";
    }
    constexpr double kKiB = 1024.0;
    char text[32];
    if (*size < 1024) {
        std::snprintf(text, sizeof text, "%llu 字节", static_cast<unsigned long long>(*size));
    } else if (*size < 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(*size) / kKiB);
    } else if (*size < 1024ull * 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(*size) / (kKiB * kKiB));
    } else {
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(*size) / (kKiB * kKiB * kKiB));
    }
    return text;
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
    const std::string question = "页面要下载一个文件。\n\n文件名：" + name + "\n大小：" + SizeText(offer.size) +
                                 "\n来自：" + offer.host + "\n\n保存到“" + offer.folder + "”？";
    platform::MessageBoxResult answer = platform::MessageBoxResult::Cancel;
    {
        const AskingFlag asking(m_asking);
        answer = platform::Current().Ui().ShowMessageBox(owner, question, "下载文件", platform::MessageBoxButtons::SaveCancel,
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
        platform::Current().Ui().ShowMessageBox(owner, "文件已保存到：\n" + path, "下载完成", platform::MessageBoxButtons::Ok,
                                                platform::MessageBoxIcon::None);
        return;
    }
    LogWarning("a file from the " + m_pageName + " could not be saved");
    platform::Current().Ui().ShowMessageBox(owner, "文件未能保存：\n" + path, "下载失败", platform::MessageBoxButtons::Ok,
                                            platform::MessageBoxIcon::Exclamation);
}
