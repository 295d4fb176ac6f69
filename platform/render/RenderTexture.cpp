/*
 * Fixes a texture's size and name at construction; a 5000 by 0 request becomes 4096 by 1.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>

namespace Engine {

RenderTexture::RenderTexture(int width, int height, std::string name)
    : _width(std::clamp(width, 1, kMaxSide)), _height(std::clamp(height, 1, kMaxSide)), _name(std::move(name)) {}

}  // namespace Engine
