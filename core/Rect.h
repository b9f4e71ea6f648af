// Integer screen geometry: rectangles and points.
#pragma once

#include <cstdint>

struct Point {
    int32_t x = 0;
    int32_t y = 0;

    Point() = default;
    Point(int32_t px, int32_t py) : x(px), y(py) {}

    void Set(int32_t px, int32_t py) {
        x = px;
        y = py;
    }
    bool operator!=(const Point& other) const { return x != other.x || y != other.y; }
    bool operator==(const Point& other) const { return !(*this != other); }
    Point operator-(const Point& other) const { return Point(x - other.x, y - other.y); }
    Point& operator+=(const Point& other) {
        x += other.x;
        y += other.y;
        return *this;
    }
};

// Drawing takes both corners as inside; the hit test counts x from x0 up to
// but not including x1 (likewise y). Nothing keeps x0 <= x1.
struct Rect {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;

    Rect() = default;
    Rect(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1) : x0(ax0), y0(ay0), x1(ax1), y1(ay1) {}

    void Set(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1);
    int32_t Width() const;
    int32_t Height() const;
    void Offset(int32_t dx, int32_t dy);
    void CenterOn(int32_t x, int32_t y);
    void Shrink();
    void Grow();
    int32_t CenterX() const;
    int32_t CenterY() const;

    bool operator==(const Rect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

bool PointInRect(const Point& p, const Rect& r);
