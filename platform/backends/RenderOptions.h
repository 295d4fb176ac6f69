#pragma once

#include <optional>
#include <string_view>

namespace Platform {

// How the scene's edges are smoothed. Auto: multisampling on a graphics card, the post filter
// on a software renderer (Mesa's llvmpipe or softpipe), where multisampling costs too much.
enum class Antialiasing { Auto, PostFilter, Multisample, Off };

struct RenderOptions {
    // The scene is drawn at this share of the window's size (0.5..1) and scaled up; the
    // interface is always drawn at the full size. Unset: chosen from the driver (see
    // DesktopRenderer::DefaultRenderScale).
    std::optional<float> renderScale;
    Antialiasing antialiasing = Antialiasing::Auto;
};

// The option's name on the command line ("auto", "fxaa", "msaa", "off") and back.
inline std::string_view AntialiasingName(Antialiasing mode) {
    switch (mode) {
        case Antialiasing::Auto: return "auto";
        case Antialiasing::PostFilter: return "fxaa";
        case Antialiasing::Multisample: return "msaa";
        case Antialiasing::Off: return "off";
    }
    return "auto";
}

inline std::optional<Antialiasing> ParseAntialiasing(std::string_view name) {
    for (Antialiasing mode : {Antialiasing::Auto, Antialiasing::PostFilter, Antialiasing::Multisample, Antialiasing::Off})
        if (AntialiasingName(mode) == name) return mode;
    return std::nullopt;
}

}  // namespace Platform
