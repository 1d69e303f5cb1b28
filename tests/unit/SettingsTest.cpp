/*
 * Tests the settings store: its built-in defaults, how files from several places are layered over
 * them, which lines of a file count, where the single firstopen record is appended, and how the
 * start page is built. Each test writes files under the fixture's install directory and fake HOME,
 * then calls SetDefaults, which reads them all into the map that GetValue answers from.
 * AppendValue writes to disk only and leaves that map alone. ResetForTests empties the singleton,
 * so a second SetDefaults within one test reads the files as a new start would.
 */
#include <sys/stat.h>

#include <fstream>
#include <optional>

#include "HeadlessFixture.h"

namespace {

using namespace std::string_literals;
using platform::NetworkAdapter;

class SettingsTest : public HeadlessFixture {
protected:
    // This is a reference to the process-wide instance, so every test here works through the same
    // object.
    AppSettings& settings = AppSettings::Instance();
};

TEST_F(SettingsTest, EmptyBeforeDefaultsThenBuiltInValues) {
    // Before SetDefaults the store is empty: every key reads as an empty string, not as its
    // default.
    EXPECT_EQ(settings.GetValue("platform"), "");
    EXPECT_EQ(settings.GetValue("page"), "");
    settings.SetDefaults();
    EXPECT_EQ(settings.GetValue("platform"), "rediruri");
    EXPECT_EQ(settings.GetValue("airclient"), "false");
    // The start page needs a query part because GetStartPage later appends parameters to it with
    // &.
    EXPECT_NE(settings.GetValue("page").find('?'), std::string::npos) << "the page must carry a query part";
    for (const char* key : {"page", "home", "service", "bbs", "charge"}) {
        EXPECT_NE(settings.GetValue(key).find(".example/"), std::string::npos) << key;
    }
    EXPECT_EQ(settings.GetValue("Platform"), "") << "keys are case-sensitive";
    // firstopen and success have no built-in default, so they exist only when a file supplies
    // them.
    EXPECT_EQ(settings.GetValue("firstopen"), "");
    EXPECT_EQ(settings.GetValue("success"), "");
    EXPECT_EQ(settings.GetModuleDirectory(), InstallDirectory().string());
}

// The written file has no trailing line end, so the record is joined to it with CRLF. The result
// is exactly the old bytes plus \r\nfirstopen=false.
TEST_F(SettingsTest, AppendWritesOneCrLfRecordAndKeepsTheMap) {
    WriteSettingsFile("platform=baidu");
    settings.SetDefaults();
    settings.AppendValue("firstopen", "false");
    EXPECT_EQ(ReadSettingsFile(), "platform=baidu\r\nfirstopen=false");
    EXPECT_EQ(settings.GetValue("firstopen"), "") << "appending leaves the store unchanged";
}

// An installed copy: settings from the distributor and the player, layered; the record
// goes to the player's state file whenever the file beside the executable cannot take it.
class SettingsLayersTest : public SettingsTest {
protected:
    std::filesystem::path Home() const { return InstallDirectory() / "home"; }
    // This is the XDG state default under HOME, where the record goes when the file beside the
    // executable cannot take it.
    std::filesystem::path StateFile() const { return Home() / ".local/state/varnholt/state.ini"; }
    static void Write(const std::filesystem::path& file, const std::string& content) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void SetUp() override {
        SettingsTest::SetUp();
        // HOME is set in the fake backend's environment rather than the process's, so each test
        // sees only the variables it sets there.
        backend.environment["HOME"] = Home().string();
    }
};

// Each of the five layers sets one key fewer than the one before, so the winner of each key shows
// the order. From weakest to strongest: the last XDG_CONFIG_DIRS entry, the first entry, the file
// beside the executable, the user config, and the state file.
TEST_F(SettingsLayersTest, LaterLayersWinOverEarlierOnes) {
    const auto system = InstallDirectory() / "system";
    const auto vendor = InstallDirectory() / "vendor";
    // The relative middle entry is skipped. The expectations show that earlier entries override
    // later ones.
    backend.environment["XDG_CONFIG_DIRS"] = system.string() + ":relative/dir:" + vendor.string();
    Write(vendor / "varnholt/pm_config.ini", "page=vendor\nhome=vendor\nbbs=vendor\nservice=vendor\ncharge=vendor\n");
    Write(system / "varnholt/pm_config.ini", "home=system\nbbs=system\nservice=system\ncharge=system\n");
    WriteSettingsFile("bbs=beside\nservice=beside\ncharge=beside\n");
    Write(Home() / ".config/varnholt/pm_config.ini", "service=user\ncharge=user\n");
    // The state file begins with CRLF, as an appended record leaves it, and it still reads.
    Write(StateFile(), "\r\ncharge=state");
    settings.SetDefaults();
    EXPECT_EQ(settings.GetValue("page"), "vendor");
    EXPECT_EQ(settings.GetValue("home"), "system") << "the first of XDG_CONFIG_DIRS is the most important";
    EXPECT_EQ(settings.GetValue("bbs"), "beside");
    EXPECT_EQ(settings.GetValue("service"), "user");
    EXPECT_EQ(settings.GetValue("charge"), "state");
    // No layer sets platform, so the built-in default survives.
    EXPECT_EQ(settings.GetValue("platform"), "rediruri");
}

TEST_F(SettingsLayersTest, BaseDirectoryVariablesWinOverHomeAndRelativeOnesAreIgnored) {
    const auto config = InstallDirectory() / "config";
    Write(config / "varnholt/pm_config.ini", "platform=from-variable\n");
    Write(Home() / ".config/varnholt/pm_config.ini", "platform=from-home\n");
    backend.environment["XDG_CONFIG_HOME"] = config.string();
    settings.SetDefaults();
    EXPECT_EQ(settings.GetValue("platform"), "from-variable");
    // The reset comes before the second read, so the earlier from-variable value cannot linger in
    // the map.
    settings.ResetForTests();
    backend.environment["XDG_CONFIG_HOME"] = "relative/config";
    settings.SetDefaults();
    // A relative XDG_CONFIG_HOME is not replaced by the HOME fallback either: the from-home file
    // exists, yet the built-in default wins.
    EXPECT_EQ(settings.GetValue("platform"), "rediruri") << "a relative base directory is no directory";
}

// 8 << 20 is 8,388,608 bytes, which is 8 MiB.
constexpr std::size_t kReadLimit = 8u << 20;  // what the client reads of a settings file

TEST_F(SettingsLayersTest, TheRecordGoesBesideTheExecutableWhenItCanElseToTheStateFile) {
    struct Case {
        const char* name;
        std::optional<std::string> beside;  // nullopt: no file
        bool readOnly;
        bool besideTakesIt;
    };
    // A file the record would push past what the client reads stays as it is, still read.
    const std::string nearlyFull = "platform=baidu\r\n;" + std::string(kReadLimit - 20, 'x');
    // nearlyFull is 17 + (kReadLimit - 20) = kReadLimit - 3 bytes, so the 17-byte record would
    // cross the limit. Only the writable case keeps the record beside the executable. A missing
    // file is not created, and the read-only and full files stay as they are, with the record
    // going to the state file instead.
    for (const Case& c : {Case{"writable", "platform=baidu", false, true}, Case{"missing", std::nullopt, false, false},
                          Case{"read-only", "platform=baidu", true, false}, Case{"full", nearlyFull, false, false}}) {
        SCOPED_TRACE(c.name);
        // Each case starts without a HOME tree or a settings file, so an earlier case's state file
        // cannot be taken for this one's.
        std::filesystem::remove_all(Home());
        std::filesystem::remove(SettingsPath());
        if (c.beside) {
            WriteSettingsFile(*c.beside);
            // Mode 0444 makes the file read-only. It is set back to 0644 at the end of the loop
            // body.
            if (c.readOnly) ::chmod(SettingsPath().c_str(), 0444);
        }
        // The singleton is reset before each case reads, so the previous case's values do not
        // carry over.
        settings.ResetForTests();
        settings.SetDefaults();
        settings.AppendValue("firstopen", "false");
        if (c.besideTakesIt) {
            EXPECT_EQ(ReadSettingsFile(), *c.beside + "\r\nfirstopen=false");
            EXPECT_FALSE(std::filesystem::exists(StateFile()));
        } else {
            EXPECT_EQ(std::filesystem::exists(SettingsPath()), c.beside.has_value()) << "never created";
            if (c.beside) {
                EXPECT_TRUE(ReadSettingsFile() == *c.beside) << "the file beside the executable was changed";
            }
            EXPECT_EQ(Read(StateFile()), "\r\nfirstopen=false");
            // perms::owner_all is 0700: the state directory is created for its owner only.
            EXPECT_EQ(std::filesystem::status(StateFile().parent_path()).permissions(),
                      std::filesystem::perms::owner_all);
            settings.ResetForTests();
            settings.SetDefaults();
            // The record takes effect only through this next read. platform still comes from the
            // untouched file beside the executable, or from the default when there is none.
            EXPECT_EQ(settings.GetValue("firstopen"), "false") << "the state file is read at the next start";
            EXPECT_EQ(settings.GetValue("platform"), c.beside ? "baidu" : "rediruri");
        }
        if (c.readOnly) ::chmod(SettingsPath().c_str(), 0644);
    }
}

// With no HOME there is nowhere to put a state file, and with no file beside the executable
// either, nothing is written at all.
TEST_F(SettingsTest, WithoutAHomeTheRecordIsNotKeptAnywhere) {
    settings.AppendValue("firstopen", "false");
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

// The client's own record must not change how the lines before it read, nor make the file
// one the next start ignores.
struct AppendCase {
    const char* name;
    std::string content;
    std::string platformBefore;  // also expected after the append and a new start
    bool recordAppended;
    friend void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }
};

// sizeof counts the terminating NUL, hence the minus one. 2 + 9 + 1 + 5 gives 17 bytes.
constexpr std::size_t kRecordSize = sizeof "\r\nfirstopen=false" - 1;

class SettingsAppendTest : public SettingsTest, public ::testing::WithParamInterface<AppendCase> {};

// Each row writes a file, appends the record and reads again as a new start would. platform must
// read the same before and after. The file must grow by exactly kRecordSize bytes or not at all,
// with its earlier bytes unchanged.
TEST_P(SettingsAppendTest, EarlierLinesReadTheSameAfterTheFirstOpenRecord) {
    WriteSettingsFile(GetParam().content);
    settings.SetDefaults();
    EXPECT_EQ(settings.GetValue("platform"), GetParam().platformBefore);
    settings.AppendValue("firstopen", "false");

    settings.ResetForTests();
    settings.SetDefaults();
    EXPECT_EQ(settings.GetValue("platform"), GetParam().platformBefore) << "the next start reads it the same";
    EXPECT_EQ(settings.GetValue("firstopen"), GetParam().recordAppended ? "false" : "");
    const std::string after = ReadSettingsFile();
    EXPECT_EQ(after.size(), GetParam().content.size() + (GetParam().recordAppended ? kRecordSize : 0u));
    EXPECT_EQ(after.compare(0, GetParam().content.size(), GetParam().content), 0) << "earlier bytes untouched";
}

// "platform=baidu", then a comment line padding the file to `size` bytes, no line end.
std::string SettingsFileOfSize(std::size_t size) {
    // head is 16 bytes, so the padding is size - 16 x's. Callers must not pass a size below 16.
    const std::string head = "platform=baidu\n;";
    return head + std::string(size - head.size(), 'x');
}

// A last line ending in one bare CR or several CRs still reads correctly once the record follows
// it. A CR inside the last line keeps that line unreadable both before and after. The size rows
// straddle kReadLimit: a record ending at or under the limit is appended, while a record that
// would cross it, or a file already at the limit, gets nothing.
INSTANTIATE_TEST_SUITE_P(
    Appends, SettingsAppendTest,
    ::testing::Values(
        AppendCase{"last_line_ends_in_bare_cr", "page=http://p/\nplatform=baidu\r", "baidu", true},
        AppendCase{"last_line_ends_in_several_crs", "platform=baidu \r\r", "baidu", true},
        AppendCase{"cr_inside_the_last_line_stays_unreadable", "platform=baidu\r ", "rediruri", true},
        AppendCase{"record_ends_one_byte_under_the_limit", SettingsFileOfSize(kReadLimit - kRecordSize - 1), "baidu",
                   true},
        AppendCase{"record_ends_exactly_at_the_limit", SettingsFileOfSize(kReadLimit - kRecordSize), "baidu", true},
        AppendCase{"record_would_cross_the_limit", SettingsFileOfSize(kReadLimit - kRecordSize + 1), "baidu", false},
        AppendCase{"file_exactly_at_the_limit", SettingsFileOfSize(kReadLimit), "baidu", false}),
    CaseName());

struct FileCase {
    const char* name;
    std::string content;
    std::vector<std::pair<std::string, std::string>> expected;  // key, value after SetDefaults
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsFileTest : public SettingsTest, public ::testing::WithParamInterface<FileCase> {};

// File values override the defaults key by key. Keys a file never mentions keep their defaults, as
// the kDefaultHome entries in several rows show.
TEST_P(SettingsFileTest, FileLinesWinOverDefaults) {
    WriteSettingsFile(GetParam().content);
    settings.SetDefaults();
    for (const auto& [key, value] : GetParam().expected) {
        EXPECT_EQ(settings.GetValue(key), value) << key;
    }
    EXPECT_EQ(ReadSettingsFile(), GetParam().content) << "reading never rewrites the file";
}

const std::string kDefaultHome = "https://www.varnholt.example/";

// Rows cover these cases: a later duplicate key wins; section headers, ; and # comments, blank
// lines and lines without = are ignored, and spaces around a value are trimmed; a value keeps any
// = after the first; lines with NUL bytes, invalid UTF-8, DEL or C1 controls are dropped whole
// while their neighbours still count; a 1 MiB value is kept in full; UTF-8 text passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileTest,
    ::testing::Values(
        FileCase{"crlf_and_later_line_wins", "platform=baidu\r\nplatform=360\r\nsuccess=http://r/?a=1\r\n",
                 {{"platform", "360"}, {"success", "http://r/?a=1"}, {"home", kDefaultHome}}},
        FileCase{"bom_sections_comments_blank_lines",
                 "\xEF\xBB\xBF[client]\n; platform=6711\n# home=x\n\n  \nno equals sign\nhome = http://h/ \n",
                 {{"platform", "rediruri"}, {"home", "http://h/"}}},
        FileCase{"appended_records_are_read_back", "\r\nfirstopen=false", {{"firstopen", "false"}}},
        FileCase{"value_may_contain_equals", "page=http://p/login?a=1&b=2", {{"page", "http://p/login?a=1&b=2"}}},
        FileCase{"keys_stay_case_sensitive", "Platform=baidu\n", {{"platform", "rediruri"}, {"Platform", "baidu"}}},
        FileCase{"nul_bytes_and_invalid_utf8_lines_skipped",
                 "platform=ba\0idu\nhome=\xC3\x28\nbbs=\xED\xA0\x80\ncharge=http://c/\n"s,
                 {{"platform", "rediruri"}, {"home", kDefaultHome}, {"charge", "http://c/"}}},
        FileCase{"del_and_c1_control_lines_skipped", "platform=\x7F\nhome=http://h/\xC2\x85\nbbs=http://b/\x7F/\n",
                 {{"platform", "rediruri"}, {"home", kDefaultHome}, {"bbs", "https://bbs.varnholt.example/forum/varnholt"}}},
        FileCase{"binary_garbage", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\xFE=\x01\x02"s,
                 {{"platform", "rediruri"}, {"home", kDefaultHome}}},
        FileCase{"one_mebibyte_line", "home=" + std::string(1 << 20, 'a') + "\nplatform=yy\n",
                 {{"platform", "yy"}, {"home", std::string(1 << 20, 'a')}}},
        FileCase{"utf8_values_kept", "service=http://s/客服\n", {{"service", "http://s/客服"}}}),
    CaseName());

TEST_F(SettingsTest, UnusableFilesLeaveTheDefaults) {
    // A directory in the file's place, then a file nobody may read.
    std::filesystem::create_directory(SettingsPath());
    // A directory where the file should be is treated as no file, so the default stays.
    settings.SetDefaults();
    EXPECT_EQ(settings.GetValue("platform"), "rediruri");
    std::filesystem::remove(SettingsPath());

    settings.ResetForTests();
    WriteSettingsFile("platform=baidu\n");
    ::chmod(SettingsPath().c_str(), 0);
    // Mode 0 makes the file unopenable, so its platform line is never seen.
    settings.SetDefaults();
    EXPECT_EQ(settings.GetValue("platform"), "rediruri");
    // The append fails without touching the unreadable file: once mode 0600 restores access, its
    // bytes are unchanged.
    settings.AppendValue("firstopen", "false");
    ::chmod(SettingsPath().c_str(), 0600);
    EXPECT_EQ(ReadSettingsFile(), "platform=baidu\n");
}

TEST_F(SettingsTest, BaiduStartPageCarriesTheAdapterAddress) {
    WriteSettingsFile("platform=baidu\npage=http://p/login?game=v\n");
    settings.SetDefaults();
    backend.adapters = std::vector{NetworkAdapter{"eth0", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, false}};
    // The page already has a query part, so mac= is joined with &. The adapter's six bytes become
    // twelve upper-case hex digits with no separators, 001A2B3C4D5E.
    EXPECT_EQ(settings.GetStartPage(), "http://p/login?game=v&mac=001A2B3C4D5E");
    backend.adapters = std::vector<NetworkAdapter>{};
    // With no adapters the parameter is still added, with an empty value.
    EXPECT_EQ(settings.GetStartPage(), "http://p/login?game=v&mac=");
}

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string expected;
    friend void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }
};

