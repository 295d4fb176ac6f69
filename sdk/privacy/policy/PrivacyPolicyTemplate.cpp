/*
 * Builds the privacy popup in code as a tree of interface objects. BuildPrivacyPolicyPopup makes
 * the canvas, the backdrop and the safe area, then calls BuildWindow twice, once for each constant
 * Layout, and hands both windows to a PrivacyPolicyController. Place and Stretch position every
 * rectangle, while AddText and AddButton attach what is drawn or pressed. The texts stay unset
 * here; each window's PrivacyWindowView receives pointers to its parts so that they can be filled
 * in later.
 */
#include "sdk/privacy/policy/PrivacyPolicyTemplate.h"

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"
#include "sdk/privacy/policy/PrivacyPolicyController.h"
#include "sdk/privacy/policy/PrivacyWindowView.h"

namespace OrvixSDK::Module::PrivacyPolicy {

using Engine::Color;
using Engine::RectTransform;
using Engine::Transform;
using Engine::Vector2;

namespace {

constexpr int kSortingOrder = 31000;  // above the game's canvases and its loading screen
constexpr Color kPlate{1.0f, 0.97f, 0.9f, 1};
constexpr Color kInk{0.3f, 0.18f, 0.08f, 1};  // dark brown
constexpr Color kLink{0.12f, 0.42f, 0.82f, 1};
constexpr Color kAccept{1.0f, 0.8f, 0.2f, 1};  // the main action is yellow

// Places a rectangle by anchors, pivot and size. The size is added to the span between the
// anchors: with equal anchors it is the plain size, and with anchors spread from 0 to 1 a negative
// width leaves margins inside the parent.
RectTransform* Place(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                     Vector2 position, Vector2 size) {
    RectTransform* r = Engine::UI::Rect(Engine::UI::CreateObject(name, parent));
    r->SetAnchorMin(anchorMin);
    r->SetAnchorMax(anchorMax);
    r->SetPivot(pivot);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(position);
    return r;
}

// Fills the parent, less the offsets. offsetMin is measured from the lower left corner and
// offsetMax from the upper right, so an inset needs positive values in the first and negative ones
// in the second.
RectTransform* Stretch(const char* name, Transform* parent, Vector2 offsetMin, Vector2 offsetMax) {
    RectTransform* r = Engine::UI::Rect(Engine::UI::CreateObject(name, parent));
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetOffsetMin(offsetMin);
    r->SetOffsetMax(offsetMax);
    return r;
}

Engine::Text* AddText(RectTransform* r, int size, Color color, Engine::TextAnchor anchor) {
    auto* t = r->GetGameObject()->AddComponent<Engine::Text>();
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(anchor);
    // Text ignores the pointer, so a caption lying over a button does not take the press from it.
    t->SetRaycastTarget(false);
    return t;
}

Engine::Button* AddButton(RectTransform* r, const char* sprite, Color color) {
    // The image comes first because the button needs it as its target graphic. The links pass a
    // clear colour, so only their text is visible.
    auto* plate = r->GetGameObject()->AddComponent<Engine::Image>();
    plate->SetSprite(sprite);
    plate->SetColor(color);
    auto* button = r->GetGameObject()->AddComponent<Engine::Button>();
    button->SetTargetGraphic(plate);
    return button;
}

// Sizes in interface units (the canvas scaler turns them into pixels).
struct Layout {
    bool landscape;
    float widthShare, heightShare;
    int maxWidth, maxHeight;
    Vector2 iconAnchor, iconPivot, iconPosition;
    float iconSize;
    float headerTop, headerLeft;
    float descriptionTop, descriptionBottom;
    float linksY, acceptY;
    Vector2 acceptSize;
    int headerFont, descriptionFont, linkFont, acceptFont;
};

// Values at the top are negative offsets from the popup's upper edge; linksY, acceptY and
// descriptionBottom count up from its lower edge. They must be changed together. In portrait the
// button covers 18 to 66, the links 76 to 106, and the description starts at 118; above it, the
// icon covers 16 to 80 from the top, the header 86 to 122, and the description begins at 128.
constexpr Layout kPortrait{false, 0.92f, 0.86f, 420, 640, {0.5f, 1}, {0.5f, 1}, {0, -16}, 64, -86, 0, -128, 118,
                           76, 18, {200, 48}, 20, 12, 14, 22};
constexpr Layout kLandscape{true, 0.86f, 0.92f, 720, 420, {0, 1}, {0, 1}, {18, -14}, 52, -20, 80, -78, 108,
                            68, 14, {200, 44}, 20, 12, 14, 22};

PrivacyWindowView* BuildWindow(Transform* safeArea, const Layout& l) {
    RectTransform* window = Stretch("Window", safeArea, {0, 0}, {0, 0});
    // The 300 by 500 size only holds until PrivacyWindowView::Resize replaces it.
    RectTransform* popup = Place("Popup", window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 500});
    auto* plate = popup->GetGameObject()->AddComponent<Engine::Image>();
    plate->SetSprite("panel");
    plate->SetColor(kPlate);
    plate->SetRaycastTarget(true);

