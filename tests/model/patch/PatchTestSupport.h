// The fixture of the patch tests: a wireframe store as large as the
// program's default, the shared divisions back at their start value, and
// patch records as files of each version hold them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/patch/Patch.h"
#include "scene/objects/ObjKind.h"
#include "tests/scene/PrimitiveTestSupport.h"

namespace modeltest {

using scenetest::BaseRecord;
using scenetest::Bytes;
using scenetest::ObjFields;
using scenetest::ObjRecord;

class PatchTest : public scenetest::PrimitiveTest {
protected:
    void SetUp() override {
        PrimitiveTest::SetUp();
        COORDS.Free();
        Edges.Free();
        EdgeObj.Free();
        ASSERT_TRUE(COORDS.Create(640));
        ASSERT_TRUE(Edges.Create(144));
        ASSERT_TRUE(EdgeObj.Create(80));
        CurrentDivisions = kStartDivisions;
    }
    void TearDown() override {
        CurrentDivisions = kStartDivisions;
        PrimitiveTest::TearDown();
    }

    // Draws the object from index 0 after placing it at the top level;
    // answers the vertex and edge counts written.
    static std::pair<int32_t, int32_t> Draw(Obj& o, BaseObj* selected = nullptr) {
        PlaceAtTop(o);
        int32_t v = 0, e = 0;
        o.AddWire(v, e, selected, false);
        return {v, e};
    }
};

// One point record: kind, place and, for kinds 1, 2 and 4, two links.
struct PointFields {
    uint8_t kind = 0;
    double x = 0, y = 0, z = 0;
    uint16_t links[2] = {0, 0};
};

struct PieceFields {
    int16_t index[16] = {};  // index[0][0], index[0][1], ...
    uint16_t divisions = 8;  // from version 6
};

// The patch record behind its kind byte, by the gates of its version.
struct PatchFields {
    uint16_t total = 0;  // 0: the number of points given
    uint16_t notStored = 0;
    double stored[2] = {0.5, 0.25};  // from version 6
    uint8_t storedFlag = 0;
    double windows[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // from version 11
    int16_t uSteps = 4, vSteps = 5;                                // from version 29
    double flatness = 0.125;
    std::vector<PointFields> points;
    int pieceCount = -1;  // -1: the number of pieces given
    uint16_t across = 3, along = 1;  // from version 7
    std::vector<PieceFields> pieces;
};

inline Bytes PointRecord(const PointFields& p) {
    Bytes b;
    b.U8(p.kind).F64(p.x).F64(p.y).F64(p.z);
    if (p.kind == 1 || p.kind == 2 || p.kind == 4) {
        b.I16(static_cast<int16_t>(p.links[0])).I16(static_cast<int16_t>(p.links[1]));
    }
    return b;
}

inline Bytes PatchRecord(uint8_t v, const PatchFields& f) {
    Bytes b = BaseRecord(v, "Patch");
    b.Text(ObjRecord(v, ObjFields{}).Get());
    uint16_t total = f.total ? f.total : static_cast<uint16_t>(f.points.size() + f.notStored);
    b.I16(static_cast<int16_t>(total)).I16(static_cast<int16_t>(f.notStored));
    if (v >= 6) b.F64(f.stored[0]).F64(f.stored[1]).U8(f.storedFlag);
    if (v >= 11) {
        for (double w : f.windows) b.F64(w);
    }
    if (v >= 29) b.I16(f.uSteps).I16(f.vSteps).F64(f.flatness);
    for (const PointFields& p : f.points) b.Text(PointRecord(p).Get());
    int count = f.pieceCount >= 0 ? f.pieceCount : static_cast<int>(f.pieces.size());
    b.I16(static_cast<int16_t>(count));
    if (v >= 7) b.I16(static_cast<int16_t>(f.across)).I16(static_cast<int16_t>(f.along));
    for (const PieceFields& piece : f.pieces) {
        b.Text(BaseRecord(v, "Piece").Get()).Text(ObjRecord(v, ObjFields{}).Get());
        for (int16_t i : piece.index) b.I16(i);
        if (v >= 6) b.I16(static_cast<int16_t>(piece.divisions));
    }
    return b;
}

// Sixteen free points of a 4 x 4 grid in the plane z = x + y, point
// i + 4j at (i, j); a piece whose table is index[i][j] = i + 4j.
inline PatchFields GridFields() {
    PatchFields f;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) f.points.push_back({0, double(i), double(j), double(i + j), {0, 0}});
    }
    PieceFields piece;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) piece.index[4 * i + j] = static_cast<int16_t>(i + 4 * j);
    }
    f.pieces.push_back(piece);
    return f;
}

}  // namespace modeltest
