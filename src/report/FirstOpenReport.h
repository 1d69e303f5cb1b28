#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "../platform/Services.h"

// Tells a "baidu" platform once per installation that the client has been opened.
void ReportFirstOpen();

// "hh:mm:ss GMT+0800" of the current time in UTC+8.
std::string FormatReportTime();
std::string FormatReportTime(std::chrono::system_clock::time_point now);

// One GET of the address; the answer is ignored. onSent runs once the request has left;
// onFinished when it has been answered or has failed, at the latest after kReportTimeout.
void FetchUrl(const std::string& address, std::function<void()> onSent,
              std::function<void(const platform::FetchOutcome&)> onFinished);

// How the report ended, for the log: "answered with HTTP 200", "failed: …", "got no answer in 10 s".
std::string DescribeOutcome(const platform::FetchOutcome& outcome);

inline constexpr std::chrono::seconds kReportTimeout{10};
