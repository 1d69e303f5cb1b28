/*
 * Reads back what the notification service, run through BusStandIn, records in its files: shown
 * notifications as tab-separated lines in the record file, the ones it answers later in the
 * record's ".asked" file and closed ids in its ".closed" file. Each query rereads its file from
 * the start, so results cover everything since the service began. Clicks and dismissals go to the
 * service with gdbus, and a failed call is appended to the service's log file so that Log()
 * carries it with the rest.
 */
#include "NotificationService.h"

#include <cstdio>
#include <fstream>

#include "OutputFile.h"
#include "Waits.h"

namespace e2e {

namespace {

std::vector<std::string> ServiceArguments(std::chrono::milliseconds answerDelay) {
    // Zero or less passes no argument; otherwise the delay goes as seconds, so 1500 ms becomes
    // "1.500000".
    if (answerDelay <= std::chrono::milliseconds::zero()) return {};
    return {std::to_string(answerDelay.count() / 1000.0)};
}

}  // namespace

NotificationService::NotificationService(const DisplaySession& display, const SessionBus& bus,
                                         std::chrono::milliseconds answerDelay)
    : m_service(display, bus,
                {"the notification service", VARNHOLT_E2E_NOTIFICATION_SERVICE, "notifications.tsv",
                 ServiceArguments(answerDelay)}) {}

NotificationService::~NotificationService() = default;

std::vector<NotificationService::Notification> NotificationService::Shown() const {
    std::vector<Notification> shown;
    for (const std::vector<std::string>& fields : OutputFile(m_service.Record()).Records()) {
        if (fields.size() < 5) continue;  // not one of its lines
        Notification notification;
        // Fields 0 to 4 are present here; SplitFields drops an empty last field, so the later ones
        // are read only when the line reaches them and are empty or 0 otherwise.
        notification.id = static_cast<std::uint32_t>(std::stoul(fields[0]));
        notification.application = fields[1];
        notification.summary = fields[2];
        notification.body = fields[3];
        notification.actions = SplitFields(fields[4], ',');
        notification.desktopEntry = fields.size() > 5 ? fields[5] : "";
        notification.replaces = fields.size() > 6 ? static_cast<std::uint32_t>(std::stoul(fields[6])) : 0;
        notification.applicationIcon = fields.size() > 7 ? fields[7] : "";
        Image image;
        // The image field reads width x height / rowstride / channels / bytes, such as
        // "48x48/192/4/9216"; a field that does not give all five numbers leaves image empty.
        if (fields.size() > 8 && std::sscanf(fields[8].c_str(), "%dx%d/%d/%d/%zu", &image.width, &image.height,
                                             &image.rowstride, &image.channels, &image.bytes) == 5) {
            notification.image = image;
        }
        notification.imagePath = fields.size() > 9 ? fields[9] : "";
        shown.push_back(notification);
    }
    return shown;
}

std::optional<NotificationService::Notification> NotificationService::WaitForNotification(
    std::size_t count, std::chrono::milliseconds timeout) const {
    std::optional<Notification> found;
    WaitUntil(
        [&] {
            const auto shown = Shown();
            // count starts from 1: with count 2, found is the second line once at least two are
            // recorded; nullopt comes back when the timeout passes first.
            if (shown.size() >= count) found = shown[count - 1];
            return found.has_value();
        },
        timeout);
    return found;
}

std::size_t NotificationService::Asked() const {
    return OutputFile(m_service.Record().string() + ".asked").Lines().size();
}

std::vector<std::uint32_t> NotificationService::TakenBack() const {
    std::vector<std::uint32_t> ids;
    for (const std::string& line : OutputFile(m_service.Record().string() + ".closed").Lines()) {
        if (!line.empty()) ids.push_back(static_cast<std::uint32_t>(std::stoul(line)));
    }
    return ids;
}

bool NotificationService::Click(std::uint32_t id) const { return CallTestMethod("Invoke", {std::to_string(id), "default"}); }

bool NotificationService::Dismiss(std::uint32_t id) const { return CallTestMethod("Dismiss", {std::to_string(id)}); }

bool NotificationService::CallTestMethod(const std::string& method, const std::vector<std::string>& arguments) const {
    // Calls the service's test interface on the notification name and path, with the arguments as
    // given, in the service's tool environment with a minute's limit.
    std::vector<std::string> command{"gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
                                     "--object-path", "/org/freedesktop/Notifications", "--method",
                                     "example.varnholt.TestNotifications." + method};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const CommandResult result = ChildProcess::Run(command, m_service.ToolEnvironment(), std::chrono::seconds(60));
    if (!result.Ok()) {
        std::ofstream(m_service.LogFile(), std::ios::app) << method << " failed: " << result.errors << "\n";
    }
    return result.Ok();
}

std::string NotificationService::Log() const {
    const std::filesystem::path& record = m_service.Record();
    return "notifications shown:\n" + OutputFile(record).Text() + "taken back:\n" +
           OutputFile(record.string() + ".closed").Text() + "service output:\n" + OutputFile(m_service.LogFile()).Text();
}

}  // namespace e2e
