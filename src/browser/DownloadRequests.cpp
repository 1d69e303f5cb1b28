/*
 * Decides what becomes of each file a page offers. MayAsk lets an offer through only when no
 * question is open and the matching RequestBound has room. Offer then cleans the name, asks the
 * player in a message box and picks a free path through UnusedDownloadPath, checking each
 * candidate with the platform's Files().Exists. m_asking is set only while that box is open, by an
 * AskingFlag scoped around ShowMessageBox, so MayAsk can drop offers that come in meanwhile.
 * Finished reports an outcome, and Offer itself calls it with Failed when no name is free.
 */
#include "DownloadRequests.h"

#include <utility>

#include "../app/ClientLog.h"
#include "../platform/Platform.h"
#include "../platform/Translation.h"
#include "DownloadName.h"

namespace {

// Below 1024 the exact count is shown with its plural form. Larger sizes are divided by a power of
// 1024 and shown with one decimal: 1536 gives "1.5 KB", and 3,000,000 gives 3000000 / 1048576 ≈
// 2.86, shown as "2.9 MB".
std::string SizeText(const std::optional<std::uint64_t>& size) {
    if (!size) {
        // TRANSLATORS: the size of a file whose server does not say it.
        return platform::Tr("unknown");
    }
    constexpr double kKiB = 1024.0;
    if (*size < 1024) {
        // The value is under 1024 here, so it fits the unsigned long that %lu expects.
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
    // Not copyable, so only one object resets the flag when it goes.
    AskingFlag(const AskingFlag&) = delete;
    AskingFlag& operator=(const AskingFlag&) = delete;

private:
    // A reference to the owner's flag, which must outlive this object; Offer's member m_asking
    // does.
    bool& m_flag;
};

}  // namespace

// The open-question check comes before TryTake, so an offer dropped during a question uses up no
// slot. Clicked offers draw on m_clicked (NewWindowRequests::kMostAtOnce per kWindow), and unasked
// ones on m_unasked (one per kQuietTime).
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
    // std::exchange returns the old value and sets the flag, so only the first drop is logged
    // until PageLoaded clears it. The flag is shared by both kinds of drop: after a clicked drop
    // is logged, unasked drops stay silent too.
    if (!std::exchange(m_droppedLogged, true)) {
        LogWarning("the " + m_pageName + " sends more files than the player is asked about at once; dropped " +
                   AddressForLog(offer.address) + (clicked ? "" : " and any more it sends by itself until it loads again"));
    }
    return false;
}

namespace {

// A question the player's click brought up may take the answer that goes on, and at once; one
// that came by itself leaves everything as it is unless the player means otherwise, and takes
// no key meant for the game.
platform::MessageBoxAnswering QuestionAnswering(platform::UserGesture gesture) {
    if (gesture == platform::UserGesture::Present) {
        return {.defaultAnswer = platform::MessageBoxResult::Save, .input = platform::MessageBoxInput::AtOnce};
    }
    // Without a click the question starts on Cancel and ignores keys for a moment, so a player
    // typing in the game neither saves by accident nor loses keys.
    return {.defaultAnswer = platform::MessageBoxResult::Cancel, .input = platform::MessageBoxInput::AfterAMoment};
}

// Why a save failed, for the player (empty when nobody knows) and for the log.
struct FailureWords {
    std::string forPlayer;
    std::string forLog;
};

FailureWords WordsFor(platform::DownloadOutcome outcome) {
    switch (outcome) {
        case platform::DownloadOutcome::BrokenOff:
            return {platform::Tr("The connection to the server ended before the whole file had come."),
                    "the connection broke off before the whole file came"};
        case platform::DownloadOutcome::NoSpace:
            return {platform::Tr("There is no space left on the disk."), "no space left on the folder's disk"};
        case platform::DownloadOutcome::NotWritable:
            return {platform::Tr("The folder does not let files be written into it."), "the folder may not be written"};
        // Saved and Failed carry no reason, so forPlayer stays empty and Finished adds no reason
        // paragraph.
        case platform::DownloadOutcome::Saved:
        case platform::DownloadOutcome::Failed: break;
    }
    return {{}, "the engine gave no reason"};
}

}  // namespace

