#include "platform/VideoDevice.h"

namespace pc::video {

namespace {
constexpr uint16_t kSequencerIndex = 0x3C4, kSequencerData = 0x3C5;
constexpr uint16_t kDacReadIndex = 0x3C7, kDacWriteIndex = 0x3C8, kDacData = 0x3C9;
constexpr uint16_t kGcIndex = 0x3CE, kGcData = 0x3CF;
constexpr uint16_t kInputStatus1 = 0x3DA;
constexpr uint8_t kSequencerMapMask = 2;
}  // namespace

void InstallVgaPorts() {
    RegisterPortOut(kDacReadIndex, [](uint8_t v) { State().dac.SetReadIndex(v); });
    RegisterPortIn(kDacReadIndex, [] { return State().dac.AccessState(); });
    RegisterPortOut(kDacWriteIndex, [](uint8_t v) { State().dac.SetWriteIndex(v); });
    RegisterPortIn(kDacWriteIndex, [] { return State().dac.WriteIndex(); });
    RegisterPortOut(kDacData, [](uint8_t v) {
        VideoState& s = State();
        s.dac.WriteData(v);
        ++s.generation;
    });
    RegisterPortIn(kDacData, [] { return State().dac.ReadData(); });

    RegisterPortOut(kGcIndex, [](uint8_t v) { State().gc.SelectIndex(v); });
    RegisterPortIn(kGcIndex, [] { return State().gc.SelectedIndex(); });
    RegisterPortOut(kGcData, [](uint8_t v) { State().gc.WriteData(v); });
    RegisterPortIn(kGcData, [] { return State().gc.ReadData(); });

    // Of the sequencer only the map mask acts; the other registers read 0.
    RegisterPortOut(kSequencerIndex, [](uint8_t v) { State().sequencerIndex = v & 0x07; });
    RegisterPortIn(kSequencerIndex, [] { return State().sequencerIndex; });
    RegisterPortOut(kSequencerData, [](uint8_t v) {
        VideoState& s = State();
        if (s.sequencerIndex == kSequencerMapMask) s.gc.SetMapMask(v);
    });
    RegisterPortIn(kSequencerData, []() -> uint8_t {
        VideoState& s = State();
        return s.sequencerIndex == kSequencerMapMask ? s.gc.MapMask() : 0;
    });

    // Retrace (bit 3) and display disabled (bit 0) change with every read,
    // so that a loop waiting for either edge ends on its next read.
    RegisterPortIn(kInputStatus1, [] {
        VideoState& s = State();
        s.inputStatus ^= 0x09;
        return s.inputStatus;
    });
}

}  // namespace pc::video
