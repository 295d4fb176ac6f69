#include "platform/backends/desktop/DesktopRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Platform {

using Engine::Color;
using Engine::Matrix4x4;
using Engine::Vector3;

static_assert(sizeof(Engine::Vector3) == 3 * sizeof(float), "meshes are handed to OpenGL as float triples");

namespace {

constexpr int kMaxLights = 8;
constexpr int kParticlesPerBurst = 24;
// How much darker and more transparent a graphic looks while its selectable cannot be used,
// and how much darker while it is pressed (the usual interface tints).
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr float kPressedShade = 0.8f;

uint32_t PackColor(Color c) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A stable pseudo-random value in [0, 1) for particle i of burst n, so bursts look scattered
// without touching the game's random generator.
float Scatter(uint32_t n, uint32_t i, uint32_t salt) {
    uint32_t h = n * 0x9e3779b9u ^ (i + 0x7f4a7c15u) * 0x85ebca6bu ^ salt * 0xc2b2ae35u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

Vector3 Column(const Matrix4x4& m, int c) {
    return {m.m[c][0], m.m[c][1], m.m[c][2]};
}

}  // namespace

DesktopRenderer::DesktopRenderer() {
    _vertices.reserve(1 << 15);
    _lines.reserve(64);
    _baked.reserve(4096);
    _renderers.reserve(512);
    _lights.reserve(16);
    _particles.reserve(64);
    _textMeshes.reserve(64);
    _canvases.reserve(16);
    _audioSources.reserve(64);
}

DesktopRenderer::~DesktopRenderer() {
    if (_initialized) {
        glDeleteTextures(1, &_spriteTexture);
        glDeleteTextures(1, &_glyphTexture);
    }
}

bool DesktopRenderer::Init(const std::string& fontPath, std::string* error) {
    if (!_glyphs.Open(fontPath, error)) return false;
    for (unsigned* texture : {&_spriteTexture, &_glyphTexture}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    }
    glBindTexture(GL_TEXTURE_2D, _spriteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, SpriteAtlas::kSize, SpriteAtlas::kSize, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, _glyphTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    _initialized = true;
    return true;
}

void DesktopRenderer::Pulse(double now, double seconds) {
    _pulseStart = now;
    _pulseSeconds = seconds;
}

// ---------------------------------------------------------------- the walk

void DesktopRenderer::Collect(Engine::World& world) {
    _renderers.clear();
    _lights.clear();
    _particles.clear();
    _textMeshes.clear();
    _canvases.clear();
    _audioSources.clear();
    for (const auto& go : world.Objects())
        if (go && !go->IsDestroying() && !go->GetTransform()->Parent()) Visit(*go);
}

void DesktopRenderer::Visit(Engine::GameObject& go) {
    if (!go.ActiveSelf() || go.IsDestroying()) return;
    for (const auto& component : go.Components()) {
        Engine::Component* c = component.get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<Engine::Renderer*>(c))
            _renderers.push_back(r);
        else if (auto* l = dynamic_cast<Engine::Light*>(c))
            _lights.push_back(l);
        else if (auto* p = dynamic_cast<Engine::ParticleSystem*>(c))
            _particles.push_back(p);
        else if (auto* t = dynamic_cast<Engine::TextMesh*>(c))
            _textMeshes.push_back(t);
        else if (auto* canvas = dynamic_cast<Engine::Canvas*>(c)) {
            if (canvas->IsRootCanvas()) _canvases.push_back(canvas);
        } else if (auto* a = dynamic_cast<Engine::AudioSource*>(c))
            _audioSources.push_back(a);
    }
    for (Engine::Transform* child : go.GetTransform()->Children()) Visit(*child->GetGameObject());
}

Engine::Camera* DesktopRenderer::ViewCamera() const {
    if (Engine::Camera* main = Engine::Camera::Main()) return main;
    Engine::Camera* best = nullptr;
    for (Engine::Camera* c : Engine::Camera::AllCameras())
        if (c->IsActiveAndEnabled() && (!best || c->Depth() >= best->Depth())) best = c;
    return best;
}

// ---------------------------------------------------------------- frame

void DesktopRenderer::Draw(Engine::World& world, int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    _drawCalls = 0;
    Collect(world);
    UploadAtlases();

    glViewport(0, 0, _width, _height);
    glDisable(GL_SCISSOR_TEST);
    _scissor = {};
    Engine::Camera* camera = ViewCamera();
    const Color background = camera ? camera->BackgroundColor() : Color{0.12f, 0.12f, 0.14f, 1};
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (camera) DrawScene(*camera);
    DrawCanvases();
    EmitPulse();
}

void DesktopRenderer::UploadAtlases() {
    const bool sprites = _sprites.TakeChanged();
    const bool glyphs = _glyphs.IsOpen() && _glyphs.TakeChanged();
    if (!sprites && !glyphs) return;
    Flush();  // what is batched so far was laid out with the old pixels
    if (sprites) {
        glBindTexture(GL_TEXTURE_2D, _spriteTexture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SpriteAtlas::kSize, SpriteAtlas::kSize, GL_RGBA,
                        GL_UNSIGNED_BYTE, _sprites.Pixels().data());
    }
    if (glyphs) {
        glBindTexture(GL_TEXTURE_2D, _glyphTexture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::kSize, GlyphAtlas::kSize, GL_RGBA,
                        GL_UNSIGNED_BYTE, _glyphs.Pixels().data());
    }
    glBindTexture(GL_TEXTURE_2D, _boundTexture);
}

// ---------------------------------------------------------------- the 3D view

void DesktopRenderer::DrawScene(Engine::Camera& camera) {
    const Matrix4x4 projection = camera.ProjectionMatrix();
    const Matrix4x4 view = camera.WorldToCameraMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&projection.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&view.m[0][0]);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    SetUpLights(view);
    DrawMeshes(view);
    glDisable(GL_LIGHTING);
    DrawParticles(view);
    DrawTextMeshes(camera);
    glDisable(GL_DEPTH_TEST);
}

