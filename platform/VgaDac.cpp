/*
 * Keeps the palette as red, green and blue bytes, three to an entry, masked as they are stored.
 * Setting a read or write index restarts at red; ReadData and WriteData then share one moving
 * position.
 */
#include "platform/VideoDevice.h"

namespace pc::video {

void VgaDac::Reset(int width) {
    width_ = width;
    index_ = 0;
    component_ = 0;
    reading_ = false;
    SetEntry(0, 0, 0, 0);
    SetEntry(255, 0xFF, 0xFF, 0xFF);
}

void VgaDac::SetEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    uint8_t* e = &rgb_[index * 3];
    e[0] = red & Mask();
    e[1] = green & Mask();
    e[2] = blue & Mask();
}

void VgaDac::SetReadIndex(uint8_t index) {
    index_ = index;
    component_ = 0;
    reading_ = true;
}

void VgaDac::SetWriteIndex(uint8_t index) {
    index_ = index;
    component_ = 0;
    reading_ = false;
}

void VgaDac::WriteData(uint8_t value) {
    rgb_[index_ * 3 + component_] = value & Mask();
    // After blue the position moves to red of the next entry, so a run of entries needs its index
    // set once.
    if (++component_ == 3) {
        component_ = 0;
        ++index_;
    }
}

uint8_t VgaDac::ReadData() {
    uint8_t value = rgb_[index_ * 3 + component_];
    if (++component_ == 3) {
        component_ = 0;
        ++index_;
    }
    return value;
}

}  // namespace pc::video
