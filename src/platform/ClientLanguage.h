#pragma once

#include <optional>
#include <string>

namespace platform {

// The client speaks Chinese, as the game and its portal do, or English.
enum class ClientLanguage { Chinese, English };

// The locale settings of the player's session as the client found them at start.
struct LocaleVariables {
    std::string language;    // LANGUAGE: a list of languages, "zh_TW:en"
    std::string lcAll;       // LC_ALL
    std::string lcMessages;  // LC_MESSAGES
    std::string lang;        // LANG
    // The locale the C library runs its messages in: "C" when none is set, and also when the
    // one set is not installed on the machine.
    std::string messagesLocale;
};

// Where the C library's messages go for the Chinese texts: gettext answers every id as it
// is in the "C" locale and then reads no LANGUAGE either; "C.UTF-8" is a locale like any other.
enum class MessagesLocale { Keep, CUtf8 };

// Whether the installation holds the client's Chinese catalogue. Its English needs none: the
// message ids are English.
enum class ChineseCatalogue { Found, Missing };

// How the process's gettext is set so that the client's domain answers in its language.
struct LanguagePlan {
    ClientLanguage language = ClientLanguage::Chinese;  // what the client speaks
    std::optional<std::string> languageVariable;  // LANGUAGE from now on; nullopt leaves it as it is
    MessagesLocale messagesLocale = MessagesLocale::Keep;
    // What the player's settings ask for: Chinese where `language` is English for want of the
    // Chinese catalogue.
    ClientLanguage asked = ClientLanguage::Chinese;
};

// The player's languages are those gettext reads: LANGUAGE's list, unless the locale
// (LC_ALL, LC_MESSAGES, LANG, the first one set) is "C" or "POSIX" or unset, then the locale.
// The first of them that is Chinese (zh, zh_*) or English (en, en_*) is the client's; with
// neither, Chinese.
//
// Its catalogue is zh_CN, and English is its message ids. For Chinese, zh_CN goes into the
// list right after the player's first Chinese entry (zh_TW finds no catalogue of ours), or at
// its end when there is none, so that another domain (GTK's buttons) finds the player's own
// languages first; a "C" locale gets just "zh_CN" and the C library's "C.UTF-8" messages. For
// English, an entry after the first English one that would find the Chinese catalogue is cut.
//
// Without the Chinese catalogue the client can speak only its English ids, and it sets
// nothing: Chinese pushed into LANGUAGE and the messages' locale would turn the engine it
// starts (its menus, GTK's buttons) Chinese beside the client's English.
LanguagePlan PlanLanguage(const LocaleVariables& locale, ChineseCatalogue catalogue);

// This process's settings, read after the program has taken its locale from the environment.
LocaleVariables CurrentLocaleVariables();

// Where the catalogues of an installation are: the prefix's share/locale beside the bin folder
// holding the executable (also in a build tree, where the build puts them there).
std::string CatalogueDirectory(const std::string& executablePath);

// Whether that directory holds the client's Chinese catalogue (zh_CN/LC_MESSAGES/<domain>.mo),
// where gettext looks for it.
ChineseCatalogue FindChineseCatalogue(const std::string& directory);

// That catalogue's file, for the log.
std::string ChineseCataloguePath(const std::string& directory);

}  // namespace platform