void DesktopRenderer::SetUpLights(const Matrix4x4& view) {
    glLoadMatrixf(&view.m[0][0]);  // light positions are given in world space
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const float ambient[4] = {0.42f, 0.42f, 0.46f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    const float noSpecular[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, noSpecular);
    int used = 0;
    for (Engine::Light* light : _lights) {
        if (used >= kMaxLights) break;
        const GLenum id = GL_LIGHT0 + static_cast<GLenum>(used++);
        const Color c = light->Color();
        const float k = light->Intensity() * 0.75f;
        const float diffuse[4] = {c.r * k, c.g * k, c.b * k, 1};
        const float none[4] = {0, 0, 0, 1};
        glEnable(id);
        glLightfv(id, GL_DIFFUSE, diffuse);
        glLightfv(id, GL_AMBIENT, none);
        glLightfv(id, GL_SPECULAR, none);
        const Engine::Transform* t = light->GetTransform();
        const Vector3 forward = t->Forward();
        if (light->Type() == Engine::LightType::Directional) {
            const float direction[4] = {-forward.x, -forward.y, -forward.z, 0};  // towards the light
            glLightfv(id, GL_POSITION, direction);
            glLightf(id, GL_SPOT_CUTOFF, 180);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0);
        } else {
            const Vector3 p = t->Position();
            const float position[4] = {p.x, p.y, p.z, 1};
            glLightfv(id, GL_POSITION, position);
            const float range = std::max(light->Range(), 0.01f);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 25.0f / (range * range));
            if (light->Type() == Engine::LightType::Spot) {
                const float direction[3] = {forward.x, forward.y, forward.z};
                glLightfv(id, GL_SPOT_DIRECTION, direction);
                glLightf(id, GL_SPOT_CUTOFF, std::clamp(light->SpotAngle() * 0.5f, 0.0f, 90.0f));
            } else {
                glLightf(id, GL_SPOT_CUTOFF, 180);
            }
        }
    }
    if (used == 0) {
        // A scene without lights still shows its shapes: a soft light from above and behind the viewer.
        const float diffuse[4] = {0.6f, 0.6f, 0.6f, 1};
        const float direction[4] = {0.3f, 1.0f, -0.5f, 0};
        glEnable(GL_LIGHT0);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180);
        used = 1;
    }
    for (int i = used; i < kMaxLights; ++i) glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
}

