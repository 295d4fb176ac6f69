#include "platform/backends/desktop/DesktopRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/backends/desktop/ContactShadow.h"
#include "platform/backends/desktop/GlApi.h"
#include "platform/backends/desktop/GlShaders.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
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

constexpr int kMaxLights = 4;  // as many as the lit shader takes
constexpr int kParticlesPerBurst = 24;
constexpr int kMultisamples = 4;
// A mesh's GPU copy is dropped once it has not been drawn for this many frames.
constexpr int64_t kMeshIdleFrames = 120;
// How much darker and more transparent a graphic looks while its selectable cannot be used,
// and how much darker while it is pressed (the usual interface tints).
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr float kPressedShade = 0.8f;
// The fill: a cool sky above, a warmer bounce from the table and floor below.
constexpr Color kSky{0.48f, 0.51f, 0.58f, 1};
constexpr Color kGround{0.38f, 0.35f, 0.33f, 1};
// The key light is warmed a little: the room's light is a lamp's, not daylight.
constexpr Color kKeyWarmth{1.0f, 0.97f, 0.92f, 1};
constexpr Color kShadowColor{0.10f, 0.07f, 0.09f, 1};

enum QuadMode { kTextured = 0, kBlob = 1, kDot = 2 };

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

// The inverse transpose of the upper 3x3 (normals under non-uniform scale), column-major.
void NormalMatrix(const Matrix4x4& m, float out[9]) {
    const float a = m.m[0][0], b = m.m[1][0], c = m.m[2][0];
    const float d = m.m[0][1], e = m.m[1][1], f = m.m[2][1];
    const float g = m.m[0][2], h = m.m[1][2], i = m.m[2][2];
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    const float det = a * A + b * B + c * C;
    const float k = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // The inverse is the adjugate over the determinant, so its transpose is the cofactor matrix
    // over it (A..I by rows), written here column by column.
    out[0] = A * k, out[1] = D * k, out[2] = G * k;
    out[3] = B * k, out[4] = E * k, out[5] = H * k;
    out[6] = C * k, out[7] = F * k, out[8] = I * k;
}

// The determinant of the upper 3x3 (negative when the matrix mirrors).
float Determinant3(const Matrix4x4& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
           m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
           m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
}

// The determinant of the whole matrix. For a projective matrix its sign is the sign of the
// Jacobian of the mapping with the divide by w, so it tells whether the view mirrors.
float Determinant4(const Matrix4x4& a) {
    const auto& m = a.m;
    const float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1], s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3], s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3], s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3], c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2], c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2], c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

const Engine::Material* FirstMaterial(const Engine::Renderer& r) {
    const auto& materials = r.SharedMaterials();
    return !materials.empty() ? materials[0].get() : nullptr;
}

}  // namespace

DesktopRenderer::DesktopRenderer() {
    _vertices.reserve(1 << 15);
    _lines.reserve(64);
    _baked.reserve(4096);
    _packedColors.reserve(4096);
    _renderers.reserve(512);
    _lights.reserve(16);
    _litPrograms.reserve(256);  // more than all the variants (1-4 lights of 3 kinds, matte or not): pointers stay
    _particles.reserve(64);
    _textMeshes.reserve(64);
    _canvases.reserve(16);
    _audioSources.reserve(64);
    _meshDraws.reserve(512);
    _surfaces.reserve(512);
    _casters.reserve(128);
    _gpuMeshes.reserve(1024);
}

DesktopRenderer::~DesktopRenderer() {
    if (!_initialized) return;
    for (auto& [key, m] : _gpuMeshes) {
        Gl::DeleteVertexArrays(1, &m.vao);
        const unsigned buffers[4] = {m.positions, m.normals, m.colors, m.indices};
        Gl::DeleteBuffers(4, buffers);
    }
    ReleaseSceneTarget();
    _renderTargets.Release();
    Gl::DeleteTextures(1, &_spriteTexture);
    Gl::DeleteTextures(1, &_glyphTexture);
    Gl::DeleteBuffers(1, &_quadBuffer);
    Gl::DeleteVertexArrays(1, &_quadVao);
    Gl::DeleteVertexArrays(1, &_emptyVao);
    for (const LitProgram& p : _litPrograms) Gl::DeleteProgram(p.id);
    for (unsigned program : _quadPrograms) Gl::DeleteProgram(program);
    Gl::DeleteProgram(_presentProgram);
    Gl::DeleteProgram(_smoothProgram);
    Gl::DeleteProgram(_smoothPictureProgram);
}

bool DesktopRenderer::IsSoftwareRenderer(std::string_view name) {
    for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"})
        if (name.find(soft) != std::string_view::npos) return true;
    return false;
}

float DesktopRenderer::DefaultRenderScale(bool softwareDriver) {
    // A software renderer's cost grows with the pixels it shades: its scene is drawn at three
    // quarters of the window's size (about half the pixels) and scaled up through the smoothing
    // pass, the interface still at the full size. A graphics card draws the full size.
    return softwareDriver ? 0.75f : 1.0f;
}

int DesktopRenderer::MeshWinding(const Engine::Mesh& mesh) {
    const std::vector<Vector3>& vertices = mesh.Vertices();
    const std::vector<Vector3>& normals = mesh.Normals();
    const std::vector<int>& triangles = mesh.Triangles();
    if (normals.size() != vertices.size() || triangles.empty()) return 0;
    const auto n = static_cast<int>(vertices.size());
    int winding = 0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int ia = triangles[t], ib = triangles[t + 1], ic = triangles[t + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) return 0;
        const Vector3 a = vertices[static_cast<size_t>(ia)], b = vertices[static_cast<size_t>(ib)],
                      c = vertices[static_cast<size_t>(ic)];
        const Vector3 cross = Vector3::Cross(b - a, c - a);
        const float area = cross.Magnitude();
        if (!(area > 1e-12f)) continue;  // no area: it is never drawn, either way
        const Vector3 normal = normals[static_cast<size_t>(ia)] + normals[static_cast<size_t>(ib)] +
                               normals[static_cast<size_t>(ic)];
        const float along = Vector3::Dot(cross, normal);
        // Nearly edge-on to its normals: which way it faces is a matter of rounding.
        if (!(std::fabs(along) > 1e-3f * area * normal.Magnitude())) return 0;
        const int turn = along > 0 ? 1 : -1;
        if (winding != 0 && turn != winding) return 0;
        winding = turn;
    }
    return winding;
}

