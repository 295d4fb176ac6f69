#include "platform/backends/desktop/GlShaders.h"

#include <algorithm>
#include <string>

#include "platform/backends/desktop/GlApi.h"

namespace Platform {

namespace {

// ---------------------------------------------------------------- lit meshes

constexpr std::string_view kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Built for one set of lights: LIGHT_COUNT (1..4) and each light's kind, LIGHT_KIND0..3 (0 from
// a direction: xyz of uLightPosition points towards it; 1 at a point; 2 a spot at a point), so
// the loop unrolls and each light pays only for its own kind. MATTE (no gloss, no rim) leaves
// out the highlight and the rim. uLightSpot: the spot's direction and the cosine of its half
// angle. uLightColor.w: the inverse squared range.
constexpr std::string_view kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform float uGlossiness;
uniform float uRim;
uniform vec3 uCameraPosition;
uniform vec4 uLightPosition[4];
uniform vec4 uLightColor[4];
uniform vec4 uLightSpot[4];
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
out vec4 fragColor;
#define LIGHT_KIND(i) ((i) == 0 ? LIGHT_KIND0 : (i) == 1 ? LIGHT_KIND1 : (i) == 2 ? LIGHT_KIND2 : LIGHT_KIND3)
void main() {
    vec4 base = uColor * vColor;
    vec3 n = vNormal;
    float len = length(n);
    n = len > 1e-5 ? n / len : vec3(0.0, 1.0, 0.0);
    // The sky's cool fill from above, a warmer bounce from below.
    vec3 light = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
#if !MATTE
    vec3 toEye = normalize(uCameraPosition - vWorld);
    vec3 highlight = vec3(0.0);
    float shininess = 4.0 + 140.0 * uGlossiness * uGlossiness;
    float strength = uGlossiness > 0.0 ? 0.12 + 0.55 * uGlossiness : 0.0;
#endif
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        vec3 l = uLightPosition[i].xyz;
        float reach = 1.0;
        if (LIGHT_KIND(i) != 0) {
            vec3 d = l - vWorld;
            float d2 = dot(d, d);
            l = d * inversesqrt(max(d2, 1e-8));
            reach = 1.0 / (1.0 + 25.0 * d2 * uLightColor[i].w);
            if (LIGHT_KIND(i) == 2) {
                float c = dot(-l, uLightSpot[i].xyz);
                reach *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.2), c);
            }
        }
        float facing = dot(n, l);
        // Wrapped: the light reaches a little past the terminator, so shading stays soft.
        float diffuse = max((facing + 0.2) / 1.2, 0.0);
        light += uLightColor[i].rgb * diffuse * reach;
#if !MATTE
        if (strength > 0.0 && facing > 0.0) {
            vec3 h = normalize(l + toEye);
            highlight += uLightColor[i].rgb * (strength * reach * pow(max(dot(n, h), 0.0), shininess));
        }
#endif
    }
    vec3 c = base.rgb * light;
#if !MATTE
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    c += highlight + uSkyColor * (uRim * edge * edge * edge * 1.6);
#endif
    // A soft knee above 0.8: lit faces roll off to white instead of clipping flat.
    vec3 over = max(c - 0.8, 0.0);
    c = min(c, 0.8) + over / (1.0 + 5.0 * over);
    fragColor = vec4(c, base.a);
}
)";

// ---------------------------------------------------------------- textured quads

constexpr std::string_view kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Built three times, one program per look, so that no pixel pays for another look's work (a
// software renderer runs both sides of a branch): MODE 0 the texture times the colour; 1 a soft
// round blob (shadows) across the quad's texture coordinates 0..1; 2 a round dot with a soft
// edge (particles).
constexpr std::string_view kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#if MODE == 0
    fragColor = texture(uTexture, vUv) * vColor;
#else
    float r = length(vUv * 2.0 - 1.0);
    // Shadows: a dark core, then a long soft falloff to the rim. Dots: a soft edge only.