void DesktopRenderer::DrawMeshes(const Matrix4x4& view) {
    glEnableClientState(GL_VERTEX_ARRAY);
    for (Engine::Renderer* renderer : _renderers) {
        const Engine::Mesh* mesh = nullptr;
        const Vector3* vertices = nullptr;
        if (auto* skinned = dynamic_cast<Engine::SkinnedMeshRenderer*>(renderer)) {
            mesh = skinned->SharedMesh().get();
            if (!mesh) continue;
            skinned->BakeVertices(_baked);
            vertices = _baked.data();
        } else if (auto* filter = renderer->GetComponent<Engine::MeshFilter>()) {
            mesh = filter->SharedMesh().get();
            if (!mesh) continue;
            vertices = mesh->Vertices().data();
        } else {
            continue;
        }
        const std::vector<int>& triangles = mesh->Triangles();
        if (triangles.empty() || mesh->VertexCount() == 0) continue;
        const auto& materials = renderer->SharedMaterials();
        const Color color = !materials.empty() && materials[0] ? materials[0]->Color() : Color::White();
        if (color.a <= 0.001f) continue;
        const Matrix4x4 modelView = view * renderer->GetTransform()->LocalToWorldMatrix();
        glLoadMatrixf(&modelView.m[0][0]);
        glColor4f(color.r, color.g, color.b, color.a);
        glVertexPointer(3, GL_FLOAT, 0, vertices);
        const bool normals = mesh->Normals().size() == mesh->Vertices().size();
        if (normals) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, mesh->Normals().data());
        } else {
            glDisableClientState(GL_NORMAL_ARRAY);
            glNormal3f(0, 1, 0);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(triangles.size()), GL_UNSIGNED_INT,
                       triangles.data());
        ++_drawCalls;
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glLoadMatrixf(&view.m[0][0]);
}

void DesktopRenderer::DrawParticles(const Matrix4x4& view) {
    // Each playing system shows a burst from its object: points flying out and falling, fading
    // over the system's duration (looping systems burst again every duration).
    static constexpr Color kPalette[] = {{1, 0.85f, 0.2f, 1}, {1, 0.45f, 0.6f, 1}, {0.4f, 0.8f, 1, 1},
                                         {0.5f, 1, 0.5f, 1},  {1, 1, 1, 1},        {0.8f, 0.55f, 1, 1}};
    glLoadMatrixf(&view.m[0][0]);
    glDepthMask(GL_FALSE);
    uint32_t burst = 0;
    for (Engine::ParticleSystem* system : _particles) {
        ++burst;
        if (!system->IsPlaying()) continue;
        const float duration = system->Duration();
        const float t = std::fmod(system->PlaybackTime(), duration);
        const float life = t / duration;
        const Vector3 origin = system->GetTransform()->Position();
        glPointSize(std::max(3.0f, 14.0f * (1 - life) * static_cast<float>(_height) / 720.0f));
        glBegin(GL_POINTS);
        for (uint32_t i = 0; i < kParticlesPerBurst; ++i) {
            const float a = Scatter(burst, i, 1) * 6.2831853f;
            const float up = 0.4f + Scatter(burst, i, 2);
            const float speed = 0.8f + Scatter(burst, i, 3) * 1.2f;
            const Vector3 velocity{std::cos(a) * speed, up * 2.2f, std::sin(a) * speed};
            const Vector3 p = origin + velocity * t + Vector3{0, -3.0f * t * t, 0};
            const Color c = kPalette[i % std::size(kPalette)];
            glColor4f(c.r, c.g, c.b, 1 - life);
            glVertex3f(p.x, p.y, p.z);
        }
        glEnd();
        ++_drawCalls;
    }
    glDepthMask(GL_TRUE);
}

