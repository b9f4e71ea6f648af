// What tests may set of the DPMI host (interrupt 31h); for tests only.
#pragma once

#include <cstdint>

namespace pc::dpmi {

// The largest free block that function 0500h reports, in bytes. Every
// machine reset sets it back to kDefaultFreeMemory.
constexpr uint32_t kDefaultFreeMemory = 16u << 20;
void SetFreeMemory(uint32_t bytes);

}  // namespace pc::dpmi
