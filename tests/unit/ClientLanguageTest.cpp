// Which language the client speaks on which desktop, and what it tells gettext so that its
// catalogue answers in it while other programs keep finding the player's languages first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "HeadlessFixture.h"
#include "platform/ClientLanguage.h"

namespace {

using platform::ChineseCatalogue;
using platform::ClientLanguage;
using platform::LanguagePlan;
using platform::LocaleVariables;
using platform::MessagesLocale;

struct LanguageCase {
    std::string name;
    LocaleVariables locale;
    ClientLanguage language;
    std::optional<std::string> languageVariable;
    MessagesLocale messagesLocale;
};

class LanguagePlanTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguagePlanTest, ChoosesTheLanguageAndTellsGettext) {
    const LanguageCase& c = GetParam();
    const LanguagePlan plan = platform::PlanLanguage(c.locale, ChineseCatalogue::Found);
    EXPECT_EQ(plan.language, c.language);
    EXPECT_EQ(plan.asked, c.language);
    EXPECT_EQ(plan.languageVariable, c.languageVariable);
    EXPECT_EQ(plan.messagesLocale, c.messagesLocale);

    // The client a confirmed close starts inherits what this one set, and plans the same.
    LocaleVariables restarted = c.locale;
    if (plan.languageVariable) {
        restarted.language = *plan.languageVariable;
    }
    const LanguagePlan again = platform::PlanLanguage(restarted, ChineseCatalogue::Found);
    EXPECT_EQ(again.language, plan.language);
    EXPECT_EQ(again.languageVariable.value_or(restarted.language), restarted.language) << "the list grows at each start";
}

// A copy without its catalogues speaks its English ids; the engine and GTK it starts then
// find the session's languages as they were, not a Chinese pushed in for a catalogue that
// is not there. An English desktop's plan needs no catalogue and stays as it is.
TEST_P(LanguagePlanTest, WithoutTheChineseCatalogueSetsNothingForChinese) {
    const LanguageCase& c = GetParam();
    const LanguagePlan plan = platform::PlanLanguage(c.locale, ChineseCatalogue::Missing);
    EXPECT_EQ(plan.language, ClientLanguage::English);
    EXPECT_EQ(plan.asked, c.language);
    if (c.language == ClientLanguage::English) {
        EXPECT_EQ(plan.languageVariable, c.languageVariable);
        EXPECT_EQ(plan.messagesLocale, c.messagesLocale);
    } else {
        EXPECT_EQ(plan.languageVariable, std::nullopt);
        EXPECT_EQ(plan.messagesLocale, MessagesLocale::Keep);
    }
}

// LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and the locale the C library found for messages.
LocaleVariables Locale(std::string language, std::string lcAll, std::string lcMessages, std::string lang,
                       std::string messages) {
    return {std::move(language), std::move(lcAll), std::move(lcMessages), std::move(lang), std::move(messages)};
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, LanguagePlanTest,
    ::testing::Values(
        // A Chinese desktop finds the catalogue itself; an English one needs none.
        LanguageCase{"simplified_chinese", Locale("", "", "", "zh_CN.UTF-8", "zh_CN.UTF-8"), ClientLanguage::Chinese,
                     "zh_CN.UTF-8", MessagesLocale::Keep},
        LanguageCase{"english", Locale("", "", "", "en_US.UTF-8", "en_US.UTF-8"), ClientLanguage::English, std::nullopt,
                     MessagesLocale::Keep},
        LanguageCase{"british_english", Locale("", "", "", "en_GB.UTF-8", "en_GB.UTF-8"), ClientLanguage::English,
                     std::nullopt, MessagesLocale::Keep},
        // Any Chinese: zh_TW has no catalogue of ours, zh_CN comes right after it.
        LanguageCase{"traditional_chinese", Locale("", "", "", "zh_TW.UTF-8", "zh_TW.UTF-8"), ClientLanguage::Chinese,
                     "zh_TW.UTF-8:zh_CN", MessagesLocale::Keep},
        // Any other language: Chinese, after the player's own.
        LanguageCase{"german", Locale("", "", "", "de_DE.UTF-8", "de_DE.UTF-8"), ClientLanguage::Chinese,
                     "de_DE.UTF-8:zh_CN", MessagesLocale::Keep},
        // "C" reads no LANGUAGE in gettext and answers every id as it is.
        LanguageCase{"c", Locale("en_US:en", "", "", "C", "C"), ClientLanguage::Chinese, "zh_CN", MessagesLocale::CUtf8},
        LanguageCase{"posix", Locale("", "POSIX", "", "en_US.UTF-8", "C"), ClientLanguage::Chinese, "zh_CN",
                     MessagesLocale::CUtf8},
        LanguageCase{"nothing_set", Locale("", "", "", "", "C"), ClientLanguage::Chinese, "zh_CN", MessagesLocale::CUtf8},
        LanguageCase{"c_utf8", Locale("", "", "", "C.UTF-8", "C.UTF-8"), ClientLanguage::Chinese, "zh_CN",
                     MessagesLocale::Keep},
        // A locale the machine lacks runs as "C": the list must come from LANGUAGE.
        LanguageCase{"chinese_not_installed", Locale("", "", "", "zh_CN.UTF-8", "C"), ClientLanguage::Chinese,
                     "zh_CN.UTF-8", MessagesLocale::CUtf8},
        LanguageCase{"english_not_installed", Locale("", "", "", "en_US.UTF-8", "C"), ClientLanguage::English,
                     std::nullopt, MessagesLocale::Keep},
        // LC_ALL before LC_MESSAGES before LANG.
        LanguageCase{"lc_all_first", Locale("", "en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "en_US.UTF-8"),
                     ClientLanguage::English, std::nullopt, MessagesLocale::Keep},
        LanguageCase{"lc_messages_before_lang", Locale("", "", "en_US.UTF-8", "zh_CN.UTF-8", "en_US.UTF-8"),
                     ClientLanguage::English, std::nullopt, MessagesLocale::Keep},
        // LANGUAGE's first Chinese or English entry decides.
        LanguageCase{"language_list_chinese_first", Locale("fr:zh_TW:en", "", "", "fr_FR.UTF-8", "fr_FR.UTF-8"),
                     ClientLanguage::Chinese, "fr:zh_TW:zh_CN:en", MessagesLocale::Keep},
        LanguageCase{"language_list_english_first", Locale("en_US:zh_CN", "", "", "zh_CN.UTF-8", "zh_CN.UTF-8"),
                     ClientLanguage::English, "en_US", MessagesLocale::Keep},
        LanguageCase{"language_list_zh_tw_after_english", Locale("en_US:zh_TW", "", "", "zh_TW.UTF-8", "zh_TW.UTF-8"),
                     ClientLanguage::English, std::nullopt, MessagesLocale::Keep},
        // A "C" entry would stop gettext before the catalogue.
        LanguageCase{"language_list_c_entry", Locale("C:de", "", "", "de_DE.UTF-8", "de_DE.UTF-8"),
                     ClientLanguage::Chinese, "de:zh_CN", MessagesLocale::Keep},
        // Desktops that set LANGUAGE themselves: an English session on a Chinese locale, and
        // Chinese ones whose list ends in the bare language.
        LanguageCase{"desktop_english_list_on_chinese_locale", Locale("en_US:en", "", "", "zh_CN.UTF-8", "zh_CN.UTF-8"),
                     ClientLanguage::English, std::nullopt, MessagesLocale::Keep},
        LanguageCase{"desktop_traditional_chinese_list", Locale("zh_TW:zh", "", "", "zh_TW.UTF-8", "zh_TW.UTF-8"),
                     ClientLanguage::Chinese, "zh_TW:zh_CN:zh", MessagesLocale::Keep},
        LanguageCase{"desktop_traditional_chinese_list_not_installed",
                     Locale("zh_TW:zh", "", "", "zh_TW.UTF-8", "C"), ClientLanguage::Chinese, "zh_TW:zh_CN:zh",
                     MessagesLocale::CUtf8},
        LanguageCase{"desktop_simplified_chinese_list", Locale("zh_CN:zh", "", "", "zh_CN.UTF-8", "zh_CN.UTF-8"),
                     ClientLanguage::Chinese, "zh_CN:zh", MessagesLocale::Keep}),
    CaseName());

// The catalogue is where gettext looks for it: zh_CN/LC_MESSAGES/varnholt-client.mo under the
// installation's share/locale.
class ChineseCatalogueLookupTest : public HeadlessFixture {};

TEST_F(ChineseCatalogueLookupTest, FindsTheFileGettextOpens) {
    const std::filesystem::path locale = InstallDirectory() / "share" / "locale";
    EXPECT_EQ(platform::FindChineseCatalogue(locale.string()), ChineseCatalogue::Missing) << "no share/locale";
    std::filesystem::create_directories(locale / "zh_TW" / "LC_MESSAGES");
    std::ofstream(locale / "zh_TW" / "LC_MESSAGES" / "varnholt-client.mo") << "catalogue";
    std::filesystem::create_directories(locale / "zh_CN" / "LC_MESSAGES" / "varnholt-client.mo");
    EXPECT_EQ(platform::FindChineseCatalogue(locale.string()), ChineseCatalogue::Missing)
        << "another language's catalogue, and a folder by the catalogue's name";

    std::filesystem::remove(locale / "zh_CN" / "LC_MESSAGES" / "varnholt-client.mo");
    std::ofstream(locale / "zh_CN" / "LC_MESSAGES" / "varnholt-client.mo") << "catalogue";
    EXPECT_EQ(platform::FindChineseCatalogue(locale.string()), ChineseCatalogue::Found);
    EXPECT_EQ(platform::ChineseCataloguePath(locale.string()),
              (locale / "zh_CN" / "LC_MESSAGES" / "varnholt-client.mo").string());
    // The installation's own: share/locale beside the executable's folder.
    EXPECT_EQ(platform::CatalogueDirectory((InstallDirectory() / "bin" / "orvex-client").string()), locale.string());
}

}  // namespace
