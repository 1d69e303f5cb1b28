/*
 * Checks the one-time first-open report. ReportFirstOpen sends a single fetch only when the
 * settings name the exact lowercase platform value, carry a success address and have no lowercase
 * mark; once that request has been sent, "\r\nfirstopen=false" is appended to the settings file.
 * The fetch address is the success address plus the adapter's hardware address and a UTC+8 time of
 * day. The log records only how the fetch ended. Each test writes the settings file, reloads the
 * settings with SetDefaults, then drives the recorded fetches through the fixture's backend.
 */
#include "HeadlessFixture.h"
#include "report/FirstOpenReport.h"

namespace {

using namespace std::chrono;

struct ReportCase {
    const char* name;
    std::string settingsFile;
    bool reports;
    friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
};

class FirstOpenReportTest : public HeadlessFixture, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(FirstOpenReportTest, ReportsOnlyForBaiduWithAnAddressAndNoMark) {
    WriteSettingsFile(GetParam().settingsFile);
    AppSettings::Instance().SetDefaults();
    ReportFirstOpen();
    // A report is exactly one fetch, and every other case sends none.
    EXPECT_EQ(backend.fetches.size(), GetParam().reports ? 1u : 0u);
    // FinishFetches runs any pending fetch to its end, so a report's mark is in the file before it
    // is read.
    backend.FinishFetches();
    // The already-marked file ends in "\nfirstopen=false" with no carriage return, so this check
    // is false for it, as it is for every case that does not report.
    const bool marked = ReadSettingsFile().ends_with("\r\nfirstopen=false");
    EXPECT_EQ(marked, GetParam().reports) << "marked exactly when reported";
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, FirstOpenReportTest,
    ::testing::Values(ReportCase{"baidu_with_address", "platform=baidu\nsuccess=http://r/open?g=v\n", true},
                      ReportCase{"capital_b", "platform=Baidu\nsuccess=http://r/open?g=v\n", false},
                      ReportCase{"default_platform", "success=http://r/open?g=v\n", false},
                      ReportCase{"already_marked", "platform=baidu\nsuccess=http://r/open?g=v\nfirstopen=false", false},
                      ReportCase{"mark_in_capitals_still_reports",
                                 "platform=baidu\nsuccess=http://r/open?g=v\nfirstopen=FALSE\n", true},
                      ReportCase{"no_address", "platform=baidu\n", false}),
    CaseName());

class FirstOpenReport : public HeadlessFixture {};

TEST_F(FirstOpenReport, ReportAddressUserAgentAndMarkOnceTheRequestHasLeft) {
    WriteSettingsFile("platform=baidu\nsuccess=http://r/open?g=v\n");
    // The six bytes must come out as "001A2B3C4D5E": two uppercase hex digits each, with no
    // separators.
    backend.adapters = std::vector{platform::NetworkAdapter{"eth0", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, false}};
    // Whole days plus 23:05:09 UTC, which reads 07:05:09 at UTC+8 in the address below.
    backend.now = system_clock::time_point(hours(24 * 20000) + hours(23) + minutes(5) + seconds(9));
    COrvexClientApp app;
    AppSettings::Instance().SetDefaults();
    ReportFirstOpen();
    ASSERT_EQ(backend.fetches.size(), 1u);
    EXPECT_EQ(backend.fetches[0].address, "http://r/open?g=v&mac=001A2B3C4D5E&time=07:05:09 GMT+0800");
    EXPECT_EQ(backend.fetches[0].userAgent, "orvex-client");
    EXPECT_EQ(backend.fetches[0].timeout, seconds(10));
    EXPECT_EQ(ReadSettingsFile(), "platform=baidu\nsuccess=http://r/open?g=v\n") << "nothing before the request leaves";
    // Sent: it counts, whether or not the process lives to see the answer.
    backend.SendFetches();
    // The mark goes after the file's own trailing newline, so "\n\r\n" joins the old text to it.
    EXPECT_EQ(ReadSettingsFile(), "platform=baidu\nsuccess=http://r/open?g=v\n\r\nfirstopen=false");
    backend.FinishFetches();
    // Finishing the fetch that was already sent appends nothing more.
    EXPECT_EQ(ReadSettingsFile(), "platform=baidu\nsuccess=http://r/open?g=v\n\r\nfirstopen=false") << "marked once";
}

TEST_F(FirstOpenReport, ReportWithoutAdapterKeepsAnEmptyMac) {
    WriteSettingsFile("platform=baidu\nsuccess=http://r/open?g=v\n");
    // With no adapter the mac parameter is still sent, with an empty value.
    backend.adapters = std::nullopt;
    AppSettings::Instance().SetDefaults();
    ReportFirstOpen();
    ASSERT_EQ(backend.fetches.size(), 1u);
    EXPECT_NE(backend.fetches[0].address.find("&mac=&time="), std::string::npos);
}

// What a supporter reads with --verbose: how the report ended, never its query (it carries
// the hardware address); the mark is written whatever the outcome.
TEST_F(FirstOpenReport, TheLogSaysHowTheReportEnded) {
    using Kind = platform::FetchOutcome::Kind;
    const struct {
        platform::FetchOutcome outcome;
        const char* logged;
    } cases[] = {
        {{Kind::Answered, 404, {}}, "first-open report answered with HTTP 404"},
        {{Kind::Failed, 0, "Could not connect: Connection refused"},
         "first-open report failed: Could not connect: Connection refused"},
        {{Kind::TimedOut, 0, {}}, "first-open report got no answer in 10 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        WriteSettingsFile("platform=baidu\nsuccess=http://r/open?g=v\n");
        AppSettings::Instance().SetDefaults();
        // Each pass clears the fetches and the log, so it sees only its own report.
        backend.fetches.clear();
        backend.logLines.clear();
        ReportFirstOpen();
        backend.FinishFetches(c.outcome);
        std::vector<std::string> lines;
        for (const auto& [level, line] : backend.logLines) lines.push_back(line);
        // Exactly two lines: the address without its query, then the outcome.
        EXPECT_EQ(lines, (std::vector<std::string>{"first-open report to http://r/open", c.logged}));
        EXPECT_TRUE(ReadSettingsFile().ends_with("\r\nfirstopen=false"));
    }
}

TEST(FormatReportTime, ShiftsToUtcPlusEight) {
    const auto at = [](int h, int m, int s) {
        return system_clock::time_point(hours(24 * 19000) + hours(h) + minutes(m) + seconds(s));
    };
    // 23:05:09 UTC plus eight hours passes midnight and gives 07:05:09; 16:00:00 gives exactly
    // 00:00:00.
    EXPECT_EQ(FormatReportTime(at(23, 5, 9)), "07:05:09 GMT+0800");
    EXPECT_EQ(FormatReportTime(at(1, 2, 3)), "09:02:03 GMT+0800");
    EXPECT_EQ(FormatReportTime(at(16, 0, 0)), "00:00:00 GMT+0800");
    EXPECT_EQ(FormatReportTime(at(15, 59, 59)), "23:59:59 GMT+0800");
    // One second before the epoch is 23:59:59 UTC of the day before, which shifts to 07:59:59.
    EXPECT_EQ(FormatReportTime(system_clock::time_point(seconds(-1))), "07:59:59 GMT+0800");
}

}  // namespace
