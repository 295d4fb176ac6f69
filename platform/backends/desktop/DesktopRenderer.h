#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backends/desktop/GlShaders.h"
#include "platform/backends/desktop/GlyphAtlas.h"
#include "platform/backends/desktop/RenderTargets.h"
#include "platform/backends/RenderOptions.h"
#include "platform/backends/desktop/SpriteAtlas.h"
#include "platform/engine/Math.h"

namespace Engine {
class AudioSource;
class Camera;
class Canvas;
class Component;
class GameObject;
class Image;
class Light;
class Mesh;
class ParticleSystem;
class Renderer;
class SkinnedMeshRenderer;
class Text;
class TextMesh;
class Transform;
class World;
}  // namespace Engine

namespace Platform {

// Draws a world's render and interface data with OpenGL 3.3 core profile (or OpenGL ES 3.0:
// the shaders are written for both), through the entry points of GlApi.h:
//  - the main camera's view (or the deepest live camera) into an offscreen picture at the render
//    scale: meshes and skinned meshes (blend shapes applied on the CPU) lit per pixel by the
//    scene's lights and a hemisphere fill, in their materials' colours times their vertex
//    colours, with highlights from "_Glossiness" and rim light from "_Rim"; a soft contact
//    shadow on the surface below every object whose material sets "_ContactShadow"; particle
//    systems that play, as bursts of soft dots; 3D text labels facing the camera;
//  - that picture onto the window, scaled, through the edge-smoothing filter (or resolved from
//    multisampling);
//  - then every root canvas at full size, lowest sorting order first and overlays last, its tree
//    in hierarchy order: images (procedural sprites, fill amounts, canvas-group opacity, dimmed
//    when their selectable is not interactable), text in DejaVu Sans, clipped by masks;
//  - then a thin border flash while a vibration pulse lasts.
// Before all that, every camera with a target texture that asked for a drawing this frame draws
// its layers into that texture (see RenderTargets), and images with a drawn texture show it.
// Every camera draws only the objects and lights on the layers of its culling mask.
// Only active objects and live components are drawn. Meshes stay on the GPU while they are
// unchanged (see Mesh::Revision) and buffers are kept between frames, so a steady frame
// allocates nothing. Needs a current context with the entry points loaded for every call
// after construction.
class DesktopRenderer {
public:
    DesktopRenderer();
    ~DesktopRenderer();
    DesktopRenderer(const DesktopRenderer&) = delete;
    DesktopRenderer& operator=(const DesktopRenderer&) = delete;

    // Builds the shaders, buffers and textures and opens the font; false (with the reason) when
    // the font is missing or a shader does not build.
    bool Init(const std::string& fontPath, std::string* error);
    void SetOptions(const RenderOptions& options);
    const RenderOptions& Options() const { return _options; }
    // The share of the window's size the scene is drawn at: the option's, else the driver's
    // default (known after Init).
    float RenderScale() const { return _renderScale; }
    // What the options came to on this driver (known after Init).
    bool UsesMultisampling() const { return _multisample; }
    bool UsesPostFilter() const { return _postFilter; }
    const std::string& DriverName() const { return _driver; }

    // Whether GL_RENDERER names a renderer that draws on the CPU.
    static bool IsSoftwareRenderer(std::string_view glRenderer);
    // The render scale when none is asked for: below 1 on a software renderer.
    static float DefaultRenderScale(bool softwareDriver);
    // How a mesh's triangles turn against its vertex normals: +1 when every triangle's cross
    // product (b - a) x (c - a) points along the normals of its corners, -1 when every one points
    // against them, 0 when they disagree, a triangle stands edge-on to its normals, or the mesh
    // has no normals. Degenerate triangles (no area) are left out. A mesh with a winding has its
    // back faces culled: a software renderer then shades about half the triangles of a closed shape.
    static int MeshWinding(const Engine::Mesh& mesh);
    // Whether a world box lies wholly outside the view of a view-projection matrix (all its
    // corners beyond one side of the clip volume): such a mesh is not drawn at all.
    static bool OutsideView(const Engine::Bounds& box, const Engine::Matrix4x4& viewProjection);
    // One side of the scene's picture for a window side and a render scale (clamped to 0.5..1).
    static int ScaledSide(int side, float scale);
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
    // A mesh's copy on the GPU, for as long as its revision stays (skinned meshes: one per
    // renderer, its positions written every frame).
    struct GpuMesh {
        uint64_t revision = 0;
        unsigned vao = 0, positions = 0, normals = 0, colors = 0, indices = 0;
        int indexCount = 0;
        int maxIndex = 0;
        size_t positionBytes = 0;
        bool hasNormals = false, hasColors = false;
        // Every vertex colour's alpha is 1 (or there are none): with an opaque material such a
        // mesh is drawn without blending, which a software renderer pays for at every pixel.
        bool opaqueColors = true;
        // +1 when every triangle turns the way its vertex normals point (their cross product
        // along the normals), -1 when every one turns the other way, 0 when they disagree or
        // there are no normals: only a mesh with a winding has its back faces culled.
        int winding = 0;
        int64_t lastUsed = 0;
    };
    // What the lit shader reads, looked up once.
    struct LitUniforms {
        int viewProjection = -1, model = -1, normalMatrix = -1, color = -1, glossiness = -1, rim = -1,
            cameraPosition = -1, lightPosition = -1, lightColor = -1, lightSpot = -1, skyColor = -1,
            groundColor = -1;
    };
    // One build of the lit program (id 0: it did not build).
    struct LitProgram {
        LitVariant variant;
        unsigned id = 0;
        LitUniforms uniforms;
    };
    struct MeshDraw {
        Engine::Renderer* renderer;
        const Engine::Mesh* mesh;
        const Engine::SkinnedMeshRenderer* skinned;  // null for a mesh filter's mesh
        float depth;                                 // of its bounds' centre, along the view
    };