void DesktopRenderer::DrawTextMeshes(Engine::Camera& camera) {
    if (_textMeshes.empty() || !_glyphs.IsOpen()) return;
    // Labels face the camera, with a height in world units that follows their font size.
    const Engine::Transform* ct = camera.GetTransform();
    const Vector3 right = ct->Right(), up = ct->Up();
    glEnable(GL_TEXTURE_2D);
    glDepthMask(GL_FALSE);
    _vertices.clear();
    for (Engine::TextMesh* label : _textMeshes) {
        const std::string& text = label->Text();
        if (text.empty()) continue;
        const int size = GlyphAtlas::SizeIndexFor(48);
        const float k = label->FontSize() * 0.0045f /
                        static_cast<float>(GlyphAtlas::kPixelSizes[static_cast<size_t>(size)]);
        float width = 0;
        for (size_t i = 0; i < text.size();) {
            const GlyphAtlas::Glyph* g = _glyphs.Find(size, GlyphAtlas::NextCodepoint(text, i));
            if (g) width += static_cast<float>(g->advance);
        }
        const float align = label->Alignment() == Engine::TextAlignment::Left    ? 0.0f
                            : label->Alignment() == Engine::TextAlignment::Right ? -1.0f
                                                                                 : -0.5f;
        Matrix4x4 m;  // label space: x along the camera's right, y along its up, in atlas pixels
        const Vector3 o = label->GetTransform()->Position();
        const Vector3 x = right * k, y = up * k;
        m.m[0][0] = x.x, m.m[0][1] = x.y, m.m[0][2] = x.z;
        m.m[1][0] = y.x, m.m[1][1] = y.y, m.m[1][2] = y.z;
        m.m[3][0] = o.x, m.m[3][1] = o.y, m.m[3][2] = o.z;
        const uint32_t rgba = PackColor(label->Color());
        float pen = width * align;
        const float top = _glyphs.CapMiddle(size);
        for (size_t i = 0; i < text.size();) {
            const GlyphAtlas::Glyph* found = _glyphs.Find(size, GlyphAtlas::NextCodepoint(text, i));
            if (!found) continue;
            const GlyphAtlas::Glyph g = *found;
            if (g.width > 0)
                Quad(m, pen, top - static_cast<float>(g.height), pen + static_cast<float>(g.width), top, g.u0,
                     g.v1, g.u1, g.v0, rgba);
            pen += static_cast<float>(g.advance);
        }
    }
    UploadAtlases();  // glyphs met for the first time
    UseTexture(_glyphTexture);
    Flush();
    glDepthMask(GL_TRUE);
    glDisable(GL_TEXTURE_2D);
}

// ---------------------------------------------------------------- the interface