bool DesktopRenderer::OutsideView(const Engine::Bounds& box, const Matrix4x4& viewProjection) {
    // Clip coordinates are affine in the position, so a side of the volume (x <= w, -w <= x,
    // and so on) that all eight corners are beyond holds the whole box.
    unsigned inside[6] = {};
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p{box.center.x + ((corner & 1) ? box.extents.x : -box.extents.x),
                        box.center.y + ((corner & 2) ? box.extents.y : -box.extents.y),
                        box.center.z + ((corner & 4) ? box.extents.z : -box.extents.z)};
        const Engine::Vector4 c = viewProjection * Engine::Vector4{p.x, p.y, p.z, 1};
        inside[0] += c.x >= -c.w, inside[1] += c.x <= c.w;
        inside[2] += c.y >= -c.w, inside[3] += c.y <= c.w;
        inside[4] += c.z >= -c.w, inside[5] += c.z <= c.w;
    }
    for (unsigned n : inside)
        if (n == 0) return true;
    return false;
}

int DesktopRenderer::ScaledSide(int side, float scale) {
    scale = std::isfinite(scale) ? std::clamp(scale, 0.5f, 1.0f) : 1.0f;
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(side) * scale)));
}

bool DesktopRenderer::Init(const std::string& fontPath, std::string* error) {
    if (!Gl::Loaded()) {
        if (error) *error = "the OpenGL entry points are not loaded";
        return false;
    }
    if (!_glyphs.Open(fontPath, error)) return false;
    const auto text = [](unsigned name) {
        const auto* s = reinterpret_cast<const char*>(Gl::GetString(name));
        return std::string(s ? s : "");
    };
    _driver = text(GL_RENDERER);
    _openGlEs = IsOpenGlEsVersion(text(GL_VERSION));
    _softwareDriver = IsSoftwareRenderer(_driver);
    const std::pair<ShaderProgram, unsigned*> programs[] = {{ShaderProgram::Quad, &_quadPrograms[kTextured]},
                                                            {ShaderProgram::QuadBlob, &_quadPrograms[kBlob]},
                                                            {ShaderProgram::QuadDot, &_quadPrograms[kDot]},
                                                            {ShaderProgram::Present, &_presentProgram},
                                                            {ShaderProgram::PresentSmoothed, &_smoothProgram},
                                                            {ShaderProgram::SmoothPicture, &_smoothPictureProgram}};
    for (auto [kind, id] : programs) {
        std::string why;
        *id = BuildProgram(kind, _openGlEs, &why);
        if (!*id) {
            if (error) *error = "a shader did not build: " + why;
            return false;
        }
    }
    // The lit variants of the usual scene (one light from a direction) are built now, so that a
    // shader that does not build is found at start; others are built when a scene first needs them.
    for (bool matte : {false, true}) {
        std::string why;
        if (!LitFor({.lightCount = 1, .kinds = {}, .matte = matte}, &why)) {
            if (error) *error = "a shader did not build: " + why;
            return false;
        }
    }
    const auto at = [](unsigned program, const char* name) { return Gl::GetUniformLocation(program, name); };
    for (int mode : {kTextured, kBlob, kDot}) {
        const unsigned program = _quadPrograms[mode];
        _quadViewProjection[mode] = at(program, "uViewProjection");
        Gl::UseProgram(program);
        Gl::Uniform1i(at(program, "uTexture"), 0);  // unused by blob and dot (-1: ignored)
    }
    _smoothTexel = at(_smoothProgram, "uTexel");
    _smoothPictureTexel = at(_smoothPictureProgram, "uTexel");
    for (unsigned program : {_presentProgram, _smoothProgram, _smoothPictureProgram}) {
        Gl::UseProgram(program);
        Gl::Uniform1i(at(program, "uScene"), 0);
    }
    Gl::UseProgram(0);

    // The quad batch: position, texture coordinates, colour bytes.
    Gl::GenVertexArrays(1, &_quadVao);
    Gl::GenBuffers(1, &_quadBuffer);
    Gl::BindVertexArray(_quadVao);
    Gl::BindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
    Gl::EnableVertexAttribArray(0);
    Gl::EnableVertexAttribArray(1);
    Gl::EnableVertexAttribArray(2);
    Gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    Gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    Gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    Gl::GenVertexArrays(1, &_emptyVao);  // the screen triangle needs no attributes, but a VAO
    Gl::BindVertexArray(0);

    for (unsigned* texture : {&_spriteTexture, &_glyphTexture}) {
        Gl::GenTextures(1, texture);
        Gl::BindTexture(GL_TEXTURE_2D, *texture);
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    Gl::BindTexture(GL_TEXTURE_2D, _spriteTexture);
    Gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SpriteAtlas::kSize, SpriteAtlas::kSize, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    Gl::BindTexture(GL_TEXTURE_2D, _glyphTexture);
    Gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    Gl::BindTexture(GL_TEXTURE_2D, 0);
    _boundTexture = 0;
    _initialized = true;
    SetOptions(_options);
    return true;
}

void DesktopRenderer::WarmUp() {
    // Pictures like the scene's (colour RGBA8 of sides that are not powers of two, depth 24; one
    // drawn into, one read from) and a texture like a portrait's (a power of two, mipmapped).
    constexpr int kSide = 6;
    unsigned picture = 0, source = 0, portrait = 0, depth = 0, framebuffer = 0;
    const auto makeTexture = [](unsigned& id, int side, bool mipmapped) {
        Gl::GenTextures(1, &id);
        Gl::BindTexture(GL_TEXTURE_2D, id);
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        Gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (mipmapped) Gl::GenerateMipmap(GL_TEXTURE_2D);
    };
    makeTexture(picture, kSide, false);
    makeTexture(source, kSide, false);
    makeTexture(portrait, 8, true);
    Gl::BindTexture(GL_TEXTURE_2D, 0);
    _boundTexture = 0;
    Gl::GenRenderbuffers(1, &depth);
    Gl::BindRenderbuffer(GL_RENDERBUFFER, depth);
    Gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSide, kSide);
    Gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    Gl::GenFramebuffers(1, &framebuffer);
    Gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    Gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture, 0);
    Gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = Gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // One triangle over the picture, laid out as a mesh is: positions, normals, colour bytes.
    const float positions[9] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const uint32_t colors[3] = {0xffffffffu, 0xffffffffu, 0xffffffffu};
    const int indices[3] = {0, 1, 2};
    unsigned vaos[2] = {}, buffers[4] = {};
    Gl::GenVertexArrays(2, vaos);
    Gl::GenBuffers(4, buffers);
    for (int withColors = 0; withColors < 2; ++withColors) {
        Gl::BindVertexArray(vaos[withColors]);
        Gl::BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        if (!withColors) Gl::BufferData(GL_ARRAY_BUFFER, sizeof(positions), positions, GL_STATIC_DRAW);
        Gl::EnableVertexAttribArray(0);
        Gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        Gl::BindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        if (!withColors) Gl::BufferData(GL_ARRAY_BUFFER, sizeof(normals), normals, GL_STATIC_DRAW);
        Gl::EnableVertexAttribArray(1);
        Gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        if (withColors) {
            Gl::BindBuffer(GL_ARRAY_BUFFER, buffers[2]);
            Gl::BufferData(GL_ARRAY_BUFFER, sizeof(colors), colors, GL_STATIC_DRAW);
            Gl::EnableVertexAttribArray(2);
            Gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, nullptr);
        }
        Gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[3]);
        if (!withColors) Gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    }

    const Matrix4x4 identity;
    const float normalMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (complete) {
        Gl::Viewport(0, 0, kSide, kSide);
        Gl::Enable(GL_DEPTH_TEST);
        Gl::DepthFunc(GL_LEQUAL);
        Gl::DepthMask(GL_TRUE);
        // The meshes: every lit variant built so far, opaque, with vertex colours and without.
        // (See-through materials, blended, are rare: they compile when first drawn.)
        UseBlending(false);
        for (const LitProgram& p : _litPrograms) {
            if (!p.id) continue;
            Gl::UseProgram(p.id);
            Gl::UniformMatrix4fv(p.uniforms.viewProjection, 1, GL_FALSE, &identity.m[0][0]);
            Gl::UniformMatrix4fv(p.uniforms.model, 1, GL_FALSE, &identity.m[0][0]);
            Gl::UniformMatrix3fv(p.uniforms.normalMatrix, 1, GL_FALSE, normalMatrix);
            for (int withColors = 0; withColors < 2; ++withColors) {
                Gl::BindVertexArray(vaos[withColors]);
                if (!withColors) Gl::VertexAttrib4f(2, 1, 1, 1, 1);
                Gl::DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
            }
        }
        UseBlending(true);
        Gl::BindVertexArray(0);
        // The scene's quads: contact shadows, particles, labels (depth tested, not written).
        BeginQuads(identity);
        Gl::DepthMask(GL_FALSE);
        Gl::Enable(GL_POLYGON_OFFSET_FILL);
        Gl::PolygonOffset(-1, -4);
        UseMode(kBlob);
        UseTexture(_spriteTexture);
        Quad(identity, -1, -1, 1, 1, 0, 0, 1, 1, 0xffffffffu);
        Flush();
        Gl::Disable(GL_POLYGON_OFFSET_FILL);
        UseMode(kDot);
        Quad(identity, -1, -1, 1, 1, 0, 0, 1, 1, 0xffffffffu);
        UseMode(kTextured);
        UseTexture(_glyphTexture);
        Quad(identity, -1, -1, 1, 1, 0, 0, 1, 1, 0xffffffffu);
        Flush();
        Gl::DepthMask(GL_TRUE);
        Gl::Disable(GL_DEPTH_TEST);
    }
    const bool smoothFirst = SmoothsFirst(ScaledSide(_width, _renderScale), ScaledSide(_height, _renderScale));
    if (complete && smoothFirst) {
        // The smoothing into a picture (a texture of its own, as big as the scene's).
        Gl::Disable(GL_BLEND);
        Gl::ActiveTexture(GL_TEXTURE0);
        Gl::BindTexture(GL_TEXTURE_2D, source);
        Gl::BindVertexArray(_emptyVao);
        Gl::UseProgram(_smoothPictureProgram);
        Gl::Uniform2f(_smoothPictureTexel, 1.0f / kSide, 1.0f / kSide);
        Gl::DrawArrays(GL_TRIANGLES, 0, 3);
        Gl::Enable(GL_BLEND);
    }

    // The window: the scene's picture put on it (plain and smoothed), then the interface's
    // quads over it from each kind of texture (the atlases, a portrait).
    Gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    Gl::Viewport(0, 0, kSide, kSide);
    Gl::Disable(GL_BLEND);
    Gl::ActiveTexture(GL_TEXTURE0);
    Gl::BindTexture(GL_TEXTURE_2D, picture);
    Gl::BindVertexArray(_emptyVao);
    const bool smoothHere = _postFilter && !smoothFirst;
    Gl::UseProgram(smoothHere ? _smoothProgram : _presentProgram);
    if (smoothHere) Gl::Uniform2f(_smoothTexel, 1.0f / kSide, 1.0f / kSide);
    Gl::DrawArrays(GL_TRIANGLES, 0, 3);
    Gl::BindTexture(GL_TEXTURE_2D, _boundTexture);
    Gl::Enable(GL_BLEND);
    BeginQuads(identity);
    for (unsigned texture : {_spriteTexture, _glyphTexture, portrait}) {
        UseTexture(texture);
        Quad(identity, -1, -1, 1, 1, 0, 0, 1, 1, 0xffffffffu);
    }
    Flush();
    UseTexture(0);
    Gl::BindVertexArray(0);
    Gl::UseProgram(0);
    Gl::Finish();

    Gl::DeleteVertexArrays(2, vaos);
    Gl::DeleteBuffers(4, buffers);
    Gl::DeleteFramebuffers(1, &framebuffer);
    Gl::DeleteRenderbuffers(1, &depth);
    const unsigned textures[3] = {picture, source, portrait};
    Gl::DeleteTextures(3, textures);
}

