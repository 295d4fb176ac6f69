#include "platform/sim/SimLocalNotifications.h"

namespace Platform {

ILocalNotifications& CurrentLocalNotifications() {
    return Engine::World::Current().Module<SimLocalNotifications>();
}

SimLocalNotifications::SimLocalNotifications(Engine::World& world) : _world(world) {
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

void SimLocalNotifications::RequestPermission() {
    _calls.emplace_back("RequestPermission");
    _status = NotificationPermission::RequestPending;
    _framesUntilAnswer = _answerDelayFrames;
}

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
    _pending.push_back({id, notification});
    return id;
}

void SimLocalNotifications::Tick(Engine::SystemPhase phase) {
    if (phase != Engine::SystemPhase::FrameStart || _status != NotificationPermission::RequestPending) return;
    if (--_framesUntilAnswer > 0) return;
    _status = _grantAnswer ? NotificationPermission::Granted : NotificationPermission::Denied;
}

}  // namespace Platform
