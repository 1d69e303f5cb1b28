#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "BusStandIn.h"

namespace e2e {

class DisplaySession;
class SessionBus;

// A desktop's notification service on a test's session bus (support/notification_service.py):
// it owns org.freedesktop.Notifications, keeps every notification it is asked to show and
// every one it is asked to take back, and clicks or dismisses one as the player would. It
// says it can do what GNOME's can (body markup, pictures). It ends with the object, before
// the bus does.
class NotificationService {
public:
    // The picture sent with a notification (the image-data hint).
    struct Image {
        int width = 0;
        int height = 0;
        int rowstride = 0;
        int channels = 0;
        std::size_t bytes = 0;
    };
    struct Notification {
        std::uint32_t id = 0;
        std::string application;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
        std::string desktopEntry;  // the hint, empty when none was given
        std::uint32_t replaces = 0;
        std::string applicationIcon;
        std::optional<Image> image;
        std::string imagePath;  // a picture in a file, the image-path hint
    };

    // Throws std::runtime_error when the service does not own the name within a minute.
    // With an answer delay, each notification is shown and answered that long after it came.
    NotificationService(const DisplaySession& display, const SessionBus& bus,
                        std::chrono::milliseconds answerDelay = std::chrono::milliseconds::zero());
    ~NotificationService();
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    // Every notification asked for so far, oldest first.
    std::vector<Notification> Shown() const;
    // The count-th notification (from 1), polling until the timeout.
    std::optional<Notification> WaitForNotification(std::size_t count, std::chrono::milliseconds timeout) const;
    // How many notifications came that it answers later (with an answer delay).
    std::size_t Asked() const;
    // The ids the client asked to take back (CloseNotification), in order.
    std::vector<std::uint32_t> TakenBack() const;
    // The player clicks the notification: its default action, after which it closes, as on a
    // desktop. False (with the service's words in Log()) when it is not open.
    bool Click(std::uint32_t id) const;
    // The player dismisses it: it closes, no action. False when it is not open.
    bool Dismiss(std::uint32_t id) const;
    // The service's own output, and why a click failed, for failure messages.
    std::string Log() const;

private:
    bool CallTestMethod(const std::string& method, const std::vector<std::string>& arguments) const;

    BusStandIn m_service;
};

}  // namespace e2e