void DesktopRenderer::SetOptions(const RenderOptions& options) {
    _options = options;
    const float scale = options.renderScale.value_or(DefaultRenderScale(_softwareDriver));
    _renderScale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.5f, 1.0f);
    const bool wasMultisample = _multisample;
    switch (_options.antialiasing) {
        case Antialiasing::Auto:
            _multisample = !_softwareDriver;
            _postFilter = _softwareDriver;
            break;
        case Antialiasing::PostFilter:
            _multisample = false, _postFilter = true;
            break;
        case Antialiasing::Multisample:
            _multisample = true, _postFilter = false;
            break;
        case Antialiasing::Off:
            _multisample = false, _postFilter = false;
            break;
    }
    if (_initialized && wasMultisample != _multisample) ReleaseSceneTarget();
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
        if (c->IsActiveAndEnabled() && !c->TargetTexture() && (!best || c->Depth() >= best->Depth())) best = c;
    return best;
}

// ---------------------------------------------------------------- frame

void DesktopRenderer::Draw(Engine::World& world, int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    _drawCalls = 0;
    ++_frame;
    // A software renderer compiles a shader for each set of states a program is first drawn
    // in, on this thread, in the middle of that draw (20 to 60 ms each): a frame of play showed
    // that as a stall of up to 100 ms. They are compiled before the first frame instead, with
    // the options the window was opened with.
    if (_softwareDriver && !_warmedUp) {
        _warmedUp = true;
        const auto started = std::chrono::steady_clock::now();
        WarmUp();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        Engine::Debug::Log("desktop: the shaders were prepared for the software renderer in " +
                           std::to_string(static_cast<int>(std::lround(ms))) + " ms");
    }
    Collect(world);
    UploadAtlases();

    Gl::Disable(GL_SCISSOR_TEST);
    _scissor = {};
    Gl::Enable(GL_BLEND);
    // Colour blends over what is there; the picture's alpha stays opaque where it was.
    Gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawRenderTextures();
    Engine::Camera* camera = ViewCamera();
    _cullingMask = camera ? camera->CullingMask() : ~0;
    const Color background = camera ? camera->BackgroundColor() : Color{0.12f, 0.12f, 0.14f, 1};
    const int sceneW = ScaledSide(_width, _renderScale), sceneH = ScaledSide(_height, _renderScale);
    // The offscreen picture is needed to multisample, to smooth or to scale; without any of them
    // the scene goes straight into the window (no copy of every pixel, which a software
    // renderer feels).
    const bool needsPicture = _multisample || _postFilter || sceneW != _width || sceneH != _height;
    const bool offscreen = camera && needsPicture && EnsureSceneTarget(sceneW, sceneH);
    if (offscreen) {
        Gl::BindFramebuffer(GL_FRAMEBUFFER, _multisample ? _multisampleFramebuffer : _sceneFramebuffer);
        Gl::Viewport(0, 0, sceneW, sceneH);
    } else {
        Gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        Gl::Viewport(0, 0, _width, _height);
    }
    Gl::ClearColor(background.r, background.g, background.b, 1);
    Gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera) DrawScene(*camera);
    if (offscreen) {
        if (_multisample) {
            Gl::BindFramebuffer(GL_READ_FRAMEBUFFER, _multisampleFramebuffer);
            Gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, _sceneFramebuffer);
            Gl::BlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, sceneW, sceneH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        Gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        Gl::Viewport(0, 0, _width, _height);
        PresentScene();
    }
    DrawCanvases();
    EmitPulse();
    Gl::BindVertexArray(0);
    Gl::UseProgram(0);
    EvictUnusedMeshes();
}

