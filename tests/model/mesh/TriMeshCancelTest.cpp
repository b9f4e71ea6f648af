// Cancelling a RAW read on the screen: the right button alone (or Esc)
// beeps, waits for its release and asks; YES keeps what was read so far.
#include <gtest/gtest.h>

#include <string>

#include "model/mesh/TriMesh.h"
#include "platform/Speaker.h"
#include "tests/model/mesh/MeshTestSupport.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/Status.h"

namespace {

class TriMeshCancelTest : public uitest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Start();
        dir.Write("GRID.RAW", meshtest::RawGrid(20, 10));
        pc::ClearTones();
    }
    // Reads the grid's 400 triangles under a script; its last wait keeps
    // the host playing while the rest of the file is read.
    void ReadUnder(const std::string& script) {
        WithScript(script + "wait 100000\n", [&] { read = mesh.ReadRaw("GRID.RAW"); });
        Buttons(0);
    }
    TriMesh mesh{1};
    bool read = false;
};

TEST_F(TriMeshCancelTest, RightButtonAndYesStopWithTheTrianglesSoFar) {
    ReadUnder("down right\nwait 3\nup right\nkey y\n");
    ASSERT_TRUE(read);
    EXPECT_TRUE(mesh.IsLoaded());
    EXPECT_GT(mesh.GetTriangleCount(), 0);
    EXPECT_LT(mesh.GetTriangleCount(), 400);
    ASSERT_EQ(pc::Tones().size(), 1u);
    EXPECT_EQ(pc::Tones()[0], (pc::Tone{1000, 75}));
    EXPECT_EQ(StatusTop(), nullptr);
    mesh.BuildEdges();
    EXPECT_GT(mesh.GetEdgeList().GetCount(), 0);
}

TEST_F(TriMeshCancelTest, EscAndNoReadOn) {
    ReadUnder("key Esc\nwait 5\nkey n\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(mesh.GetTriangleCount(), 400);
    EXPECT_EQ(mesh.GetVertexCount(), 21 * 11);
    ASSERT_EQ(pc::Tones().size(), 1u);
    EXPECT_EQ(pc::Tones()[0], (pc::Tone{1000, 75}));
}

// Other buttons, or the right one together with the left, do not cancel.
TEST_F(TriMeshCancelTest, OtherButtonsDoNotAsk) {
    ReadUnder("down left\nwait 2\ndown right\nwait 2\nup right\nup left\nclick middle\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(mesh.GetTriangleCount(), 400);
    EXPECT_TRUE(pc::Tones().empty());
}

}  // namespace
