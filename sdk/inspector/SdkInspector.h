#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "sdk/core/ServiceLocator.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

namespace OrvixSDK {

// An overlay over the game for engineers, toggled with F1 in the window: the SDK's modules with
// their start-up times, the analytics services and the last events each sent (after filters and
// global parameters), ad state (when advertising is in the build), consent state with the decoded
// TCF purposes, remote values and A/B groups. It reads what the SDK already holds. While hidden
// it only reads the key each frame; its interface is built on first show and refreshed twice a
// second while shown.
class SdkInspector final : public Engine::Component {
public:
    static constexpr float RefreshSeconds = 0.5f;
    bool IsShown() const { return _shown; }
    void SetShown(bool shown);
    void Toggle() { SetShown(!_shown); }
    // The texts of the two columns, as shown.
    static void DescribeState(std::string& left, std::string& right);

private:
    void Update() override;
    void Build();
    void Refresh();

    bool _shown = false;
    double _nextRefresh = 0;
    Engine::Ref<Engine::GameObject> _canvas;
    Engine::Ref<Engine::Text> _left, _right;
    std::string _leftText, _rightText;
};

// Creates the inspector's object when the SDK installs its services.
class SdkInspectorInstaller final : public AbstractServiceInstaller {
public:
    InstallerPriority Priority() const override { return InstallerPriority::Debug; }

protected:
    void Install() override;
};

// The inspector overlay's entry in the SDK's module list: registers its installer.
struct SdkInspectorConfiguration {
    static void Configure();
};

}  // namespace OrvixSDK