#if MODE == 1
    float a = 1.0 - smoothstep(0.2, 1.0, r);
#else
    float a = 1.0 - smoothstep(0.6, 1.0, r);
#endif
    fragColor = vec4(vColor.rgb, vColor.a * a);
#endif
}
)";

// ---------------------------------------------------------------- the scene onto the screen

// One triangle that covers the screen, from the vertex index alone.
constexpr std::string_view kPresentVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Built three times. SMOOTH 0 copies (and scales) the picture. SMOOTH 1 also smooths edges (a
// fast approximate anti-aliasing pass, kept short for software renderers): an edge is found from
// the luminance of the pixel and its four diagonal neighbours, and where the contrast is high
// enough two samples along the edge, a sixth of its reach to either side, are averaged. SMOOTH 2
// smooths a picture at its own size, each pixel on a texel, from five unfiltered reads only: the
// pixel and its four side neighbours. Where their contrast is high enough the pixel is mixed
// with the pair of neighbours that lies along the edge (left and right of a flat edge, above and
// below a steep one, both pairs in between), which evens out the steps of a staircase; a
// straight edge and flat areas stay as they are.
constexpr std::string_view kPresentFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
#if !SMOOTH
    fragColor = vec4(texture(uScene, vUv).rgb, 1.0);
#else
    // The neighbours are read unfiltered, from the picture's texels around this pixel: cheaper
    // than filtered reads where the shader runs on the CPU, and enough to find an edge.
    ivec2 size = textureSize(uScene, 0);
    ivec2 at = ivec2(vUv * vec2(size));
    ivec2 last = size - 1;
#if SMOOTH == 2
    vec3 m = texelFetch(uScene, clamp(at, ivec2(0), last), 0).rgb;
    vec3 w = texelFetch(uScene, clamp(at + ivec2(-1, 0), ivec2(0), last), 0).rgb;
    vec3 e = texelFetch(uScene, clamp(at + ivec2(1, 0), ivec2(0), last), 0).rgb;
    vec3 s = texelFetch(uScene, clamp(at + ivec2(0, -1), ivec2(0), last), 0).rgb;
    vec3 n = texelFetch(uScene, clamp(at + ivec2(0, 1), ivec2(0), last), 0).rgb;
    float lM = Luma(m), lW = Luma(w), lE = Luma(e), lS = Luma(s), lN = Luma(n);
    float lMin = min(lM, min(min(lW, lE), min(lS, lN)));
    float lMax = max(lM, max(max(lW, lE), max(lS, lN)));
    float amount = lMax - lMin < max(0.04, lMax * 0.12) ? 0.0 : 0.5;
    // The edge runs across the luminance's slope: the more the slope points up or down, the more
    // the edge lies along the row, and the left and right neighbours are the ones along it.
    vec2 slope = vec2(lE - lW, lN - lS);
    float alongRow = slope.y * slope.y / (dot(slope, slope) + 1e-6);
    vec3 along = 0.5 * mix(s + n, w + e, alongRow);
    fragColor = vec4(mix(m, along, amount), 1.0);
#else
    vec3 m = texture(uScene, vUv).rgb;
    float lNW = Luma(texelFetch(uScene, clamp(at + ivec2(-1, -1), ivec2(0), last), 0).rgb);
    float lNE = Luma(texelFetch(uScene, clamp(at + ivec2(1, -1), ivec2(0), last), 0).rgb);
    float lSW = Luma(texelFetch(uScene, clamp(at + ivec2(-1, 1), ivec2(0), last), 0).rgb);
    float lSE = Luma(texelFetch(uScene, clamp(at + ivec2(1, 1), ivec2(0), last), 0).rgb);
    float lM = Luma(m);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.04, lMax * 0.12)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    fragColor = vec4(a, 1.0);
#endif
#endif
}
)";

