// What a player must be able to see, checked on window screenshots in a phone and a landscape
// window: the menu's title and level, the table buttons' labels on their buttons, toys of every
// kind lying on the table, the inventory cards (the toy's own model, its name, its price bar) and
// the level-complete panel, with every text inside its box.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/WindowRun.h"
#include "game/flow/MainMenuSceneController.h"
#include "game/meta/UIPlayerInventoryListItem.h"
#include "game/trading/ButtonForPress.h"
#include "game/trading/Item.h"
#include "game/trading/TableButtonLabel.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace {

using Engine::Rect;
using Engine::Vector2;
using Platform::RgbaImage;
using TestSupport::PixelAt;
using TestSupport::Rgb;

constexpr const char* kPanels = "Boot/GameRoot/UI Canvas/UIController/UIRoot/";
constexpr const char* kStrip = "Boot/GameRoot/UI Canvas/UIController/UIRoot/GAMEPLAY_PANEL/Root/InventoryStrip/";
constexpr const char* kLevel = "Boot/GameRoot/Levels/Level_1/";

std::string Panel(const std::string& rest) {
    return kPanels + rest;
}

Rect ScreenRect(const Engine::GameObject& go) {
    const auto c = static_cast<const Engine::RectTransform*>(go.GetTransform())->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string Show(const Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + ")";
}

float Distance(Rgb a, Engine::Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// The share of the pixels of a rectangle that are within `tolerance` of a colour.
float ShareNear(const RgbaImage& shot, const Rect& r, Engine::Color color, float tolerance) {
    int near = 0, all = 0;
    for (float y = r.y + 0.5f; y < r.y + r.height; y += 1)
        for (float x = r.x + 0.5f; x < r.x + r.width; x += 1, ++all)
            near += Distance(PixelAt(shot, {x, y}), color) <= tolerance ? 1 : 0;
    return all ? static_cast<float>(near) / static_cast<float>(all) : 0.0f;
}

// A drawn text: a share of its box shows the text's colour, and the box is not one flat colour.
// One label of a table button as the frame shows it.
struct LabelSeen {
    std::string name;
    Rect face, plate, text, outline;
    Engine::Color plateColor, textColor;
    std::string words;
    int fontSize = 0;
};

// One toy on the table, in the table's frame (x across, z from the player to the bot).
struct ToySeen {
    std::string name;
    Engine::Vector3 local;
    bool player = false;
};

// A text of the interface as the frame shows it, with the button or bar it must stay inside.
struct TextSeen {
    std::string name, words;
    Rect box;
    std::optional<Rect> container;
    Engine::Color color;
};

// One inventory card as the frame shows it: the card, its picture's square and its name.
struct CardSeen {
    std::string name;
    Rect card, picture, nameBox;
    std::string words, key;
    Engine::Color nameColor;
    bool portraitDrawn = false;
};

struct Frame {
    std::vector<TextSeen> texts;
    std::vector<CardSeen> cards;
    std::vector<Rect> videoIcons;
    bool panelUp = false;
    std::vector<LabelSeen> labels;
    std::vector<ToySeen> toys;
    std::vector<std::string> kinds;
    std::optional<Rect> titlePlate, titleText, levelPlate, levelText;
    std::string levelWords;
    Engine::Color titleColor, levelColor;
    std::optional<Engine::Vector3> menuCamera;
};

// The button's whole outline on screen: the bounding box of its eight corners.
Rect Outline(const Engine::Camera& camera, const Engine::Transform& button) {
    const Engine::Matrix4x4 m = button.LocalToWorldMatrix();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) {
                const Engine::Vector3 p = camera.WorldToScreenPoint(m.MultiplyPoint3x4({x, y, z}));
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Measure(Frame& f) {
    f = {};
    Engine::Camera* camera = Engine::Camera::Main();
    for (Game::TableButtonLabel* label : Engine::World::Current().FindObjectsOfType<Game::TableButtonLabel>()) {
        if (!label->Shown() || !camera) continue;
        LabelSeen seen;
        seen.name = label->Button()->GetGameObject()->Name();
        seen.face = label->FaceRect();
        seen.plate = ScreenRect(*label->Plate()->GetGameObject());
        seen.text = ScreenRect(*label->Label()->GetGameObject());
        seen.outline = Outline(*camera, *label->Button()->GetTransform());
        seen.plateColor = label->Plate()->Color();
        seen.textColor = label->Label()->Color();
        seen.words = label->Label()->GetText();
        seen.fontSize = label->Label()->FontSize();
        f.labels.push_back(seen);
    }
    if (Engine::GameObject* level = Platform::ScriptPlayer::FindByPath("Boot/GameRoot/Levels/Level_1")) {
        for (Game::Item* item : level->GetComponentsInChildren<Game::Item>()) {
            if (!item->GetGameObject()->ActiveInHierarchy()) continue;
            const Engine::Vector3 local = level->GetTransform()->InverseTransformPoint(item->GetTransform()->Position());
            f.toys.push_back({item->GetGameObject()->Name(), local, item->IsPlayerItem()});
        }
    }
    auto plate = [](const std::string& path, std::optional<Rect>& plateRect, std::optional<Rect>& textRect,
                    Engine::Color& color, std::string* words) {
        Engine::GameObject* go = Platform::ScriptPlayer::FindByPath(path);
        if (!go || !go->ActiveInHierarchy()) return;
        plateRect = ScreenRect(*go);
        color = go->GetComponent<Engine::Image>()->Color();
        if (Engine::Transform* t = go->GetTransform()->Find("Text")) {
            textRect = ScreenRect(*t->GetGameObject());
            if (words) *words = t->GetGameObject()->GetComponent<Engine::Text>()->GetText();
        }
    };
    plate(Panel("MAIN_MENU_PANEL/Root/Title"), f.titlePlate, f.titleText, f.titleColor, nullptr);
    plate(Panel("MAIN_MENU_PANEL/Root/LevelPlate"), f.levelPlate, f.levelText, f.levelColor, &f.levelWords);
    if (auto* menu = Engine::World::Current().FindObjectOfType<Game::MainMenuSceneController>())
        if (Engine::Camera* cam = menu->MainMenuCamera())
            if (cam->GetGameObject()->ActiveInHierarchy()) f.menuCamera = cam->GetTransform()->Position();
}

// The mean brightness of one image row (counted from the top) between two columns.
float RowBrightness(const RgbaImage& shot, int x0, int x1, int row) {
    float sum = 0;
    for (int x = x0; x < x1; ++x) {
        const uint8_t* p = shot.At(x, row);
        sum += (p[0] + p[1] + p[2]) / (3 * 255.0f);
    }
    return sum / static_cast<float>(std::max(1, x1 - x0));
}

// The rows of a strip of floor (image rows from the top) that are a hairline: clearly darker than
// the rows two pixels above and below. Boards meeting in a soft groove give none; a thin seam
// line across the floor gives one or two per seam.
std::vector<int> HairlineRows(const RgbaImage& shot, int x0, int x1, int top, int bottom) {
    std::vector<int> rows;
    for (int y = top + 2; y + 2 < bottom; ++y) {
        const float here = RowBrightness(shot, x0, x1, y);
        if (here < std::min(RowBrightness(shot, x0, x1, y - 2), RowBrightness(shot, x0, x1, y + 2)) - 0.1f)
            rows.push_back(y);
    }
    return rows;
}

// How many pixel rows the label's letters span in the shot: the first to the last row of its text
// box with pixels nearer the drawn text colour than the plate's.
int GlyphRows(const RgbaImage& shot, const LabelSeen& l) {
    const Engine::Color plate = l.plateColor;
    const Engine::Color ink = Engine::Color{l.textColor.r * l.textColor.a + plate.r * (1 - l.textColor.a),
                                            l.textColor.g * l.textColor.a + plate.g * (1 - l.textColor.a),
                                            l.textColor.b * l.textColor.a + plate.b * (1 - l.textColor.a), 1};
    int first = -1, last = -1;
    for (float y = l.text.y + 0.5f; y < l.text.y + l.text.height; y += 1) {
        bool inked = false;
        for (float x = l.text.x + 0.5f; x < l.text.x + l.text.width && !inked; x += 1) {
            const Rgb p = PixelAt(shot, {x, y});
            inked = Distance(p, ink) + 0.05f < Distance(p, plate);
        }
        if (!inked) continue;
        const int row = static_cast<int>(y);
        if (first < 0) first = row;
        last = row;
    }
    return first < 0 ? 0 : last - first + 1;
}

// The labels seen lie on their buttons: the plate inside the button's top face, the face inside
// the button's outline, the text's box inside the plate; the frame shows the plate's colour at
// its edge and the text's colour inside the text's box.
void CheckLabels(const RgbaImage& shot, const Frame& f, size_t atLeast) {
    EXPECT_GE(f.labels.size(), atLeast) << "labels on screen";
    for (const LabelSeen& l : f.labels) {
        SCOPED_TRACE(l.name + " '" + l.words + "'");
        EXPECT_TRUE(Inside(l.face, l.outline)) << Show(l.face) << " in " << Show(l.outline);
        // The plate lies on the face's middle; it covers only the face unless the face is too
        // small for readable text.
        const int readable = Game::TableButtonLabel::ReadableFontSize(shot.width, shot.height);
        EXPECT_NEAR(l.plate.x + l.plate.width / 2, l.face.x + l.face.width / 2, 1.0f);
        EXPECT_NEAR(l.plate.y + l.plate.height / 2, l.face.y + l.face.height / 2, 1.0f);
        if (l.fontSize > readable) {
            EXPECT_TRUE(Inside(l.plate, l.face)) << Show(l.plate) << " in " << Show(l.face);
        }
        EXPECT_TRUE(Inside(l.text, l.plate)) << Show(l.text) << " in " << Show(l.plate);
        EXPECT_LE(Game::TableButtonLabel::EstimateWidth(l.words, l.fontSize), l.text.width + 0.5f);
        EXPECT_GE(l.fontSize, readable);
        // The letters as drawn are tall enough to read, the far buttons' too: the rows of the
        // text's box that show the text's colour (blended over the plate at its alpha) span at
        // least 9 pixels (about 14-pixel capitals' height).
        EXPECT_GE(GlyphRows(shot, l), 9) << "letters' height in " << Show(l.text);
        // The plate's sprite shades its colour from 0.86 at the bottom to 1 at the top.
        const Vector2 edge{l.plate.x + l.plate.width * 0.08f, l.plate.y + l.plate.height * 0.55f};
        const Engine::Color c = l.plateColor;
        EXPECT_LT(Distance(PixelAt(shot, edge), {c.r * 0.93f, c.g * 0.93f, c.b * 0.93f, 1}), 0.12f)
            << "the plate's colour at its edge";
        EXPECT_GT(ShareNear(shot, l.text, l.textColor.a < 1 ? Engine::Color{1, 1, 1, 1} : l.textColor, 0.45f), 0.03f)
            << "the text is drawn in its box " << Show(l.text);
    }
}

// The inventory's pop-it cards on screen: each buy bar's price text, and the video icons.
void CaptureCards(Frame& f) {
    Engine::GameObject* content = Platform::ScriptPlayer::FindByPath(std::string(kStrip) + "PopItsRoot/Content");
    if (!content || !content->ActiveInHierarchy()) return;
    const float width = static_cast<float>(Engine::Application::ScreenWidth());
    for (Engine::Transform* slot : content->GetTransform()->Children()) {
        const Rect card = ScreenRect(*slot->GetGameObject());
        if (card.x < 0 || card.x + card.width > width) continue;  // scrolled out
        if (auto* item = slot->GetGameObject()->GetComponent<Game::UIPlayerInventoryListItem>()) {
            CardSeen seen;
            seen.name = slot->GetGameObject()->Name();
            seen.card = card;
            const Rect icon = ScreenRect(*item->Icon()->GetGameObject());
            const float side = std::min(icon.width, icon.height);
            seen.picture = {icon.x + (icon.width - side) / 2, icon.y + (icon.height - side) / 2, side, side};
            seen.portraitDrawn = item->Icon()->Texture() && item->Icon()->Texture()->IsCreated();
            seen.nameBox = ScreenRect(*item->NameText()->GetGameObject());
            seen.words = item->NameText()->GetText();
            seen.nameColor = item->NameText()->Color();
            seen.key = item->ShopItem() ? item->ShopItem()->LocalizedName : "";
            f.cards.push_back(seen);
        }
        for (const std::string group : {"Cash", "Rewarded"}) {
            Engine::Transform* bar = slot->Find(group + "/" + group + "Button");
            if (!bar || !bar->GetGameObject()->ActiveInHierarchy()) continue;
            auto* price = bar->Find("Price")->GetGameObject()->GetComponent<Engine::Text>();
            f.texts.push_back({slot->GetGameObject()->Name() + " " + group, price->GetText(),
                               ScreenRect(*price->GetGameObject()), ScreenRect(*bar->GetGameObject()), price->Color()});
            if (group == "Rewarded") f.videoIcons.push_back(ScreenRect(*bar->Find("Icon")->GetGameObject()));
        }
    }
}

// The level-complete panel's texts, each with the button it labels.
void CaptureLevelComplete(Frame& f) {
    Engine::GameObject* panel = Platform::ScriptPlayer::FindByPath(Panel("LEVEL_COMPLETE_PANEL/Root"));
    if (!panel || !panel->ActiveInHierarchy()) return;
    f.panelUp = true;
    for (Engine::Text* text : panel->GetComponentsInChildren<Engine::Text>()) {
        if (!text->GetGameObject()->ActiveInHierarchy() || text->GetText().empty()) continue;
        TextSeen seen{text->GetGameObject()->Name(), text->GetText(), ScreenRect(*text->GetGameObject()), {},
                      text->Color()};
        Engine::Transform* parent = text->GetTransform()->Parent();
        if (parent && parent->GetGameObject()->GetComponent<Engine::Button>()) {
            seen.container = ScreenRect(*parent->GetGameObject());
            seen.name = parent->GetGameObject()->Name();
        }
        f.texts.push_back(seen);
    }
}

struct LookCase {
    const char* name;
    nlohmann::json script;  // runs on past the screenshot's time (the run ends with its script)
    double at;
    std::function<void(const RgbaImage&, const Frame&, int width, int height)> check;
    std::function<void(Frame&)> capture = nullptr;  // what else the screenshot's frame shows
};

std::vector<nlohmann::json> Start() {
    return {{{"wait", 1.0}}, {{"tap", Panel("MAIN_MENU_PANEL/Root/StartButton")}}, {{"wait", 2.5}}};
}

// Four toys, one of each kind, each from a different slot of its tab (the first to the fourth),
// so they land side by side across the player's half as a player lays out an offer, each lifted
// to a different depth. In a wide window the strip's first slots lie left of the table: the
// finger carries each toy across too (`across`), as a player does. The player owns every toy
// (see OwnEveryToy).
std::vector<nlohmann::json> FourToys(bool across = false) {
    std::vector<nlohmann::json> steps = Start();
    const struct {
        const char* tab;
        const char* root;
        const char* toy;
        double dy, dx;
    } kToys[] = {{"SquishesTab", "SquishesRoot", "PeachSquish", 0.40, 0.33},
                 {"PopItsTab", "PopItsRoot", "UnicornPopIt", 0.50, 0.32},
                 {"SimpleDimplesTab", "SimpleDimplesRoot", "NeonSimpleDimple", 0.44, 0.31},
                 {"TechTab", "TechRoot", "MagneticRings", 0.54, 0.30}};
    for (const auto& t : kToys) {
        steps.push_back({{"tap", std::string(kStrip) + "TabBar/" + t.tab}});
        steps.push_back({{"wait", 0.4}});
        steps.push_back({{"flick",
                          {{"from", std::string(kStrip) + t.root + "/Content/" + t.toy},
                           {"dy", t.dy},
                           {"dx", across ? t.dx : 0.0}}}});
        steps.push_back({{"wait", 1.2}});
    }
    steps.push_back({{"wait", 3.0}});
    return steps;
}

// A stored profile that holds one of every toy of the shop, so every card of the strip can be
// lifted onto the table.
std::string OwnEveryToy() {
    const char* kAll[] = {"RainbowPopIt",       "UnicornPopIt",        "DinoPopIt",         "AvocadoPopIt",
                          "GoldenStarPopIt",    "GalaxySimpleDimple",  "HeartSimpleDimple", "NeonSimpleDimple",
                          "CandyStickSimpleDimple", "PeachSquish",     "BunnySquish",       "MochiCatSquish",
                          "StrawberryMilkSquish", "JellyDonutSquish",  "SpinnerCube",       "FidgetSpinner",
                          "InfinityCube",       "MagneticRings",       "ChainFidget",       "GearSpinner"};
    nlohmann::json items = nlohmann::json::array(), names = nlohmann::json::array();
    for (const char* toy : kAll) {
        items.push_back({{"ShopItemName", toy}, {"Amount", 1}});
        names.push_back(toy);
    }
    return nlohmann::json{{"PlayerInventory", {{"PlayerItems", items}, {"UnlockedItems", names}}}}.dump();
}

// With TB_DOCS_SCREENSHOTS set to a folder, the shot is also written there (the README's images)
// as screenshot-look-<case>-<width>x<height>.png.
void SaveShot(const TestSupport::WindowRun& run, const std::string& name, int width, int height) {
    const char* docs = std::getenv("TB_DOCS_SCREENSHOTS");
    if (!docs) return;
    std::string slug;
    for (char c : name) slug += c == ' ' ? '-' : c;
    std::error_code ignored;
    std::filesystem::copy_file(run.dir.Path() / "shot.png",
                               std::filesystem::path(docs) / ("screenshot-look-" + slug + "-" + std::to_string(width) +
                                                              "x" + std::to_string(height) + ".png"),
                               std::filesystem::copy_options::overwrite_existing, ignored);
}

void CheckLook(int width, int height) {
    const std::vector<LookCase> cases = {
        {"menu", nlohmann::json::array(), 3.0,
         [](const RgbaImage& shot, const Frame& f, int w, int h) {
             const Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
             ASSERT_TRUE(f.titlePlate && f.titleText && f.levelPlate && f.levelText);
             EXPECT_TRUE(Inside(*f.titlePlate, screen)) << Show(*f.titlePlate);
             EXPECT_TRUE(Inside(*f.titleText, *f.titlePlate));
             EXPECT_TRUE(Inside(*f.levelText, *f.levelPlate));
             EXPECT_FALSE(Inside(*f.levelPlate, *f.titlePlate, 0)) << "two plates, one under the other";
             EXPECT_EQ(f.levelWords, "LEVEL 1");
             // The title's plate is drawn, and white letters on it.
             const Vector2 edge{f.titlePlate->x + f.titlePlate->width * 0.05f,
                                f.titlePlate->y + f.titlePlate->height * 0.55f};
             const Engine::Color c = f.titleColor;
             EXPECT_LT(Distance(PixelAt(shot, edge), {c.r * 0.93f, c.g * 0.93f, c.b * 0.93f, 1}), 0.12f);
             EXPECT_GT(ShareNear(shot, *f.titleText, Engine::Color::White(), 0.15f), 0.05f);
             EXPECT_GT(ShareNear(shot, *f.levelText, Engine::Color::White(), 0.15f), 0.03f);
             EXPECT_TRUE(f.labels.empty()) << "no unreadably small labels on the far table";
             // A strip of bare floor from the skirting board down to the banner: boards, no
             // hairlines running across the screen.
             const bool phone = h > w;
             const std::vector<int> hairlines =
                 phone ? HairlineRows(shot, 10, 40, 440, 920) : HairlineRows(shot, 990, 1010, 420, 690);
             EXPECT_TRUE(hairlines.empty()) << hairlines.size() << " hairline rows across the floor, the first at "
                                            << (hairlines.empty() ? 0 : hairlines[0]);
             if (!phone) {
                 // The side walls a wide window shows are lit pastel, not the fill light's grey.
                 for (const Vector2 wall : {Vector2{60, 320}, Vector2{100, 470}, Vector2{1220, 420}}) {
                     const Rgb p = PixelAt(shot, wall);
                     EXPECT_GT((p.r + p.g + p.b) / 3, 0.6f) << "the wall at " << wall.x << "," << wall.y;
                 }
             }
         }},
        {"trade with a toy of every kind", FourToys(width > height), 12.0,
         [](const RgbaImage& shot, const Frame& f, int, int) {
             CheckLabels(shot, f, 6);
             int player = 0, bot = 0;
             for (const ToySeen& t : f.toys) {
                 SCOPED_TRACE(t.name);
                 (t.player ? player : bot)++;
                 // On the cloth (2.8 x 1.6 around the table's middle), above its top, and off the
                 // rows of buttons (their near edges 0.68 from the middle).
                 EXPECT_LT(std::fabs(t.local.x), 1.4f);
                 EXPECT_LT(std::fabs(t.local.z), 0.8f);
                 EXPECT_GT(t.local.y, 0.95f);
                 EXPECT_LT(std::fabs(t.local.z), 0.68f) << "clear of the buttons: z " << t.local.z;
             }
             EXPECT_EQ(player, 4) << "one of each kind on the player's side";
             // Laid out side by side, they stay apart: nothing on the table herds them into
             // one pile where they would hide each other.
             for (size_t i = 0; i < f.toys.size(); ++i)
                 for (size_t j = i + 1; j < f.toys.size(); ++j) {
                     if (!f.toys[i].player || !f.toys[j].player) continue;
                     const float dx = f.toys[i].local.x - f.toys[j].local.x, dz = f.toys[i].local.z - f.toys[j].local.z;
                     EXPECT_GT(std::sqrt(dx * dx + dz * dz), 0.35f) << f.toys[i].name << " and " << f.toys[j].name;
                 }
             EXPECT_GE(bot, 1) << "and the bot's answer";
         }},
        {"inventory cards", []{ auto s = Start(); s.push_back({{"tap", std::string(kStrip) + "TabBar/PopItsTab"}}); s.push_back({{"wait", 2.0}}); return nlohmann::json(s); }(), 4.5,
         [](const RgbaImage& shot, const Frame& f, int, int) {
             EXPECT_GT(f.texts.size(), 2u) << "cards with buy bars on screen";
             for (const TextSeen& t : f.texts) {
                 SCOPED_TRACE(t.name + " '" + t.words + "'");
                 EXPECT_FALSE(t.words.empty()) << "a price, FREE or the videos to watch";
                 EXPECT_TRUE(Inside(t.box, *t.container)) << Show(t.box) << " in " << Show(*t.container);
                 EXPECT_GT(ShareNear(shot, t.box, t.color, 0.2f), 0.02f) << "the price is drawn " << Show(t.box);
             }
             EXPECT_FALSE(f.videoIcons.empty()) << "a toy for videos among the pop-its";
             EXPECT_GE(f.cards.size(), 3u) << "cards on screen";
             for (const CardSeen& c : f.cards) {
                 SCOPED_TRACE(c.name + " '" + c.words + "' " + Show(c.picture));
                 EXPECT_TRUE(c.portraitDrawn) << "the toy's model was drawn into its card";
                 // A lit model, not a flat icon: inside the picture, the pixels that are not the
                 // card's white spread over a range of brightness.
                 std::vector<float> lit;
                 for (float y = c.picture.y + 0.5f; y < c.picture.y + c.picture.height; y += 1)
                     for (float x = c.picture.x + 0.5f; x < c.picture.x + c.picture.width; x += 1) {
                         const Rgb p = PixelAt(shot, {x, y});
                         if (std::min({p.r, p.g, p.b}) < 0.93f) lit.push_back(0.3f * p.r + 0.59f * p.g + 0.11f * p.b);
                     }
                 const float share = static_cast<float>(lit.size()) / (c.picture.width * c.picture.height);
                 EXPECT_GT(share, 0.12f) << "the toy covers a good part of its picture";
                 ASSERT_FALSE(lit.empty());
                 std::sort(lit.begin(), lit.end());
                 const float spread = lit[lit.size() * 95 / 100] - lit[lit.size() * 5 / 100];
                 EXPECT_GT(spread, 0.12f) << "shaded, not flat";
                 // In its own colours, not washed out (a greyed, see-through picture on the white
                 // card): the most colourful pixels of the toy are clearly coloured.
                 std::vector<float> colourful;
                 for (float y = c.picture.y + 0.5f; y < c.picture.y + c.picture.height; y += 1)
                     for (float x = c.picture.x + 0.5f; x < c.picture.x + c.picture.width; x += 1) {
                         const Rgb p = PixelAt(shot, {x, y});
                         if (std::min({p.r, p.g, p.b}) < 0.93f)
                             colourful.push_back(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}));
                     }
                 std::sort(colourful.begin(), colourful.end());
                 EXPECT_GT(colourful[colourful.size() * 95 / 100], 0.25f) << "in its own colours, not washed out";
                 // The name: translated, inside the card, under the picture, and drawn.
                 EXPECT_FALSE(c.words.empty());
                 EXPECT_NE(c.words, c.key) << "the name has a translation";
                 EXPECT_TRUE(Inside(c.nameBox, c.card)) << Show(c.nameBox) << " in " << Show(c.card);
                 EXPECT_LE(c.nameBox.y + c.nameBox.height, c.picture.y + 1.0f) << "under the picture";
                 EXPECT_GT(ShareNear(shot, c.nameBox, c.nameColor, 0.25f), 0.03f) << "the name is drawn " << Show(c.nameBox);
             }
             for (const Rect& icon : f.videoIcons) {
                 // The video icon: a white play triangle in the middle of a dark screen.
                 const float side = std::min(icon.width, icon.height);
                 const Vector2 mid{icon.x + icon.width / 2, icon.y + icon.height / 2};
                 EXPECT_LT(Distance(PixelAt(shot, {mid.x + side * 0.04f, mid.y + side * 0.02f}), Engine::Color::White()),
                           0.2f)
                     << "the triangle at " << Show(icon);
                 const Rgb screenPixel = PixelAt(shot, {mid.x - side * 0.36f, mid.y + side * 0.2f});
                 EXPECT_LT(screenPixel.r + screenPixel.g + screenPixel.b, 1.0f) << "the dark screen";
             }
         },
         CaptureCards},
        {"level complete",
         [] {
             auto s = FourToys();
             for (nlohmann::json step : {nlohmann::json{{"wait", 2.0}}, nlohmann::json{{"tap", std::string(kLevel) + "PlayerPlusButton"}},
                                         nlohmann::json{{"wait", 4.0}}, nlohmann::json{{"tap", std::string(kLevel) + "PlayerAcceptButton"}},
                                         nlohmann::json{{"wait", 12.0}}})
                 s.push_back(step);
             return nlohmann::json(s);
         }(),
         27.0,
         [](const RgbaImage& shot, const Frame& f, int w, int h) {
             ASSERT_TRUE(f.panelUp) << "the deal went through";
             const Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
             bool decline = false;
             for (const TextSeen& t : f.texts) {
                 SCOPED_TRACE(t.name + " '" + t.words + "'");
                 EXPECT_TRUE(Inside(t.box, screen)) << Show(t.box);
                 if (t.container) EXPECT_TRUE(Inside(t.box, *t.container)) << "a label inside its button";
                 if (t.name == "NoThanksButton") {
                     decline = true;
                     EXPECT_GT(ShareNear(shot, t.box, t.color, 0.2f), 0.03f) << "the decline label is drawn";
                 }
             }
             EXPECT_GT(f.texts.size(), 2u);
             EXPECT_TRUE(decline) << "the decline button is up";
         },
         CaptureLevelComplete},
    };
    for (const LookCase& c : cases) {
        const std::string name = std::string(c.name) + " " + std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(name);
        TestSupport::WindowRun run(width, height,
                                   {"privacy.pre_accepted=true", "ads.fill_rate.app_open=0", "ads.fill_rate.interstitial=0"},
                                   60 * 40);
        run.Screenshot(c.at);
        if (std::string(c.name) != "menu") {
            // A player past the first trade's tutorial, which keeps the strip to one tab.
            std::filesystem::create_directories(run.options.dataDir);
            nlohmann::json entries;
            entries["IsNeedTutorial_TRADING_GAME"] = {{"t", "i"}, {"v", 0}};
            // The cards keep the fresh player's collection: their buy bars are what they show.
            if (std::string(c.name) != "inventory cards") entries["profile.data"] = {{"t", "s"}, {"v", OwnEveryToy()}};
            std::ofstream(run.options.dataDir / "prefs.json") << nlohmann::json{{"version", 1}, {"entries", entries}}.dump();
        }
        if (!c.script.empty()) run.options.script = c.script.get<std::vector<nlohmann::json>>();
        Frame frame;
        std::optional<Engine::Vector3> firstMenuCamera;
        run.options.window.afterFrame = [&](int64_t) {
            Measure(frame);  // the last call is the screenshot's frame: the run ends after it
            if (c.capture && Engine::Time::TimeSinceStart() >= c.at - 0.02) c.capture(frame);
            if (!firstMenuCamera && frame.menuCamera) firstMenuCamera = frame.menuCamera;
        };
        run.Run();
        ASSERT_TRUE(run.result.windowed) << run.result.windowError;
        ASSERT_TRUE(run.result.screenshotWritten);
        SaveShot(run, c.name, width, height);
        c.check(run.shot, frame, width, height);
        if (std::string(c.name) == "menu") {
            ASSERT_TRUE(firstMenuCamera && frame.menuCamera);
            EXPECT_GT((*frame.menuCamera - *firstMenuCamera).Magnitude(), 1e-3f) << "the menu camera breathes";
        }
    }
}

TEST(LookWindow, PhoneWindowShowsReadableLabelsToysOnTheTableAndPricedCards) {
    SKIP_WITHOUT_DISPLAY();
    CheckLook(540, 960);
}

TEST(LookWindow, LandscapeWindowShowsReadableLabelsToysOnTheTableAndPricedCards) {
    SKIP_WITHOUT_DISPLAY();
    CheckLook(1280, 720);
}

}  // namespace
