/*
 * Saves and loads RGBA pictures through libpng. Writing builds a table of row pointers, encodes
 * into a sibling temporary file and renames it over the target once the data is flushed and the
 * file closed. Reading uses libpng's simplified interface, which converts the picture while
 * decoding. Both report failure by returning false and fill the error text only when the caller
 * passed a string.
 */
#include "platform/backends/desktop/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace Platform {

namespace {

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool PngFile::Write(const std::filesystem::path& path, const RgbaImage& image, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The row pointers below rely on this: a 2x3 image must hold exactly 24 bytes. Widening before
    // multiplying keeps large sizes from overflowing int.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return fail("the image is empty or its pixels do not match its size");
    // Written next to the target and renamed over it, so a failed write leaves no torn file.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    File file(std::fopen(temporary.c_str(), "wb"));
    if (!file) return fail("cannot create '" + temporary.string() + "'");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return fail("libpng could not start");
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.At(0, y));
    // An error in the libpng calls below jumps back here with a nonzero value. The rows are built
    // beforehand, so the jump skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        file.reset();
        std::filesystem::remove(temporary);
        return fail("libpng failed while writing '" + path.string() + "'");
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, and the closer drops the result of fclose, so a
    // late write error has to be caught here.
    if (std::fflush(file.get()) != 0) return fail("cannot write '" + temporary.string() + "'");
    file.reset();
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) return fail("cannot rename '" + temporary.string() + "': " + ec.message());
    return true;
}

bool PngFile::Read(const std::filesystem::path& path, RgbaImage& image, std::string* error) {
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&read, path.c_str())) {
        if (error) *error = "cannot read '" + path.string() + "': " + read.message;
        return false;
    }
    read.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(read.width);
    image.height = static_cast<int>(read.height);
    // The size macro depends on the format set above, so that must come first.
    image.pixels.assign(PNG_IMAGE_SIZE(read), 0);
    if (!png_image_finish_read(&read, nullptr, image.pixels.data(), 0, nullptr)) {
        if (error) *error = "cannot decode '" + path.string() + "': " + read.message;
        png_image_free(&read);
        return false;
    }
    return true;
}

}  // namespace Platform