    // Draws every program once in each of the states a frame draws it in, into a small picture
    // of the scene's formats and a corner of the window (both drawn over by the first frame).
    void WarmUp();
    void Collect(Engine::World& world);
    void Visit(Engine::GameObject& go);
    Engine::Camera* ViewCamera() const;
    bool EnsureSceneTarget(int width, int height);
    // Whether the scene's picture, smaller than the window, is smoothed at its own size and then
    // scaled up plain (the smoothing's reads then cost the picture's pixels, not the window's).
    bool SmoothsFirst(int sceneW, int sceneH) const;
    bool EnsureSmoothTarget();
    void ReleaseSceneTarget();
    // A colour texture of that size, sampled smoothly and clamped at its edges (the scene's pictures).
    unsigned NewPictureTexture(int width, int height);
    void DrawScene(Engine::Camera& camera);
    // The cameras with a target texture that asked for a drawing: each into its texture.
    void DrawRenderTextures();
    bool Culled(const Engine::Component& c) const;
    // The texture an image shows instead of its sprite, 0 when it shows its sprite.
    unsigned ImageTexture(const Engine::Image& image) const;
    void SetUpLights(const Engine::Matrix4x4& viewProjection, const Engine::Vector3& eye);
    const LitProgram* LitFor(const LitVariant& variant, std::string* error);
    void DrawMeshes(bool transparent);
    GpuMesh* Upload(const void* key, const Engine::Mesh& mesh, const Engine::SkinnedMeshRenderer* skinned);
    void UseCulling(bool on, bool frontCounterClockwise);
    void UseBlending(bool on);
    void DrawContactShadows();
    void DrawParticles(Engine::Camera& camera);
    void DrawTextMeshes(Engine::Camera& camera);
    void PresentScene();
    void EvictUnusedMeshes();
    void DrawCanvases();
    void DrawCanvas(Engine::Canvas& canvas);
    void VisitUi(Engine::Transform& t, float alpha, const Scissor& scissor, const UiContext& ui);
    void EmitImage(Engine::Image& image, float alpha, const Engine::Matrix4x4& m);
    void EmitText(Engine::Text& text, float alpha, const Engine::Matrix4x4& m, const UiContext& ui);
    void EmitPulse();
    Scissor ClipOf(Engine::Transform& t, const Scissor& outer, const UiContext& ui) const;

    // ---- batching of textured triangles
    void BeginQuads(const Engine::Matrix4x4& viewProjection);
    void UseTexture(unsigned texture);
    void UseMode(int mode);
    void UseQuadProgram();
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
    int _mode = 0;
    Scissor _scissor;
    std::vector<Vertex> _vertices;
    std::vector<TextLine> _lines;
    std::vector<Engine::Vector3> _baked;
    std::vector<uint32_t> _packedColors;

    // GL objects: programs, the quad batch's buffer, the scene's offscreen picture.
    RenderOptions _options;
    std::string _driver;
    bool _openGlEs = false;
    bool _softwareDriver = false;
    bool _multisample = false;
    bool _postFilter = false;
    float _renderScale = 1;
    // The quad programs, one per look (textured, blob, dot), and the frame's matrix for them: each
    // program is given it when it is first used after BeginQuads.
    unsigned _quadPrograms[3] = {};
    int _quadViewProjection[3] = {-1, -1, -1};
    Engine::Matrix4x4 _quadMatrix;
    uint32_t _quadMatrixStamp = 0;
    uint32_t _quadMatrixSetAt[3] = {};
    unsigned _presentProgram = 0, _smoothProgram = 0, _smoothPictureProgram = 0;
    std::vector<LitProgram> _litPrograms;                        // every variant built so far
    const LitProgram *_litFull = nullptr, *_litMatte = nullptr;  // this frame's
    unsigned _currentLit = 0;
    int _smoothTexel = -1, _smoothPictureTexel = -1;
    unsigned _quadVao = 0, _quadBuffer = 0;
    unsigned _emptyVao = 0;
    unsigned _sceneFramebuffer = 0, _sceneTexture = 0, _sceneDepth = 0;
    // The scene's picture with its edges smoothed, at its size (see SmoothsFirst).
    unsigned _smoothFramebuffer = 0, _smoothTexture = 0;
    unsigned _multisampleFramebuffer = 0, _multisampleColor = 0, _multisampleDepth = 0;
    int _sceneW = 0, _sceneH = 0;
    bool _sceneTargetFailed = false;
    std::unordered_map<const void*, GpuMesh> _gpuMeshes;
    std::vector<MeshDraw> _meshDraws;
    std::vector<Engine::Bounds> _surfaces;
    std::vector<Engine::Bounds> _casters;
    int64_t _frame = 0;
    RenderTargets _renderTargets;
    int _cullingMask = ~0;          // of the camera being drawn
    bool _contactShadows = true;    // off for portraits, which have no table to lie on
    float _viewProjectionSign = 1;  // of the scene camera's matrix: whether it mirrors
    bool _culling = false, _frontCounterClockwise = true;
    bool _blending = true;  // GL_BLEND, as the opaque meshes' pass leaves and finds it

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
    bool _warmedUp = false;
};

}  // namespace Platform
