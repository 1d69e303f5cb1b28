/*
 * Sends a one-time "first open" GET for installations whose platform setting is "baidu", then
 * records that it was sent. The settings must name the platform and a success address, and must
 * not already hold firstopen=false. The address gets the adapter's MAC text and a UTC+8 clock time
 * appended, and FetchUrl sends it without waiting. The mark is written once, from whichever
 * callback runs first. FormatReportTime builds the clock text, and DescribeOutcome builds the log
 * line for the result.
 */
#include "FirstOpenReport.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "../app/AdapterAddress.h"
#include "../app/AppSettings.h"
#include "../app/ClientLog.h"
#include "../app/COrvexClientApp.h"
#include "../platform/Platform.h"

void ReportFirstOpen() {
    AppSettings& settings = AppSettings::Instance();
    if (settings.GetValue("platform") != "baidu") {
        return;
    }
    // Any value other than "false", including a missing or empty one, means the report has not
    // been sent yet.
    if (settings.GetValue("firstopen") == "false") {
        return;
    }
    std::string address = settings.GetValue("success");
    if (address.empty()) {
        return;
    }
    const std::string time = FormatReportTime();
    const std::string mac = GetAdapterAddressText();
    // The two parameters are appended to the configured address as they are, with no encoding.
    address += "&mac=" + mac + "&time=" + time;
    // The launcher does not wait. The report counts once it has left, whatever its answer:
    // the mark is written then (or when it failed to leave), so a process that ends before
    // the answer (the player quits, the external client takes over) never reports twice.
    LogDebug("first-open report to " + AddressForLog(address));
    // Both callbacks hold copies of mark, and the copies share this flag. std::exchange returns
    // the old value, so only the first call appends to the settings.
    auto marked = std::make_shared<bool>(false);
    auto mark = [marked] {
        if (!std::exchange(*marked, true)) {
            AppSettings::Instance().AppendValue("firstopen", "false");
        }
    };
    // mark runs as onSent and again in onFinished. The second run covers a request that fails
    // before it is sent; when both run, the flag keeps it to one write.
    FetchUrl(address, mark, [mark](const platform::FetchOutcome& outcome) {
        LogDebug("first-open report " + DescribeOutcome(outcome));
        mark();
    });
}

std::string FormatReportTime() { return FormatReportTime(platform::Current().Time().Now()); }

std::string FormatReportTime(std::chrono::system_clock::time_point now) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The second modulo keeps the value non-negative for times before the epoch. For example, −1 s
    // gives ((−1 % 86400) + 86400) % 86400 = 86399.
    const long long secondsOfDay = ((sinceEpoch % 86400) + 86400) % 86400;
    // Only the hour moves for UTC+8, because the offset is a whole number of hours. For example,
    // 20:30:00 UTC gives secondsOfDay 73800 and hour (20 + 8) % 24 = 4, so the text is "04:30:00
    // GMT+0800".
    const int hour = static_cast<int>((secondsOfDay / 3600 + 8) % 24);
    const int minute = static_cast<int>(secondsOfDay / 60 % 60);
    const int second = static_cast<int>(secondsOfDay % 60);
    char text[32] = {};
    std::snprintf(text, sizeof text, "%02d:%02d:%02d GMT+0800", hour, minute, second);
    return text;
}

std::string DescribeOutcome(const platform::FetchOutcome& outcome) {
    switch (outcome.kind) {
        case platform::FetchOutcome::Kind::Answered:
            return "answered with HTTP " + std::to_string(outcome.status);
        case platform::FetchOutcome::Kind::TimedOut:
            return "got no answer in " + std::to_string(kReportTimeout.count()) + " s";
        case platform::FetchOutcome::Kind::Failed:
            break;
    }
    // Failed breaks out of the switch to reach this line, and so does any kind the switch does not
    // name.
    return "failed: " + outcome.error;
}

void FetchUrl(const std::string& address, std::function<void()> onSent,
              std::function<void(const platform::FetchOutcome&)> onFinished) {
    const COrvexClientApp* application = COrvexClientApp::Current();
    // Without a current application, the user agent is empty.
    const std::string userAgent = application != nullptr ? application->GetAppName() : std::string();
    platform::Current().Http().FetchAsync(address, userAgent, kReportTimeout, std::move(onSent), std::move(onFinished));
}