std::optional<std::string> DownloadRequests::Offer(platform::Window* owner, const platform::DownloadOffer& offer) {
    if (!MayAsk(offer)) {
        return std::nullopt;
    }
    // The name is cleaned once and used both in the question and for the path, so the player sees
    // the name that is saved.
    const std::string name = SafeDownloadName(offer.suggestedName, offer.longestName);
    const platform::MessageBoxAnswering answering = QuestionAnswering(offer.gesture);
    // With no folder at all, nothing is asked: the player is only told. The slot MayAsk took stays
    // used.
    if (offer.folder.empty()) {
        TellNoFolder(owner, offer, name, answering);
        return std::nullopt;
    }
    // A fallback folder is in use. The desktop folder's problem goes to the log here and into the
    // question below.
    if (offer.unusableFolder) {
        LogWarning("the download folder " + offer.unusableFolder->path + " cannot be used (" +
                   offer.unusableFolder->reason + "); files go to " + offer.folder);
    }
    // TRANSLATORS: the file's name, its size, the server's host and the folder, in this order;
    // %1$s to %4$s put them in another.
    std::string question = platform::Format(
        platform::Tr("A page wants to download a file.\n\nFile name: %s\nSize: %s\nFrom: %s\n\nSave it to “%s”?"),
        name.c_str(), SizeText(offer.size).c_str(), offer.host.c_str(), offer.folder.c_str());
    if (offer.unusableFolder) {
        // TRANSLATORS: the desktop's download folder and the system's reason it cannot be used.
        question += "\n\n" + platform::Format(platform::Tr("Your download folder “%s” cannot be used: %s."),
                                               offer.unusableFolder->path.c_str(), offer.unusableFolder->reason.c_str());
    }
    platform::MessageBoxResult answer = platform::MessageBoxResult::Cancel;
    {
        // The flag covers only the box's own loop. Offers the page sends while it is open reach
        // MayAsk and are dropped.
        const AskingFlag asking(m_asking);
        answer = platform::Current().Ui().ShowMessageBox(owner, question, platform::Tr("Download File"),
                                                         platform::MessageBoxButtons::SaveCancel,
                                                         platform::MessageBoxIcon::None, answering);
    }
    // Any answer but Save, including closing the box, declines the file.
    if (answer != platform::MessageBoxResult::Save) {
        LogDebug("the player declined the file " + AddressForLog(offer.address) + " from the " + m_pageName);
        return std::nullopt;
    }
    // Free names are looked up only after the answer, so files created while the box was open are
    // counted as taken.
    const auto path = UnusedDownloadPath(offer.folder, name, offer.longestName, [](const std::string& candidate) {
        return platform::Current().Files().Exists(candidate);
    });
    if (!path) {
        LogWarning("every name for " + name + " is taken in the download folder; dropped " + AddressForLog(offer.address));
        // No real path exists, so the player is shown the folder and the name that could not be
        // used.
        Finished(owner, offer.folder + "/" + name, platform::DownloadOutcome::Failed);
        return std::nullopt;
    }
    LogDebug("the " + m_pageName + " saves " + AddressForLog(offer.address) + " to the download folder");
    return path;
}

// answering is taken by value, so changing its default answer here leaves the caller's copy as it
// was. The input timing (AtOnce or AfterAMoment) is kept.
void DownloadRequests::TellNoFolder(platform::Window* owner, const platform::DownloadOffer& offer,
                                    const std::string& name, platform::MessageBoxAnswering answering) {
    const std::string reason = offer.unusableFolder ? offer.unusableFolder->reason : std::string();
    LogWarning("no folder for downloads can take files" +
               (offer.unusableFolder ? " (" + offer.unusableFolder->path + " cannot be used: " + reason + ")" : std::string()) +
               "; dropped " + AddressForLog(offer.address));
    std::string text = platform::Format(platform::Tr("The file “%s” cannot be saved: there is no folder for downloads."),
                                        name.c_str());
    if (offer.unusableFolder) {
        text += "\n\n" + platform::Format(platform::Tr("Your download folder “%s” cannot be used: %s."),
                                           offer.unusableFolder->path.c_str(), reason.c_str());
    }
    // The box has only Ok, so the Save or Cancel default from QuestionAnswering cannot apply.
    answering.defaultAnswer = platform::MessageBoxResult::Ok;
    platform::Current().Ui().ShowMessageBox(owner, text, platform::Tr("Download Failed"), platform::MessageBoxButtons::Ok,
                                            platform::MessageBoxIcon::Exclamation, answering);
}

// A saved file shows its path only. Any other outcome is logged with the log words and shown with
// the player words when there are any.
void DownloadRequests::Finished(platform::Window* owner, const std::string& path, platform::DownloadOutcome outcome) {
    // It comes when the file is in, at a moment the player did not choose: maybe typing in the game.
    const platform::MessageBoxAnswering answering{.defaultAnswer = platform::MessageBoxResult::Ok,
                                                  .input = platform::MessageBoxInput::AfterAMoment};
    if (outcome == platform::DownloadOutcome::Saved) {
        platform::Current().Ui().ShowMessageBox(owner,
                                                platform::Format(platform::Tr("The file was saved to:\n%s"), path.c_str()),
                                                platform::Tr("Download Complete"), platform::MessageBoxButtons::Ok,
                                                platform::MessageBoxIcon::None, answering);
        return;
    }
    const FailureWords why = WordsFor(outcome);
    LogWarning("a file from the " + m_pageName + " could not be saved: " + why.forLog);
    std::string text = platform::Format(platform::Tr("The file could not be saved:\n%s"), path.c_str());
    if (!why.forPlayer.empty()) {
        text += "\n\n" + why.forPlayer;
    }
    platform::Current().Ui().ShowMessageBox(owner, text, platform::Tr("Download Failed"), platform::MessageBoxButtons::Ok,
                                            platform::MessageBoxIcon::Exclamation, answering);
}
