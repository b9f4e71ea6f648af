// A run through the main control's own step: a cone is put into the scene
// and selected, its radii and name are typed into the panel while the
// control steps, and the cone's record written to a file carries them.
#include "tests/app/EditPanelTestSupport.h"

#include "core/DataFile.h"
#include "model/group/ObjectFactory.h"
#include "scene/objects/Cone.h"
#include "scene/objects/ObjKind.h"

namespace {

class EditPanelRunTest : public paneltest::EditPanelTest {
protected:
    // Steps the control while the script plays.
    void Steps(const std::string& script) {
        PlayScript(script, 20000, [&] { Control().Step(); });
    }
    // The button held down while the views take their polls of the step
    // too, so that the panel's poll sees it.
    std::string Typed(int32_t id, const std::string& text) {
        const Point c = Centre(id);
        return "move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\ndown left\nwait 20\nup left\nwait 5\n" +
               "type " + text + "\nkey Enter\nwait 20\n";
    }
};

TEST_F(EditPanelRunTest, ConeEditedInThePanelIsSavedWithItsValues) {
    Begin(uitest::k800x600x256);
    Cone* cone = Add(new Cone(NextObjectId++), "Cone001");
    Select(cone);
    Steps(Typed(40, "0.5") + Typed(41, "2.25") + Typed(14, "Funnel") + "shot " +
          (std::filesystem::path(ZOBRA_BINARY_DIR) / "screens" / "editpanel-run-cone-800x600x256.png").string() +
          "\n");
    EXPECT_EQ(Text(40), "  0.500");
    EXPECT_EQ(Text(41), "  2.250");
    EXPECT_TRUE(Control().IsModified());

    {
        DataFile out;
        ASSERT_TRUE(out.Open(dir.Dos("CONE.BIN").c_str(), DataFile::kWrite | DataFile::kBinary));
        out.SetVersion(36);
        cone->Save(out);
        out.Close();
    }
    DataFile in;
    ASSERT_TRUE(in.Open(dir.Dos("CONE.BIN").c_str(), DataFile::kRead | DataFile::kBinary));
    in.SetVersion(36);
    uint8_t kind = 0;
    ASSERT_TRUE(in.ReadByte(kind));
    ASSERT_EQ(kind, kCone);
    bool known = false;
    UnregisterName(cone->GetName());  // as a new run would find it
    Obj* back = LoadObjectOfKind(kind, in, known);
    in.Close();
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->GetName(), "Funnel");
    EXPECT_EQ(static_cast<Cone*>(back)->GetBaseRadius(), 0.5f);
    EXPECT_EQ(static_cast<Cone*>(back)->GetTopRadius(), 2.25f);
    delete back;
}

}  // namespace
