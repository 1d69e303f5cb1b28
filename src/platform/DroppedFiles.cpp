/*
 * Sorts dropped paths into the files a page receives and the files left out, each with a reason,
 * and writes the player's notice about those left out. PlanDrop checks the file limit first, so
 * paths past it are never looked at. Other paths are judged by the lookAt callback, in this order:
 * folder, other kind, missing or unreadable, then an unusable name. LeftOutNotice counts every
 * file left out, names at most three with their reasons, and counts the rest.
 */
#include "DroppedFiles.h"

#include <optional>

#include "TextForLog.h"
#include "Translation.h"
#include "Utf8.h"

namespace platform {

namespace {

// The engine takes a file's path as UTF-8 text; another path would name another file there.
bool IsUtf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character c = DecodeUtf8(text, at);
        // Length 0 marks an invalid sequence; an empty text passes because the loop never runs.
        if (c.length == 0) {
            return false;
        }
        at += c.length;
    }
    return true;
}

std::string LastPart(const std::string& path) {
    // With no slash the whole path is the name; "/tmp/" gives an empty name, which PlanDrop
    // rejects as UnusableName.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReasonText(LeftOutReason reason, const DropLimits& limits) {
    switch (reason) {
        case LeftOutReason::Folder: return Tr("a folder");
        case LeftOutReason::NotAFile: return Tr("not a file");
        case LeftOutReason::Unreadable: return Tr("cannot be read");
        case LeftOutReason::UnusableName: return Tr("its name is not valid text");
        case LeftOutReason::TooMany: {
            // Converted for %lu, which also selects the singular or plural form.
            const auto most = static_cast<unsigned long>(limits.mostFiles);
            return Format(TrN("past the limit of %lu file a drop", "past the limit of %lu files a drop", most), most);
        }
    }
    // Reached only for a value outside the enumerators listed above.
    return {};
}

// A few are named; a long list would cover the game.
constexpr std::size_t kNamedInNotice = 3;
constexpr std::size_t kLongestNameShown = 40;

}  // namespace

DropPlan PlanDrop(const std::vector<std::string>& paths, const LookAtPath& lookAt, const DropLimits& limits) {
    DropPlan plan;
    for (const std::string& path : paths) {
        const std::string name = LastPart(path);
        // Counts files accepted, not paths seen, so rejected paths use none of the limit: with
        // mostFiles 2 and paths folder, a, b, c, the page gets a and b, the folder is a Folder and
        // c is TooMany.
        if (plan.files.size() == limits.mostFiles) {
            plan.leftOut.push_back({path, name, LeftOutReason::TooMany});
            continue;
        }
        const DroppedPath at = lookAt(path);
        std::optional<LeftOutReason> reason;
        if (at.kind == DroppedPath::Kind::Folder) {
            reason = LeftOutReason::Folder;
        } else if (at.kind == DroppedPath::Kind::Other) {
            reason = LeftOutReason::NotAFile;
        } else if (at.kind == DroppedPath::Kind::Missing || !at.readable) {
            reason = LeftOutReason::Unreadable;
        } else if (name.empty() || !IsUtf8(path)) {
            reason = LeftOutReason::UnusableName;
        }
        if (reason) {
            plan.leftOut.push_back({path, name, *reason});
        } else {
            plan.files.push_back({path, name, at.size, at.modifiedMs});
        }
    }
    return plan;
}

std::string LeftOutNotice(const std::vector<LeftOutFile>& leftOut, const DropLimits& limits) {
    if (leftOut.empty()) {
        return {};
    }
    const auto count = static_cast<unsigned long>(leftOut.size());
    // TRANSLATORS: the first line of a notice over the game after the player dropped files on it.
    std::string notice = Format(TrN("%lu dropped file did not reach the game:", "%lu dropped files did not reach the game:",
                                    count),
                                count);
    // Names the first min(3, size) entries, in the order dropped.
    for (std::size_t i = 0; i < leftOut.size() && i < kNamedInNotice; ++i) {
        // TRANSLATORS: a dropped file's name and why the game did not get it.
        notice += "\n" + Format(Tr("%s (%s)"), TextForLog(leftOut[i].name, kLongestNameShown).c_str(),
                                ReasonText(leftOut[i].reason, limits).c_str());
    }
    if (leftOut.size() > kNamedInNotice) {
        // With 5 files left out, 3 are named and the last line reads "and 2 more".
        const auto rest = static_cast<unsigned long>(leftOut.size() - kNamedInNotice);
        notice += "\n" + Format(TrN("and %lu more", "and %lu more", rest), rest);
    }
    return notice;
}

}  // namespace platform
