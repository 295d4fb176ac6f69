#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Platform {

// An RGBA image, top row first, as a screenshot reads it.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

class PngFile {
public:
    // Writes the image as an 8-bit RGBA PNG; false, with the reason, when it cannot.
    static bool Write(const std::filesystem::path& path, const RgbaImage& image, std::string* error);
    // Reads an 8-bit PNG back (any colour type is turned into RGBA); false when it cannot.
    static bool Read(const std::filesystem::path& path, RgbaImage& image, std::string* error);
};

}  // namespace Platform
