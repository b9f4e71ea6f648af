/*
 * Checks the common base of the scene objects: its record in files of several versions, copying,
 * detail levels, matrices and its range in the shared wireframe. Records are built byte by byte,
 * written to a scratch file and read by the load constructor at a chosen version, which decides
 * the fields expected. Loading or copying fills in the scale, rotation and translation but leaves
 * the matrices at identity until UpdateMatrix is called with the parent's matrix. Ids for copies
 * come from the global NextObjectId.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "core/Matrix.h"
#include "scene/objects/BaseObj.h"
#include "scene/objects/ObjKind.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using scenetest::Bytes;
using scenetest::SceneTest;

class BaseObjTest : public SceneTest {};

// The comparison is exact, without a tolerance, so it suits matrices that were set to identity,
// not ones that came near it by calculation.
bool IsIdentity(const Matrix& m) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (m[r][c] != (r == c ? 1.0 : 0.0)) return false;
        }
    }
    return true;
}

// The common part of every version: id 7, name "Ball", scale (1, 2, 3),
// rotation (10, 20, 30), translation (4, 5, 6).
Bytes Head() {
    // The name fills a fixed 16 bytes, here 4 letters and 12 zeros. Scale and rotation are 4-byte
    // floats and translation is 8-byte doubles, so the part is 2 + 16 + 24 + 24 = 66 bytes long.
    Bytes b;
    b.I16(7).Text(std::string("Ball") + std::string(12, '\0'));
    b.F32(1).F32(2).F32(3).F32(10).F32(20).F32(30).F64(4).F64(5).F64(6);
    return b;
}

TEST_F(BaseObjTest, RecordsOfEveryVersionGateReadFieldByField) {
    struct Case {
        uint8_t version;
        bool dropped;      // int16 read and dropped
        bool wordLevel;    // int16 level
        bool byteLevel;    // byte level and byte relative flag
        float rotateX, rotateZ;
        uint8_t level;
        bool relative;
    };
    // The rows stand on both sides of the version gates. A word to be dropped exists from 6 to 11,
    // a level word from 9 to 20, and the level and flag bytes from 21. Before 16 the x and z
    // angles change sign on loading, but y does not. Without a stored level the object gets 0 and
    // relative; with the level word it is absolute.
    const Case cases[] = {
        {5, false, false, false, -10, -30, 0, true},
        {6, true, false, false, -10, -30, 0, true},
        {8, true, false, false, -10, -30, 0, true},
        {9, true, true, false, -10, -30, 5, false},
        {11, true, true, false, -10, -30, 5, false},
        {12, false, true, false, -10, -30, 5, false},
        {15, false, true, false, -10, -30, 5, false},
        {16, false, true, false, 10, 30, 5, false},
        {20, false, true, false, 10, 30, 5, false},
        {21, false, false, true, 10, 30, 9, true},
        {36, false, false, true, 10, 30, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.version));
        Bytes b = Head();
        if (c.dropped) b.I16(0x1234);
        if (c.wordLevel) b.I16(0x7F05);  // only the low byte is the level
        if (c.byteLevel) b.U8(9).U8(2);  // any non-zero flag counts as set
        DataFile file;
        ASSERT_TRUE(OpenBytes(file, b.Get(), c.version));
        BaseObj obj(file, true);
        EXPECT_FALSE(file.HasError());
        // Together with the error check this pins the record length: a field too many would run
        // off the end, and a field too few would leave bytes over.
        EXPECT_TRUE(AtEnd(file));
        EXPECT_EQ(obj.GetId(), 7);
        EXPECT_STREQ(obj.GetName(), "Ball");
        double x, y, z;
        obj.GetScale(x, y, z);
        EXPECT_EQ(Vector(x, y, z), Vector(1, 2, 3));
        obj.GetRotate(x, y, z);
        EXPECT_EQ(Vector(x, y, z), Vector(c.rotateX, 20, c.rotateZ));
        obj.GetTranslate(x, y, z);
        EXPECT_EQ(Vector(x, y, z), Vector(4, 5, 6));
        EXPECT_EQ(obj.GetLevel(), c.level);
        EXPECT_EQ(obj.IsLevelRelative(), c.relative);
        EXPECT_EQ(obj.GetKind(), 0);
        // Loading does not compute matrices, so the inverse is still identity although the record
        // scales and rotates.
        EXPECT_TRUE(IsIdentity(*obj.GetInverse()));
    }
}

TEST_F(BaseObjTest, SavedRecordHasTheLatestLayoutAndReadsBackWhole) {
    BaseObj obj(300);
    obj.SetName("ABCDEFGHIJKLMNOPQRST");  // cut to 16, no terminator stored
    obj.SetScale(Vector(0.5, 2, 4));
    obj.SetRotate(Vector(15, -25, 35));
    obj.SetTranslate(Vector(-1.25, 2.5, 1e10));
    // The level is kept in one byte, so 0x1FE becomes 0xFE.
    obj.SetLevel(0x1FE);
    obj.SetLevelRelative(false);
    std::string bytes = Written([&](DataFile& f) { obj.Save(f); });
    // Id 2, name 16, six floats 24, three doubles 24, then one byte each for the level (offset 66)
    // and the relative flag (offset 67): 68 in all.
    ASSERT_EQ(bytes.size(), 2u + 16 + 24 + 24 + 2);
    EXPECT_EQ(bytes.substr(2, 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(static_cast<uint8_t>(bytes[66]), 0xFE);
    EXPECT_EQ(bytes[67], 0);

    DataFile file;
    ASSERT_TRUE(OpenBytes(file, bytes, 36));
    BaseObj back(file, true);
    EXPECT_TRUE(AtEnd(file));
    EXPECT_STREQ(back.GetName(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(back.GetId(), 300);
    double x, y, z;
    back.GetRotate(x, y, z);
    // Exact equality works because these angles are whole numbers that a float holds without
    // rounding.
    EXPECT_EQ(Vector(x, y, z), Vector(15, -25, 35));
    back.GetTranslate(x, y, z);
    EXPECT_EQ(Vector(x, y, z), Vector(-1.25, 2.5, 1e10));
    EXPECT_EQ(back.GetLevel(), 0xFE);
    EXPECT_FALSE(back.IsLevelRelative());
}

TEST_F(BaseObjTest, TruncatedRecordKeepsTheFieldsNotReadAtTheirDefaultsAndLogsWithTheDebugSwitch) {
    DebugMode = 1;
    Bytes b;
    // The record stops after the first scale factor, 22 bytes in.
    b.I16(3).Text(std::string("Cut") + std::string(13, '\0')).F32(2);
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
    BaseObj obj(file, true);
    EXPECT_TRUE(file.HasError());
    EXPECT_STREQ(obj.GetName(), "Cut");
    double x, y, z;
    obj.GetScale(x, y, z);
    // The factor that was read is kept; the two missing ones stay at the default 1.
    EXPECT_EQ(Vector(x, y, z), Vector(2, 1, 1));
    EXPECT_EQ(obj.GetLevel(), 0);
    EXPECT_TRUE(obj.IsLevelRelative());
    std::string log = Log();
    EXPECT_NE(log.find("BaseObj::Load"), std::string::npos) << log;
    // The closing message is logged even though the load failed, so it is no sign of success.
    EXPECT_NE(log.find("BaseObject done"), std::string::npos) << log;
}

TEST_F(BaseObjTest, CopyTakesTheNextIdAndLeavesParentMatricesAndWireBehind) {
    BaseObj parent(1);
    BaseObj source(5);
    source.SetKind(kSphere);
    source.SetName("Globe");
    source.SetLevel(4);
    source.SetLevelRelative(false);
    source.SetScale(Vector(2, 2, 2));
    source.SetTranslate(Vector(1, 0, 0));
    source.SetParent(&parent);
    // Parent, box flag and a matrix other than identity are set on the source so that the copy's
    // defaults below prove these were left out.
    source.SetDrawAsBox(true);
    Matrix m;
    MatIdentity(m);
    source.UpdateMatrix(m);

    // A fixed counter makes the id predictable: the copy takes 40 and moves the counter on to 41.
    NextObjectId = 40;
    BaseObj copy(source);
    EXPECT_EQ(copy.GetId(), 40);
    EXPECT_EQ(NextObjectId, 41);
    EXPECT_EQ(copy.GetKind(), kSphere);
    EXPECT_STREQ(copy.GetName(), "Globe");
    EXPECT_EQ(copy.GetLevel(), 4);
    EXPECT_FALSE(copy.IsLevelRelative());
    double x, y, z;
    copy.GetScale(x, y, z);
    EXPECT_EQ(Vector(x, y, z), Vector(2, 2, 2));
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_FALSE(copy.GetDrawAsBox());
    EXPECT_TRUE(IsIdentity(*copy.GetMatrix()));
    EXPECT_TRUE(IsIdentity(*copy.GetInverse()));
    EXPECT_EQ(copy.GetVertices(), nullptr);
    // The base class has no copy of its own to offer and returns null, whatever kind is set;
    // callers must expect that.
    EXPECT_EQ(source.Copy(), nullptr);
}

TEST_F(BaseObjTest, EffectiveLevelFollowsRelativeAndAbsoluteLevels) {
    struct Case {
        uint8_t parentLevel;
        bool parentRelative;
        uint8_t level;
        bool relative;
        int expected;
    };
    // The grandparent has the relative level 4.
    const Case cases[] = {
        {3, true, 3, true, 10},    // 3 on top of 4 + 3
        {7, false, 3, false, 3},   // an own absolute level stands
        {7, false, 0, false, 7},   // absolute 0 inherits
        {0, false, 0, false, 4},   // ... through an inheriting parent
        {200, true, 255, true, 459},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        BaseObj grandparent(1), parent(2), obj(3);
        // The grandparent keeps the default relative flag and has no parent, so its own level 4 is
        // where the sums start.
        grandparent.SetLevel(4);
        parent.SetParent(&grandparent);
        parent.SetLevel(c.parentLevel);
        parent.SetLevelRelative(c.parentRelative);
        obj.SetParent(&parent);
        obj.SetLevel(c.level);
        obj.SetLevelRelative(c.relative);
        // The result is an int and may exceed the byte a single level is kept in: 4 + 200 + 255 =
        // 459. An absolute level above 0 ends the climb, so ancestors no longer count.
        EXPECT_EQ(obj.EffectiveLevel(), c.expected);
    }
    BaseObj alone(9);
    alone.SetLevelRelative(false);
    // Absolute 0 would inherit, but without a parent there is nothing to inherit, and the result
    // is 0.
    EXPECT_EQ(alone.EffectiveLevel(), 0);
    alone.SetLevel(255);
    // Raising stops at 255 and lowering at 0; a wrap of the byte would turn the highest level into
    // the lowest.
    alone.RaiseLevel();
    EXPECT_EQ(alone.GetLevel(), 255);
    alone.SetLevel(0);
    alone.LowerLevel();
    EXPECT_EQ(alone.GetLevel(), 0);
}

TEST_F(BaseObjTest, UpdateMatrixScalesRotatesAboutXYZTranslatesThenAppliesTheParent) {
    BaseObj obj(1);
    obj.SetScale(Vector(2, 1, 1));
    obj.SetRotate(Vector(0, 0, 90));
    obj.SetTranslate(Vector(10, 0, 0));
    Matrix parent;
    MatIdentity(parent);
    MatTranslate(parent, Vector(0, 0, 5));
    EXPECT_TRUE(obj.UpdateMatrix(parent));
    // (1, 0, 0) scaled to (2, 0, 0), turned to (0, -2, 0) (a positive angle
    // about z turns +x toward -y here), then moved by both translations.
    Vector p(1, 0, 0);
    MatTransformPoint(p, *obj.GetMatrix());
    EXPECT_NEAR(p.x, 10, 1e-6);
    EXPECT_NEAR(p.y, -2, 1e-6);
    EXPECT_NEAR(p.z, 5, 1e-6);
    // The combined matrix is also written back into the argument. A caller that needs the parent's
    // matrix afterwards, for a sibling say, has to pass a copy.
    EXPECT_EQ(parent[3][0], (*obj.GetMatrix())[3][0]);
    // p already holds the transformed point, so the inverse must bring it back to (1, 0, 0).
    MatTransformPoint(p, *obj.GetInverse());
    EXPECT_NEAR(p.x, 1, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);

    // About x first, then y, then z: a point turned by each in turn.
    BaseObj turned(2);
    turned.SetRotate(Vector(90, 90, 90));
    Matrix m;
    MatIdentity(m);
    turned.UpdateMatrix(m);
    Vector q(1, 2, 3);
    MatTransformPoint(q, m);
    Vector expected(1, 2, 3);
    Matrix step;
    // The expected point is turned by one single-axis matrix after another, so it does not depend
    // on how UpdateMatrix combines the three.
    for (int axis = 0; axis < 3; ++axis) {
        MatIdentity(step);
        if (axis == 0) MatRotateX(step, 90);
        if (axis == 1) MatRotateY(step, 90);
        if (axis == 2) MatRotateZ(step, 90);
        MatTransformPoint(expected, step);
    }
    EXPECT_NEAR(q.x, expected.x, 1e-6);
    EXPECT_NEAR(q.y, expected.y, 1e-6);
    EXPECT_NEAR(q.z, expected.z, 1e-6);
    // The same turns in the order z, y, x must end somewhere clearly different. Otherwise the
    // comparison above would pass for any order.
    Vector reversed(1, 2, 3);
    MatIdentity(step);
    MatRotateZ(step, 90);
    MatRotateY(step, 90);
    MatRotateX(step, 90);
    MatTransformPoint(reversed, step);
    EXPECT_GT(std::fabs(reversed.x - q.x) + std::fabs(reversed.y - q.y) + std::fabs(reversed.z - q.z), 1.0);
}

TEST_F(BaseObjTest, SingularMatrixFromAStoredScaleGivesAnIdentityInverse) {
    Bytes b;
    b.I16(1).Text(std::string(16, '\0')).F32(0).F32(1).F32(-1).F32(0).F32(0).F32(0).F64(0).F64(0).F64(0);
    b.U8(0).U8(1);
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 36));
    BaseObj obj(file, true);
    double x, y, z;
    obj.GetScale(x, y, z);
    // The minimum that SetScale enforces does not apply to loading, so 0 and -1 survive.
    EXPECT_EQ(Vector(x, y, z), Vector(0, 1, -1));  // records are taken as stored
    Matrix m;
    MatIdentity(m);
    // A scale of 0 along x flattens the object, and such a matrix has no inverse. The call reports
    // false but still stores the matrix; the inverse becomes identity, so later code finds usable
    // numbers there.
    EXPECT_FALSE(obj.UpdateMatrix(m));
    EXPECT_EQ((*obj.GetMatrix())[0][0], 0);
    EXPECT_EQ((*obj.GetMatrix())[2][2], -1);
    EXPECT_TRUE(IsIdentity(*obj.GetInverse()));
}

TEST_F(BaseObjTest, SetScaleHoldsEveryFactorAtTheMinimumAndConstructorsStartFromIdentities) {
    BaseObj obj(1);
    // NaN compares false with everything, so a plain "less than the minimum" test would let it
    // through; it has to end at the minimum too.
    obj.SetScale(Vector(0, -3, std::numeric_limits<double>::quiet_NaN()));
    double x, y, z;
    obj.GetScale(x, y, z);
    EXPECT_FLOAT_EQ(x, 0.00001f);
    EXPECT_FLOAT_EQ(y, 0.00001f);
    EXPECT_FLOAT_EQ(z, 0.00001f);
    BaseObj plain(2);
    DataFile unused;
    // The stream is never opened; with false as the second argument the object still starts from
    // identity matrices.
    BaseObj empty(unused, false);
    EXPECT_TRUE(IsIdentity(*empty.GetInverse()));
    EXPECT_TRUE(IsIdentity(*empty.GetMatrix()));
    EXPECT_TRUE(IsIdentity(*plain.GetInverse()));
}

// Records what the wire operations are called with.
class Probe : public BaseObj {
public:
    using BaseObj::BaseObj;
    bool UpdateMatrix(Matrix& m) override {
        // The argument is recorded before the base call, because that call changes it in place.
        matrixCalls.push_back(IsIdentity(m));
        return BaseObj::UpdateMatrix(m);
    }
    void AddWire(int32_t& v, int32_t& e, BaseObj* selected, bool flag) override {
        // The override notes the start indexes and builds nothing, so no wireframe store is
        // needed.
        wireAt = {v, e};
        wireSelected = selected;
        wireFlag = flag;
    }
    // Sets the counts without any arrays behind them, which is enough to have a range assigned.
    void SetCounts(int32_t v, int32_t e) {
        vertexCount = v;
        edgeCount = e;
    }
    std::vector<bool> matrixCalls;
    std::vector<int32_t> wireAt;
    BaseObj* wireSelected = nullptr;
    bool wireFlag = false;
};

TEST_F(BaseObjTest, AssignedRangeIsRewrittenInPlaceAfterTheTopAncestorsMatrix) {
    Probe top(1), child(2);
    child.SetParent(&top);
    child.SetCounts(8, 12);
    int32_t nextVertex = 5, nextEdge = 7;
    child.AssignWireRange(nextVertex, nextEdge);
    // The range takes 8 vertices from 5 and 12 edges from 7. The ends 13 and 19 are exclusive and
    // are where the next object would start.
    EXPECT_EQ(nextVertex, 13);
    EXPECT_EQ(nextEdge, 19);
    EXPECT_EQ(child.GetFirstVertex(), 5);
    EXPECT_EQ(child.GetVertexEnd(), 13);
    EXPECT_EQ(child.GetFirstEdge(), 7);
    EXPECT_EQ(child.GetEdgeEnd(), 19);

    child.UpdateWire(&top, true);
    // The update starts at the topmost ancestor, once and with an identity matrix. The child's own
    // UpdateMatrix is not called directly.
    EXPECT_EQ(top.matrixCalls, std::vector<bool>{true});
    EXPECT_TRUE(child.matrixCalls.empty());
    // The wire is written again from the child's own first indexes, not from the next free ones,
    // 13 and 19, so the ranges of other objects stay as they are.
    EXPECT_EQ(child.wireAt, (std::vector<int32_t>{5, 7}));
    EXPECT_EQ(child.wireSelected, &top);
    EXPECT_TRUE(child.wireFlag);
}

}  // namespace
