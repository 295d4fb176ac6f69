/*
 * Plays presses, releases and drags at screen points through a test world and checks which objects
 * hear of them. A scene needs an event system and a canvas with images to hit; input is queued and
 * takes effect when frames are stepped. The hit object is where the search for a handler starts,
 * and it climbs through the parents until one is found. The results are read from click counters,
 * a shared text log, the selection and the scroll position.
 */
#include <gtest/gtest.h>

#include "platform/ui/UIModule.h"

#include <functional>
#include <string>

#include "UITestScene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;
using UITest::AddImage;

namespace {

// The middle of the 1080 by 1920 screen the tests set, where elements placed at {0, 0} lie. The
// other point is outside even the largest of them, which reaches 200 from the middle.
constexpr Vector2 kCentre{540, 960};
constexpr Vector2 kElsewhere{100, 100};

// Writes every pointer event it receives into a shared log.
struct Recorder : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    // Must be set before the first event arrives, since the handlers write through it without a
    // check. Sharing one string between recorders keeps the order of events across objects.
    std::string* log = nullptr;
    void OnPointerDown(const PointerEventData&) override { *log += Name() + ":down "; }
    void OnPointerUp(const PointerEventData&) override { *log += Name() + ":up "; }
    void OnPointerClick(const PointerEventData& d) override {
        *log += Name() + ":click ";
        // During a click the event data still names the pressed object, which here is the one
        // holding this handler.
        EXPECT_EQ(d.pointerPress.Get(), GetGameObject());
    }
};

// Overrides a hook but carries no marker: the dispatch does not see it.
struct Unmarked : Component {
    // Stays false as long as handlers are found by their interface and not by a method of the same
    // name.
    bool called = false;
    void OnPointerDown(const PointerEventData&) override { called = true; }
};

// A world with one button of 200 by 100 in the middle of the screen, and a count of its clicks.
// The subscription captures this object's address, so a scene has to stay where it was built and
// must not be copied or moved. The world is declared first and therefore outlives the other
// members.
struct ButtonScene {
    TestWorld w;
    Button* button = nullptr;
    int clicks = 0;
    ButtonScene() {
        Application::SetScreenSize(1080, 1920);
        w.CreateGameObject("events")->AddComponent<EventSystem>();
        GameObject* canvas = UI::CreateCanvas("canvas");
        Image* img = AddImage("button", canvas->GetTransform(), {0, 0}, {200, 100});
        button = img->GetGameObject()->AddComponent<Button>();
        button->OnClick().SubscribeForever([this] { ++clicks; });
    }
};

}  // namespace