void DesktopRenderer::DrawCanvases() {
    // Camera and world canvases first, overlays last; within each, lower sorting orders first
    // (the walk's order breaks ties).
    // (An insertion sort: stable, and unlike std::stable_sort it needs no buffer.)
    const auto before = [](Engine::Canvas* a, Engine::Canvas* b) {
        const bool ao = a->IsOverlay(), bo = b->IsOverlay();
        if (ao != bo) return !ao;
        return a->SortingOrder() < b->SortingOrder();
    };
    for (size_t i = 1; i < _canvases.size(); ++i)
        for (size_t j = i; j > 0 && before(_canvases[j], _canvases[j - 1]); --j)
            std::swap(_canvases[j], _canvases[j - 1]);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (Engine::Canvas* canvas : _canvases) DrawCanvas(*canvas);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

void DesktopRenderer::DrawCanvas(Engine::Canvas& canvas) {
    UiContext ui;
    Engine::Camera* camera = canvas.IsOverlay() ? nullptr : canvas.EventCamera();
    if (!canvas.IsOverlay() && !camera) camera = ViewCamera();
    if (camera) {
        ui.viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
        const float halfHeight =
            std::tan(camera->FieldOfView() * 0.5f * 0.01745329f) * canvas.PlaneDistance();
        ui.pixelsPerUnit = camera->Orthographic()
                               ? static_cast<float>(_height) / (2 * camera->OrthographicSize())
                               : static_cast<float>(_height) / (2 * std::max(halfHeight, 1e-3f));
    } else {
        ui.viewProjection =
            Matrix4x4::Ortho(0, static_cast<float>(_width), 0, static_cast<float>(_height), -10000, 10000);
        ui.pixelsPerUnit = 1;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&ui.viewProjection.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    _vertices.clear();
    VisitUi(*canvas.GetTransform(), 1.0f, Scissor{}, ui);
    Flush();
    UseScissor(Scissor{});
}

void DesktopRenderer::VisitUi(Engine::Transform& t, float alpha, const Scissor& scissor,
                              const UiContext& ui) {
    Engine::GameObject& go = *t.GetGameObject();
    if (!go.ActiveSelf() || go.IsDestroying()) return;
    if (auto* group = go.GetComponent<Engine::CanvasGroup>(); group && group->IsActiveAndEnabled())
        alpha = (group->IgnoreParentGroups() ? 1.0f : alpha) * group->Alpha();
    if (alpha <= 0.001f) return;  // nothing below can show
    Matrix4x4 m;
    bool haveMatrix = false;
    for (const auto& component : go.Components()) {
        Engine::Component* c = component.get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<Engine::Image*>(c)) {
            if (!haveMatrix) m = t.LocalToWorldMatrix(), haveMatrix = true;
            EmitImage(*image, alpha, m);
        } else if (auto* text = dynamic_cast<Engine::Text*>(c)) {
            if (!haveMatrix) m = t.LocalToWorldMatrix(), haveMatrix = true;
            EmitText(*text, alpha, m, ui);
        }
    }
    Scissor inner = scissor;
    const auto* mask = go.GetComponent<Engine::Mask>();
    const auto* rectMask = go.GetComponent<Engine::RectMask2D>();
    if ((mask && mask->IsActiveAndEnabled()) || (rectMask && rectMask->IsActiveAndEnabled()))
        inner = ClipOf(t, scissor, ui);
    for (Engine::Transform* child : t.Children()) {
        UseScissor(inner);
        VisitUi(*child, alpha, inner, ui);
    }
    UseScissor(scissor);
}

DesktopRenderer::Scissor DesktopRenderer::ClipOf(Engine::Transform& t, const Scissor& outer,
                                                 const UiContext& ui) const {
    auto* rect = dynamic_cast<Engine::RectTransform*>(&t);
    if (!rect) return outer;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Vector3& corner : rect->GetWorldCorners()) {
        const Engine::Vector4 clip = ui.viewProjection * Engine::Vector4{corner.x, corner.y, corner.z, 1};
        const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
        const float sx = (clip.x / w * 0.5f + 0.5f) * static_cast<float>(_width);
        const float sy = (clip.y / w * 0.5f + 0.5f) * static_cast<float>(_height);
        minX = std::min(minX, sx), maxX = std::max(maxX, sx);
        minY = std::min(minY, sy), maxY = std::max(maxY, sy);
    }
    Scissor s;
    s.on = true;
    s.x = static_cast<int>(std::floor(minX));
    s.y = static_cast<int>(std::floor(minY));
    int x1 = static_cast<int>(std::ceil(maxX)), y1 = static_cast<int>(std::ceil(maxY));
    if (outer.on) {
        s.x = std::max(s.x, outer.x), s.y = std::max(s.y, outer.y);
        x1 = std::min(x1, outer.x + outer.w), y1 = std::min(y1, outer.y + outer.h);
    }
    s.w = std::max(0, x1 - s.x);
    s.h = std::max(0, y1 - s.y);
    return s;
}

