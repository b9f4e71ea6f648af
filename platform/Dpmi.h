// What tests may set of the DPMI host (interrupt 31h); for tests only.
#pragma once

#include <cstdint>

namespace pc::dpmi {

// The largest free block that function 0500h reports, in bytes. Every
// machine reset sets it back to kDefaultFreeMemory: room for the largest
// wireframe store the configuration can ask for (about 157 MB) and a scene.
constexpr uint32_t kDefaultFreeMemory = 256u << 20;
void SetFreeMemory(uint32_t bytes);

}  // namespace pc::dpmi
