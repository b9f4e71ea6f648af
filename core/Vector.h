// Scalars, angle constants and the 3-D vector.
#pragma once

// The system's own pi, deliberately ten digits: every angle conversion uses
// it, so that stored and exported angles come out as they always have.
inline constexpr double PI = 3.141592654;
inline constexpr double DEG2RAD = PI * 0.005555555555555555;
inline constexpr double RAD2DEG = 180.0 / PI;
inline constexpr double HALF_PI = PI * 0.5;
inline constexpr double TWO_PI = PI * 2.0;

inline double Abs(double x) {
    return x >= 0 ? x : -x;
}
inline double Sqr(double x) {
    return x * x;
}
inline bool NearlyEqual(double a, double b) {
    return Abs(a - b) < 1e-9;
}
double IntPower(double x, int n);

// Degrees in [0, 360), counted from +x towards +y.
double PolarAngle(double x, double y);

struct Vector {
    double x = 0;
    double y = 0;
    double z = 0;

    Vector() = default;
    Vector(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}

    void Set(double vx, double vy, double vz) {
        x = vx;
        y = vy;
        z = vz;
    }
    double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    Vector operator+(const Vector& o) const { return Vector(x + o.x, y + o.y, z + o.z); }
    Vector operator-(const Vector& o) const { return Vector(x - o.x, y - o.y, z - o.z); }
    Vector operator*(double s) const { return Vector(x * s, y * s, z * s); }
    Vector& operator+=(const Vector& o) { return *this = *this + o; }
    Vector& operator-=(const Vector& o) { return *this = *this - o; }
    // Equal when every component differs by less than 1e-9.
    bool operator==(const Vector& o) const {
        return NearlyEqual(x, o.x) && NearlyEqual(y, o.y) && NearlyEqual(z, o.z);
    }

    double Length() const;
    // Callers keep the zero vector away.
    void Normalize();
};

double Dot(const Vector& a, const Vector& b);
Vector Cross(const Vector& a, const Vector& b);
Vector Combine(const Vector& u, const Vector& v, double a, double b);
// Radians.
double AngleBetween(const Vector& a, const Vector& b);
// For a planar polygon in space.
bool PointInPolygon(const Vector* vertices, int n, const Vector& p);