TEST(PointerDispatch, ButtonClicksOnlyForAPressAndReleaseOverIt) {
    struct Case {
        const char* name;
        std::function<void(ButtonScene&)> setup;
        std::function<void(ButtonScene&)> act;
        int clicks;
    };
    // Each row prepares the scene, plays the input and gives the clicks expected; the setup runs
    // before any frame has been stepped by the row.
    const Case cases[] = {
        {"tap on the button", [](ButtonScene&) {}, [](ButtonScene& s) { s.w.Tap(kCentre); }, 1},
        {"press and release queued within one frame", [](ButtonScene&) {},
         [](ButtonScene& s) {
             // No frame runs between the two, so both wait in the queue together. The press must
             // not be lost or merged with the release.
             s.w.PointerDown(kCentre);
             s.w.PointerUp(kCentre);
             s.w.RunFrames(3);
         },
         1},
        {"press on the button, release elsewhere", [](ButtonScene&) {},
         [](ButtonScene& s) {
             s.w.PointerDown(kCentre);
             // The step lets the press be handled at its own position before the pointer is
             // released at another.
             s.w.Step(TestWorld::kFrame);
             s.w.PointerUp(kElsewhere);
             s.w.Step(TestWorld::kFrame);
         },
         0},
        {"press elsewhere, release on the button", [](ButtonScene&) {},
         [](ButtonScene& s) {
             s.w.PointerDown(kElsewhere);
             s.w.Step(TestWorld::kFrame);
             s.w.PointerUp(kCentre);
             s.w.Step(TestWorld::kFrame);
         },
         0},
        {"held for long, then released over it", [](ButtonScene&) {},
         [](ButtonScene& s) { s.w.Hold(kCentre, 2.0); }, 1},
        {"not interactable", [](ButtonScene& s) { s.button->SetInteractable(false); },
         [](ButtonScene& s) { s.w.Tap(kCentre); }, 0},
        {"a canvas group above forbids interaction",
         [](ButtonScene& s) { s.w.Find("canvas")->AddComponent<CanvasGroup>()->SetInteractable(false); },
         [](ButtonScene& s) { s.w.Tap(kCentre); }, 0},
        {"disabled button component", [](ButtonScene& s) { s.button->SetEnabled(false); },
         [](ButtonScene& s) { s.w.Tap(kCentre); }, 0},
        {"press on a label inside the button reaches the button",
         [](ButtonScene& s) {
             // This is the button's own transform, used as the parent of the text. The text covers
             // the middle of the button, so it is hit first and the search has to climb one level;
             // the unmarked component on it must not stop that search.
             auto* label = s.button->GetTransform();
             GameObject* text = UI::CreateObject("label", label);
             UI::Rect(text)->SetSizeDelta({180, 80});
             text->AddComponent<Text>()->SetText("Trade");
             text->AddComponent<Unmarked>();
         },
         [](ButtonScene& s) { s.w.Tap(kCentre); }, 1},
        {"an image on top without handlers swallows nothing but blocks the button",
         [](ButtonScene& s) {
             // The cover is a later sibling of the button and so lies above it. Climbing from it
             // leads to the canvas and never to the button.
             AddImage("cover", s.w.Find("canvas")->GetTransform(), {0, 0}, {400, 400});
         },
         [](ButtonScene& s) { s.w.Tap(kCentre); }, 0},
        {"two taps, two clicks", [](ButtonScene&) {},
         [](ButtonScene& s) {
             s.w.Tap(kCentre);
             s.w.Tap(kCentre);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row starts both click counts at zero and keeps a disabled or
        // covered button out of the next row.
        ButtonScene s;
        c.setup(s);
        c.act(s);
        EXPECT_EQ(s.clicks, c.clicks);
        // The world's click count (a front end's click sound) follows the clicks taken.
        EXPECT_EQ(s.w.Module<UIModule>().ClickCount(), c.clicks);
    }
}

TEST(PointerDispatch, DownUpClickOrderAndHandlerSearch) {
    TestWorld w;
    Application::SetScreenSize(1080, 1920);
    w.CreateGameObject("events")->AddComponent<EventSystem>();
    GameObject* canvas = UI::CreateCanvas("canvas");
    std::string log;
    Image* panel = AddImage("panel", canvas->GetTransform(), {0, 0}, {400, 400});
    panel->GetGameObject()->AddComponent<Recorder>()->log = &log;
    Image* icon = AddImage("icon", panel->GetTransform(), {0, 0}, {100, 100});
    auto* unmarked = icon->GetGameObject()->AddComponent<Unmarked>();

    // The icon lies over the panel's middle and takes the hit, but has no marked handler, so the
    // panel gets the events.
    w.Tap(kCentre);
    EXPECT_EQ(log, "panel:down panel:up panel:click ");
    EXPECT_FALSE(unmarked->called);

    // Release elsewhere: the pressed object still hears the release, but no click.
    log.clear();
    w.PointerDown(kCentre);
    w.Step(TestWorld::kFrame);
    w.PointerUp(kElsewhere);
    w.Step(TestWorld::kFrame);
    EXPECT_EQ(log, "panel:down panel:up ");

    // A handler on the element itself comes before its parent's.
    log.clear();
    icon->GetGameObject()->AddComponent<Recorder>()->log = &log;
    w.Tap(kCentre);
    // The panel's recorder still writes to the same log, so its absence here shows that the search
    // ends at the first handler.
    EXPECT_EQ(log, "icon:down icon:up icon:click ");
}

TEST(PointerDispatch, PressSelectsThePressedObject) {
    ButtonScene s;
    EventSystem* es = EventSystem::Current();
    ASSERT_NE(es, nullptr);
    EXPECT_EQ(es->CurrentSelectedGameObject(), nullptr);
    // Selection happens on the press, so it is checked while the pointer is still down.
    s.w.PointerDown(kCentre);
    s.w.Step(TestWorld::kFrame);
    EXPECT_EQ(es->CurrentSelectedGameObject(), s.button->GetGameObject());
    EXPECT_TRUE(s.button->IsPressed());
    EXPECT_TRUE(es->IsPointerOverGameObject());
    s.w.PointerUp(kCentre);
    s.w.Step(TestWorld::kFrame);
    EXPECT_FALSE(s.button->IsPressed());
    EXPECT_EQ(es->CurrentSelectedGameObject(), s.button->GetGameObject()) << "selection outlives the release";

    s.w.Tap(kElsewhere);
    EXPECT_EQ(es->CurrentSelectedGameObject(), nullptr) << "a press on nothing clears it";
    EXPECT_FALSE(es->IsPointerOverGameObject());
}

TEST(PointerDispatch, ToggleFlipsOnClick) {
    ButtonScene s;
    auto* toggle = s.button->GetGameObject()->AddComponent<Toggle>();
    std::vector<bool> changes;
    toggle->OnValueChanged().SubscribeForever([&](bool on) { changes.push_back(on); });
    s.w.Tap(kCentre);
    s.w.Tap(kCentre);
    // The toggle starts on, so the first tap reports false. It shares its object with the button,
    // and both can react to one click.
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST(PointerDispatch, DraggingAScrollRectScrollsAndCancelsTheClick) {
    ButtonScene s;
    GameObject* canvas = s.w.Find("canvas");
    // A 400x400 view over 400x1200 content, showing its top; the button sits in the content.
    GameObject* viewGo = UI::CreateObject("view", canvas->GetTransform());
    UI::Rect(viewGo)->SetSizeDelta({400, 400});
    // Gives the view something to hit where no button lies, as for the second drag below, which
    // starts after the button has scrolled away from the middle.
    viewGo->AddComponent<Image>();
    auto* scroll = viewGo->AddComponent<ScrollRect>();
    scroll->SetHorizontal(false);
    GameObject* contentGo = UI::CreateObject("content", viewGo->GetTransform());
    auto* content = UI::Rect(contentGo);
    content->SetSizeDelta({400, 1200});
    // The content's top is 600 above its middle, so at -400 it meets the view's top at 200.
    content->SetAnchoredPosition({0, -400});
    scroll->SetContent(content);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4f);
    auto* buttonRect = UI::Rect(s.button->GetGameObject());
    buttonRect->SetParent(content, false);
    buttonRect->SetAnchoredPosition({0, 400});  // at the view's centre

    // The press lands on the button, yet the drag goes to the scroll view above it and the release
    // is no longer a click.
    s.w.Flick(kCentre, kCentre + Vector2{0, 200}, 0.2);
    EXPECT_EQ(s.clicks, 0);
    // Content moved up with the finger: 200 of 800 scrollable units.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.75f, 1e-3f);
    EXPECT_NEAR(content->AnchoredPosition().y, -200, 1e-2f);

    // Dragging far beyond the end stops at the end.
    s.w.Flick(kCentre, kCentre + Vector2{0, 5000}, 0.2);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-3f);

    // Brings the button back under the middle of the screen, where the last press needs it.
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(content->AnchoredPosition().y, -400, 1e-2f);
    // A small movement under the drag threshold is still a click.
    s.w.Flick(kCentre, kCentre + Vector2{0, 4}, 0.05);
    EXPECT_EQ(s.clicks, 1);
}
