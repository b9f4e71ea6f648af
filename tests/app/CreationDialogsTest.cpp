#include <cctype>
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
#include "ui/interaction/Input.h"
#include "ui/interaction/MessageBox.h"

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

// ---- The import -----------------------------------------------------------------------------

// A host that answers every ERROR box with Esc and notes which of the
// expected texts it saw open, in order, by the shape and colour of the box.
class BoxWatchHost : public pc::HeadlessHost {
public:
    explicit BoxWatchHost(std::vector<std::string> texts) : pc::HeadlessHost({}), texts_(std::move(texts)) {}
    void Pump() override {
        int open = -1;
        for (size_t i = 0; i < texts_.size() && open < 0; ++i) {
            const Rect r = MessageBoxArea(texts_[i].c_str(), "OK", nullptr, nullptr, kErrorBox);
            if (Pixel(r.x0 + 2, r.y1 - 2) == RedBackColor && Pixel(r.x1 - 2, r.y1 - 2) == RedBackColor &&
                Pixel(r.x1 - 2, r.y0 + 2) == RedBackColor && Pixel(r.x1 + 4, r.y1 + 8) != RedBackColor) {
                open = static_cast<int>(i);
            }
        }
        if (open >= 0 && open != last_) seen.push_back(texts_[size_t(open)]);
        last_ = open;
        pc::HeadlessHost::Pump();
    }
    std::vector<std::string> seen;

private:
    std::vector<std::string> texts_;
    int last_ = -1;
};

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Vertices and edges of one object: a triangle.
std::string Triangle(const std::string& name) {
    return "[" + name + ":VERTICES]\n3\n0 0 0\n1 0 0\n0 1 0\n[" + name + ":EDGES]\n3\n0 1\n1 2\n2 0\n";
}

class ImportTest : public CreationTest {
protected:
    void SetUp() override {
        CreationTest::SetUp();
        Start(k800x600x256);
    }
    // The import under a host that answers its boxes; the boxes it saw out
    // of `texts` in `boxes`.
    Obj* Import(const std::string& path, const std::vector<std::string>& texts = {}) {
        MovePointerTo(Point(100, 100));
        BoxWatchHost host(texts);
        pc::SetHost(&host);
        Obj* result = ImportUdoFile(path.c_str());
        pc::SetHost(nullptr);
        pc::SetVirtualClock(true);
        while (KeyReady()) GetKey(true);
        boxes = host.seen;
        return result;
    }
    std::string Write(const std::string& name, const std::string& text) {
        dir.Write(name, text);
        return dir.Dos(name);
    }
    static int SceneCount() {
        int n = 0;
        for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) ++n;
        return n;
    }
    std::vector<std::string> boxes;
};

TEST_F(ImportTest, OneObjectStandsAlone) {
    const std::string path = Write("ONE.UDO", "NAME 'Wings'\nINCLUDEFILE 'WINGS.INC'\n; a comment\n\n" +
                                                  Triangle("Wing") + "[END]\n");
    Obj* result = Import(path);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetKind(), kUserDefined);
    auto* udo = static_cast<UserDefined*>(result);
    EXPECT_STREQ(udo->GetName(), "Wing");
    EXPECT_STREQ(udo->GetDeclaredName(), "Wing");
    EXPECT_STREQ(udo->GetIncludeFile(), "wings.inc");
    EXPECT_EQ(std::string(udo->GetUdoFile()), path);
    EXPECT_EQ(udo->GetVertexCount(), 3);
    EXPECT_EQ(udo->GetEdgeCount(), 3);
    EXPECT_EQ(ObjectList.GetFirst(), result);
    EXPECT_EQ(SceneCount(), 1);
    EXPECT_FALSE(IsNameFree("Wing"));
    EXPECT_TRUE(IsNameFree("Wings"));  // no group for one object
    EXPECT_TRUE(boxes.empty());
}

