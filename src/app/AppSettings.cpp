/*
 * Keeps the process-wide key/value settings. SetDefaults fills the map from the built-in table and
 * then reads each layer SettingsLocations finds, in order, so a later file replaces an earlier
 * value for the same key. AppendValue writes a new record to a file and not to the map, so the
 * value is seen only once the files are read again. The module directory is worked out from the
 * executable path once and cached. GetStartPage and FileVersionOf derive their results from the
 * settings, the command line and the executable's version block.
 */
#include "AppSettings.h"

#include <cstdio>
#include <vector>

#include "../platform/Platform.h"
#include "../platform/Timeline.h"
#include "AdapterAddress.h"
#include "ClientLog.h"
#include "SettingsFileParser.h"
#include "SettingsLocations.h"
#include "VersionBlock.h"

namespace {

// The operator's addresses; a distributor points a copy elsewhere through pm_config.ini.
struct DefaultSetting {
    const char* key;
    const char* value;
};
// Copied into the map before any file is read, so a file that sets the same key replaces the
// default.
constexpr DefaultSetting kDefaults[] = {
    {"page", "https://passport.varnholt.example/embed/login?game=varnholt"},
    {"platform", "rediruri"},
    {"home", "https://www.varnholt.example/"},
    {"service", "https://www.varnholt.example/service/faq"},
    {"bbs", "https://bbs.varnholt.example/forum/varnholt"},
    {"charge", "https://pay.varnholt.example/charge?game=varnholt"},
    {"airclient", "false"},
};

// Far more than any settings file needs; a larger file is not a settings file.
constexpr std::size_t kMaxSettingsFileSize = 8u << 20;

}  // namespace

AppSettings& AppSettings::Instance() {
    static AppSettings* instance = new AppSettings();  // lives until the process ends
    return *instance;
}

void AppSettings::SetDefaults() {
    // The result is ignored; the call only fills the cache that LoadSettingsFiles reads through
    // the same method.
    GetModuleDirectory();
    for (const DefaultSetting& setting : kDefaults) {
        m_settings[setting.key] = setting.value;
    }
    // Read after the defaults so that the files' values win.
    LoadSettingsFiles();
    platform::Milestone("settings read");
}

void AppSettings::LoadSettingsFiles() {
    for (const std::string& path : SettingsLocations::Find(GetModuleDirectory()).layers) {
        // A layer for which ReadRegularFile gives nothing is skipped and the next one read.
        const std::optional<std::string> content = platform::Current().Files().ReadRegularFile(path, kMaxSettingsFileSize);
        if (!content) {
            continue;
        }
        LogDebug("settings read from " + path);
        // Pairs come in file order, so a key repeated within one file ends with its last value.
        for (auto& [key, value] : SettingsFileParser::Parse(*content)) {
            m_settings[key] = std::move(value);
        }
    }
}

std::string AppSettings::GetValue(const std::string& key) const {
    const auto found = m_settings.find(key);
    // An unknown key and a key set to an empty value both give an empty string.
    return found == m_settings.end() ? std::string() : found->second;
}

void AppSettings::AppendValue(const std::string& key, const std::string& value) {
    const SettingsLocations locations = SettingsLocations::Find(GetModuleDirectory());
    // The record starts with CR LF so it lands on a line of its own even when the file's last line
    // has no line end; the parser drops the CR.
    const std::string record = "\r\n" + key + "=" + value;
    platform::FileAccess& files = platform::Current().Files();
    // The file beside the executable, as a copy in a folder always had it. An installed
    // copy cannot write there (nor one whose file is missing, read-only or full): the
    // player's state file, read last, remembers it instead. Nothing is reported either way.
    if (!locations.besideExecutable.empty() &&
        files.AppendToExistingFile(locations.besideExecutable, record, kMaxSettingsFileSize) ==
            platform::AppendOutcome::Appended) {
        return;
    }
    // Reached when there is no file beside the executable or appending to it did not succeed; the
    // outcome here is discarded.
    if (!locations.stateFile.empty()) {
        (void)files.AppendCreatingFile(locations.stateFile, record, kMaxSettingsFileSize);
    }
}

std::string AppSettings::GetModuleDirectory() {
    // Only a non-empty directory counts as cached; an empty result is worked out again on every
    // call.
    if (!m_strModuleDirectory.empty()) {
        return m_strModuleDirectory;
    }
    const std::string path = platform::Current().Process().ExecutablePath();
    const std::size_t slash = path.rfind('/');
    // "/opt/varnholt/client" gives "/opt/varnholt"; both a path without a slash and "/client"
    // (slash at 0) give an empty directory.
    m_strModuleDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash);
    return m_strModuleDirectory;
}

std::string AppSettings::GetStartPage() {
    const std::string page = GetValue("page");
    const std::string platformKey = GetValue("platform");
    // The address is appended with "&mac=", so the page is expected to carry a query already, as
    // the default's "?game=varnholt" does.
    if (platformKey == "baidu") {
        return page + "&mac=" + GetAdapterAddressText();
    }
    if (platformKey == "360") {
        // The first "-url" that has an argument after it wins and every double quote is removed
        // from that argument; a trailing "-url" or none at all falls back to the configured page.
        const std::vector<std::string> arguments = platform::Current().Process().CommandLineArguments();
        for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
            if (arguments[i] == "-url") {
                std::string address = arguments[i + 1];
                std::erase(address, '"');
                return address;
            }
        }
        return page;
    }
    return page;
}

// The version of the executable image, or "error" when it has no version block.
std::string AppSettings::GetFileVersion() { return FileVersionOf(platform::Current().Process().ExecutableImagePath()); }

std::string AppSettings::FileVersionOf(const std::string& path) {
    const std::optional<VersionBlock> block = VersionBlock::ReadFromFile(path);
    if (!block) {
        return "error";
    }
    std::string result;
    // One FileVersion string per translation, joined with no separator; language 0x0409 with code
    // page 0x04b0 queries "\StringFileInfo\040904b0\FileVersion". A missing string adds nothing,
    // and a block with no translations gives "", not "error".
    for (const auto& [language, codePage] : block->Translations()) {
        char query[64] = {};
        std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\FileVersion", language, codePage);
        result += block->Query(query).value_or(std::string());
    }
    return result;
}

// Clearing the directory too makes the next GetModuleDirectory read the executable path again.
void AppSettings::ResetForTests() {
    m_settings.clear();
    m_strModuleDirectory.clear();
}