unsigned Compile(unsigned kind, std::string_view prefix, std::string_view defines, std::string_view body,
                 std::string* error) {
    const unsigned shader = Gl::CreateShader(kind);
    const char* parts[3] = {prefix.data(), defines.data(), body.data()};
    const GLint lengths[3] = {static_cast<GLint>(prefix.size()), static_cast<GLint>(defines.size()),
                              static_cast<GLint>(body.size())};
    Gl::ShaderSource(shader, 3, parts, lengths);
    Gl::CompileShader(shader);
    GLint ok = 0;
    Gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    Gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    Gl::GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.c_str();
    Gl::DeleteShader(shader);
    return 0;
}

}  // namespace

std::string_view ShaderPrefix(bool openGlEs) {
    return openGlEs ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

std::string_view VertexShaderBody(ShaderProgram program) {
    switch (program) {
        case ShaderProgram::Lit: return kLitVertex;
        case ShaderProgram::Quad:
        case ShaderProgram::QuadBlob:
        case ShaderProgram::QuadDot: return kQuadVertex;
        case ShaderProgram::Present:
        case ShaderProgram::PresentSmoothed:
        case ShaderProgram::SmoothPicture: return kPresentVertex;
    }
    return {};
}

std::string_view FragmentShaderBody(ShaderProgram program) {
    switch (program) {
        case ShaderProgram::Lit: return kLitFragment;
        case ShaderProgram::Quad:
        case ShaderProgram::QuadBlob:
        case ShaderProgram::QuadDot: return kQuadFragment;
        case ShaderProgram::Present:
        case ShaderProgram::PresentSmoothed:
        case ShaderProgram::SmoothPicture: return kPresentFragment;
    }
    return {};
}

bool IsOpenGlEsVersion(std::string_view glVersion) {
    return glVersion.find("OpenGL ES") != std::string_view::npos;
}

std::string LitVariantDefines(const LitVariant& variant) {
    const int count = std::clamp(variant.lightCount, 1, 4);
    std::string defines = "#define LIGHT_COUNT " + std::to_string(count) + "\n#define MATTE " +
                          (variant.matte ? "1" : "0") + "\n";
    for (int i = 0; i < 4; ++i) {
        const int kind = i < count ? std::clamp(variant.kinds[static_cast<size_t>(i)], 0, 2) : 0;
        defines += "#define LIGHT_KIND" + std::to_string(i) + " " + std::to_string(kind) + "\n";
    }
    return defines;
}

unsigned BuildProgram(ShaderProgram program, bool openGlEs, std::string* error, const LitVariant& variant) {
    const std::string_view prefix = ShaderPrefix(openGlEs);
    const std::string defines = program == ShaderProgram::Lit               ? LitVariantDefines(variant)
                                : program == ShaderProgram::Present         ? "#define SMOOTH 0\n"
                                : program == ShaderProgram::PresentSmoothed ? "#define SMOOTH 1\n"
                                : program == ShaderProgram::SmoothPicture   ? "#define SMOOTH 2\n"
                                : program == ShaderProgram::Quad            ? "#define MODE 0\n"
                                : program == ShaderProgram::QuadBlob        ? "#define MODE 1\n"
                                : program == ShaderProgram::QuadDot         ? "#define MODE 2\n"
                                                                            : std::string();
    const unsigned vs = Compile(GL_VERTEX_SHADER, prefix, defines, VertexShaderBody(program), error);
    if (!vs) return 0;
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, prefix, defines, FragmentShaderBody(program), error);
    if (!fs) {
        Gl::DeleteShader(vs);
        return 0;
    }
    const unsigned id = Gl::CreateProgram();
    Gl::AttachShader(id, vs);
    Gl::AttachShader(id, fs);
    Gl::LinkProgram(id);
    Gl::DeleteShader(vs);
    Gl::DeleteShader(fs);
    GLint ok = 0;
    Gl::GetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok) return id;
    GLint length = 0;
    Gl::GetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    Gl::GetProgramInfoLog(id, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) *error = std::string("link: ") + log.c_str();
    Gl::DeleteProgram(id);
    return 0;
}

}  // namespace Platform
