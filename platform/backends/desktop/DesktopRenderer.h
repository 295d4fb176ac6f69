#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/desktop/GlyphAtlas.h"
#include "platform/backends/desktop/SpriteAtlas.h"
#include "platform/engine/Math.h"

namespace Engine {
class AudioSource;
class Camera;
class Canvas;
class GameObject;
class Image;
class Light;
class ParticleSystem;
class Renderer;
class Text;
class TextMesh;
class Transform;
class World;
}  // namespace Engine

namespace Platform {

// Draws a world's render and interface data with OpenGL 2.1 (fixed function, client-side
// arrays, so it runs on any desktop driver and on Mesa's software renderer):
//  - the main camera's view (or the deepest live camera): meshes and skinned meshes (blend shapes
//    applied) in their materials' colours, lit by the scene's live lights; particle systems that
//    play, as bursts of points; 3D text labels facing the camera;
//  - then every root canvas, lowest sorting order first and overlays last, its tree in hierarchy
//    order: images (procedural sprites, fill amounts, canvas-group opacity, dimmed when their
//    selectable is not interactable), text in DejaVu Sans, clipped by masks;
//  - then a thin border flash while a vibration pulse lasts.
// Only active objects and live components are drawn. Buffers are kept between frames, so a
// steady frame allocates nothing. Needs a current OpenGL context for every call after Init.
class DesktopRenderer {
public:
    DesktopRenderer();
    ~DesktopRenderer();
    DesktopRenderer(const DesktopRenderer&) = delete;
    DesktopRenderer& operator=(const DesktopRenderer&) = delete;

    // Creates the textures and opens the font; false (with the reason) when the font is missing.
    bool Init(const std::string& fontPath, std::string* error);
    // Draws one frame into the current framebuffer of the given size in pixels.
    void Draw(Engine::World& world, int width, int height);
    // Starts a border flash of the given length (a vibration made visible).
    void Pulse(double now, double seconds);
    void SetNow(double now) { _now = now; }

    // The live audio sources met while drawing the last frame.
    const std::vector<Engine::AudioSource*>& AudioSources() const { return _audioSources; }
    int DrawCalls() const { return _drawCalls; }

private:
    struct Vertex {
        float x, y, z;
        float u, v;
        uint32_t rgba;
    };
    struct Scissor {
        int x = 0, y = 0, w = 0, h = 0;
        bool on = false;
        bool operator==(const Scissor&) const = default;
    };
    struct TextLine {
        size_t begin, end;
        float width;  // in atlas pixels
    };
    struct UiContext {
        Engine::Matrix4x4 viewProjection;  // canvas world space to clip space
        float pixelsPerUnit = 1;           // for choosing the glyph size
    };

    void Collect(Engine::World& world);
    void Visit(Engine::GameObject& go);
    Engine::Camera* ViewCamera() const;
    void DrawScene(Engine::Camera& camera);
    void SetUpLights(const Engine::Matrix4x4& view);
    void DrawMeshes(const Engine::Matrix4x4& view);
    void DrawParticles(const Engine::Matrix4x4& view);
    void DrawTextMeshes(Engine::Camera& camera);
    void DrawCanvases();
    void DrawCanvas(Engine::Canvas& canvas);
    void VisitUi(Engine::Transform& t, float alpha, const Scissor& scissor, const UiContext& ui);
    void EmitImage(Engine::Image& image, float alpha, const Engine::Matrix4x4& m);
    void EmitText(Engine::Text& text, float alpha, const Engine::Matrix4x4& m, const UiContext& ui);
    void EmitPulse();
    Scissor ClipOf(Engine::Transform& t, const Scissor& outer, const UiContext& ui) const;

    // ---- batching of textured triangles
    void UseTexture(unsigned texture);
    void UseScissor(const Scissor& s);
    void Quad(const Engine::Matrix4x4& m, float x0, float y0, float x1, float y1, float u0, float v0,
              float u1, float v1, uint32_t rgba);
    void Flush();
    void UploadAtlases();

    SpriteAtlas _sprites;
    GlyphAtlas _glyphs;
    unsigned _spriteTexture = 0;
    unsigned _glyphTexture = 0;
    unsigned _boundTexture = 0;
    Scissor _scissor;
    std::vector<Vertex> _vertices;
    std::vector<TextLine> _lines;
    std::vector<Engine::Vector3> _baked;

    // What the last walk of the scene found (valid during one Draw).
    std::vector<Engine::Renderer*> _renderers;
    std::vector<Engine::Light*> _lights;
    std::vector<Engine::ParticleSystem*> _particles;
    std::vector<Engine::TextMesh*> _textMeshes;
    std::vector<Engine::Canvas*> _canvases;
    std::vector<Engine::AudioSource*> _audioSources;

    int _width = 1, _height = 1;
    int _drawCalls = 0;
    double _now = 0;
    double _pulseStart = -1, _pulseSeconds = 0;
    bool _initialized = false;
};

}  // namespace Platform
