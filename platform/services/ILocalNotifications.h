#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Time.h"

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

// A one-time local notification shown at FireTime: a date and time on the device's own clock,
// which the platform reads in the device's time zone (so 17:00 stays 17:00 across a
// daylight-saving change).
struct LocalNotification {
    std::string Title;
    std::string Text;
    Engine::LocalDateTime FireTime;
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
