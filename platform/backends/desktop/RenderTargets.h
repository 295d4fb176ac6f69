#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine {
class RenderTexture;
}

namespace Platform {

// The graphics device's side of render textures: one colour texture (with mipmaps, so a
// portrait shown smaller than it was drawn stays smooth) and one depth buffer per texture
// name, made the first time a camera draws into that name and kept for the renderer's life.
// Lookups by name allocate nothing. Needs a current context for every call but Find.
class RenderTargets {
public:
    struct Target {
        unsigned framebuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        bool failed = false;  // the framebuffer could not be made at this size
        int64_t drawn = 0;    // how many times something was drawn into it
    };

    RenderTargets() { _targets.reserve(64); }
    ~RenderTargets() = default;  // Release() frees the GL objects while the context exists
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // The target for a texture, made (or remade at a new size) as needed; null when the
    // framebuffer cannot be made (logged once per name and size).
    Target* Ensure(const Engine::RenderTexture& texture);
    // The target of a name, or null when nothing was drawn into that name yet.
    const Target* Find(std::string_view name) const;
    // After drawing into a target: its smaller mipmap levels follow the new picture.
    void Finish(Target& target);
    void Release();

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static void Free(Target& t);

    std::unordered_map<std::string, Target, Hash, std::equal_to<>> _targets;
};

}  // namespace Platform