class Start360PageTest : public SettingsTest, public ::testing::WithParamInterface<ArgumentsCase> {};

// For the platform this file sets, GetStartPage takes the address that follows -url among the
// backend's arguments, and keeps the configured page when there is none.
TEST_P(Start360PageTest, AddressAfterUrlArgument) {
    WriteSettingsFile("platform=360\npage=http://p/login?game=v\n");
    settings.SetDefaults();
    backend.arguments = GetParam().arguments;
    EXPECT_EQ(settings.GetStartPage(), GetParam().expected);
}

// Only a lower-case -url followed by another argument counts. Surrounding double quotes are
// stripped, and the first -url wins.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Start360PageTest,
    ::testing::Values(ArgumentsCase{"no_arguments", {}, "http://p/login?game=v"},
                      ArgumentsCase{"no_url_switch", {"-x", "\"http://a/\""}, "http://p/login?game=v"},
                      ArgumentsCase{"url_switch_last", {"-url"}, "http://p/login?game=v"},
                      ArgumentsCase{"switch_is_case_sensitive", {"-URL", "http://a/"}, "http://p/login?game=v"},
                      ArgumentsCase{"quoted_address", {"-url", "\"http://g/s?id=1&k=2\""}, "http://g/s?id=1&k=2"},
                      ArgumentsCase{"unquoted_address", {"-url", "http://g/"}, "http://g/"},
                      ArgumentsCase{"first_switch_wins", {"-url", "\"http://a/\"", "-url", "http://b/"}, "http://a/"}),
    CaseName());

// The file's platform differs from the special-cased value only in letter case, and neither the
// mac parameter nor the -url argument is used, so the match is case-sensitive.
TEST_F(SettingsTest, OtherPlatformsUseThePageUnchanged) {
    WriteSettingsFile("platform=Baidu\npage=http://p/login?game=v\n");
    settings.SetDefaults();
    backend.arguments = {"-url", "http://ignored/"};
    EXPECT_EQ(settings.GetStartPage(), "http://p/login?game=v");
}

}  // namespace
