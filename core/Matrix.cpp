/*
 * Builds, combines, applies, splits and inverts 4x4 matrices for row vectors. The rotate, scale
 * and translate calls change columns of an existing matrix in place, which equals multiplying by
 * the elementary matrix on the right without a full product. Functions with a separate result
 * compute from local copies, so the result may overwrite an input. The point and vector transforms
 * read just the first three columns and never divide by a fourth coordinate.
 */
#include "core/Matrix.h"

#include <cmath>

namespace {

// The new values of two columns of every row, from the old ones.
template <typename F>
void ForEachRow(Matrix& m, F f) {
    for (auto& row : m.m) f(row);
}

}  // namespace

void MatIdentity(Matrix& m) {
    m = Matrix{};
    for (int i = 0; i < 4; ++i) m[i][i] = 1.0;
}

void MatRotateX(Matrix& m, double angle) {
    double ca = std::cos(angle * DEG2RAD), sa = std::sin(angle * DEG2RAD);
    ForEachRow(m, [&](double* r) {
        // Both old values are saved first, since the second result needs the r[1] just
        // overwritten. At 90 degrees the row (0, 1, 0) becomes (0, 0, -1), so +Y turns to -Z.
        double a = r[1], b = r[2];
        r[1] = a * ca + b * sa;
        r[2] = b * ca - a * sa;
    });
}

void MatRotateY(Matrix& m, double angle) {
    double ca = std::cos(angle * DEG2RAD), sa = std::sin(angle * DEG2RAD);
    ForEachRow(m, [&](double* r) {
        double a = r[0], b = r[2];
        r[0] = a * ca - b * sa;
        r[2] = b * ca + a * sa;
    });
}

void MatRotateZ(Matrix& m, double angle) {
    double ca = std::cos(angle * DEG2RAD), sa = std::sin(angle * DEG2RAD);
    ForEachRow(m, [&](double* r) {
        double a = r[0], b = r[1];
        r[0] = a * ca + b * sa;
        r[1] = b * ca - a * sa;
    });
}

void MatScale(Matrix& m, double sx, double sy, double sz) {
    ForEachRow(m, [&](double* r) {
        // Row 3 is scaled too, so an earlier translation grows with it: an x offset of 5 scaled by
        // 2 becomes 10.
        r[0] *= sx;
        r[1] *= sy;
        r[2] *= sz;
    });
}

void MatTranslate(Matrix& m, const Vector& v) {
    ForEachRow(m, [&](double* r) {
        // The weight r[3] is 0 in rows 0 to 2 of an affine matrix and 1 in row 3, so there only
        // the translation row moves.
        for (int j = 0; j < 3; ++j) r[j] += r[3] * v[j];
    });
}

void MatMultiply(const Matrix& a, const Matrix& b, Matrix& out) {
    Matrix product;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[r][k] * b[k][c];
            product[r][c] = sum;
        }
    }
    out = product;
}

// Overwrites m, unlike the other rotations; combine it through MatMultiply. It turns the same way
// as they do: with direction (0, 0, 1) and 90 degrees, row 0 becomes (0, -1, 0), as in MatRotateZ.
// A direction that is not of unit length gives no pure rotation.
void MatRotateAxis(Matrix& m, const Vector& p1, const Vector& p2, double angle) {
    Vector d = p1 - p2;
    double x = d.x, y = d.y, z = d.z;
    double ca = std::cos(angle * DEG2RAD), sa = std::sin(angle * DEG2RAD), t = 1 - ca;
    m[0][0] = ca * (1 - x * x) + x * x;
    m[0][1] = x * y * t - z * sa;
    m[0][2] = x * z * t + y * sa;
    m[0][3] = 0;
    m[1][0] = x * y * t + z * sa;
    m[1][1] = ca * (1 - y * y) + y * y;
    m[1][2] = y * z * t - x * sa;
    m[1][3] = 0;
    m[2][0] = x * z * t - y * sa;
    m[2][1] = y * z * t + x * sa;
    m[2][2] = ca * (1 - z * z) + z * z;
    m[2][3] = 0;
    m[3][0] = m[3][1] = m[3][2] = 0;
    m[3][3] = 1;
}

void MatTransformPointTo(const Vector& p, const Matrix& m, Vector& out) {
    Vector q;
    for (int j = 0; j < 3; ++j) q[j] = p.x * m[0][j] + p.y * m[1][j] + p.z * m[2][j] + m[3][j];
    out = q;
}

void MatTransformPoints(const Vector* in, Vector* out, int32_t count, const Matrix& m) {
    // A copy of its own, which the stores cannot touch, stays in registers.
    const Matrix t = m;
    for (int32_t i = 0; i < count; ++i) {
        // Copied because out[i] may be the same element. Ranges that overlap with a shift are
        // different: with out one past in, the first store would destroy the second input.
        const Vector p = in[i];
        out[i] = Vector(p.x * t[0][0] + p.y * t[1][0] + p.z * t[2][0] + t[3][0],
                        p.x * t[0][1] + p.y * t[1][1] + p.z * t[2][1] + t[3][1],
                        p.x * t[0][2] + p.y * t[1][2] + p.z * t[2][2] + t[3][2]);
    }
}

