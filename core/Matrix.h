// 4x4 matrices for points written as row vectors: p' = p M, translation in
// row 3; a product A B applies A first. Rotations take degrees.
#pragma once

#include <cstdint>

#include "core/Vector.h"

struct Matrix {
    double m[4][4] = {};

    double* operator[](int row) { return m[row]; }
    const double* operator[](int row) const { return m[row]; }
};

void MatIdentity(Matrix& m);
// These post-multiply: a sequence of calls applies the first call first.
void MatRotateX(Matrix& m, double angle);
void MatRotateY(Matrix& m, double angle);
void MatRotateZ(Matrix& m, double angle);
void MatScale(Matrix& m, double sx, double sy, double sz);
void MatTranslate(Matrix& m, const Vector& v);
// out may be a or b.
void MatMultiply(const Matrix& a, const Matrix& b, Matrix& out);
// The rotation about the direction p1 - p2 through the origin; callers pass
// a unit direction.
void MatRotateAxis(Matrix& m, const Vector& p1, const Vector& p2, double angle);
void MatTransformPoint(Vector& p, const Matrix& m);
void MatTransformVector(Vector& p, const Matrix& m);
void MatTransformPointTo(const Vector& p, const Matrix& m, Vector& out);
// MatTransformPointTo for count points at once; out may be in.
void MatTransformPoints(const Vector* in, Vector* out, int32_t count, const Matrix& m);

// Indices into the result of DecomposeMatrix.
enum DecomposeIndex {
    kScaleX, kScaleY, kScaleZ,
    kShearXY, kShearXZ, kShearYZ,
    kRotateX, kRotateY, kRotateZ,  // degrees, with the sign the export writes
    kTranslateX, kTranslateY, kTranslateZ,
    kDecomposeCount
};

// False when the matrix cannot be split; out is then partly written.
bool DecomposeMatrix(const Matrix& m, double out[kDecomposeCount]);
// False for a singular matrix; out is then left as it was.
bool MatInvert(const Matrix& m, Matrix& out);
