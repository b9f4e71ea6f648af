#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CreationDialogs.h"
#include "model/UserDefined.h"
#include "model/group/Group.h"
#include "model/patch/Patch.h"
#include "scene/objects/Cube.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"

namespace {

using namespace uitest;

std::string Screens(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(ZOBRA_BINARY_DIR) / "screens";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

class CreationTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        const std::string menu = DosPathOf(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / "ZOBRA.MNU");
        std::snprintf(MenuFilePath, sizeof MenuFilePath, "%s", menu.c_str());
    }
    void TearDown() override {
        while (BaseObj* o = ObjectList.GetFirst()) {
            ObjectList.Remove(o);
            if (Group* g = o->AsGroup()) g->UnregisterNames();
            else UnregisterName(o->GetName());
            delete o;
        }
        WidgetTest::TearDown();
    }
};

// ---- The patch dialog ----------------------------------------------------------------------

class PatchDialogTest : public CreationTest {
protected:
    // The centre of a control of the dialog, laid out as the dialog lays it out.
    std::string At(int id) const {
        const int h = 13 * ScreenCanvas->TextHeight();
        Rect area(0, 0, 4 * h, h);
        area.CenterOn(ScreenCanvas->GetWidth() / 2, ScreenCanvas->GetHeight() / 2);
        Dialog d(area, 7);
        d.SetVirtualSize(82, 90);
        d.Load(MenuFilePath, "PATCH TYP");
        const Rect r = d.GetButton(id)->GetRect();
        return std::to_string(r.CenterX()) + " " + std::to_string(r.CenterY());
    }
    std::unique_ptr<Patch> Run(const std::string& script) {
        Patch* patch = nullptr;
        const std::vector<uint8_t> before = Snapshot();
        WithScript(script, [&] { patch = CreateBezierPatch("BzPtch001"); });
        EXPECT_EQ(Snapshot(), before) << script;
        Buttons(0);
        return std::unique_ptr<Patch>(patch);
    }
    // Types a count into a field, ending with Enter; a refusal's box is
    // answered by the Esc that follows.
    std::string Type(int field, const std::string& value, bool refused = false) const {
        std::string s = "click left " + At(field) + "\nwait 10\ntype " + value + "\nkey Enter\nwait 20\n";
        if (refused) s += "key Esc\nwait 20\n";
        return s;
    }
    std::string Create() const { return "click left " + At(9) + "\n"; }
};

// Columns 5, then rows 5 is refused (25 pieces) and rows stay 1; columns 4
// and rows 6 make 24.
TEST_F(PatchDialogTest, FlatGridWithinTwentyFourPieces) {
    Start(k800x600x256);
    const uint16_t id = NextObjectId;
    auto patch = Run(Type(2, "5") + Type(3, "5", true) + Create());
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->GetPieceCount(), 5);
    EXPECT_STREQ(patch->GetName(), "BzPtch001");
    EXPECT_EQ(patch->GetId(), id);
    EXPECT_TRUE(IsNameFree("BzPtch001"));  // naming is the caller's

    patch = Run(Type(2, "4") + Type(3, "6") + Create());
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->GetPieceCount(), 24);
    // Tab goes on to the rows field: one chain.
    patch = Run("click left " + At(2) + "\nwait 10\ntype 3\nkey Tab\nwait 10\ntype 8\nkey Enter\nwait 20\n" + Create());
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->GetPieceCount(), 24);
}

// Rings above the limit show the box and are cut back (a tube to the 7
// rings its shape builds); counts below 1 and texts that are no number are
// refused, so two negative counts never pass the product test.
TEST_F(PatchDialogTest, RingsAreCutBackAndBadCountsRefused) {
    Start(k800x600x256);
    auto tube = Run("click left " + At(4) + "\nwait 10\n" + Type(5, "13", true) + Create());
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(tube->GetPieceCount(), 14);  // 7 rings of 2
    tube = Run("click left " + At(4) + "\nwait 10\n" + Type(5, "8", true) + Create());
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(tube->GetPieceCount(), 14);
    auto cylinder = Run("click left " + At(6) + "\nwait 10\n" + Type(7, "7", true) + Create());
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(cylinder->GetPieceCount(), 24);  // 6 rings of 4

    auto flat = Run(Type(2, "-4", true) + Type(3, "-6", true) + Create());
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->GetPieceCount(), 1);
    auto tube0 = Run("click left " + At(4) + "\nwait 10\n" + Type(5, "0", true) + Type(5, "X") + Create());
    ASSERT_NE(tube0, nullptr);
    EXPECT_EQ(tube0->GetPieceCount(), 2);  // still 1 ring
    // The switches are one radio group: the last one pressed decides.
    auto radio = Run("click left " + At(6) + "\nwait 10\nclick left " + At(4) + "\nwait 10\n" + Create());
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->GetPieceCount(), 2);
}

TEST_F(PatchDialogTest, CancelMakesNothing) {
    Start(k800x600x256);
    EXPECT_EQ(Run("click left " + At(8) + "\n"), nullptr);
    EXPECT_EQ(Run(Type(2, "3") + "click right\n"), nullptr);
}

TEST_F(PatchDialogTest, Screens) {
    for (int mode : {k800x600x256, k640x480x16}) {
        Start(mode);
        const std::string screen = mode == k800x600x256 ? "800x600x256" : "640x480x16";
        auto patch = Run(Type(2, "4") + "shot " + Screens("patch-dialog-" + screen + ".png") + "\n" + Type(3, "7") +
                         "shot " + Screens("patch-dialog-refused-" + screen + ".png") + "\nkey Esc\nwait 20\n" +
                         Create());
        ASSERT_NE(patch, nullptr);
        EXPECT_EQ(patch->GetPieceCount(), 4);
        TearDown();
        SetUp();
    }
}

}  // namespace