void DesktopRenderer::EmitImage(Engine::Image& image, float alpha, const Matrix4x4& m) {
    auto* rect = image.GetRectTransform();
    if (!rect) return;
    if (const auto* cr = image.CanvasRenderer()) {
        if (cr->Cull()) return;
        alpha *= cr->GetAlpha();
    }
    if (const auto* mask = image.GetComponent<Engine::Mask>(); mask && !mask->ShowMaskGraphic()) return;
    Color color = image.Color();
    // The selectable that shows its state through this graphic dims it while it cannot be used.
    if (auto* selectable = image.GetComponent<Engine::Selectable>();
        selectable && selectable->TargetGraphic() == &image) {
        if (!selectable->IsInteractable())
            color = Times(color, kDisabledTint);
        else if (selectable->IsPressed())
            color = {color.r * kPressedShade, color.g * kPressedShade, color.b * kPressedShade, color.a};
    }
    color.a *= alpha;
    if (color.a <= 0.002f) return;
    const uint32_t rgba = PackColor(color);
    const SpriteFrame& f = _sprites.Find(image.Sprite());
    UploadAtlases();  // a sprite drawn for the first time
    UseTexture(_spriteTexture);

    Engine::Rect r = rect->Rect();
    float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    const bool picture = f.border == 0 && !image.Sprite().empty() && &f != &_sprites.White() &&
                         image.Sprite() != "panel_background";
    if (picture || image.PreserveAspect()) {
        // Pictures keep their square shape, centred in the rectangle.
        const float side = std::min(r.width, r.height);
        const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        x0 = cx - side / 2, x1 = cx + side / 2, y0 = cy - side / 2, y1 = cy + side / 2;
    }
    if (image.Type() == Engine::ImageType::Filled) {
        const float amount = image.FillAmount();
        if (amount <= 0) return;
        const float su = f.u1 - f.u0, sv = f.v1 - f.v0;
        switch (image.FillMethod()) {
            case Engine::FillMethod::Horizontal:
                if (image.FillOrigin() == 1)  // from the right
                    Quad(m, x1 - (x1 - x0) * amount, y0, x1, y1, f.u1 - su * amount, f.v1, f.u1, f.v0, rgba);
                else
                    Quad(m, x0, y0, x0 + (x1 - x0) * amount, y1, f.u0, f.v1, f.u0 + su * amount, f.v0, rgba);
                return;
            case Engine::FillMethod::Vertical:
                if (image.FillOrigin() == 1)  // from the top
                    Quad(m, x0, y1 - (y1 - y0) * amount, x1, y1, f.u0, f.v0 + sv * amount, f.u1, f.v0, rgba);
                else
                    Quad(m, x0, y0, x1, y0 + (y1 - y0) * amount, f.u0, f.v1, f.u1, f.v1 - sv * amount, rgba);
                return;
            default: {
                if (amount >= 1) break;
                // Radial: a fan from the centre, starting at the origin side (bottom, right, top,
                // left), sweeping clockwise or not, its rim on the rectangle's edge.
                const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
                static constexpr float kStart[4] = {-1.5707963f, 0.0f, 1.5707963f, 3.1415927f};
                const float start = kStart[std::clamp(image.FillOrigin(), 0, 3)];
                const float sweep = amount * 6.2831853f * (image.FillClockwise() ? -1.0f : 1.0f);
                constexpr int kSteps = 64;
                const int steps = std::max(1, static_cast<int>(std::ceil(kSteps * amount)));
                auto rim = [&](float a, float& px, float& py) {
                    const float c = std::cos(a), s = std::sin(a);
                    const float k = std::min(std::fabs(c) > 1e-6f ? hw / std::fabs(c) : 1e9f,
                                             std::fabs(s) > 1e-6f ? hh / std::fabs(s) : 1e9f);
                    px = cx + c * k, py = cy + s * k;
                };
                auto uv = [&](float px, float py, float& u, float& v) {
                    u = f.u0 + su * (px - x0) / std::max(x1 - x0, 1e-6f);
                    v = f.v1 - sv * (py - y0) / std::max(y1 - y0, 1e-6f);
                };
                float cu, cv;
                uv(cx, cy, cu, cv);
                for (int i = 0; i < steps; ++i) {
                    float ax, ay, bx, by, au, av, bu, bv;
                    rim(start + sweep * static_cast<float>(i) / steps, ax, ay);
                    rim(start + sweep * static_cast<float>(i + 1) / steps, bx, by);
                    uv(ax, ay, au, av);
                    uv(bx, by, bu, bv);
                    const Vector3 pc = m.MultiplyPoint3x4({cx, cy, 0});
                    const Vector3 pa = m.MultiplyPoint3x4({ax, ay, 0});
                    const Vector3 pb = m.MultiplyPoint3x4({bx, by, 0});
                    _vertices.push_back({pc.x, pc.y, pc.z, cu, cv, rgba});
                    _vertices.push_back({pa.x, pa.y, pa.z, au, av, rgba});
                    _vertices.push_back({pb.x, pb.y, pb.z, bu, bv, rgba});
                }
                return;
            }
        }
    }
    if (f.border > 0) {
        // Nine pieces: the corners keep their shape, the edges and the middle stretch.
        const float w = x1 - x0, h = y1 - y0;
        const float c = std::min(w, h) * std::min(0.5f, f.border);
        const float bu = (f.u1 - f.u0) * f.border, bv = (f.v1 - f.v0) * f.border;
        const float xs[4] = {x0, x0 + c, x1 - c, x1};
        const float ys[4] = {y0, y0 + c, y1 - c, y1};
        const float us[4] = {f.u0, f.u0 + bu, f.u1 - bu, f.u1};
        const float vs[4] = {f.v1, f.v1 - bv, f.v0 + bv, f.v0};
        for (int iy = 0; iy < 3; ++iy)
            for (int ix = 0; ix < 3; ++ix)
                Quad(m, xs[ix], ys[iy], xs[ix + 1], ys[iy + 1], us[ix], vs[iy], us[ix + 1], vs[iy + 1], rgba);
        return;
    }
    Quad(m, x0, y0, x1, y1, f.u0, f.v1, f.u1, f.v0, rgba);
}

