#pragma once

#include <string>
#include <string_view>

namespace Platform {

// The renderer's GLSL programs. Each body is written in the common part of GLSL 3.30 and GLSL
// ES 3.00; the version line (and the ES precision line) is put in front when it is compiled,
// so the same sources run on a desktop core profile and on OpenGL ES 3.0.
enum class ShaderProgram {
    Lit,      // meshes: per-pixel key light and hemisphere fill, vertex colours, gloss, rim
    Quad,     // textured, coloured triangles: the interface, labels, particles, soft shadows
    Present,  // the scene's picture onto the screen: scaled, with or without edge smoothing
};

// The version line and defaults for the context's shading language.
std::string_view ShaderPrefix(bool openGlEs);
std::string_view VertexShaderBody(ShaderProgram program);
std::string_view FragmentShaderBody(ShaderProgram program);

// Compiles and links a program from the prefix and the bodies (needs a current context and the
// loaded entry points); 0, with the compiler's log, when it fails.
unsigned BuildProgram(ShaderProgram program, bool openGlEs, std::string* error);

// Whether the driver's GL_VERSION string names OpenGL ES.
bool IsOpenGlEsVersion(std::string_view glVersion);

}  // namespace Platform
