// PNG pictures of the virtual screen, for the headless host and for tests.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

// The current screen through the DAC (see video::RenderRgb) as a PNG file
// at a host path; false when no picture could be made or written.
bool WriteScreenPng(const char* hostPath);
// 0xRRGGBB pixels, rows from the top, as a PNG file at a host path.
bool WritePixelsPng(const char* hostPath, const uint32_t* pixels, int width, int height);

// Reads back a PNG written by WriteScreenPng: 0xRRGGBB pixels.
bool ReadPng(const char* hostPath, std::vector<uint32_t>* pixels, int* width, int* height);

}  // namespace pc