void DesktopRenderer::UploadAtlases() {
    const std::pair<int, int> spriteRows = _sprites.TakeChangedRows();
    const std::pair<int, int> glyphRows = _glyphs.IsOpen() ? _glyphs.TakeChangedRows() : std::pair<int, int>{};
    const bool sprites = spriteRows.second > spriteRows.first, glyphs = glyphRows.second > glyphRows.first;
    if (!sprites && !glyphs) return;
    Flush();  // what is batched so far was laid out with the old pixels
    // Only the rows that changed: a new glyph or icon is a strip of the atlas, and a whole atlas
    // (4 MB) copied for each one made the frames that first show a panel's texts slow.
    const auto upload = [](unsigned texture, int size, std::pair<int, int> rows, const uint32_t* pixels) {
        Gl::BindTexture(GL_TEXTURE_2D, texture);
        Gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, size, rows.second - rows.first, GL_RGBA,
                          GL_UNSIGNED_BYTE, pixels + static_cast<size_t>(rows.first) * static_cast<size_t>(size));
    };
    if (sprites) upload(_spriteTexture, SpriteAtlas::kSize, spriteRows, _sprites.Pixels().data());
    if (glyphs) upload(_glyphTexture, GlyphAtlas::kSize, glyphRows, _glyphs.Pixels().data());
    Gl::BindTexture(GL_TEXTURE_2D, _boundTexture);
}

// ---------------------------------------------------------------- the offscreen picture

bool DesktopRenderer::EnsureSceneTarget(int width, int height) {
    if (_sceneFramebuffer && width == _sceneW && height == _sceneH) return true;
    if (_sceneTargetFailed && width == _sceneW && height == _sceneH) return false;
    ReleaseSceneTarget();
    _sceneW = width, _sceneH = height;
    _sceneTexture = NewPictureTexture(width, height);
    Gl::GenFramebuffers(1, &_sceneFramebuffer);
    Gl::BindFramebuffer(GL_FRAMEBUFFER, _sceneFramebuffer);
    Gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _sceneTexture, 0);
    bool complete = true;
    if (_multisample) {
        Gl::GenRenderbuffers(1, &_multisampleColor);
        Gl::BindRenderbuffer(GL_RENDERBUFFER, _multisampleColor);
        Gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, kMultisamples, GL_RGBA8, width, height);
        Gl::GenRenderbuffers(1, &_multisampleDepth);
        Gl::BindRenderbuffer(GL_RENDERBUFFER, _multisampleDepth);
        Gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, kMultisamples, GL_DEPTH_COMPONENT24, width, height);
        complete = Gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        Gl::GenFramebuffers(1, &_multisampleFramebuffer);
        Gl::BindFramebuffer(GL_FRAMEBUFFER, _multisampleFramebuffer);
        Gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _multisampleColor);
        Gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _multisampleDepth);
    } else {
        Gl::GenRenderbuffers(1, &_sceneDepth);
        Gl::BindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
        Gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        Gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth);
    }
    complete = complete && Gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    Gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    Gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (complete) return true;
    // The scene is then drawn straight into the window, at full size and without smoothing.
    Engine::Debug::LogError("desktop: the offscreen scene picture could not be made; drawing straight to the window");
    ReleaseSceneTarget();
    _sceneW = width, _sceneH = height;
    _sceneTargetFailed = true;
    return false;
}

unsigned DesktopRenderer::NewPictureTexture(int width, int height) {
    unsigned texture = 0;
    Gl::GenTextures(1, &texture);
    Gl::BindTexture(GL_TEXTURE_2D, texture);
    Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    Gl::BindTexture(GL_TEXTURE_2D, _boundTexture);
    return texture;
}

void DesktopRenderer::ReleaseSceneTarget() {
    const unsigned framebuffers[2] = {_sceneFramebuffer, _multisampleFramebuffer};
    const unsigned renderbuffers[3] = {_sceneDepth, _multisampleColor, _multisampleDepth};
    Gl::DeleteFramebuffers(2, framebuffers);
    Gl::DeleteRenderbuffers(3, renderbuffers);
    Gl::DeleteTextures(1, &_sceneTexture);
    Gl::DeleteFramebuffers(1, &_smoothFramebuffer);
    Gl::DeleteTextures(1, &_smoothTexture);
    _smoothFramebuffer = _smoothTexture = 0;
    _sceneFramebuffer = _multisampleFramebuffer = _sceneTexture = 0;
    _sceneDepth = _multisampleColor = _multisampleDepth = 0;
    _sceneW = _sceneH = 0;
    _sceneTargetFailed = false;
}

