// A rectangle of doubles: a segment to clip, or the window it is clipped to.
#pragma once

struct RealRect {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;

    RealRect() = default;
    RealRect(double ax0, double ay0, double ax1, double ay1) : x0(ax0), y0(ay0), x1(ax1), y1(ay1) {}

    void Set(double ax0, double ay0, double ax1, double ay1) {
        x0 = ax0;
        y0 = ay0;
        x1 = ax1;
        y1 = ay1;
    }
    void Normalize() {
        if (x0 > x1) {
            const double t = x0;
            x0 = x1;
            x1 = t;
        }
        if (y0 > y1) {
            const double t = y0;
            y0 = y1;
            y1 = t;
        }
    }
};
