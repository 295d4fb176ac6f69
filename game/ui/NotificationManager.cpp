/*
 * Replaces the player's pending reminders with a new daily series. Initialize is a coroutine that
 * registers the channel, asks for permission and waits for the answer; once granted, it clears the
 * old notifications and schedules one reminder a day for kReminderDays days, each with a randomly
 * drawn message.
 */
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
    // Checks again once a frame, so the game keeps running while the request is open.
    while (service.PermissionStatus() == Platform::NotificationPermission::RequestPending)
        co_await Engine::NextFrame{};
    if (service.PermissionStatus() != Platform::NotificationPermission::Granted) co_return;
    // Clearing comes first; otherwise each start would add another series on top of the one
    // already scheduled.
    ClearNotifications();
    ScheduleNotifications();
}

void NotificationManager::ClearNotifications() {
    Platform::ILocalNotifications& service = Platform::CurrentLocalNotifications();
    service.CancelAllScheduledNotifications();
    service.CancelAllDeliveredNotifications();
}

Engine::LocalDateTime NotificationManager::FirstFireTime(const Engine::LocalDateTime& now, int32_t hour,
                                                         int32_t minute) {
    Engine::LocalDateTime fire{now.Year, now.Month, now.Day, hour, minute, 0};
    return now.Hour > hour ? fire.AddDays(1) : fire;
}

// "Hi|Come back" gives the title "Hi" and the text "Come back"; without a bar the whole message is
// the title and the text is emptied.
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
    // With no second bar, find gives npos and substr keeps the whole rest.
    text.assign(rest.substr(0, rest.find('|')));
}

void NotificationManager::ScheduleNotifications() {
    Platform::ILocalNotifications& service = Platform::CurrentLocalNotifications();
    // Local calendar days: each reminder is at Hour:Minute on the player's clock, whatever the
    // zone and however long the day between two of them (23 or 25 hours at a clock change).
    Engine::LocalDateTime fireTime = FirstFireTime(Engine::Clock::LocalNow(), _hour, _minute);
    for (int i = 0; i < kReminderDays; ++i) {
        // Each day draws on its own, so the same message can come up twice in a row.
        const std::string_view message =
            kMessages[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(kMessages.size())))];
        Platform::LocalNotification notification;
        SplitMessage(message, notification.Title, notification.Text);
        notification.FireTime = fireTime;
        service.ScheduleNotification(notification);
        fireTime = fireTime.AddDays(1);
    }
}

}  // namespace Game
