/*
 * Turns the virtual screen into PNG files and reads such files back through libpng. WriteScreenPng
 * works out the picture size from the current mode, has video::RenderRgb fill a buffer of that
 * size and passes it to WritePixelsPng, which also takes pixels from other callers. ReadPng goes
 * the other way with libpng's simplified read calls and ends in the same 0xRRGGBB layout.
 */
#include "platform/Screenshot.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/Video.h"

namespace pc {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

bool WriteScreenPng(const char* hostPath) {
    video::ModeState mode = video::CurrentMode();
    int width = mode.text ? mode.width * 8 : mode.width;
    // Must agree with the cell size RenderRgb uses, or the picture is cut or padded with black:
    // 80x25 at 16 lines and 80x50 at 8 both give 640x400.
    int height = mode.text ? mode.height * (mode.height > 25 ? 8 : 16) : mode.height;
    if (width <= 0 || height <= 0) return false;
    std::vector<uint32_t> pixels(size_t(width) * height);
    if (!video::RenderRgb(pixels.data(), width, height)) return false;
    return WritePixelsPng(hostPath, pixels.data(), width, height);
}

bool WritePixelsPng(const char* hostPath, const uint32_t* pixels, int width, int height) {
    if (width <= 0 || height <= 0 || !pixels) return false;
    File file(std::fopen(hostPath, "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(size_t(width) * 3);
    // libpng reports an error in the calls below by jumping back here. `file` and `row` exist
    // before this point, so the return releases them normally.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[size_t(y) * width + x];
            row[x * 3] = png_byte(p >> 16);
            row[x * 3 + 1] = png_byte(p >> 8);
            row[x * 3 + 2] = png_byte(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushed here because FileCloser drops the result of fclose; a full disk could otherwise pass
    // as success.
    return std::fflush(file.get()) == 0;
}

bool ReadPng(const char* hostPath, std::vector<uint32_t>* pixels, int* width, int* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, hostPath)) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    *width = int(image.width);
    *height = int(image.height);
    pixels->resize(size_t(image.width) * image.height);
    for (size_t i = 0; i < pixels->size(); ++i) {
        (*pixels)[i] = (uint32_t(bytes[i * 3]) << 16) | (uint32_t(bytes[i * 3 + 1]) << 8) | bytes[i * 3 + 2];
    }
    return true;
}

}  // namespace pc
