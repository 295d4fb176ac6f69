#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "sdk/core/PrivacyPolicyTexts.h"

namespace Engine {
class CanvasScaler;
class RectTransform;
}  // namespace Engine

namespace OrvixSDK {
class IScreenOrientationService;
class ScreenUtility;
}  // namespace OrvixSDK

namespace OrvixSDK::Module::PrivacyPolicy {

class IPrivacyPolicyService;
class PrivacyWindowView;

// The privacy popup: fills both windows with the texts and the icon, shows the portrait or the
// landscape window by the width of the safe area, and wires the shown window's buttons.
class PrivacyPolicyController final : public Engine::Component {
public:
    void Setup(Engine::RectTransform* safeArea, Engine::CanvasScaler* scaler, PrivacyWindowView* portrait,
               PrivacyWindowView* landscape, std::string defaultIcon);

    PrivacyWindowView* ShownWindow() const { return _shownWindow.Get(); }
    PrivacyWindowView* PortraitWindow() const { return _portraitWindow.Get(); }
    PrivacyWindowView* LandscapeWindow() const { return _landscapeWindow.Get(); }
    // Lays the popup out for the current screen (also on every screen change).
    void UpdateLayout();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    const std::string& ChooseDescription() const;
    void Show(PrivacyWindowView* window);
    void OnAccept();

    Engine::Ref<Engine::RectTransform> _safeArea;
    Engine::Ref<Engine::CanvasScaler> _canvasScaler;
    Engine::Ref<PrivacyWindowView> _portraitWindow, _landscapeWindow, _shownWindow;
    int _landscapeStartWidth = 481;
    std::string _defaultIcon;
    PrivacyPolicyTexts _texts;
    std::shared_ptr<IPrivacyPolicyService> _service;
    std::shared_ptr<IScreenOrientationService> _orientation;
    std::shared_ptr<ScreenUtility> _screen;
    std::vector<Engine::Subscription> _screenEvents;
};

}  // namespace OrvixSDK::Module::PrivacyPolicy