void DesktopRenderer::EmitText(Engine::Text& text, float alpha, const Matrix4x4& m, const UiContext& ui) {
    const std::string& s = text.GetText();
    auto* rect = text.GetRectTransform();
    if (s.empty() || !rect || !_glyphs.IsOpen()) return;
    if (const auto* cr = text.CanvasRenderer()) {
        if (cr->Cull()) return;
        alpha *= cr->GetAlpha();
    }
    Color color = text.Color();
    color.a *= alpha;
    if (color.a <= 0.002f) return;
    const uint32_t rgba = PackColor(color);

    // The glyph size nearest above the size the text has on screen; k turns atlas pixels into
    // the rectangle's units.
    const float unitsToPixels = Column(m, 1).Magnitude() * ui.pixelsPerUnit;
    const float fontSize = static_cast<float>(text.FontSize());
    const int size = GlyphAtlas::SizeIndexFor(fontSize * unitsToPixels);
    const float k = fontSize / static_cast<float>(GlyphAtlas::kPixelSizes[static_cast<size_t>(size)]);
    const Engine::Rect r = rect->Rect();
    const float maxWidth = r.width / k;

    // Lines: break at newlines, and before a word that would run past the rectangle's width.
    _lines.clear();
    size_t lineBegin = 0, lastSpace = std::string::npos;
    float width = 0, widthAtSpace = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        const uint32_t cp = GlyphAtlas::NextCodepoint(s, i);
        if (cp == '\n') {
            _lines.push_back({lineBegin, at, width});
            lineBegin = i, width = 0, lastSpace = std::string::npos;
            continue;
        }
        const GlyphAtlas::Glyph* g = _glyphs.Find(size, cp);
        const float advance = g ? static_cast<float>(g->advance) : 0.0f;
        if (cp == ' ') {
            lastSpace = at;
            widthAtSpace = width;
        } else if (width + advance > maxWidth && lastSpace != std::string::npos) {
            _lines.push_back({lineBegin, lastSpace, widthAtSpace});
            lineBegin = lastSpace + 1;
            width -= widthAtSpace +
                     static_cast<float>(_glyphs.Find(size, ' ') ? _glyphs.Find(size, ' ')->advance : 0);
            lastSpace = std::string::npos;
        }
        width += advance;
    }
    _lines.push_back({lineBegin, s.size(), width});
    UploadAtlases();  // glyphs met for the first time
    UseTexture(_glyphTexture);

    const int anchor = static_cast<int>(text.Alignment());
    const int column = anchor % 3, row = anchor / 3;  // 0 left / upper, 1 centre, 2 right / lower
    const float lineSkip = static_cast<float>(_glyphs.LineSkip(size));
    const float lines = static_cast<float>(_lines.size());
    const float capMiddle = _glyphs.CapMiddle(size);
    // The top of the first line, in the rectangle's units.
    float top;
    if (row == 0)
        top = r.y + r.height;
    else if (row == 2)
        top = r.y + ((lines - 1) * lineSkip + static_cast<float>(_glyphs.Height(size))) * k;
    else
        top = r.y + r.height / 2 + ((lines - 1) * lineSkip * 0.5f + capMiddle) * k;
    for (const TextLine& line : _lines) {
        float pen = column == 0   ? r.x
                    : column == 1 ? r.x + (r.width - line.width * k) / 2
                                  : r.x + r.width - line.width * k;
        for (size_t i = line.begin; i < line.end;) {
            const GlyphAtlas::Glyph* found = _glyphs.Find(size, GlyphAtlas::NextCodepoint(s, i));
            if (!found) continue;
            const GlyphAtlas::Glyph g = *found;
            if (g.width > 0)
                Quad(m, pen, top - static_cast<float>(g.height) * k, pen + static_cast<float>(g.width) * k,
                     top, g.u0, g.v1, g.u1, g.v0, rgba);
            pen += static_cast<float>(g.advance) * k;
        }
        top -= lineSkip * k;
    }
}

