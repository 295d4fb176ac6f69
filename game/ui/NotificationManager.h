#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/services/ILocalNotifications.h"

namespace Game {

// Daily reminders. At start-up it asks for permission to post notifications and, when
// granted, replaces whatever was pending with one reminder a day for the next week at a fixed
// hour, each with a random title and text. Survives scene changes.
class NotificationManager : public Engine::Component {
public:
    static constexpr std::string_view CHANNEL_ID = "channel_id";
    static constexpr std::string_view CHANNEL_NAME = "Default Channel";
    static constexpr std::string_view CHANNEL_DESCRIPTION = "Generic notifications";
    static constexpr int kReminderDays = 7;

    // Title and text, split at the first '|'; both keep their surrounding spaces.
    static constexpr std::array<std::string_view, 13> kMessages = {
        "Ready to trade? | 😏 Show them who’s the coolest trader 😎 🏆",
        "Hey busy 👋 Tired? | Take a break 😮💨 with some trading.",
        "You got this 👊 | Get back and become the 👑 of trading TODAY 🌟",
        "Simple dimple or pop it? 🤔 | Choose your side 😜 and PLAY 🎮 ",
        "Wow, a 🌈 pop it?! 🤯| Tap to get your dream fidgets! 🤩",
        "So many fidgets 🤤 | Check out what’s on the table today 💎 ✨",
        "😲 What are they trading? 🤯 | Check out today’s 🔥  hottest 🔥  trades",
        "🎁 What’s in the box? 🎁 😲 | The coolest toy for your collection 💎 Play to get it now 🙌",
        "Hey there 👋 Get back to the game 🙏| We’ve got lots of fidgets to trade ✨🌟",
        "Bored again? 😏 | Get back for some fun 🥳",
        "🤑 This one looks expensive 🤑 | Wanna see? Come back for some 💰 toys.",
        "Hey! 👋 Time for some fun ⌛ | 🥳 Come back 😉 You'll LOVE it",
        "These fidgets are 🔥 | Come back and check them out 😉 ",
    };

    int32_t Hour() const { return _hour; }
    void SetHour(int32_t hour) { _hour = hour; }
    int32_t Minute() const { return _minute; }
    void SetMinute(int32_t minute) { _minute = minute; }

    // Sets the service up on the game's channel, asks for permission and waits for the answer;
    // when granted, clears what was pending and schedules the week of reminders. The boot
    // sequence awaits it.
    Engine::Routine Initialize();
    // Cancels every scheduled and every delivered notification.
    void ClearNotifications();
    // One reminder a day for kReminderDays days at Hour:Minute on the player's local clock,
    // starting today, or tomorrow when the local hour is already past Hour.
    void ScheduleNotifications();

    // The first reminder's fire time for the given local date and time: that day at
    // hour:minute:00, or the next day when the current hour is already past hour.
    static Engine::LocalDateTime FirstFireTime(const Engine::LocalDateTime& now, int32_t hour,
                                               int32_t minute);
    // The title and the text of a message (before and after the '|').
    static void SplitMessage(std::string_view message, std::string& title, std::string& text);

protected:
    void Awake() override;

private:
    int32_t _hour = 17;
    int32_t _minute = 0;
};

}  // namespace Game
