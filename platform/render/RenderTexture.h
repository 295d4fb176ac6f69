#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// A picture that a camera draws into instead of the screen, and that interface images can show
// (Image::SetTexture). The render data only describes it: its size and a stable name, by which a
// drawing backend keys the texture it keeps on the graphics device (two textures of one name
// share that storage). The backend counts every drawing into it; a texture never drawn (no
// graphics device, or its camera not drawn yet) holds nothing to show.
class RenderTexture {
public:
    // Sides below 1 count as 1; sides above kMaxSide as kMaxSide.
    RenderTexture(int width, int height, std::string name);

    static constexpr int kMaxSide = 4096;

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Name() const { return _name; }

    // Whether a backend has drawn into it at least once, so that it has a picture to show.
    bool IsCreated() const { return _drawCount > 0; }
    // How many times a backend has drawn into it.
    int64_t DrawCount() const { return _drawCount; }
    // For a drawing backend: a camera's view has just been drawn into the texture.
    void MarkDrawn() { ++_drawCount; }

private:
    int _width;
    int _height;
    std::string _name;
    int64_t _drawCount = 0;
};

}  // namespace Engine
