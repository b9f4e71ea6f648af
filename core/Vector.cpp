/*
 * Scalar, angle and vector arithmetic. Length and Dot feed AngleBetween, and PointInPolygon sums
 * such angles about one point, with Cross giving their sense of rotation.
 */
#include "core/Vector.h"

#include <cmath>

double IntPower(double x, int n) {
    double result = 1;
    for (int i = 0; i < n; ++i) result *= x;
    for (int i = 0; i > n; --i) result /= x;
    return result;
}

double PolarAngle(double x, double y) {
    double a;
    if (x != 0) {
        a = std::atan(y / x);
        // atan covers only -90 to 90 degrees: (-1, -1) gives 45 and becomes 225, (1, -1) gives -45
        // and becomes 315.
        if (x < 0) {
            a += PI;
        } else if (y < 0) {
            a += TWO_PI;
        }
    } else {
        a = HALF_PI;
        if (y < 0) a += PI;
    }
    return a / DEG2RAD;
}

double Vector::Length() const {
    return std::sqrt(x * x + y * y + z * z);
}

void Vector::Normalize() {
    double length = Length();
    x /= length;
    y /= length;
    z /= length;
}

double Dot(const Vector& a, const Vector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector Cross(const Vector& a, const Vector& b) {
    return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Vector Combine(const Vector& u, const Vector& v, double a, double b) {
    return Vector(a * u.x + b * v.x, a * u.y + b * v.y, a * u.z + b * v.z);
}

double AngleBetween(const Vector& a, const Vector& b) {
    double l = a.Length() * b.Length();
    if (l == 0) return 0;
    double k = Dot(a, b) / l;
    // Rounding can push k past 1 or -1, where acos has no value.
    if (!(k > -1.0)) return PI;
    if (k < 1) return std::acos(k);
    return 0;
}

bool PointInPolygon(const Vector* vertices, int n, const Vector& p) {
    Vector sum;
    for (int i = 0; i < n; ++i) {
        Vector a = p - vertices[i];
        Vector b = p - vertices[(i + 1) % n];
        Vector w = Cross(a, b);
        if (w.Length() > 0) w.Normalize();
        sum += w * AngleBetween(a, b);
    }
    // Inside, the signed angles add up to a full turn; outside they cancel to about 0, so half a
    // turn separates the two.
    return sum.Length() > PI;
}
