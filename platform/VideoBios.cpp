/*
 * Serves int 10h by dispatching on AH. Cursor, mode and font queries are answered from the BIOS
 * data area, not from VideoState, so a value stored there by other means is what the next query
 * returns. Functions missing from the switch leave the registers alone, and so does a cursor query
 * for a page above 7.
 */
#include "platform/VideoDevice.h"

namespace pc::video {

namespace {
constexpr uint32_t kBdaCursor = 0x450;
constexpr uint32_t kBdaCursorEnd = 0x460;
constexpr uint32_t kBdaCursorStart = 0x461;
constexpr uint32_t kBdaRows = 0x484;
constexpr uint32_t kBdaCharHeight = 0x485;
constexpr uint32_t kBdaColumns = 0x44A;

void SetBiosMode(Registers& r) {
    // Bit 7 keeps the screen's contents. Unknown modes leave everything as it is.
    SetMode(r.al() & 0x7F, false, !(r.al() & 0x80));
}

void SetCursorShape(const Registers& r) {
    PhysWrite8(kBdaCursorStart, r.ch());
    PhysWrite8(kBdaCursorEnd, r.cl());
    Touch();
}

void SetCursorPosition(const Registers& r) {
    // There are eight column and row pairs, from 450h to 45Fh; page 8 would land on the cursor
    // shape at 460h.
    if (r.bh() > 7) return;
    PhysWrite8(kBdaCursor + r.bh() * 2u, r.dl());
    PhysWrite8(kBdaCursor + r.bh() * 2u + 1, r.dh());
    Touch();
}

void GetCursor(Registers& r) {
    if (r.bh() > 7) return;
    r.dl(PhysRead8(kBdaCursor + r.bh() * 2u));
    r.dh(PhysRead8(kBdaCursor + r.bh() * 2u + 1));
    r.cl(PhysRead8(kBdaCursorEnd));
    r.ch(PhysRead8(kBdaCursorStart));
}

void GetMode(Registers& r) {
    // After a mode numbered 100h or above, AL comes back as FFh.
    r.al(PhysRead8(kBdaVideoMode));
    r.ah(static_cast<uint8_t>(PhysRead16(kBdaColumns)));
    r.bh(0);
}

void Font(Registers& r) {
    const bool text = State().mode.text;
    switch (r.al()) {
        case 0x12:  // the 8x8 font: 50 rows
            // In graphics modes the request is ignored, as the row count there follows from the
            // pixel height.
            if (text) SetTextRows(50);
            break;
        case 0x14:  // the 8x16 font: 25 rows
            if (text) SetTextRows(25);
            break;
        case 0x30:  // font information; no font lies in the ROM, so ES:BP stays
            // With 50 rows this returns 8 in CX and 49 in DL, the row count less one.
            r.cx(PhysRead16(kBdaCharHeight));
            r.dl(PhysRead8(kBdaRows));
            break;
        default:
            break;
    }
}

void VideoBios(Registers& r) {
    switch (r.ah()) {
        case 0x00: SetBiosMode(r); break;
        case 0x01: SetCursorShape(r); break;
        case 0x02: SetCursorPosition(r); break;
        case 0x03: GetCursor(r); break;
        case 0x0F: GetMode(r); break;
        case 0x11: Font(r); break;
        case 0x4F: CallVbe(r); break;
        default: break;
    }
}
}  // namespace

void InstallVideoBios() { RegisterInterrupt(0x10, VideoBios); }

}  // namespace pc::video