// Three objects become the children of a group named by NAME, in file
// order; the group stands at the head of the scene list.
TEST_F(ImportTest, SeveralObjectsGoIntoAGroup) {
    auto* before = new Cube(NextObjectId++);
    before->SetName("Before");
    ObjectList.Prepend(before);
    const std::string path =
        Write("THREE.UDO", "NAME 'Plane'\n" + Triangle("Wing") + Triangle("Tail") + Triangle("Body") + "[END]\n");
    Obj* result = Import(path);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetKind(), kGroup);
    Group* group = result->AsGroup();
    EXPECT_STREQ(group->GetName(), "Plane");
    EXPECT_FALSE(IsNameFree("Plane"));
    ASSERT_EQ(group->GetChildCount(), 3);
    const char* names[] = {"Wing", "Tail", "Body"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(group->GetChild(i + 1)->GetName(), names[i]);
        EXPECT_EQ(group->GetChild(i + 1)->GetParent(), group);
        EXPECT_EQ(group->GetChild(i + 1)->GetEdgeCount(), 3);
    }
    EXPECT_EQ(ObjectList.GetFirst(), group);
    EXPECT_EQ(ObjectList.GetNext(group), before);
    EXPECT_EQ(SceneCount(), 2);
}

// Taken names get numbered variants while the declared names stay as in
// the file; names longer than an object holds are checked and registered
// as they are stored.
TEST_F(ImportTest, TakenAndLongNames) {
    RegisterName("Wing");
    RegisterName("Tail");
    RegisterName("Plane");
    const std::string path = Write("TAKEN.UDO", "NAME 'Plane'\n" + Triangle("Wing") + Triangle("Tail") + "[END]\n");
    Obj* result = Import(path);
    ASSERT_NE(result, nullptr);
    Group* group = result->AsGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_STRNE(group->GetName(), "Plane");
    EXPECT_EQ(std::string(group->GetName()).rfind("Plane", 0), 0u);
    auto* wing = static_cast<UserDefined*>(group->GetChild(1));
    auto* tail = static_cast<UserDefined*>(group->GetChild(2));
    EXPECT_STRNE(wing->GetName(), "Wing");
    EXPECT_STRNE(tail->GetName(), "Tail");
    EXPECT_STREQ(wing->GetDeclaredName(), "Wing");
    EXPECT_STREQ(tail->GetDeclaredName(), "Tail");
    for (const Obj* o : {static_cast<const Obj*>(group), static_cast<const Obj*>(wing), static_cast<const Obj*>(tail)}) {
        EXPECT_FALSE(IsNameFree(o->GetName())) << o->GetName();
    }
    UnregisterName("Wing");
    UnregisterName("Tail");
    UnregisterName("Plane");

    // 29 characters of NAME count; the group and the object store 16.
    const std::string longPath = Write("LONG.UDO", "NAME 'A group name of many letters and more'\n" +
                                                       Triangle("AVeryLongDeclaredName") + Triangle("B") + "[END]\n");
    Obj* longResult = Import(longPath);
    ASSERT_NE(longResult, nullptr);
    EXPECT_STREQ(longResult->GetName(), "A group name of ");
    EXPECT_FALSE(IsNameFree("A group name of "));
    auto* first = static_cast<UserDefined*>(longResult->AsGroup()->GetChild(1));
    EXPECT_STREQ(first->GetName(), "AVeryLongDeclare");
    EXPECT_FALSE(IsNameFree("AVeryLongDeclare"));
    EXPECT_STREQ(first->GetDeclaredName(), "AVeryLongDeclaredName");
}