void DesktopRenderer::EmitPulse() {
    if (_pulseStart < 0 || _now - _pulseStart > _pulseSeconds) return;
    const float fade = 1.0f - static_cast<float>((_now - _pulseStart) / std::max(_pulseSeconds, 1e-3));
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    const float b = std::max(4.0f, h * 0.008f);
    const Matrix4x4 ortho = Matrix4x4::Ortho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&ortho.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    _vertices.clear();
    UseTexture(_spriteTexture);
    const SpriteFrame& f = _sprites.White();
    const uint32_t rgba = PackColor({1.0f, 0.82f, 0.3f, 0.85f * fade});
    const Matrix4x4 identity;
    Quad(identity, 0, 0, w, b, f.u0, f.v0, f.u1, f.v1, rgba);
    Quad(identity, 0, h - b, w, h, f.u0, f.v0, f.u1, f.v1, rgba);
    Quad(identity, 0, b, b, h - b, f.u0, f.v0, f.u1, f.v1, rgba);
    Quad(identity, w - b, b, w, h - b, f.u0, f.v0, f.u1, f.v1, rgba);
    Flush();
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

// ---------------------------------------------------------------- batching

void DesktopRenderer::UseTexture(unsigned texture) {
    if (texture == _boundTexture) return;
    Flush();
    glBindTexture(GL_TEXTURE_2D, texture);
    _boundTexture = texture;
}

void DesktopRenderer::UseScissor(const Scissor& s) {
    if (s == _scissor) return;
    Flush();
    if (s.on) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(s.x, s.y, s.w, s.h);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    _scissor = s;
}

void DesktopRenderer::Quad(const Matrix4x4& m, float x0, float y0, float x1, float y1, float u0, float v0,
                           float u1, float v1, uint32_t rgba) {
    const Vector3 a = m.MultiplyPoint3x4({x0, y0, 0});
    const Vector3 b = m.MultiplyPoint3x4({x1, y0, 0});
    const Vector3 c = m.MultiplyPoint3x4({x1, y1, 0});
    const Vector3 d = m.MultiplyPoint3x4({x0, y1, 0});
    const Vertex va{a.x, a.y, a.z, u0, v0, rgba}, vb{b.x, b.y, b.z, u1, v0, rgba};
    const Vertex vc{c.x, c.y, c.z, u1, v1, rgba}, vd{d.x, d.y, d.z, u0, v1, rgba};
    _vertices.push_back(va);
    _vertices.push_back(vb);
    _vertices.push_back(vc);
    _vertices.push_back(va);
    _vertices.push_back(vc);
    _vertices.push_back(vd);
}

void DesktopRenderer::Flush() {
    if (_vertices.empty()) return;
    const Vertex* v = _vertices.data();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &v->x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &v->rgba);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    ++_drawCalls;
    _vertices.clear();
}

}  // namespace Platform
