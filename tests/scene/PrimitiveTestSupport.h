// The fixture of the primitive, camera, light and reference tests: a small
// wireframe store, the default division counts, an empty camera list, and
// records read back through the classes' load constructors.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "core/DataFile.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Intersection.h"
#include "scene/objects/Obj.h"
#include "scene/wire/WireDivisions.h"
#include "scene/wire/Wireframe.h"
#include "tests/scene/ObjTestSupport.h"
#include "tests/scene/TextureTestSupport.h"

namespace scenetest {

class PrimitiveTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        ASSERT_TRUE(COORDS.Create(64));
        ASSERT_TRUE(Edges.Create(16));
        ASSERT_TRUE(EdgeObj.Create(16));
    }
    void TearDown() override {
        SceneCameras.Clear();
        CurrentCameraList = &SceneCameras;
        for (int32_t i = 0; i < kWireDivCount; ++i) WireDivisions[i] = kDefaultDivisions[i];
        COORDS.Free();
        Edges.Free();
        EdgeObj.Free();
        DisplayLevel = 10;
        TextureTest::TearDown();
    }

    // Reads one record (behind its kind byte) with the class's load
    // constructor; the stream is kept for inspection.
    template <typename T>
    std::unique_ptr<T> Load(const std::string& bytes, uint8_t version) {
        file = std::make_unique<DataFile>();
        EXPECT_TRUE(OpenBytes(*file, bytes, version));
        return std::make_unique<T>(*file, true);
    }

    // The bytes Save writes, without the leading kind byte checked here.
    std::string Saved(Obj& o, uint8_t version = 36) {
        return Written([&](DataFile& f) { o.Save(f); }, version);
    }

    // Saves and reads back, past the kind byte.
    template <typename T>
    std::unique_ptr<T> RoundTrip(Obj& o) {
        std::string bytes = Saved(o);
        EXPECT_FALSE(bytes.empty());
        auto back = Load<T>(bytes.substr(1), 36);
        EXPECT_FALSE(file->HasError());
        EXPECT_TRUE(AtEnd(*file));
        return back;
    }

    static void PlaceAtTop(BaseObj& o) {
        Matrix m;
        MatIdentity(m);
        o.UpdateMatrix(m);
    }

    static constexpr int32_t kDefaultDivisions[kWireDivCount] = {10, 12, 12, 12, 12, 12};
    std::unique_ptr<DataFile> file;
};

// Every edge joins two different vertices of the wire, and no edge is
// drawn twice.
inline ::testing::AssertionResult WellFormedWire(const BaseObj& o) {
    std::set<std::pair<int32_t, int32_t>> seen;
    for (int32_t i = 0; i < o.GetEdgeCount(); ++i) {
        const WireEdge& e = o.GetEdges()[i];
        if (e.first < 0 || e.second < 0 || e.first >= o.GetVertexCount() || e.second >= o.GetVertexCount()) {
            return ::testing::AssertionFailure() << "edge " << i << " leaves the wire";
        }
        if (e.first == e.second) return ::testing::AssertionFailure() << "edge " << i << " is a point";
        auto key = std::minmax(e.first, e.second);
        if (!seen.insert(key).second) return ::testing::AssertionFailure() << "edge " << i << " drawn twice";
    }
    return ::testing::AssertionSuccess();
}

// The parameters of a hit list.
inline std::vector<double> Hits(const IntersectionList& hits) {
    std::vector<double> values;
    for (Intersection* n = hits.GetFirst(); n; n = hits.GetNext(n)) values.push_back(n->GetValue());
    return values;
}

}  // namespace scenetest
