/*
 * Keeps the permission state and the list of scheduled notifications in memory and logs each
 * service call by name. RequestPermission starts a countdown that Tick finishes at the start of a
 * later frame. Scheduling does not look at the permission, and an entry whose fire time has passed
 * stays in the list until all are cancelled.
 */
#include "platform/sim/SimLocalNotifications.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"
#include "platform/sim/Knobs.h"

namespace Platform {

ILocalNotifications& CurrentLocalNotifications() {
    return Engine::World::Current().Module<SimLocalNotifications>();
}

void SimLocalNotifications::DeclareKnobs() {
    Knobs::Declare({.name = "notifications.permission",
                    .kind = KnobKind::Choice,
                    .choices = {"granted", "denied"},
                    .help = "the answer to the notification permission request"});
}

// Any knob value other than "denied" grants. The knob is read once here, so later changes go
// through SetPermissionAnswer.
SimLocalNotifications::SimLocalNotifications(Engine::World& world) : _world(world) {
    // Knob "notifications.permission": "granted" (the default) or "denied".
    _grantAnswer = Knobs::GetOr<std::string>("notifications.permission", "granted") != "denied";
    _world.AddSystem(Engine::SystemPhase::FrameStart, this);
}

SimLocalNotifications::~SimLocalNotifications() {
    _world.RemoveSystem(this);
}

void SimLocalNotifications::Initialize(const NotificationChannel& channel) {
    _calls.emplace_back("Initialize");
    _initialized = true;
    _channel = channel;
}

// A new request discards an earlier answer, and one made while another is pending restarts the
// countdown.
void SimLocalNotifications::RequestPermission() {
    _calls.emplace_back("RequestPermission");
    _status = NotificationPermission::RequestPending;
    _framesUntilAnswer = _answerDelayFrames;
}

// The id counter is not reset, so ids given out before are not used again.
void SimLocalNotifications::CancelAllScheduledNotifications() {
    _calls.emplace_back("CancelAllScheduled");
    _pending.clear();
}

void SimLocalNotifications::CancelAllDeliveredNotifications() {
    _calls.emplace_back("CancelAllDelivered");
}

int32_t SimLocalNotifications::ScheduleNotification(const LocalNotification& notification) {
    _calls.emplace_back("Schedule");
    const int32_t id = _nextId++;
    const Engine::Clock::TimePoint firesAt = Engine::Clock::FromLocal(notification.FireTime);
    _pending.push_back({id, notification, firesAt});
    if (Engine::Trace::Enabled()) {
        Engine::Trace::Write("notification", {{"title", notification.Title},
                                              {"text", notification.Text},
                                              {"fire_time", notification.FireTime.ToString()},
                                              {"fires_at", Engine::Clock::ToLocalString(firesAt)}});
    }
    return id;
}

void SimLocalNotifications::Tick(Engine::SystemPhase phase) {
    if (phase != Engine::SystemPhase::FrameStart || _status != NotificationPermission::RequestPending) return;
    // With a delay of 3 the counter goes 2, 1, 0 and the third frame start answers; with the
    // default of 1 the first one does.
    if (--_framesUntilAnswer > 0) return;
    // The answer is read now, not when the request was made, so it can still be changed while the
    // request is pending.
    _status = _grantAnswer ? NotificationPermission::Granted : NotificationPermission::Denied;
}

}  // namespace Platform
