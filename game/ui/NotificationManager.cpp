#include "game/ui/NotificationManager.h"

#include <string>

namespace Game {

void NotificationManager::Awake() {
    GetWorld().DontDestroyOnLoad(GetGameObject());
}

Engine::Routine NotificationManager::Initialize() {
    Platform::ILocalNotifications& service = Platform::CurrentLocalNotifications();
    service.Initialize(
        {std::string(CHANNEL_ID), std::string(CHANNEL_NAME), std::string(CHANNEL_DESCRIPTION)});
    service.RequestPermission();
    while (service.PermissionStatus() == Platform::NotificationPermission::RequestPending)
        co_await Engine::NextFrame{};
    if (service.PermissionStatus() != Platform::NotificationPermission::Granted) co_return;
    ClearNotifications();
    ScheduleNotifications();
}

void NotificationManager::ClearNotifications() {
    Platform::ILocalNotifications& service = Platform::CurrentLocalNotifications();
    service.CancelAllScheduledNotifications();
    service.CancelAllDeliveredNotifications();
}

std::chrono::system_clock::time_point NotificationManager::FirstFireTime(
    std::chrono::system_clock::time_point now, int32_t hour, int32_t minute) {
    using namespace std::chrono;
    // The wall clock is read as the player's local time: the clock's UTC value stands for the
    // local date and time until the device's time zone is passed through.
    sys_days day = floor<days>(now);
    const auto currentHour = duration_cast<hours>(now - day).count();
    if (currentHour > hour) day += days{1};
    return time_point_cast<system_clock::duration>(day + hours{hour} + minutes{minute});
}

void NotificationManager::SplitMessage(std::string_view message, std::string& title, std::string& text) {
    const size_t bar = message.find('|');
    if (bar == std::string_view::npos) {
        title.assign(message);
        text.clear();
        return;
    }
    title.assign(message.substr(0, bar));
    // The text runs to the next '|', if a message ever carries more than one.
    const std::string_view rest = message.substr(bar + 1);
    text.assign(rest.substr(0, rest.find('|')));
}

void NotificationManager::ScheduleNotifications() {
    Platform::ILocalNotifications& service = Platform::CurrentLocalNotifications();
    auto fireTime = FirstFireTime(Engine::Clock::Now(), _hour, _minute);
    for (int i = 0; i < kReminderDays; ++i) {
        const std::string_view message =
            kMessages[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(kMessages.size())))];
        Platform::LocalNotification notification;
        SplitMessage(message, notification.Title, notification.Text);
        notification.FireTime = fireTime;
        service.ScheduleNotification(notification);
        fireTime += std::chrono::days{1};
    }
}

}  // namespace Game
