// Objects the wireframe store cannot hold are left out of the views with an
// empty range: nothing reaches past the store's end.
#include "app/MMControl.h"
#include "model/mesh/TriMesh.h"
#include "scene/objects/Cube.h"
#include "tests/app/AppTestSupport.h"

namespace {

class WireStoreFullTest : public apptest::AppTest {};

TEST_F(WireStoreFullTest, WhatDoesNotFitTakesAnEmptyRange) {
    // 42 vertices and 112 edges.
    StartApp(uitest::k640x480x256, apptest::StoreSizes{1, 1, 16});
    auto* mesh = AddObject<TriMesh>("TriMsh001");
    ASSERT_TRUE(mesh->Allocate(400, 400));
    for (int i = 0; i < 100; ++i) {
        const double x = i * 2, y = (i % 7) * 3;
        mesh->AddTriangle(Vector(x, y, 0), Vector(x + 1, y, 1), Vector(x, y + 1, 2));
    }
    mesh->SetLoaded(true);
    mesh->BuildEdges();
    mesh->InitWire();
    ASSERT_GT(mesh->GetEdgeCount(), 112);
    // A box drawn as its extent, near the end of the store.
    auto* box = AddObject<Cube>("Cube001");
    box->SetDrawAsBox(true);
    for (int i = 0; i < 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Cube%d", i + 2);
        AddObject<Cube>(name)->SetDrawAsBox(i % 2 == 0);
    }
    UpdateWireframeCounts(*control);
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        SCOPED_TRACE(o->GetName());
        EXPECT_LE(o->GetFirstEdge(), o->GetEdgeEnd());
        EXPECT_LE(o->GetEdgeEnd(), Edges.GetMax());
        EXPECT_LE(o->GetVertexEnd(), COORDS.GetMax());
    }
    EXPECT_EQ(mesh->GetFirstEdge(), mesh->GetEdgeEnd());
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        SelectObject(*control, o);
        FinishRedraw();
    }
    SelectObject(*control, nullptr);
    control->RedrawOtherViews(true);
    FinishRedraw();
    EXPECT_EQ(Log().find("out of range"), std::string::npos) << Log();
}

}  // namespace
