/*
 * Checks how the editor reads its section of ZOBRA.INI, what it falls back to, and how its
 * settings reach the dialog and return to the file. The table-driven tests call ReadSettings on a
 * bare TextureEditor with a scratch file, so they need no dialog. The EditorTest cases go through
 * Init with a screen and look at the log, the choice lists and the file left behind. The expected
 * defaults are greys 61 to 93, colours 94 to 158 with marker 159, and preview 176 to 254.
 */
#include <string>

#include "tests/texedit/TextureEditorTestSupport.h"
#include "ui/interaction/ComboButton.h"

namespace {

using texedittest::EditorTest;

// One INI text with the result of ReadSettings and the values held afterwards. grey and preview
// are first and last index; colours is first, last and marker. ok being false does not mean that
// nothing was stored: valid numbers from the same text can still be in place.
struct SettingsCase {
    const char* name;
    const char* ini;
    bool ok;
    int grey[2];
    int colours[3];
    int preview[2];
    const char* povTemplate;
};

// The default template, expected in the rows that set no POVTRACECALL.
constexpr const char* kPov = "povtrace %s -d -v -p +w%d +h%d";

// Two kinds of failure differ in what they keep. Too few numbers store those given: "90 150" sets
// first and last and leaves the marker at 159. A bad range is dropped as a whole: "200 200" leaves
// the preview at 176 to 254. In either case reading goes on, as the row with COLMAPGREY 5 shows,
// where the later colours 1 2 3 still arrive.
const SettingsCase kSettings[] = {
    {"gray spelling alone", "[TEXTURE EDITOR]\nCOLMAPGRAY 10 20\n", true, {10, 20}, {94, 158, 159}, {176, 254}, kPov},
    {"keys in any case",
     "[texture editor]\ncolmapgrey 1 2\nColDisplayColors 3 9\n",
     true,
     {1, 2},
     {94, 158, 159},
     {3, 9},
     kPov},
    {"missing third number keeps its field",
     "[TEXTURE EDITOR]\nCOLMAPCOLORS 90 150\n",
     false,
     {61, 93},
     {90, 150, 159},
     {176, 254},
     kPov},
    {"a word reads as its leading digits",
     "[TEXTURE EDITOR]\nCOLMAPGREY 12abc 40\n",
     true,
     {12, 40},
     {94, 158, 159},
     {176, 254},
     kPov},
    {"index past the palette",
     "[TEXTURE EDITOR]\nCOLMAPGREY 61 300\n",
     false,
     {61, 93},
     {94, 158, 159},
     {176, 254},
     kPov},
    {"negative index",
     "[TEXTURE EDITOR]\nCOLMAPCOLORS -1 158 159\n",
     false,
     {61, 93},
     {94, 158, 159},
     {176, 254},
     kPov},
    {"first not below last",
     "[TEXTURE EDITOR]\nCOLDISPLAYCOLORS 200 200\n",
     false,
     {61, 93},
     {94, 158, 159},
     {176, 254},
     kPov},
    {"other keys ignored, reading goes on",
     "[TEXTURE EDITOR]\nCOLMAPGREY 5\nFOO 1 2\nCOLMAPCOLORS 1 2 3\n",
     false,
     {5, 93},
     {1, 2, 3},
     {176, 254},
     kPov},
    {"quoted template",
     "[TEXTURE EDITOR]\nPOVTRACECALL 'pov %s +w%d +h%d'\n",
     true,
     {61, 93},
     {94, 158, 159},
     {176, 254},
     "pov %s +w%d +h%d"},
    {"no section", "[OTHER]\nCOLMAPGREY 1 2\n", false, {61, 93}, {94, 158, 159}, {176, 254}, kPov},
};

TEST(TextureEditorSettings, ReadsTheSection) {
    for (const SettingsCase& c : kSettings) {
        SCOPED_TRACE(c.name);
        // Directory and editor are new for each row, so no value can carry over from the row
        // before.
        ScratchDir dir;
        dir.Write("ZOBRA.INI", c.ini);
        TextureEditor editor;
        EXPECT_EQ(editor.ReadSettings(dir.Dos("ZOBRA.INI").c_str()), c.ok);
        EXPECT_EQ(editor.GetGreyFirst(), c.grey[0]);
        EXPECT_EQ(editor.GetGreyLast(), c.grey[1]);
        EXPECT_EQ(editor.GetColorFirst(), c.colours[0]);
        EXPECT_EQ(editor.GetColorLast(), c.colours[1]);
        EXPECT_EQ(editor.GetMarkerIndex(), c.colours[2]);
        EXPECT_EQ(editor.GetPreviewFirst(), c.preview[0]);
        EXPECT_EQ(editor.GetPreviewLast(), c.preview[1]);
        EXPECT_STREQ(editor.GetPovTemplate(), c.povTemplate);
        // No row sets this template, so its default must survive all of them, the failing ones
        // included.
        EXPECT_STREQ(editor.GetPolyrayTemplate(), "pitrace %s -v 0 -x %d -y %d");
    }
}

// Reads twice with the same editor. The second text has the section but no keys: the grey range
// falls back from 1 to 61, while preview object 3 and background 2 are kept from the first read.
TEST(TextureEditorSettings, DefaultsComeBackButPreviewChoicesStay) {
    ScratchDir dir;
    dir.Write("ZOBRA.INI", "[TEXTURE EDITOR]\nCOLMAPGREY 1 2\nPREVIEWOBJECT 3\nPREVIEWBACKGND 2\n");
    TextureEditor editor;
    ASSERT_TRUE(editor.ReadSettings(dir.Dos("ZOBRA.INI").c_str()));
    dir.Write("ZOBRA.INI", "[TEXTURE EDITOR]\n");
    ASSERT_TRUE(editor.ReadSettings(dir.Dos("ZOBRA.INI").c_str()));
    EXPECT_EQ(editor.GetGreyFirst(), 61);
    EXPECT_EQ(editor.GetPreviewObject(), 3);
    EXPECT_EQ(editor.GetPreviewBackground(), 2);
    // A file that does not exist is reported by the return value.
    EXPECT_FALSE(editor.ReadSettings(dir.Dos("MISSING.INI").c_str()));
}

// A template of 120 characters is shortened, not refused: the read still succeeds and the first 99
// characters remain.
TEST(TextureEditorSettings, LongTemplateIsCutTo99) {
    ScratchDir dir;
    const std::string call(120, 'x');
    dir.Write("ZOBRA.INI", "[TEXTURE EDITOR]\nPOLYRAYTRACECALL '" + call + "'\n");
    TextureEditor editor;
    ASSERT_TRUE(editor.ReadSettings(dir.Dos("ZOBRA.INI").c_str()));
    EXPECT_EQ(std::string(editor.GetPolyrayTemplate()), call.substr(0, 99));
}

// Ties the shipped file to the defaults used in the table above, so a change to one of them has to
// be made in the other as well.
TEST(TextureEditorSettings, ShippedIniHoldsTheDefaults) {
    ScratchDir dir;
    dir.Write("ZOBRA.INI", texedittest::ShippedFile("ZOBRA.INI"));
    TextureEditor editor;
    ASSERT_TRUE(editor.ReadSettings(dir.Dos("ZOBRA.INI").c_str()));
    EXPECT_STREQ(editor.GetPovTemplate(), kPov);
    EXPECT_EQ(editor.GetMarkerIndex(), 159);
    EXPECT_EQ(editor.GetPreviewLast(), 254);
    EXPECT_EQ(editor.GetPreviewObject(), 1);
    EXPECT_EQ(editor.GetPreviewBackground(), 4);
}

TEST_F(EditorTest, FailedReadStopsInitWithTheConfiguredPath) {
    Start(uitest::k800x600x256);
    // Two numbers where COLMAPCOLORS takes three make ReadSettings fail, and Init has to pass that
    // failure on.
    dir.Write("ZOBRA.INI", "[TEXTURE EDITOR]\nCOLMAPCOLORS 94 158\n");
    // A separate editor is used because its Init is expected to fail; the test owns it and deletes
    // it.
    TextureEditor* e = new TextureEditor();
    EXPECT_FALSE(e->Init(Ini().c_str(), Rect(0, 0, Width() - 1, Height() - 1)));
    delete e;
    EXPECT_NE(Log().find("TXTRMKR: Cannot read " + Ini() + " file"), std::string::npos) << Log();
}

TEST_F(EditorTest, PreviewObjectsFromTheirSectionAsWritten) {
    // The section must be in the file before Open, which fills the choice list. Only the first
    // word of a line becomes the text, a line without a second word counts too, and keys follow
    // the order of the lines from 1.
    std::string ini = texedittest::ShippedFile("ZOBRA.INI") + "\n[PREVIEWOBJECTS]\nTorus  torus.inc\nRing\n";
    dir.Write("ZOBRA.INI", ini);
    Open();
    ListButton* list = D().GetCombo(1008)->GetList();
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_STREQ(list->GetItem(1)->GetText(), "Torus");
    EXPECT_EQ(list->GetItem(1)->GetKey(), 1);
    EXPECT_STREQ(list->GetItem(2)->GetText(), "Ring");
    EXPECT_EQ(list->GetItem(2)->GetKey(), 2);
}

// lastKey is a key and not a position: list 1226 has four items but ends with key 5, and 1230 has
// three and ends with 4. Code that selects an entry must therefore use its key.
TEST_F(EditorTest, ChoiceListsHoldTheirItems) {
    Open();
    const struct {
        int id, count;
        const char* first;
        int lastKey;
    } lists[] = {{1004, 4, "Normal", 3}, {1100, 17, "Solid Color", 16}, {1201, 7, "Smooth", 6},
                 {1226, 4, "Planar", 5}, {1230, 3, "None", 4},          {1008, 4, "Sphere", 4},
                 {1009, 4, "Floor", 4},  {1217, 3, "None", 3},          {1224, 2, "Actual Color", 2}};
    for (const auto& l : lists) {
        ListButton* list = D().GetCombo(l.id)->GetList();
        ASSERT_EQ(list->GetCount(), l.count) << l.id;
        EXPECT_STREQ(list->GetItem(1)->GetText(), l.first) << l.id;
        // Items are counted from 1, so the count itself is the position of the last one.
        EXPECT_EQ(list->GetItem(l.count)->GetKey(), l.lastKey) << l.id;
    }
    EXPECT_STREQ(D().GetCombo(1009)->GetText(), "None");
    EXPECT_DOUBLE_EQ(D().GetSlider(1147)->GetScale(), 10);
    EXPECT_EQ(D().GetSlider(1320)->GetMaximum(), 20000);
    EXPECT_STREQ(D().GetSlider(1151)->GetFormat(), "%.0f%%");
}

// The choice is written when the editor is destroyed, so the file is read only after the delete.
TEST_F(EditorTest, DestructorWritesPreviewChoicesOnlyIntoItsSection) {
    Open();
    D().GetCombo(1009)->GetList()->SelectKey(3);
    editor->Command(1009);
    EXPECT_EQ(editor->GetPreviewBackground(), 3);
    delete editor;
    // Cleared because the editor has just been deleted and the fixture still holds this pointer.
    editor = nullptr;
    const std::string ini = dir.Read("ZOBRA.INI");
    EXPECT_NE(ini.find("PREVIEWBACKGND 3\n"), std::string::npos) << ini;

    const std::string without = "[CONFIG]\nMODE 6\n";
    // Init needs the section to succeed. It is taken out again before the delete, and the
    // destructor must then leave the file as it is instead of adding a section.
    dir.Write("ZOBRA.INI", without + "[TEXTURE EDITOR]\n");
    TextureEditor* e = new TextureEditor();
    ASSERT_TRUE(e->Init(Ini().c_str(), Rect(0, 0, Width() - 1, Height() - 1)));
    dir.Write("ZOBRA.INI", without);
    delete e;
    EXPECT_EQ(dir.Read("ZOBRA.INI"), without);
}

}  // namespace
