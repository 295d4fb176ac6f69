#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace Platform {

// The Android notification channel the game posts on.
struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
};

enum class NotificationPermission : int32_t {
    NotRequested = 0,
    RequestPending = 1,
    Granted = 2,
    Denied = 3,
};

// A one-time local notification shown at FireTime (the device's local date and time).
struct LocalNotification {
    std::string Title;
    std::string Text;
    std::chrono::system_clock::time_point FireTime;
};

// The device's local notifications. The permission request answers asynchronously: the
// status reads RequestPending until the user (or the platform) has answered.
class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;

    // Sets the service up with its default arguments and the given Android channel.
    virtual void Initialize(const NotificationChannel& channel) = 0;
    virtual void RequestPermission() = 0;
    virtual NotificationPermission PermissionStatus() const = 0;
    // Cancels every notification scheduled and not yet shown.
    virtual void CancelAllScheduledNotifications() = 0;
    // Removes every shown notification from the tray.
    virtual void CancelAllDeliveredNotifications() = 0;
    // Schedules a one-time notification; returns its id.
    virtual int32_t ScheduleNotification(const LocalNotification& notification) = 0;
};

// The current world's local-notification service.
ILocalNotifications& CurrentLocalNotifications();

}  // namespace Platform