void MatTransformPoint(Vector& p, const Matrix& m) {
    MatTransformPointTo(p, m, p);
}

void MatTransformVector(Vector& p, const Matrix& m) {
    Vector q;
    // Row 3 is left out, so directions and offsets turn and scale but do not move.
    for (int j = 0; j < 3; ++j) q[j] = p.x * m[0][j] + p.y * m[1][j] + p.z * m[2][j];
    p = q;
}

// Splits the upper 3x3 by making its rows perpendicular one after another: each row's length is a
// scale, and what it shares with earlier rows is a shear. The translation is written first, so it
// is valid even when a zero scale ends the split.
bool DecomposeMatrix(const Matrix& m, double out[kDecomposeCount]) {
    out[kTranslateX] = m[3][0];
    out[kTranslateY] = m[3][1];
    out[kTranslateZ] = m[3][2];
    Vector r0(m[0][0], m[0][1], m[0][2]);
    Vector r1(m[1][0], m[1][1], m[1][2]);
    Vector r2(m[2][0], m[2][1], m[2][2]);

    out[kScaleX] = r0.Length();
    if (NearlyEqual(out[kScaleX], 0)) return false;
    r0.Normalize();

    out[kShearXY] = Dot(r0, r1);
    // For rows (1, 0, 0) and (2, 4, 0) the dot product is 2, (0, 4, 0) remains, the Y scale is 4
    // and the shear ends as 2 / 4 = 0.5.
    r1 = r1 - r0 * out[kShearXY];
    out[kScaleY] = r1.Length();
    if (NearlyEqual(out[kScaleY], 0)) return false;
    r1.Normalize();
    out[kShearXY] /= out[kScaleY];

    out[kShearXZ] = Dot(r0, r2);
    r2 = r2 - r0 * out[kShearXZ];
    out[kShearYZ] = Dot(r1, r2);
    r2 = r2 - r1 * out[kShearYZ];
    out[kScaleZ] = r2.Length();
    if (NearlyEqual(out[kScaleZ], 0)) return false;
    r2.Normalize();
    out[kShearXZ] /= out[kScaleZ];
    out[kShearYZ] /= out[kScaleZ];

    // A negative triple product means a mirrored basis, which no angles can express. Negating
    // three rows makes it a rotation, and negating the scales keeps the product unchanged.
    if (Dot(r0, Cross(r1, r2)) < 0) {
        for (int i = kScaleX; i <= kScaleZ; ++i) out[i] *= -1.0;
        r0 = r0 * -1.0;
        r1 = r1 * -1.0;
        r2 = r2 * -1.0;
    }

    // Rounding may carry the sine a hair past 1.
    double sine = -r0.z;
    if (sine > 1) sine = 1;
    if (sine < -1) sine = -1;
    double ry = std::asin(sine), rx, rz;
    if (NearlyEqual(std::cos(ry), 0)) {
        rx = std::atan2(r1.x, r1.y);
        rz = 0;
    } else {
        // A matrix from MatRotateX by 30 has r1.z = -0.5 and r2.z = 0.866, giving rx = -30; the
        // factor -RAD2DEG turns that into 30.
        rx = std::atan2(r1.z, r2.z);
        rz = std::atan2(r0.y, r0.x);
    }
    out[kRotateX] = rx * -RAD2DEG;
    out[kRotateY] = ry * -RAD2DEG;
    out[kRotateZ] = rz * -RAD2DEG;
    return true;
}

// Gauss-Jordan elimination within one matrix. Each column takes the largest entry among unused
// rows as its pivot, which limits rounding errors; rows are not swapped, but the choices are
// recorded and undone at the end.
bool MatInvert(const Matrix& m, Matrix& out) {
    Matrix w = m;
    int pivotOfColumn[4];
    int columnOfRow[4];
    bool used[4] = {false, false, false, false};
    for (int j = 0; j < 4; ++j) {
        int p = -1;
        double best = -1;
        for (int i = 0; i < 4; ++i) {
            if (used[i]) continue;
            double size = Abs(w[i][j]);
            if (size > best) {
                best = size;
                p = i;
            }
        }
        // The limit is absolute, so a uniform scale of 1e-7 also counts as singular. A column with
        // no comparable value leaves best at -1 and stops here too, before p is used as an index.
        if (best < 1e-6) return false;
        used[p] = true;
        pivotOfColumn[j] = p;
        columnOfRow[p] = j;

        double a = w[p][j];
        // The formulas need the pivot row and column as they were, while the loop overwrites them.
        Matrix before = w;
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 4; ++k) {
                if (i == p && k == j) {
                    w[i][k] = 1 / a;
                } else if (i == p) {
                    w[i][k] = before[p][k] / a;
                } else if (k == j) {
                    w[i][k] = -before[i][j] / a;
                } else {
                    w[i][k] = before[i][k] - before[i][j] * before[p][k] / a;
                }
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        // If column 0 took its pivot from row 1, row 1 of w holds row 0 of the inverse, and column
        // 0 of w holds its column 1.
        for (int k = 0; k < 4; ++k) out[columnOfRow[i]][pivotOfColumn[k]] = w[i][k];
    }
    return true;
}
