#include "game/trading/TableButtonLabel.h"

#include <algorithm>
#include <cmath>

#include "game/trading/ButtonForPress.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace Game {

namespace {

// The camera the scene is seen through: the main camera, else the deepest live one.
Engine::Camera* ViewCamera() {
    if (Engine::Camera* main = Engine::Camera::Main()) return main;
    Engine::Camera* best = nullptr;
    for (Engine::Camera* c : Engine::Camera::AllCameras())
        if (c->IsActiveAndEnabled() && (!best || c->Depth() >= best->Depth())) best = c;
    return best;
}

}  // namespace

TableButtonLabel* TableButtonLabel::Build(Engine::GameObject* on, ButtonForPress* button, Engine::TextMesh* source,
                                          Engine::Transform* canvas, const std::string& name) {
    Engine::GameObject* plateGo = Engine::UI::CreateObject(name, canvas);
    Engine::RectTransform* plateRect = Engine::UI::Rect(plateGo);
    plateRect->SetAnchorMin({0, 0});
    plateRect->SetAnchorMax({0, 0});
    plateRect->SetPivot({0.5f, 0.5f});
    auto* plate = plateGo->AddComponent<Engine::Image>();
    plate->SetSprite("button");
    plate->SetRaycastTarget(false);  // presses go to the 3D button under it
    Engine::GameObject* textGo = Engine::UI::CreateObject("Text", plateGo->GetTransform());
    Engine::RectTransform* textRect = Engine::UI::Rect(textGo);
    constexpr float kMargin = (1 - kTextShare) / 2;
    textRect->SetAnchorMin({kMargin, kMargin});
    textRect->SetAnchorMax({1 - kMargin, 1 - kMargin});
    textRect->SetOffsetMin({0, 0});
    textRect->SetOffsetMax({0, 0});
    auto* text = textGo->AddComponent<Engine::Text>();
    text->SetAlignment(Engine::TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    plateGo->SetActive(false);

    auto* label = on->AddComponent<TableButtonLabel>();
    label->SetButton(button);
    label->SetSource(source);
    label->SetPlate(plate);
    label->SetLabel(text);
    return label;
}

float TableButtonLabel::EstimateWidth(std::string_view text, int fontSize) {
    float em = 0;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u & 0xC0) == 0x80) continue;  // a continuation byte of a letter already counted
        if (u >= 0x80)
            em += 0.86f;  // accented Latin and Cyrillic capitals
        else if (c == 'M' || c == 'W' || c == 'm' || c == 'w')
            em += 1.06f;
        else if (c == 'I' || c == 'J' || c == 'i' || c == 'j' || c == 'l' || c == ' ' || c == '.' || c == '!')
            em += 0.4f;
        else if (c >= 'a' && c <= 'z')
            em += 0.7f;
        else
            em += 0.84f;  // capitals, digits, signs
    }
    return em * static_cast<float>(fontSize);
}

int TableButtonLabel::FitFontSize(std::string_view text, Engine::Vector2 box) {
    const float perPixel = std::max(EstimateWidth(text, 1), 0.01f);
    // A line of bold capitals is about 1.2 font sizes high.
    const float size = std::min({box.x / perPixel, box.y / 1.2f, static_cast<float>(kMaxFontSize)});
    const int fit = static_cast<int>(std::floor(size + 1e-3f));
    return fit >= kMinFontSize ? fit : 0;
}

int TableButtonLabel::ReadableFontSize(int screenWidth, int screenHeight) {
    const float side = static_cast<float>(std::max(0, std::min(screenWidth, screenHeight)));
    return std::clamp(static_cast<int>(std::lround(side * kReadableShare)), kMinFontSize, kMaxFontSize);
}

void TableButtonLabel::Hide() {
    _shown = false;
    _face = {};
    if (Engine::Image* plate = _plate.Get())
        if (plate->GetGameObject()->ActiveSelf()) plate->GetGameObject()->SetActive(false);
}

void TableButtonLabel::LateUpdate() {
    ButtonForPress* button = _button.Get();
    Engine::TextMesh* source = _source.Get();
    Engine::Image* plate = _plate.Get();
    Engine::Text* label = _label.Get();
    Engine::Camera* camera = ViewCamera();
    if (!button || !source || !plate || !label || !camera || source->Text().empty()) return Hide();

    // The top face of the button's box (a unit cube scaled by the button's transform).
    const Engine::Matrix4x4 toWorld = button->GetTransform()->LocalToWorldMatrix();
    float xs[4], ys[4];
    int i = 0;
    for (const float x : {-0.5f, 0.5f})
        for (const float z : {-0.5f, 0.5f}) {
            const Engine::Vector3 p = camera->WorldToScreenPoint(toWorld.MultiplyPoint3x4({x, 0.5f, z}));
            if (p.z <= camera->NearClipPlane()) return Hide();  // behind the camera
            xs[i] = p.x, ys[i] = p.y, ++i;
        }
    // The face is a convex four-sided shape close to a trapezoid: the inner of its two left
    // corners, right corners, bottom corners and top corners bound a rectangle inside it.
    auto second = [](float* v, bool fromLow) {
        float s[4] = {v[0], v[1], v[2], v[3]};
        std::sort(s, s + 4);
        return fromLow ? s[1] : s[2];
    };
    const float left = second(xs, true), right = second(xs, false);
    const float bottom = second(ys, true), top = second(ys, false);
    if (right - left < 1 || top - bottom < 1) return Hide();
    _face = {left, bottom, right - left, top - bottom};

    Engine::Vector2 plateSize{_face.width * kPlateShare, _face.height * kPlateShare};
    const int fit = FitFontSize(source->Text(), plateSize * kTextShare);
    if (fit == 0) return Hide();  // the table is far away: no label at all rather than a speck
    const int readable = ReadableFontSize(camera->PixelWidth(), camera->PixelHeight());
    const int fontSize = std::max(fit, readable);
    if (fontSize > fit) {
        // Grown round the face's middle until the readable text fits (with a pixel to spare).
        plateSize.x = std::max(plateSize.x, (EstimateWidth(source->Text(), fontSize) + 1) / kTextShare);
        plateSize.y = std::max(plateSize.y, (static_cast<float>(fontSize) * 1.2f + 1) / kTextShare);
    }

    if (!plate->GetGameObject()->ActiveSelf()) plate->GetGameObject()->SetActive(true);
    Engine::RectTransform* rect = plate->GetRectTransform();
    rect->SetAnchoredPosition({_face.x + _face.width / 2, _face.y + _face.height / 2});
    rect->SetSizeDelta(plateSize);
    if (label->GetText() != source->Text()) label->SetText(source->Text());
    label->SetFontSize(fontSize);
    const bool active = button->IsActive();
    plate->SetColor(active ? _activePlate : _inactivePlate);
    // Active: the label's own colour; dimmed: white text at the hint's alpha on the grey plate.
    Engine::Color text = active ? _activeText : Engine::Color::White();
    text.a = source->Color().a;
    label->SetColor(text);
    _shown = true;
}

}  // namespace Game
