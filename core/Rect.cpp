/*
 * Moves, resizes and measures integer rectangles and tests points against them. Coordinate sums
 * are formed in 64 bits and then cut to 32, so extreme corners give wrapped values instead of
 * undefined overflow.
 */
#include "core/Rect.h"

namespace {

// Values read from files may lie anywhere: sums wrap instead of overflowing.
int32_t Wrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Halved toward minus infinity, without overflowing the sum.
int32_t Middle(int32_t a, int32_t b) {
    // The shift rounds down on both sides of zero: corners -3 and 0 give -2, where a division
    // would give -1.
    return static_cast<int32_t>((static_cast<int64_t>(a) + b) >> 1);
}

}  // namespace

void Rect::Set(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1) {
    x0 = ax0;
    y0 = ay0;
    x1 = ax1;
    y1 = ay1;
}

int32_t Rect::Width() const {
    return Wrap(int64_t{x1} - x0);
}

int32_t Rect::Height() const {
    return Wrap(int64_t{y1} - y0);
}

void Rect::Offset(int32_t dx, int32_t dy) {
    Set(Wrap(int64_t{x0} + dx), Wrap(int64_t{y0} + dy), Wrap(int64_t{x1} + dx), Wrap(int64_t{y1} + dy));
}

void Rect::CenterOn(int32_t x, int32_t y) {
    // Halving drops an odd unit: a width of 5 centred on 10 gives 8 to 12, a width of 4.
    int32_t hw = Width() / 2;
    int32_t hh = Height() / 2;
    Set(Wrap(int64_t{x} - hw), Wrap(int64_t{y} - hh), Wrap(int64_t{x} + hw), Wrap(int64_t{y} + hh));
}

void Rect::Shrink() {
    // Nothing stops at zero size: x from 0 to 1 becomes 1 to 0, which PointInRect never hits.
    Set(Wrap(int64_t{x0} + 1), Wrap(int64_t{y0} + 1), Wrap(int64_t{x1} - 1), Wrap(int64_t{y1} - 1));
}

void Rect::Grow() {
    Set(Wrap(int64_t{x0} - 1), Wrap(int64_t{y0} - 1), Wrap(int64_t{x1} + 1), Wrap(int64_t{y1} + 1));
}

int32_t Rect::CenterX() const {
    return Middle(x0, x1);
}

int32_t Rect::CenterY() const {
    return Middle(y0, y1);
}

bool PointInRect(const Point& p, const Rect& r) {
    return r.x0 <= p.x && p.x < r.x1 && r.y0 <= p.y && p.y < r.y1;
}
