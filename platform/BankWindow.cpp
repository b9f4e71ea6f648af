/*
 * Gives byte and block access to the video memory held in State(), through a movable window or at
 * plain offsets. SetPosition turns a window position into a read or write base, and the window's
 * access methods add their offset to it. Reads past the end give 0 and writes there are dropped.
 * Whatever stores bytes, or hands out a pointer that could, also raises the generation count.
 */
#include <algorithm>
#include <cstring>

#include "platform/VideoDevice.h"

namespace pc::video {

// ---- BankWindow ----------------------------------------------------------------

void BankWindow::Configure(uint32_t granularityBytes, bool split) {
    granularity_ = granularityBytes;
    split_ = split;
    // Positions and bases go back to 0 together, since the old bases were worked out from the
    // previous granularity.
    position_.fill(0);
    readBase_ = writeBase_ = 0;
}

void BankWindow::SetPlanar(bool planar) {
    planar_ = planar;
    limit_ = planar ? kPlaneStride : kVramSize;
}

bool BankWindow::SetPosition(int window, uint16_t position) {
    if (window < 0 || window > 1 || (window == 1 && !split_)) return false;
    // With a granularity of 65536, position 2 gives base 131072. A refused position leaves both
    // bases as they were.
    uint32_t base = uint32_t(position) * granularity_;
    if (base >= kVramSize) return false;
    position_[window] = position;
    if (window == 1) {
        writeBase_ = base;
    } else {
        readBase_ = base;
        // Unsplit, window 0 moves reads and writes together; split, it moves reads only and window
        // 1 moves writes.
        if (!split_) writeBase_ = base;
    }
    return true;
}

uint32_t BankWindow::Inside(uint32_t start, uint32_t count) const {
    // Start is tested first because limit_ - start would wrap round for a start past the end. With
    // limit_ 1000, start 990 and count 20, 10 bytes are inside.
    return start >= limit_ ? 0 : std::min(count, limit_ - start);
}

uint8_t BankWindow::Read8(uint32_t offset) {
    uint32_t a = readBase_ + offset;
    if (a >= limit_) return 0;
    VideoState& s = State();
    return planar_ ? s.gc.Read(s.vram, a) : s.vram[a];
}

void BankWindow::Write8(uint32_t offset, uint8_t value) {
    uint32_t a = writeBase_ + offset;
    if (a >= limit_) return;
    VideoState& s = State();
    ++s.generation;
    if (planar_) {
        s.gc.Write(s.vram, a, value);
    } else {
        s.vram[a] = value;
    }
}

void BankWindow::Read(uint32_t offset, void* dst, uint32_t count) {
    auto* out = static_cast<uint8_t*>(dst);
    uint32_t start = readBase_ + offset;
    uint32_t n = Inside(start, count);
    VideoState& s = State();
    if (planar_) {
        for (uint32_t i = 0; i < n; ++i) out[i] = s.gc.Read(s.vram, start + i);
    } else if (n) {
        std::memcpy(out, s.vram + start, n);
    }
    // The whole of dst is set whatever n is: with 10 of 20 bytes inside, the other 10 become 0.
    std::memset(out + n, 0, count - n);
}

void BankWindow::Write(uint32_t offset, const void* src, uint32_t count) {
    const auto* in = static_cast<const uint8_t*>(src);
    uint32_t start = writeBase_ + offset;
    uint32_t n = Inside(start, count);
    // Leaves before the count is raised, as no byte would change.
    if (n == 0) return;
    VideoState& s = State();
    ++s.generation;
    if (planar_) {
        for (uint32_t i = 0; i < n; ++i) s.gc.Write(s.vram, start + i, in[i]);
    } else {
        std::memcpy(s.vram + start, in, n);
    }
}

void BankWindow::Fill(uint32_t offset, uint8_t value, uint32_t count) {
    uint32_t start = writeBase_ + offset;
    uint32_t n = Inside(start, count);
    if (n == 0) return;
    VideoState& s = State();
    ++s.generation;
    if (planar_) {
        s.gc.Fill(s.vram, start, value, n);
    } else {
        std::memset(s.vram + start, value, n);
    }
}

// All or nothing: null if even one byte falls outside, and the caller then has to use Read, Write
// or Fill. Unsplit, both bases are equal, so writeBase_ serves for reading too.
uint8_t* BankWindow::Span(uint32_t offset, uint32_t count) {
    // Only a packed window that reads and writes the same bytes is plain memory.
    if (planar_ || split_ || Inside(writeBase_ + offset, count) != count) return nullptr;
    VideoState& s = State();
    ++s.generation;  // the caller may write through it
    return s.vram + writeBase_ + offset;
}

// ---- LinearFrameBuffer -------------------------------------------------------------

uint8_t LinearFrameBuffer::Read8(uint32_t offset) {
    return offset < kVramSize ? State().vram[offset] : 0;
}

void LinearFrameBuffer::Write8(uint32_t offset, uint8_t value) {
    if (offset >= kVramSize) return;
    VideoState& s = State();
    ++s.generation;
    s.vram[offset] = value;
}

void LinearFrameBuffer::Read(uint32_t offset, void* dst, uint32_t count) {
    // The end here is kVramSize, whatever mode the window is in.
    uint32_t n = offset >= kVramSize ? 0 : std::min(count, kVramSize - offset);
    if (n) std::memcpy(dst, State().vram + offset, n);
    std::memset(static_cast<uint8_t*>(dst) + n, 0, count - n);
}

void LinearFrameBuffer::Write(uint32_t offset, const void* src, uint32_t count) {
    if (offset >= kVramSize) return;
    VideoState& s = State();
    ++s.generation;
    std::memcpy(s.vram + offset, src, std::min(count, kVramSize - offset));
}

void LinearFrameBuffer::Fill(uint32_t offset, uint8_t value, uint32_t count) {
    if (offset >= kVramSize) return;
    VideoState& s = State();
    ++s.generation;
    std::memset(s.vram + offset, value, std::min(count, kVramSize - offset));
}

uint8_t* LinearFrameBuffer::Span(uint32_t offset, uint32_t count) {
    // Comparing count with the room left avoids the sum offset + count, which could wrap round and
    // pass.
    if (offset >= kVramSize || count > kVramSize - offset) return nullptr;
    VideoState& s = State();
    ++s.generation;
    return s.vram + offset;
}

}  // namespace pc::video
