#include "ClientLanguage.h"

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace platform {

namespace {

// "C", "POSIX", "C.UTF-8": no language at all.
bool IsCLocale(const std::string& name) {
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

// "zh" of "zh_TW.UTF-8@variant", and "TW".
std::string LanguageOf(const std::string& entry) { return entry.substr(0, entry.find_first_of("_.@")); }
std::string TerritoryOf(const std::string& entry) {
    const std::size_t underscore = entry.find('_');
    if (underscore == std::string::npos || underscore > entry.find_first_of(".@")) {
        return {};
    }
    return entry.substr(underscore + 1, entry.find_first_of(".@", underscore) - underscore - 1);
}

bool IsChinese(const std::string& entry) { return LanguageOf(entry) == "zh"; }
bool IsEnglish(const std::string& entry) { return LanguageOf(entry) == "en"; }
// An entry under which gettext finds the client's Chinese catalogue.
bool FindsOurCatalogue(const std::string& entry) { return IsChinese(entry) && TerritoryOf(entry) == "CN"; }

std::string StatedLocale(const LocaleVariables& locale) {
    for (const std::string* value : {&locale.lcAll, &locale.lcMessages, &locale.lang}) {
        if (!value->empty()) {
            return *value;
        }
    }
    return {};
}

// As gettext reads them: LANGUAGE counts unless the locale is "C" or "POSIX" (or unset).
std::vector<std::string> PlayerLanguages(const LocaleVariables& locale) {
    const std::string stated = StatedLocale(locale);
    if (stated.empty() || stated == "C" || stated == "POSIX") {
        return {};
    }
    std::vector<std::string> entries;
    const std::string& list = locale.language.empty() ? stated : locale.language;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        std::string entry = list.substr(start, colon - start);
        // A "C" entry would end gettext's search before a catalogue after it.
        if (!IsCLocale(entry)) {
            entries.push_back(std::move(entry));
        }
        start = colon + 1;
    }
    return entries;
}

std::string Joined(const std::vector<std::string>& entries) {
    std::string list;
    for (const std::string& entry : entries) {
        list += (list.empty() ? "" : ":") + entry;
    }
    return list;
}

}  // namespace

LanguagePlan PlanLanguage(const LocaleVariables& locale, ChineseCatalogue catalogue) {
    std::vector<std::string> entries = PlayerLanguages(locale);
    auto first = entries.begin();
    while (first != entries.end() && !IsChinese(*first) && !IsEnglish(*first)) {
        ++first;
    }
    LanguagePlan plan;
    if (first != entries.end() && IsEnglish(*first)) {
        plan.language = ClientLanguage::English;
        plan.asked = ClientLanguage::English;
        const auto after = std::next(first);
        if (std::any_of(after, entries.end(), FindsOurCatalogue)) {
            entries.erase(after, entries.end());
            plan.languageVariable = Joined(entries);
        }
        return plan;
    }
    plan.asked = ClientLanguage::Chinese;
    if (catalogue == ChineseCatalogue::Missing) {
        // English ids, and the player's settings as they came for everything else.
        plan.language = ClientLanguage::English;
        return plan;
    }
    plan.language = ClientLanguage::Chinese;
    const auto after = first == entries.end() ? first : std::next(first);
    if (first == entries.end()) {
        entries.emplace_back("zh_CN");
    } else if (!FindsOurCatalogue(*first) && (after == entries.end() || !FindsOurCatalogue(*after))) {
        entries.insert(after, "zh_CN");
    }
    // Set even when it says what the locale says: gettext reads no locale name once
    // LC_MESSAGES is "C.UTF-8", and a locale the machine lacks runs as "C".
    plan.languageVariable = Joined(entries);
    if (locale.messagesLocale.empty() || locale.messagesLocale == "C" || locale.messagesLocale == "POSIX") {
        plan.messagesLocale = MessagesLocale::CUtf8;
    }
    return plan;
}

LocaleVariables CurrentLocaleVariables() {
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    return {variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG"),
            messages != nullptr ? messages : "C"};
}

std::string CatalogueDirectory(const std::string& executablePath) {
    return (std::filesystem::path(executablePath).parent_path().parent_path() / "share" / "locale").string();
}

std::string ChineseCataloguePath(const std::string& directory) {
    return (std::filesystem::path(directory) / "zh_CN" / "LC_MESSAGES" / (VARNHOLT_TEXT_DOMAIN ".mo")).string();
}

ChineseCatalogue FindChineseCatalogue(const std::string& directory) {
    // As gettext opens it: a file it may read. An error reads as missing.
    const std::string path = ChineseCataloguePath(directory);
    std::error_code error;
    const bool file = std::filesystem::is_regular_file(path, error);
    return file && ::access(path.c_str(), R_OK) == 0 ? ChineseCatalogue::Found : ChineseCatalogue::Missing;
}

}  // namespace platform
