#include "NotificationService.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "DisplaySession.h"
#include "FrameActions.h"
#include "SessionBus.h"

namespace e2e {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (in.peek() != std::ifstream::traits_type::eof()) text << in.rdbuf();
    return text.str();
}

}  // namespace

NotificationService::NotificationService(const DisplaySession& display, const SessionBus& bus)
    : m_environment(display.ClientEnvironment()),
      m_record(m_directory.Path() / "notifications.tsv"),
      m_log(m_directory.Path() / "service.log") {
    m_environment.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    ChildProcess::Options options;
    options.argv = {"/usr/bin/python3", VARNHOLT_E2E_NOTIFICATION_SERVICE, m_record.string()};
    options.environment = m_environment;
    options.outputFile = m_log;
    m_process = std::make_unique<ChildProcess>(options);
    // The record appears once the name is owned: well under a second, a minute on a loaded suite.
    if (!WaitUntil([&] { return std::filesystem::exists(m_record) || !m_process->Running(); }, std::chrono::seconds(60)) ||
        !std::filesystem::exists(m_record)) {
        throw std::runtime_error("the notification service did not take its name:\n" + Log());
    }
}

NotificationService::~NotificationService() = default;

std::vector<NotificationService::Notification> NotificationService::Shown() const {
    std::vector<Notification> shown;
    for (const std::string& line : Split(ReadText(m_record), '\n')) {
        const std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() < 5) continue;  // a line still being written
        Notification notification;
        notification.id = static_cast<std::uint32_t>(std::stoul(fields[0]));
        notification.application = fields[1];
        notification.summary = fields[2];
        notification.body = fields[3];
        notification.actions = Split(fields[4], ',');
        notification.desktopEntry = fields.size() > 5 ? fields[5] : "";
        notification.replaces = fields.size() > 6 ? static_cast<std::uint32_t>(std::stoul(fields[6])) : 0;
        notification.applicationIcon = fields.size() > 7 ? fields[7] : "";
        Image image;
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
            if (shown.size() >= count) found = shown[count - 1];
            return found.has_value();
        },
        timeout);
    return found;
}

std::vector<std::uint32_t> NotificationService::TakenBack() const {
    std::vector<std::uint32_t> ids;
    for (const std::string& line : Split(ReadText(m_record.string() + ".closed"), '\n')) {
        if (!line.empty()) ids.push_back(static_cast<std::uint32_t>(std::stoul(line)));
    }
    return ids;
}

bool NotificationService::Click(std::uint32_t id) const { return CallTestMethod("Invoke", {std::to_string(id), "default"}); }

bool NotificationService::Dismiss(std::uint32_t id) const { return CallTestMethod("Dismiss", {std::to_string(id)}); }

bool NotificationService::CallTestMethod(const std::string& method, const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{"gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
                                     "--object-path", "/org/freedesktop/Notifications", "--method",
                                     "example.varnholt.TestNotifications." + method};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const CommandResult result = ChildProcess::Run(command, m_environment, std::chrono::seconds(60));
    if (!result.Ok()) {
        std::ofstream(m_log, std::ios::app) << method << " failed: " << result.errors << "\n";
    }
    return result.Ok();
}

std::string NotificationService::Log() const {
    return "notifications shown:\n" + ReadText(m_record) + "taken back:\n" + ReadText(m_record.string() + ".closed") +
           "service output:\n" + ReadText(m_log);
}

}  // namespace e2e