TEST_F(ImportTest, UnknownKeywordsAndSections) {
    // An unknown header keyword is reported, and the reading goes on.
    const std::string path = Write("KEY.UDO", "COLOR 'red'\n" + Triangle("Wing") + "[END]\n");
    const std::string keywordBox = Upper("UNRECOGNIZED KEYWORD 'COLOR' IN\n" + path + ".");
    Obj* result = Import(path, {keywordBox});
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result->GetName(), "Wing");
    EXPECT_EQ(boxes, std::vector<std::string>{keywordBox});

    // A first section that is neither an object nor END imports nothing.
    const std::string stuff = Write("STUFF.UDO", "NAME 'X'\n[Stuff]\n" + Triangle("Wing"));
    const std::string sectionBox = Upper("UNKNOWN SECTION 'Stuff' IN\n" + stuff + ".");
    const int before = SceneCount();
    EXPECT_EQ(Import(stuff, {sectionBox}), nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{sectionBox});
    EXPECT_EQ(SceneCount(), before);
    // END alone is no error.
    EXPECT_EQ(Import(Write("END.UDO", "[End]\n"), {sectionBox}), nullptr);
    EXPECT_TRUE(boxes.empty());
}

// A failing read is reported and its object stays; a missing file, a
// count or a line missing, a section left open end with boxes, never a
// crash, and what was read stays in the scene.
TEST_F(ImportTest, FailingReads) {
    EXPECT_EQ(Import(dir.Dos("NONE.UDO"), {"FILE NOT FOUND!"}), nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{"FILE NOT FOUND!"});
    // A name that the objects' records cannot hold is refused, not cut.
    const std::string tooLong = Write(std::string(250, 'L') + ".UDO", Triangle("Wing"));
    ASSERT_GT(tooLong.size(), 255u);
    EXPECT_EQ(Import(tooLong, {"FILE NAME TOO LONG!\nCANNOT IMPORT."}), nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{"FILE NAME TOO LONG!\nCANNOT IMPORT."});
    EXPECT_EQ(ObjectList.GetFirst(), nullptr);

    const std::string fewBox = "IMPORT ERROR!\nNot enough vertices (Line 3)";
    const std::string path =
        Write("FEW.UDO", "[A:VERTICES]\n1\n0 0 0\n[A:EDGES]\n1\n0 0\n" + Triangle("B") + "[END]\n");
    Obj* result = Import(path, {fewBox});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{fewBox});
    Group* group = result->AsGroup();
    ASSERT_NE(group, nullptr);  // A stays, and its edges make no object
    ASSERT_EQ(group->GetChildCount(), 2);
    EXPECT_STREQ(group->GetChild(1)->GetName(), "A");
    EXPECT_EQ(group->GetChild(1)->GetVertexCount(), 0);
    EXPECT_STREQ(group->GetChild(2)->GetName(), "B");
    EXPECT_EQ(group->GetChild(2)->GetEdgeCount(), 3);
    EXPECT_EQ(std::string(group->GetName()).rfind("DEFLT", 0), 0u);  // no NAME: the registry's default
    EXPECT_FALSE(IsNameFree(group->GetName()));

    const std::string openBox = "IMPORT ERROR!\nNo [xx:Edges] section";
    const std::vector<std::string> cases[] = {
        {"[A:VERTICES]\n3\n0 0 0\n", openBox},      // a section left open
        {"[A:VERTICES]\n3\n0 0 0\n1 0 0\n0 1 0\n", openBox},
        {"[A:VERTICES]\n", "IMPORT ERROR!\nNot enough vertices (Line 1)"},  // no count
        {"[A:VERTICES]\n2\n0 0 0\n1 1 1\n[A:EDGES]\n", "IMPORT ERROR!\nNot enough edges (Line 4)"},
        {"[A:VERTICES]\n2\n0 0 0\n1 1 1\n[A:EDGES]\n1\n0 7\n", "IMPORT ERROR!\nVertex out of range (Line 6)"},
    };
    for (const auto& c : cases) {
        Obj* one = Import(Write("BAD.UDO", c[0]), {c[1]});
        ASSERT_NE(one, nullptr) << c[0];
        EXPECT_EQ(one->GetKind(), kUserDefined) << c[0];
        EXPECT_EQ(ObjectList.GetFirst(), one);
        EXPECT_EQ(boxes, std::vector<std::string>{c[1]}) << c[0];
    }
}

}  // namespace