    PrivacyWindowView::Parts parts;
    RectTransform* icon =
        Place("Icon", popup, l.iconAnchor, l.iconAnchor, l.iconPivot, l.iconPosition, {l.iconSize, l.iconSize});
    parts.icon = icon->GetGameObject()->AddComponent<Engine::Image>();
    parts.icon->SetRaycastTarget(false);
    parts.icon->SetPreserveAspect(true);

    // headerLeft keeps the header clear of an icon at the left. In landscape it is 80: the width
    // becomes the popup's less 104 and the centre moves right by 40, so the header runs from 92 at
    // the left to 12 short of the right edge, past the icon's 18 to 70. In portrait it is 0, which
    // leaves 12 on both sides.
    RectTransform* header = Place("Header", popup, {0, 1}, {1, 1}, {0.5f, 1}, {l.headerLeft / 2, l.headerTop},
                                  {-24 - l.headerLeft, 36});
    parts.header = AddText(header, l.headerFont, kInk, Engine::TextAnchor::MiddleCenter);

    RectTransform* description = Stretch("Description", popup, {20, l.descriptionBottom}, {-20, l.descriptionTop});
    parts.description = AddText(description, l.descriptionFont, kInk, Engine::TextAnchor::MiddleCenter);

    // The links are centred at a quarter and three quarters of the width. Being 150 wide each,
    // they just touch in a popup 300 wide, so wider links need a wider popup.
    RectTransform* privacy =
        Place("PrivacyPolicyLink", popup, {0.25f, 0}, {0.25f, 0}, {0.5f, 0}, {0, l.linksY}, {150, 30});
    parts.privacyLinkButton = AddButton(privacy, "", Color::Clear());
    parts.privacyLink = AddText(Stretch("Text", privacy, {0, 0}, {0, 0}), l.linkFont, kLink,
                                Engine::TextAnchor::MiddleCenter);
    RectTransform* terms = Place("TermsOfUseLink", popup, {0.75f, 0}, {0.75f, 0}, {0.5f, 0}, {0, l.linksY}, {150, 30});
    parts.termsLinkButton = AddButton(terms, "", Color::Clear());
    parts.termsLink = AddText(Stretch("Text", terms, {0, 0}, {0, 0}), l.linkFont, kLink, Engine::TextAnchor::MiddleCenter);

    RectTransform* accept = Place("AcceptButton", popup, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, l.acceptY}, l.acceptSize);
    parts.acceptButton = AddButton(accept, "button", kAccept);
    // The bottom inset of 4 lifts the caption's centre by 2 units.
    parts.accept = AddText(Stretch("Text", accept, {0, 4}, {0, 0}), l.acceptFont, kInk, Engine::TextAnchor::MiddleCenter);

    parts.popupRect = popup;
    parts.widthRelativeToScreen = l.widthShare;
    parts.heightRelativeToScreen = l.heightShare;
    parts.maxWidth = l.maxWidth;
    parts.maxHeight = l.maxHeight;
    parts.landscape = l.landscape;
    auto* view = window->GetGameObject()->AddComponent<PrivacyWindowView>();
    view->Setup(parts);
    return view;
}

}  // namespace

Engine::GameObject* BuildPrivacyPolicyPopup(Engine::World&) {
    Engine::GameObject* root = Engine::UI::CreateCanvas("PrivacyPolicy", kSortingOrder);
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    // Before the game's interface exists nothing else takes the pointer to the popup's buttons.
    if (!Engine::EventSystem::Current()) root->AddComponent<Engine::EventSystem>();

    // Attached to the root and not to the safe area, so the dimming also covers the screen's edges
    // outside it.
    RectTransform* dim = Stretch("Backdrop", root->GetTransform(), {0, 0}, {0, 0});
    auto* shade = dim->GetGameObject()->AddComponent<Engine::Image>();
    shade->SetColor({0.12f, 0.08f, 0.05f, 0.6f});
    shade->SetRaycastTarget(true);  // nothing below the popup can be pressed

    RectTransform* safeArea = Stretch("SafeArea", root->GetTransform(), {0, 0}, {0, 0});
    PrivacyWindowView* portrait = BuildWindow(safeArea, kPortrait);
    PrivacyWindowView* landscape = BuildWindow(safeArea, kLandscape);
    // Comes last because the controller's Setup takes the safe area, the scaler and both finished
    // windows.
    root->AddComponent<PrivacyPolicyController>()->Setup(safeArea, scaler, portrait, landscape, "icon_pop_it_app");
    return root;
}

}  // namespace OrvixSDK::Module::PrivacyPolicy