bool DesktopRenderer::SmoothsFirst(int sceneW, int sceneH) const {
    return _postFilter && !_multisample && (sceneW != _width || sceneH != _height);
}

bool DesktopRenderer::EnsureSmoothTarget() {
    if (_smoothFramebuffer) return true;
    _smoothTexture = NewPictureTexture(_sceneW, _sceneH);
    Gl::GenFramebuffers(1, &_smoothFramebuffer);
    Gl::BindFramebuffer(GL_FRAMEBUFFER, _smoothFramebuffer);
    Gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _smoothTexture, 0);
    const bool complete = Gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    Gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (complete) return true;
    // Smoothed on the way to the window then, as at full size.
    Gl::DeleteFramebuffers(1, &_smoothFramebuffer);
    Gl::DeleteTextures(1, &_smoothTexture);
    _smoothFramebuffer = _smoothTexture = 0;
    return false;
}

void DesktopRenderer::PresentScene() {
    Gl::Disable(GL_DEPTH_TEST);
    Gl::Disable(GL_BLEND);
    Gl::ActiveTexture(GL_TEXTURE0);
    Gl::BindVertexArray(_emptyVao);
    const float texelW = 1.0f / static_cast<float>(_sceneW), texelH = 1.0f / static_cast<float>(_sceneH);
    unsigned picture = _sceneTexture;
    const bool smoothFirst = SmoothsFirst(_sceneW, _sceneH) && EnsureSmoothTarget();
    if (smoothFirst) {
        Gl::BindFramebuffer(GL_FRAMEBUFFER, _smoothFramebuffer);
        Gl::Viewport(0, 0, _sceneW, _sceneH);
        Gl::UseProgram(_smoothPictureProgram);
        Gl::Uniform2f(_smoothPictureTexel, texelW, texelH);
        Gl::BindTexture(GL_TEXTURE_2D, _sceneTexture);
        Gl::DrawArrays(GL_TRIANGLES, 0, 3);
        ++_drawCalls;
        Gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        Gl::Viewport(0, 0, _width, _height);
        picture = _smoothTexture;
    }
    const bool smoothHere = _postFilter && !smoothFirst;
    Gl::UseProgram(smoothHere ? _smoothProgram : _presentProgram);
    if (smoothHere) Gl::Uniform2f(_smoothTexel, texelW, texelH);
    Gl::BindTexture(GL_TEXTURE_2D, picture);
    Gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++_drawCalls;
    Gl::BindTexture(GL_TEXTURE_2D, _boundTexture);
    Gl::Enable(GL_BLEND);
}

// ---------------------------------------------------------------- the 3D view

void DesktopRenderer::DrawScene(Engine::Camera& camera) {
    const Matrix4x4 viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    Gl::Enable(GL_DEPTH_TEST);
    Gl::DepthFunc(GL_LEQUAL);
    Gl::DepthMask(GL_TRUE);
    Gl::Disable(GL_CULL_FACE);
    Gl::CullFace(GL_BACK);
    _culling = false;
    _viewProjectionSign = Determinant4(viewProjection) < 0 ? -1.0f : 1.0f;
    const Vector3 eye = camera.GetTransform()->Position(), forward = camera.GetTransform()->Forward();
    SetUpLights(viewProjection, eye);

    // What can be drawn, and the boxes the contact shadows need.
    _meshDraws.clear();
    _surfaces.clear();
    _casters.clear();
    for (Engine::Renderer* renderer : _renderers) {
        if (Culled(*renderer)) continue;
        const Engine::Mesh* mesh = nullptr;
        const Engine::SkinnedMeshRenderer* skinned = nullptr;
        if (auto* s = dynamic_cast<Engine::SkinnedMeshRenderer*>(renderer)) {
            mesh = s->SharedMesh().get();
            skinned = s;
        } else if (auto* filter = renderer->GetComponent<Engine::MeshFilter>()) {
            mesh = filter->SharedMesh().get();
        }
        if (!mesh || mesh->Triangles().empty() || mesh->VertexCount() == 0) continue;
        const Engine::Material* material = FirstMaterial(*renderer);
        if (material && material->Color().a <= 0.001f) continue;
        const Engine::Bounds box = WorldBounds(mesh->Bounds(), renderer->GetTransform()->LocalToWorldMatrix());
        // Out of view: not drawn, but still a surface or a caster for the shadows of what shows.
        // (A skinned mesh's blend shapes may reach past its bounds: it is always drawn.)
        if (skinned || !OutsideView(box, viewProjection))
            _meshDraws.push_back({renderer, mesh, skinned, Vector3::Dot(box.center - eye, forward)});
        if (material && material->GetFloat("_ContactShadow") >= 0.5f)
            _casters.push_back(box);
        else
            _surfaces.push_back(box);
    }
    // Nearer objects first: what they hide is then not shaded at all (the depth test runs before
    // the lighting), which matters most on a software renderer. std::sort needs no buffer.
    std::sort(_meshDraws.begin(), _meshDraws.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.depth < b.depth; });
    DrawMeshes(false);
    BeginQuads(viewProjection);
    DrawContactShadows();
    DrawMeshes(true);
    BeginQuads(viewProjection);
    DrawParticles(camera);
    DrawTextMeshes(camera);
    Gl::Disable(GL_DEPTH_TEST);
    Gl::FrontFace(GL_CCW);
    _frontCounterClockwise = true;
}

void DesktopRenderer::UseCulling(bool on, bool frontCounterClockwise) {
    if (on != _culling) {
        if (on)
            Gl::Enable(GL_CULL_FACE);
        else
            Gl::Disable(GL_CULL_FACE);
        _culling = on;
    }
    if (on && frontCounterClockwise != _frontCounterClockwise) {
        Gl::FrontFace(frontCounterClockwise ? GL_CCW : GL_CW);
        _frontCounterClockwise = frontCounterClockwise;
    }
}

