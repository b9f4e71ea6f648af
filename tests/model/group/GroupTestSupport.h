// The fixture of the group and CSG tests: objects made with registered
// names, records read back through the factory, and the evaluated wire as
// plain segments.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "model/group/Csg.h"
#include "model/group/Group.h"
#include "model/group/ObjectFactory.h"
#include "scene/objects/SymbolTable.h"
#include "tests/scene/PrimitiveTestSupport.h"

namespace grouptest {

struct Segment {
    Vector start;
    Vector end;
};

inline bool Near(const Vector& a, const Vector& b, double tolerance = 1e-9) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

inline std::string Text(const Vector& v) {
    std::string text(1, '(');
    text += std::to_string(v.x);
    text += ", ";
    text += std::to_string(v.y);
    text += ", ";
    text += std::to_string(v.z);
    text += ')';
    return text;
}

// The evaluated wire, edge by edge, in the CSG's own frame.
inline std::vector<Segment> WireOf(const BaseObj& o) {
    std::vector<Segment> wire;
    for (int32_t i = 0; i < o.GetEdgeCount(); ++i) {
        const WireEdge& e = o.GetEdges()[i];
        wire.push_back({o.GetVertices()[e.first], o.GetVertices()[e.second]});
    }
    return wire;
}

inline void ExpectSegments(const std::vector<Segment>& got, const std::vector<Segment>& want,
                           double tolerance = 1e-9) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(Near(got[i].start, want[i].start, tolerance) && Near(got[i].end, want[i].end, tolerance))
            << "edge " << i << ": " << Text(got[i].start) << "-" << Text(got[i].end) << " instead of "
            << Text(want[i].start) << "-" << Text(want[i].end);
    }
}

class GroupTest : public scenetest::PrimitiveTest {
protected:
    void TearDown() override {
        UnregisterNamesOnDelete = 1;
        LoadingCsg = 0;
        LegacyCsgOperation = 0;
        scenetest::PrimitiveTest::TearDown();
    }

    // A new object of the class with a registered name.
    template <typename T>
    static T* Named(const char* name) {
        auto* o = new T(NextObjectId++);
        o->SetName(name);
        RegisterName(name);
        return o;
    }

    // Reads one record, kind byte first, through the factory.
    std::unique_ptr<Obj> LoadRecord(const std::string& bytes, uint8_t version = 36) {
        file = std::make_unique<DataFile>();
        EXPECT_TRUE(OpenBytes(*file, bytes, version));
        uint8_t kind = 0;
        EXPECT_TRUE(file->ReadByte(kind));
        bool known = false;
        std::unique_ptr<Obj> o(LoadObjectOfKind(kind, *file, known));
        EXPECT_TRUE(known);
        return o;
    }

    static void Place(BaseObj& o, Vector translate, Vector scale = Vector(1, 1, 1), Vector rotate = Vector()) {
        o.SetTranslate(translate);
        o.SetScale(scale);
        o.SetRotate(rotate);
    }
};

}  // namespace grouptest
