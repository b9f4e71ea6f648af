// The stream error of a texture-part record that cannot be read on: a
// pigment class or normal kind not known, a negative count. The typed data
// file's own codes end at 14; callers only test for an error.
#pragma once

#include <cstdint>

constexpr uint8_t kBadTextureRecord = 21;
