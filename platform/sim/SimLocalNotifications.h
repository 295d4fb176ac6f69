#pragma once

#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/services/ILocalNotifications.h"

namespace Platform {

// Simulated local notifications, one per world. The permission request is answered on a later
// frame (granted unless a knob says otherwise). Every call is recorded in the outbox; the
// notifications scheduled and not cancelled are kept with their title, text and fire time.
class SimLocalNotifications final : public Engine::WorldModule,
                                    public Engine::ISystem,
                                    public ILocalNotifications {
public:
    struct Scheduled {
        int32_t Id = 0;
        LocalNotification Notification;
        // The instant the fire time stands for in the device's zone when it was scheduled.
        Engine::Clock::TimePoint FiresAt;
    };

    explicit SimLocalNotifications(Engine::World& world);
    // Declares the knob "notifications.permission" in the knob registry.
    static void DeclareKnobs();
    ~SimLocalNotifications() override;

    // ---- the service
    void Initialize(const NotificationChannel& channel) override;
    void RequestPermission() override;
    NotificationPermission PermissionStatus() const override { return _status; }
    void CancelAllScheduledNotifications() override;
    void CancelAllDeliveredNotifications() override;
    int32_t ScheduleNotification(const LocalNotification& notification) override;

    // ---- knobs
    // The answer the next permission request gets (granted by default).
    void SetPermissionAnswer(bool granted) { _grantAnswer = granted; }
    // Frames until a request is answered; at least 1.
    void SetAnswerDelayFrames(int frames) { _answerDelayFrames = frames < 1 ? 1 : frames; }

    // ---- outbox
    bool IsInitialized() const { return _initialized; }
    const NotificationChannel& Channel() const { return _channel; }
    // Scheduled and not cancelled, in scheduling order.
    const std::vector<Scheduled>& Pending() const { return _pending; }
    // Every call received, in order: "Initialize", "RequestPermission", "CancelAllScheduled",
    // "CancelAllDelivered", "Schedule".
    const std::vector<std::string>& Calls() const { return _calls; }

    void Tick(Engine::SystemPhase phase) override;

private:
    Engine::World& _world;
    bool _initialized = false;
    NotificationChannel _channel;
    NotificationPermission _status = NotificationPermission::NotRequested;
    bool _grantAnswer = true;
    int _answerDelayFrames = 1;
    int _framesUntilAnswer = 0;
    int32_t _nextId = 1;
    std::vector<Scheduled> _pending;
    std::vector<std::string> _calls;
};

}  // namespace Platform