void DesktopRenderer::SetUpLights(const Matrix4x4& viewProjection, const Vector3& eye) {
    float positions[kMaxLights * 4] = {}, colors[kMaxLights * 4] = {}, spots[kMaxLights * 4] = {};
    LitVariant variant;
    int used = 0;
    bool warmed = false;
    for (Engine::Light* light : _lights) {
        if (used >= kMaxLights) break;
        if (Culled(*light)) continue;
        const size_t i = static_cast<size_t>(used) * 4;
        variant.kinds[static_cast<size_t>(used++)] = light->Type() == Engine::LightType::Directional ? 0
                                                     : light->Type() == Engine::LightType::Spot      ? 2
                                                                                                     : 1;
        const Engine::Transform* t = light->GetTransform();
        const Vector3 forward = t->Forward();
        Color c = light->Color();
        if (light->Type() == Engine::LightType::Directional && !warmed) c = Times(c, kKeyWarmth), warmed = true;
        const float k = light->Intensity() * 0.8f;
        const float range = std::max(light->Range(), 0.01f);
        colors[i] = c.r * k, colors[i + 1] = c.g * k, colors[i + 2] = c.b * k;
        colors[i + 3] = 1.0f / (range * range);
        spots[i + 3] = -2;
        if (light->Type() == Engine::LightType::Directional) {
            positions[i] = -forward.x, positions[i + 1] = -forward.y, positions[i + 2] = -forward.z;
        } else {
            const Vector3 p = t->Position();
            positions[i] = p.x, positions[i + 1] = p.y, positions[i + 2] = p.z, positions[i + 3] = 1;
            if (light->Type() == Engine::LightType::Spot) {
                spots[i] = forward.x, spots[i + 1] = forward.y, spots[i + 2] = forward.z;
                spots[i + 3] = std::cos(std::clamp(light->SpotAngle() * 0.5f, 0.0f, 90.0f) * 0.01745329f);
            }
        }
    }
    if (used == 0) {
        // A scene without lights still shows its shapes: a soft light from above and behind the viewer.
        const Vector3 d = Vector3{0.3f, 1.0f, -0.5f}.Normalized();
        positions[0] = d.x, positions[1] = d.y, positions[2] = d.z;
        colors[0] = colors[1] = colors[2] = 0.6f;
        spots[3] = -2;
        used = 1;
    }
    variant.lightCount = used;
    // This frame's two programs (glossy or rimmed materials, and matte ones) get the same
    // frame-wide values.
    for (bool matte : {false, true}) {
        variant.matte = matte;
        const LitProgram* p = LitFor(variant, nullptr);
        (matte ? _litMatte : _litFull) = p;
        if (!p) continue;
        const LitUniforms& u = p->uniforms;
        Gl::UseProgram(p->id);
        Gl::UniformMatrix4fv(u.viewProjection, 1, GL_FALSE, &viewProjection.m[0][0]);
        Gl::Uniform3f(u.cameraPosition, eye.x, eye.y, eye.z);
        Gl::Uniform4fv(u.lightPosition, kMaxLights, positions);
        Gl::Uniform4fv(u.lightColor, kMaxLights, colors);
        Gl::Uniform4fv(u.lightSpot, kMaxLights, spots);
        Gl::Uniform3f(u.skyColor, kSky.r, kSky.g, kSky.b);
        Gl::Uniform3f(u.groundColor, kGround.r, kGround.g, kGround.b);
    }
    _currentLit = 0;
}

const DesktopRenderer::LitProgram* DesktopRenderer::LitFor(const LitVariant& variant, std::string* error) {
    for (const LitProgram& p : _litPrograms)
        if (p.variant == variant) return p.id ? &p : nullptr;
    // Built once per set of lights a scene shows (a failure is remembered, and logged once).
    std::string why;
    const unsigned id = BuildProgram(ShaderProgram::Lit, _openGlEs, &why, variant);
    if (!id) {
        Engine::Debug::LogError("desktop: a lit shader variant did not build: " + why);
        if (error) *error = why;
    }
    const auto at = [id](const char* name) { return id ? Gl::GetUniformLocation(id, name) : -1; };
    _litPrograms.push_back({variant, id,
                            {at("uViewProjection"), at("uModel"), at("uNormalMatrix"), at("uColor"),
                             at("uGlossiness"), at("uRim"), at("uCameraPosition"), at("uLightPosition"),
                             at("uLightColor"), at("uLightSpot"), at("uSkyColor"), at("uGroundColor")}});
    return id ? &_litPrograms.back() : nullptr;
}

DesktopRenderer::GpuMesh* DesktopRenderer::Upload(const void* key, const Engine::Mesh& mesh,
                                                          const Engine::SkinnedMeshRenderer* skinned) {
    auto [it, added] = _gpuMeshes.try_emplace(key);
    GpuMesh& g = it->second;
    g.lastUsed = _frame;
    if (added) {
        Gl::GenVertexArrays(1, &g.vao);
        unsigned buffers[4];
        Gl::GenBuffers(4, buffers);
        g.positions = buffers[0], g.normals = buffers[1], g.colors = buffers[2], g.indices = buffers[3];
    }
    Gl::BindVertexArray(g.vao);
    const bool changed = g.revision != mesh.Revision();
    if (skinned || changed) {
        const Vector3* positions = mesh.Vertices().data();
        if (skinned) {
            // Blend shapes are applied here, on the CPU; the result goes to this renderer's buffer.
            skinned->BakeVertices(_baked);
            positions = _baked.data();
        }
        const size_t bytes = static_cast<size_t>(mesh.VertexCount()) * sizeof(Vector3);
        Gl::BindBuffer(GL_ARRAY_BUFFER, g.positions);
        // New storage each time (see Flush): last frame's draw may still be reading the old one.
        Gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), positions,
                       skinned ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        g.positionBytes = bytes;
        Gl::EnableVertexAttribArray(0);
        Gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    if (!changed) return &g;
    g.revision = mesh.Revision();
    const size_t n = static_cast<size_t>(mesh.VertexCount());
    g.hasNormals = mesh.Normals().size() == n;
    if (g.hasNormals) {
        Gl::BindBuffer(GL_ARRAY_BUFFER, g.normals);
        Gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vector3)), mesh.Normals().data(),
                       GL_STATIC_DRAW);
        Gl::EnableVertexAttribArray(1);
        Gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    } else {
        Gl::DisableVertexAttribArray(1);
    }
    g.hasColors = mesh.Colors().size() == n;
    g.opaqueColors = true;
    if (g.hasColors) {
        _packedColors.clear();
        for (const Color& c : mesh.Colors()) _packedColors.push_back(PackColor(c));
        for (uint32_t c : _packedColors) g.opaqueColors = g.opaqueColors && (c >> 24) == 255;
        Gl::BindBuffer(GL_ARRAY_BUFFER, g.colors);
        Gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(uint32_t)), _packedColors.data(),
                       GL_STATIC_DRAW);
        Gl::EnableVertexAttribArray(2);
        Gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, nullptr);
    } else {
        Gl::DisableVertexAttribArray(2);
    }
    const std::vector<int>& triangles = mesh.Triangles();
    g.winding = skinned ? 0 : MeshWinding(mesh);
    Gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);  // part of the VAO's state
    Gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(int)),
                   triangles.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<int>(triangles.size());
    // Indices are checked when they are set, but vertices may shrink afterwards: such a mesh
    // is not drawn (the GPU would read past its buffers).
    g.maxIndex = 0;
    for (int i : triangles) g.maxIndex = std::max(g.maxIndex, i);
    return &g;
}

