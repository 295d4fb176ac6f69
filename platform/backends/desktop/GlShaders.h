#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Platform {

// The renderer's GLSL programs. Each body is written in the common part of GLSL 3.30 and GLSL
// ES 3.00; the version line (and the ES precision line) is put in front when it is compiled,
// so the same sources run on a desktop core profile and on OpenGL ES 3.0.
enum class ShaderProgram {
    Lit,      // meshes: per-pixel key light and hemisphere fill, vertex colours, gloss, rim
    Quad,     // textured, coloured triangles: the interface, labels
    QuadBlob,  // coloured quads shaded as a soft round blob (the contact shadows)
    QuadDot,   // coloured quads shaded as a round dot with a soft edge (particles)
    Present,          // the scene's picture onto the screen, scaled
    PresentSmoothed,  // the same with edge smoothing
    SmoothPicture,    // edge smoothing of a picture into another of the same size
};

// The version line and defaults for the context's shading language.
std::string_view ShaderPrefix(bool openGlEs);
std::string_view VertexShaderBody(ShaderProgram program);
std::string_view FragmentShaderBody(ShaderProgram program);

// The lit program is built for one set of lights, so that a pixel runs only the work its lights
// need: how many (1..4), each one's kind (0 from a direction, 1 at a point, 2 a spot) and whether
// the material is matte (no "_Glossiness", no "_Rim": no highlight or rim is computed).
struct LitVariant {
    int lightCount = 1;
    std::array<int, 4> kinds{};
    bool matte = false;
    bool operator==(const LitVariant&) const = default;
};
// The lines that select a variant, put between the version line and the lit program's bodies.
std::string LitVariantDefines(const LitVariant& variant);

// Compiles and links a program from the prefix and the bodies (needs a current context and the
// loaded entry points); 0, with the compiler's log, when it fails. The variant is the lit
// program's only.
unsigned BuildProgram(ShaderProgram program, bool openGlEs, std::string* error, const LitVariant& variant = {});

// Whether the driver's GL_VERSION string names OpenGL ES.
bool IsOpenGlEsVersion(std::string_view glVersion);

}  // namespace Platform
