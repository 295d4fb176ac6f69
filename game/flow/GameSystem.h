#pragma once

#include "platform/engine/Engine.h"

namespace Game {

// Base of scene components that initialise once: the profile system, home customization.
// With InitializeOnAwake (the default) the component initialises itself when it wakes.
class GameSystem : public Engine::Component {
public:
    bool InitializeOnAwake() const { return _initializeOnAwake; }
    void SetInitializeOnAwake(bool value) { _initializeOnAwake = value; }
    bool IsInitialized() const { return _isInitialized; }
    // Raised once, after OnInitialization and before IsInitialized turns true.
    Engine::Event<>& OnInitialized() { return _onInitialized; }

    // Runs OnInitialization once; later calls do nothing.
    void Initialize() {
        if (_isInitialized) return;
        OnInitialization();
        _onInitialized.Invoke();
        _isInitialized = true;
    }

protected:
    virtual void OnInitialization() {}
    virtual void OnAwake() {}

    // Derived classes that override Awake call this one.
    void Awake() override {
        if (_initializeOnAwake) Initialize();
        OnAwake();
    }

private:
    bool _initializeOnAwake = true;
    bool _isInitialized = false;
    Engine::Event<> _onInitialized;
};

}  // namespace Game
