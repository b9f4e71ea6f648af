// The PC speaker through timer channel 2 and port 61h, and a delay.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

void Sound(uint32_t hz);   // out 43h B6h, 42h divisor, 61h |= 3
void NoSound();            // 61h &= ~3
void Delay(uint32_t ms);   // waits (the virtual clock advances in headless runs)

// Tones as the speaker sounded them, for tests.
struct Tone {
    uint32_t hz;
    uint32_t ms;
    bool operator==(const Tone&) const = default;
};
const std::vector<Tone>& Tones();
void ClearTones();

}  // namespace pc