void DesktopRenderer::DrawMeshes(bool transparent) {
    // Opaque meshes nearest first; see-through ones farthest first, so that each blends over
    // what lies behind it.
    const size_t n = _meshDraws.size();
    // A software renderer shades the triangles handed over so far on its own threads once they
    // are flushed, while this thread goes on with the rest: half of the opaque triangles are
    // sent on ahead (its threads would otherwise wait for the whole scene).
    int64_t handedOver = 0, total = 0;
    if (_softwareDriver && !transparent)
        for (const MeshDraw& d : _meshDraws) total += static_cast<int64_t>(d.mesh->Triangles().size());
    bool flushed = false;
    for (size_t k = 0; k < n; ++k) {
        const MeshDraw& d = _meshDraws[transparent ? n - 1 - k : k];
        const Engine::Material* material = FirstMaterial(*d.renderer);
        const Color color = material ? material->Color() : Color::White();
        if ((color.a < 0.999f) != transparent) continue;
        const void* key = d.skinned ? static_cast<const void*>(d.skinned) : static_cast<const void*>(d.mesh);
        GpuMesh* g = Upload(key, *d.mesh, d.skinned);
        if (g->maxIndex >= d.mesh->VertexCount()) continue;
        const float glossiness = material ? std::clamp(material->GetFloat("_Glossiness"), 0.0f, 1.0f) : 0.0f;
        const float rim = material ? std::clamp(material->GetFloat("_Rim"), 0.0f, 1.0f) : 0.0f;
        // Matte surfaces (the table, the room: most of the screen) take the shorter program.
        const LitProgram* lit = glossiness > 0 || rim > 0 || !_litMatte ? _litFull : _litMatte;
        if (!lit) continue;
        if (_currentLit != lit->id) Gl::UseProgram(_currentLit = lit->id);
        // An opaque material over opaque vertex colours covers what lies behind it: written
        // without blending (the same pixels, without reading the picture back at each one).
        UseBlending(transparent || !g->opaqueColors);
        const LitUniforms& u = lit->uniforms;
        const Matrix4x4 model = d.renderer->GetTransform()->LocalToWorldMatrix();
        // A triangle faces the viewer when its turn, seen through the model and view matrices
        // (each may mirror), is the turn of a front face on the screen.
        const float mirror = Determinant3(model);
        const bool cull = g->winding != 0 && std::fabs(mirror) > 1e-12f;
        UseCulling(cull, static_cast<float>(g->winding) * mirror * _viewProjectionSign < 0);
        float normal[9];
        NormalMatrix(model, normal);
        Gl::UniformMatrix4fv(u.model, 1, GL_FALSE, &model.m[0][0]);
        Gl::UniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normal);
        Gl::Uniform4f(u.color, color.r, color.g, color.b, color.a);
        Gl::Uniform1f(u.glossiness, glossiness);
        Gl::Uniform1f(u.rim, rim);
        // Attributes without an array read these constants.
        if (!g->hasNormals) Gl::VertexAttrib3f(1, 0, 1, 0);
        if (!g->hasColors) Gl::VertexAttrib4f(2, 1, 1, 1, 1);
        Gl::DrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        ++_drawCalls;
        handedOver += g->indexCount;
        if (total > 0 && !flushed && handedOver * 2 >= total) {
            Gl::Flush();
            flushed = true;
        }
    }
    UseCulling(false, _frontCounterClockwise);
    UseBlending(true);
    Gl::BindVertexArray(0);
    _currentLit = 0;
}

void DesktopRenderer::UseBlending(bool on) {
    if (on == _blending) return;
    if (on)
        Gl::Enable(GL_BLEND);
    else
        Gl::Disable(GL_BLEND);
    _blending = on;
}

void DesktopRenderer::DrawContactShadows() {
    if (_casters.empty() || !_contactShadows) return;
    // On the surface, drawn over it without writing depth; objects drawn already hide them.
    Gl::DepthMask(GL_FALSE);
    Gl::Enable(GL_POLYGON_OFFSET_FILL);
    Gl::PolygonOffset(-1, -4);
    UseMode(kBlob);
    UseTexture(_spriteTexture);
    for (const Engine::Bounds& caster : _casters) {
        const auto blob = ContactShadowOn(caster, _surfaces);
        if (!blob) continue;
        const Color c{kShadowColor.r, kShadowColor.g, kShadowColor.b, blob->opacity};
        const uint32_t rgba = PackColor(c);
        const float x0 = blob->center.x - blob->radiusX, x1 = blob->center.x + blob->radiusX;
        const float z0 = blob->center.z - blob->radiusZ, z1 = blob->center.z + blob->radiusZ;
        const float y = blob->center.y + 0.001f;
        const Vertex a{x0, y, z0, 0, 0, rgba}, b{x1, y, z0, 1, 0, rgba}, cc{x1, y, z1, 1, 1, rgba},
            d{x0, y, z1, 0, 1, rgba};
        for (const Vertex& v : {a, b, cc, a, cc, d}) _vertices.push_back(v);
    }
    Flush();
    Gl::Disable(GL_POLYGON_OFFSET_FILL);
    Gl::DepthMask(GL_TRUE);
    UseMode(kTextured);
}

void DesktopRenderer::DrawParticles(Engine::Camera& camera) {
    // Each playing system shows a burst from its object: dots flying out and falling, fading
    // over the system's duration (looping systems burst again every duration).
    static constexpr Color kPalette[] = {{1, 0.85f, 0.2f, 1}, {1, 0.45f, 0.6f, 1}, {0.4f, 0.8f, 1, 1},
                                         {0.5f, 1, 0.5f, 1},  {1, 1, 1, 1},        {0.8f, 0.55f, 1, 1}};
    if (_particles.empty()) return;
    const Engine::Transform* ct = camera.GetTransform();
    const Vector3 right = ct->Right(), up = ct->Up(), eye = ct->Position();
    // A dot's size in pixels of a 720-pixel-high view, turned into world units at its distance.
    const float unitsPerPixelAtOne =
        camera.Orthographic() ? 2 * camera.OrthographicSize() / 720.0f
                              : 2 * std::tan(camera.FieldOfView() * 0.5f * 0.01745329f) / 720.0f;
    Gl::DepthMask(GL_FALSE);
    UseMode(kDot);
    UseTexture(_spriteTexture);
    uint32_t burst = 0;
    for (Engine::ParticleSystem* system : _particles) {
        ++burst;
        if (!system->IsPlaying() || Culled(*system)) continue;
        const float duration = system->Duration();
        const float t = std::fmod(system->PlaybackTime(), duration);
        const float life = t / duration;
        const Vector3 origin = system->GetTransform()->Position();
        const float distance = camera.Orthographic() ? 1.0f : std::max((origin - eye).Magnitude(), 0.05f);
        const float half = std::max(3.0f, 14.0f * (1 - life)) * 0.5f * unitsPerPixelAtOne * distance;
        for (uint32_t i = 0; i < kParticlesPerBurst; ++i) {
            const float a = Scatter(burst, i, 1) * 6.2831853f;
            const float upward = 0.4f + Scatter(burst, i, 2);
            const float speed = 0.8f + Scatter(burst, i, 3) * 1.2f;
            const Vector3 velocity{std::cos(a) * speed, upward * 2.2f, std::sin(a) * speed};
            const Vector3 p = origin + velocity * t + Vector3{0, -3.0f * t * t, 0};
            Color c = kPalette[i % std::size(kPalette)];
            c.a = 1 - life;
            const uint32_t rgba = PackColor(c);
            const Vector3 r = right * half, u = up * half;
            const Vector3 p0 = p - r - u, p1 = p + r - u, p2 = p + r + u, p3 = p - r + u;
            const Vertex v0{p0.x, p0.y, p0.z, 0, 0, rgba}, v1{p1.x, p1.y, p1.z, 1, 0, rgba},
                v2{p2.x, p2.y, p2.z, 1, 1, rgba}, v3{p3.x, p3.y, p3.z, 0, 1, rgba};
            for (const Vertex& v : {v0, v1, v2, v0, v2, v3}) _vertices.push_back(v);
        }
    }
    Flush();
    UseMode(kTextured);
    Gl::DepthMask(GL_TRUE);
}

void DesktopRenderer::EvictUnusedMeshes() {
    if (_frame % 60 != 0) return;
    for (auto it = _gpuMeshes.begin(); it != _gpuMeshes.end();) {
        GpuMesh& m = it->second;
        if (_frame - m.lastUsed <= kMeshIdleFrames) {
            ++it;
            continue;
        }
        Gl::DeleteVertexArrays(1, &m.vao);
        const unsigned buffers[4] = {m.positions, m.normals, m.colors, m.indices};
        Gl::DeleteBuffers(4, buffers);
        it = _gpuMeshes.erase(it);
    }
}

void DesktopRenderer::DrawTextMeshes(Engine::Camera& camera) {
    if (_textMeshes.empty() || !_glyphs.IsOpen()) return;
    // Labels face the camera, with a height in world units that follows their font size.
    const Engine::Transform* ct = camera.GetTransform();
    const Vector3 right = ct->Right(), up = ct->Up();
    Gl::DepthMask(GL_FALSE);
    UseMode(kTextured);
    for (Engine::TextMesh* label : _textMeshes) {
        const std::string& text = label->Text();
        if (text.empty() || Culled(*label)) continue;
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
        UploadAtlases();  // glyphs met for the first time
        UseTexture(_glyphTexture);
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
    Flush();
    Gl::DepthMask(GL_TRUE);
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
    Gl::Disable(GL_DEPTH_TEST);
    for (Engine::Canvas* canvas : _canvases) DrawCanvas(*canvas);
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
    BeginQuads(ui.viewProjection);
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
    if (const unsigned texture = ImageTexture(image)) {
        // A drawn portrait: square, centred, the right way up (its first row is its bottom).
        const Engine::Rect r = rect->Rect();
        const float side = std::min(r.width, r.height);
        const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        UseTexture(texture);
        Quad(m, cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2, 0, 0, 1, 1, rgba);
        return;
    }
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
    BeginQuads(Matrix4x4::Ortho(0, w, 0, h, -1, 1));
    UseTexture(_spriteTexture);
    const SpriteFrame& f = _sprites.White();
    const uint32_t rgba = PackColor({1.0f, 0.82f, 0.3f, 0.85f * fade});
    const Matrix4x4 identity;
    Quad(identity, 0, 0, w, b, f.u0, f.v0, f.u1, f.v1, rgba);
    Quad(identity, 0, h - b, w, h, f.u0, f.v0, f.u1, f.v1, rgba);
    Quad(identity, 0, b, b, h - b, f.u0, f.v0, f.u1, f.v1, rgba);
    Quad(identity, w - b, b, w, h - b, f.u0, f.v0, f.u1, f.v1, rgba);
    Flush();
}

// ---------------------------------------------------------------- batching

void DesktopRenderer::BeginQuads(const Matrix4x4& viewProjection) {
    Flush();
    _quadMatrix = viewProjection;
    ++_quadMatrixStamp;
    UseQuadProgram();
    Gl::ActiveTexture(GL_TEXTURE0);
    Gl::BindTexture(GL_TEXTURE_2D, _boundTexture);
}

void DesktopRenderer::UseQuadProgram() {
    const auto mode = static_cast<size_t>(_mode);
    Gl::UseProgram(_quadPrograms[mode]);
    if (_quadMatrixSetAt[mode] == _quadMatrixStamp) return;
    Gl::UniformMatrix4fv(_quadViewProjection[mode], 1, GL_FALSE, &_quadMatrix.m[0][0]);
    _quadMatrixSetAt[mode] = _quadMatrixStamp;
}

void DesktopRenderer::UseTexture(unsigned texture) {
    if (texture == _boundTexture) return;
    Flush();
    Gl::BindTexture(GL_TEXTURE_2D, texture);
    _boundTexture = texture;
}

void DesktopRenderer::UseMode(int mode) {
    if (mode == _mode) return;
    Flush();
    _mode = mode;
    UseQuadProgram();
}

void DesktopRenderer::UseScissor(const Scissor& s) {
    if (s == _scissor) return;
    Flush();
    if (s.on) {
        Gl::Enable(GL_SCISSOR_TEST);
        Gl::Scissor(s.x, s.y, s.w, s.h);
    } else {
        Gl::Disable(GL_SCISSOR_TEST);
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
    // The quad program is current whenever vertices are batched (BeginQuads comes first).
    Gl::BindVertexArray(_quadVao);
    Gl::BindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
    // New storage for every batch: writing into the storage an earlier draw of the frame still
    // reads would make the driver wait for that draw (software renderers draw late, at the swap).
    const size_t bytes = _vertices.size() * sizeof(Vertex);
    Gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), _vertices.data(), GL_STREAM_DRAW);
    Gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    ++_drawCalls;
    _vertices.clear();
}

}  // namespace Platform
