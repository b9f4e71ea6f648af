/*
 * Runs the texture editor's event loop on scripted keys, moves and clicks, or sends it single
 * commands, and checks what ends up in the textures, the controls, the palette and the log. The
 * fixture opens the editor before each of its tests; a test then puts a texture in the scene, runs
 * a script on it and reads the model back. Rows in pop-up lists are found by laying out a second
 * list in the same rectangle and asking it for positions. The last test leaves the editor out and
 * reads a small list file directly.
 */
#include <string>

#include "scene/texture/Pigment.h"
#include "tests/texedit/TextureEditorTestSupport.h"
#include "texedit/ColorMapBar.h"
#include "texedit/TextureListFile.h"
#include "ui/graphics/Canvas.h"

namespace {

using scenetest::Plain;
using texedittest::EditorTest;

class LoopTest : public EditorTest {
protected:
    // The base fixture has to be set up before the editor can open on it. A test that needs
    // another screen mode calls Start again itself.
    void SetUp() override {
        EditorTest::SetUp();
        Open();
    }
    // Showing the texture first makes it the one the command acts on. The script feeds whatever
    // dialogs the command opens, so it must answer all of them; a command without a dialog needs
    // only the closing wait.
    void Do(Texture* texture, int id, const std::string& script = "") {
        editor->ShowTexture(texture, true);
        WithScript(script + "wait 2\n", [&] { editor->Command(id); });
    }
    // A pattern pigment whose map holds the entries (position, grey).
    Texture* Pattern(std::initializer_list<std::pair<float, float>> entries, int current = 1) {
        // A new marble pigment brings map entries of its own, so the map is cleared before the
        // given ones go in. They are appended as listed, so callers give them by rising position.
        Texture* t = AddScene(Plain("Map", Pigment::kMarble));
        PatternPigment* p = t->GetPigment()->AsPattern();
        p->GetColorMap().Clear();
        for (auto [position, grey] : entries)
            p->GetColorMap().Append(new ColorMapEntry(RGBF(grey, grey, grey, 0), position));
        // The index counts from 1, as GetNth does, and is set once the entries it refers to exist.
        p->SetCurrentIndex(current);
        return t;
    }
    static ColorMap& MapOf(Texture* t) { return t->GetPigment()->AsPattern()->GetColorMap(); }
    // The three components become one string, so a single comparison covers them and a failure
    // prints the whole colour.
    std::string Palette(int index) const {
        int32_t r, g, b;
        ScreenCanvas->GetPaletteEntry(index, r, g, b);
        return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
    }
};

TEST_F(LoopTest, KeysAndTheRightButtonClose) {
    RunScript(nullptr, "wait 5\nkey F9\nwait 5\nkey F10\n");  // F9 without a texture does nothing
    RunScript(nullptr, "wait 5\nclick right\n");
    Texture* t = AddScene(Plain("Wood"));
    RunScript(t, "wait 5\nkey F9\nwait 10\nkey Esc\nwait 5\nkey F10\n");  // the preview's notice
    // The handler counts only the calls made while this texture is the current one. F9 gives one
    // and the click on 1601 the other.
    int renders = 0;
    editor->SetPreviewHandlers([&](TextureEditor& e) { renders += e.GetCurrentTexture() == t; }, nullptr);
    RunScript(t, "wait 5\nkey F9\nwait 5\n" + ClickOn(1601) + "key F10\n");
    EXPECT_EQ(renders, 2);
}

TEST_F(LoopTest, AltRDrawsTheDesktopAndTheEditorAgain) {
    Texture* t = AddScene(Plain("Wood"));
    // One redraw comes from plain Alt-R and one from Alt-R with shift held; the bare hold then
    // lets shift go. A total of exactly 2 also shows that opening and closing do not call the
    // drawer.
    int desktops = 0;
    editor->SetDesktopDrawer([&] { ++desktops; });
    RunScript(t, "wait 5\nkey Alt-R\nwait 5\nhold shift\nkey Alt-R\nhold\nwait 5\nkey F10\n");
    EXPECT_EQ(desktops, 2);
}

TEST_F(LoopTest, SwatchPaletteFromThePigment) {
    Texture* t = AddScene(Plain("Check", Pigment::kChecker));
    auto* p = static_cast<CheckerPigment*>(t->GetPigment());
    // Palette bytes are the components times 255 with the fraction dropped: 0.5 gives 127 and 0.25
    // gives 63. The filter 0.2 appears as a grey of 51.
    p->GetColor1().SetRGB(Vector(0.5, 0.25, 1));
    p->GetColor1().SetFilter(0.2);
    p->GetColor2().SetRGB(Vector(0, 1, 0));
    RunScript(t, "wait 5\nkey F10\n");
    EXPECT_EQ(Palette(53), "127,63,255");
    EXPECT_EQ(Palette(54), "51,51,51");
    EXPECT_EQ(Palette(55), "127,63,255");
    EXPECT_EQ(Palette(58), "51,51,51");
    EXPECT_EQ(Palette(56), "0,255,0");
    // Choosing the second colour changes entry 53, which follows the current colour, and turns the
    // sliders and switches to that colour.
    RunScript(t, "wait 5\n" + ClickOn(1126) + "wait 5\nkey F10\n");
    EXPECT_EQ(p->GetCurrentIndex(), 2);
    EXPECT_EQ(Palette(53), "0,255,0");
    EXPECT_TRUE(D().GetSwitch(1129)->GetState());
    EXPECT_FALSE(D().GetSwitch(1127)->GetState());
    EXPECT_EQ(D().GetSlider(1143)->GetValue(), 1000);
}

TEST_F(LoopTest, UnknownSwitchIsLoggedAndToggledBack) {
    Texture* t = AddScene(Plain("Wood"));
    editor->ShowTexture(t, true);
    const bool before = D().GetSwitch(1154)->GetState();
    // The switch is flipped by hand, as a click would do it, before its command is sent. No
    // command handles this id, so the editor has to flip it back and log it.
    D().GetSwitch(1154)->Toggle();
    editor->Command(1154);
    EXPECT_EQ(D().GetSwitch(1154)->GetState(), before);
    EXPECT_NE(Log().find("SWITCH: 1154 not handled."), std::string::npos);
}

TEST_F(LoopTest, ColourSlidersStoreOverTheirScale) {
    Texture* t = AddScene(Plain("Wood"));
    editor->ShowTexture(t, true);
    // Sliders 1151 and 1149 run to 1000 for a full value, 1147 counts tenths of a degree. Half
    // lightness, full saturation and a hue of 120 degrees make pure green, so the hue reads 1/3
    // and the green component 1.
    D().GetSlider(1151)->SetValue(500);
    editor->Command(1151);
    D().GetSlider(1149)->SetValue(1000);
    editor->Command(1149);
    D().GetSlider(1147)->SetValue(1200);  // 120 degrees
    editor->Command(1147);
    Color* c = t->GetPigment()->GetCurrentColor();
    EXPECT_NEAR(c->GetHue(), 1.0 / 3, 1e-3);
    EXPECT_NEAR(c->GetGreen(), 1.0, 1e-3);
    EXPECT_EQ(D().GetSlider(1143)->GetValue(), 1000);  // the other form follows
    // This scale is in thousandths, so 1330 stands for 1.33.
    D().GetSlider(1314)->SetValue(1330);
    editor->Command(1314);
    EXPECT_FLOAT_EQ(t->GetFinish()->GetIor(), 1.33f);
}

TEST_F(LoopTest, PositionKeptWithinItsNeighbours) {
    // The third entry is current, between neighbours at 0.3 and 0.6. A typed position stops 0.001
    // short of a neighbour: 0.2 becomes 0.301 and 0.9 becomes 0.599, while 0.5 fits and is stored
    // as typed.
    Texture* t = Pattern({{0, 0}, {0.3f, 0.2f}, {0.45f, 0.5f}, {0.6f, 0.7f}, {1, 1}}, 3);
    const std::string field = ClickOn(1116);
    RunScript(t, "wait 5\n" + field + "type 0.2\nkey Enter\nwait 5\nkey F10\n");
    EXPECT_NEAR(MapOf(t).GetNth(3)->GetPosition(), 0.301, 1e-6);
    RunScript(t, "wait 5\n" + field + "type 0.9\nkey Enter\nwait 5\nkey F10\n");
    EXPECT_NEAR(MapOf(t).GetNth(3)->GetPosition(), 0.599, 1e-6);
    RunScript(t, "wait 5\n" + field + "type 0.5\nkey Enter\nwait 5\nkey F10\n");
    EXPECT_NEAR(MapOf(t).GetNth(3)->GetPosition(), 0.5, 1e-6);
    RunScript(t, "wait 5\n" + ClickOn(1103) + "type x\nkey Enter\nwait 5\nkey F10\n");
    EXPECT_STREQ(D().GetEdit(1103)->GetText(), "0.000");  // a refused text gives way to the stored value
}

TEST_F(LoopTest, TabChainsThroughTheTransform) {
    Texture* t = AddScene(Plain("Wood"));
    // Only the first field is clicked. Each Tab stores the typed number and opens the next field,
    // and Enter stores the last one, so x, y and z are filled in that order.
    RunScript(t, "wait 5\n" + ClickOn(1186) +
                     "type 2\nkey Tab\nwait 3\ntype 3\nkey Tab\nwait 3\ntype 4\nkey Enter\nwait 5\nkey F10\n");
    const Vector& s = t->GetPigment()->GetScale();
    EXPECT_DOUBLE_EQ(s.x, 2);
    EXPECT_DOUBLE_EQ(s.y, 3);
    EXPECT_DOUBLE_EQ(s.z, 4);
}

TEST_F(LoopTest, ColourMapAddDeleteAndReverse) {
    Texture* t = Pattern({{0, 0}, {0.25f, 0.5f}, {1, 1}}, 1);
    // Reversing turns the order round and replaces each position p by 1 - p, so the entry at 0.25
    // moves to 0.75 and the greys run from 1 down to 0.
    Do(t, 1172);
    ColorMap& map = MapOf(t);
    ASSERT_EQ(map.GetCount(), 3);
    const float positions[] = {0, 0.75f, 1};
    const float greys[] = {1, 0.5f, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(map.GetNth(i + 1)->GetPosition(), positions[i]);
        EXPECT_FLOAT_EQ(map.GetNth(i + 1)->GetColor().GetRed(), greys[i]);
    }

    Do(t, 1156);  // after the first: the mean of it and the next
    ASSERT_EQ(map.GetCount(), 4);
    // The new entry lies between (0, grey 1) and (0.75, grey 0.5): the position is 0.75 / 2 =
    // 0.375 and the grey is 1.5 / 2 = 0.75. It becomes the current entry.
    EXPECT_FLOAT_EQ(map.GetNth(2)->GetPosition(), 0.375f);
    EXPECT_FLOAT_EQ(map.GetNth(2)->GetColor().GetRed(), 0.75f);
    EXPECT_EQ(t->GetPigment()->GetCurrentIndex(), 2);
    EXPECT_TRUE(Enabled(1157));

    Do(t, 1157);  // the next is not the last: the selection moves onto it
    ASSERT_EQ(map.GetCount(), 3);
    // The index stays 2, but it now names the entry at 0.75 that moved up into the gap.
    EXPECT_EQ(t->GetPigment()->GetCurrentIndex(), 2);
    EXPECT_FLOAT_EQ(map.GetNth(2)->GetPosition(), 0.75f);
    Do(t, 1157);  // now it is: the selection moves back
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(t->GetPigment()->GetCurrentIndex(), 1);
    // Two entries are the fewest a map may have, so deleting is switched off here.
    EXPECT_FALSE(Enabled(1157));
}

TEST_F(LoopTest, FiltersByIndex) {
    Texture* t = AddScene(Plain("Img", Pigment::kImageMap));
    auto* image = static_cast<ImageMapPigment*>(t->GetPigment());
    image->SetUseFilter(true);
    // The command asks for an index and then for a filter value. The negative index is stored as
    // 0.
    Do(t, 1171, "type -5\nkey Enter\nwait 5\ntype 0.5\nkey Enter\n");
    ASSERT_EQ(image->GetFilterList().GetCount(), 1);
    EXPECT_EQ(static_cast<ImageFilter*>(image->GetFilterList().GetFirst())->GetIndex(), 0);
    Do(t, 1171, "type 0\nkey Enter\nwait 5\nkey Esc\n");  // exists already
    EXPECT_EQ(image->GetFilterList().GetCount(), 1);
    // Enter alone accepts the offered value, which the check on the last filter shows to be 0.5.
    // Index 7 goes in before 3 to prove that the list is kept sorted by index and not by time of
    // entry.
    Do(t, 1171, "type 7\nkey Enter\nwait 5\nkey Enter\n");
    Do(t, 1171, "type 3\nkey Enter\nwait 5\nkey Enter\n");
    int order[3] = {};
    int i = 0;
    for (ListNode* n = image->GetFilterList().GetFirst(); n && i < 3; n = image->GetFilterList().GetNext(n)) {
        order[i++] = static_cast<ImageFilter*>(n)->GetIndex();
    }
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(order[1], 3);
    EXPECT_EQ(order[2], 7);
    EXPECT_FLOAT_EQ(static_cast<ImageFilter*>(image->GetFilterList().GetLast())->GetFilter(), 0.5f);
    ASSERT_EQ(D().GetList(1162)->GetCount(), 3);
    EXPECT_STREQ(D().GetList(1162)->GetItem(2)->GetText(), "3\t0.500");
    // Deleting the whole list asks first: n leaves the three filters, y removes them and switches
    // the button off.
    Do(t, 1174, "key n\n");
    EXPECT_EQ(image->GetFilterList().GetCount(), 3);
    Do(t, 1174, "key y\n");
    EXPECT_EQ(image->GetFilterList().GetCount(), 0);
    EXPECT_FALSE(Enabled(1174));
}

TEST_F(LoopTest, FilterModeShowsItsGroup) {
    Texture* t = AddScene(Plain("Img", Pigment::kImageMap));
    auto* image = static_cast<ImageMapPigment*>(t->GetPigment());
    editor->ShowTexture(t, true);
    // Key 3 is one filter value for the whole image, key 2 a list of filters by index. Each
    // command must both change the pigment and swap the group of controls on the page.
    D().GetCombo(1217)->GetList()->SelectKey(3);
    editor->Command(1217);
    EXPECT_TRUE(image->GetUseFilter());
    EXPECT_TRUE(image->GetFilterAll());
    EXPECT_TRUE(Shown(1225));
    D().GetCombo(1217)->GetList()->SelectKey(2);
    editor->Command(1217);
    EXPECT_FALSE(image->GetFilterAll());
    EXPECT_TRUE(Shown(1162));
    EXPECT_FALSE(Shown(1225));
}

TEST_F(LoopTest, PickersOnTheShippedList) {
    Texture* t = AddScene(Plain("Glass"));
    editor->ShowTexture(t, true);
    // The IOR pop-up's list, laid out as the editor lays it out.
    ListButton* list = new ListButton(1, Rect(4, 3, 96, 97));
    // The names come from the same section of the list file, so this list has the rows, and
    // therefore the geometry, of the one the pop-up shows.
    AddSectionWords(TextureListPath, "IOR VALUES", list);
    const Rect area = TextureEditor::PickerRect(TextureEditor::kIorPicker, Centre(1325), list);
    Dialog probe(area, Dialog::kSaveBackground);
    probe.AddButton(list);
    list->Draw();
    int water = 0;
    for (int i = 1; i <= list->GetCount(); ++i) {
        if (std::string(list->GetItem(i)->GetText()) == "Water") water = i;
    }
    ASSERT_GT(water, 0);
    std::string script = "wait 5\n" + ClickOn(1325) + "wait 5\n";
    const Rect down = list->GetDownArrow();
    // One click for each item is enough to scroll the pop-up to its end, however many rows are
    // visible at once.
    for (int i = 0; i < list->GetCount(); ++i) {
        script += "move " + std::to_string((down.x0 + down.x1) / 2) + " " + std::to_string((down.y0 + down.y1) / 2) +
                  "\nclick\nwait 3\n";
    }
    // This list is scrolled to its end too, so that its rectangle for the row is where the pop-up
    // shows it.
    list->SetFirstVisible(list->GetCount());
    const Rect row = list->RowRect(water);
    script += "move " + std::to_string(row.x0 + 4) + " " + std::to_string((row.y0 + row.y1) / 2) +
              "\nclick\nwait 5\nkey F10\n";
    RunScript(t, script);
    EXPECT_FLOAT_EQ(t->GetFinish()->GetIor(), 1.33f);

    // The right button closes the pop-up without a choice, and the value picked before must
    // survive.
    RunScript(t, "wait 5\n" + ClickOn(1325) + "wait 5\nclick right\nwait 5\nkey F10\n");
    EXPECT_FLOAT_EQ(t->GetFinish()->GetIor(), 1.33f);
}

TEST_F(LoopTest, PickerKeepsOffTheEdges) {
    // The expected numbers depend on the screen size, so the mode is fixed here. The pop-up keeps
    // 10 pixels from the edges: on a screen 640 wide it ends at 630, and near the top left corner
    // it starts at (10, 10).
    Start(uitest::k640x480x256);
    const Rect r = TextureEditor::PickerRect(TextureEditor::kColorPicker, Point(635, 240));
    EXPECT_EQ(r.x1, 630);
    EXPECT_EQ(r.Width(), 128);
    const Rect top = TextureEditor::PickerRect(TextureEditor::kLibraryPicker, Point(3, 2));
    EXPECT_EQ(top.x0, 10);
    EXPECT_EQ(top.y0, 10);
}

TEST_F(LoopTest, LibraryTextureIsCopiedUnderAUniqueName) {
    Texture* marble = Plain("Marble", Pigment::kMarble);
    PredefinedTextures.Append(marble);
    // With the name registered as taken, the copy cannot keep it and must be given a new one.
    RegisterName("Marble");
    const Rect area = TextureEditor::PickerRect(TextureEditor::kLibraryPicker, Centre(1506));
    Dialog probe(area, Dialog::kSaveBackground);
    ListButton* list = new ListButton(1, Rect(5, 2, 95, 98));
    probe.AddButton(list);
    // The library holds a single texture, so a list with this one name puts its row where the
    // picker does.
    list->Append("Marble");
    list->Draw();
    const Rect row = list->RowRect(1);
    RunScript(nullptr, "wait 5\n" + ClickOn(1506) + "wait 5\nmove " + std::to_string(row.x0 + 4) + " " +
                           std::to_string((row.y0 + row.y1) / 2) + "\nclick\nwait 5\nkey F10\n");
    Texture* copy = SceneTextures.GetFirst();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, marble);
    EXPECT_STRNE(copy->GetName(), "Marble");
    EXPECT_EQ(copy->GetPigment()->GetKind(), Pigment::kMarble);
    // The library keeps its own texture; only the copy goes into the scene and becomes current.
    EXPECT_EQ(PredefinedTextures.GetCount(), 1);
    EXPECT_EQ(editor->GetCurrentTexture(), copy);
}

}  // namespace

namespace {

TEST_F(LoopTest, CopyButtonCopiesOneEntrysColourToAnother) {
    Texture* t = Pattern({{0, 0}, {0.5f, 0.5f}, {1, 1}}, 1);
    editor->ShowTexture(t, true);
    auto* bar = static_cast<ColorMapBar*>(B(1121));
    RunScript(t, "wait 5\n");  // lays the bar out on the open dialog
    // Swatches count from 0 and map entries from 1, so this copies from the third entry to the
    // first.
    const Rect from = bar->GetSwatch(2);
    const Rect to = bar->GetSwatch(0);
    const auto at = [](const Rect& r) {
        return std::to_string((r.x0 + r.x1) / 2) + " " + std::to_string((r.y0 + r.y1) / 2);
    };
    // After the copy button, the first click names the source and the second the target. Only the
    // colour is copied: the target's position and the current index stay, and the button comes up
    // again.
    RunScript(t, "wait 5\n" + ClickOn(1159) + "move " + at(from) + "\nclick\nwait 3\nmove " + at(to) +
                     "\nclick\nwait 5\nkey F10\n");
    EXPECT_FLOAT_EQ(MapOf(t).GetNth(1)->GetColor().GetRed(), 1.0f);
    EXPECT_FLOAT_EQ(MapOf(t).GetNth(1)->GetPosition(), 0.0f);
    EXPECT_EQ(t->GetPigment()->GetCurrentIndex(), 1);
    EXPECT_FALSE(B(1159)->IsPressed());
}

TEST(TextureListFile, WordsSortedAndLinesFoundExactly) {
    ScratchDir dir;
    dir.Write("LIST.LST",
              "[COLORS]\nRed 1 0 0 ; red\nGold 0.8 0.5 0.2\ngold 0.1 0.1 0.1\nShort 1\n[IOR VALUES]\nWater 1.33\n");
    ListButton list(1, Rect(0, 0, 100, 100));
    const std::string path = dir.Dos("LIST.LST");
    // All four names are listed, even the one with too few numbers. Sorting goes by character
    // code, so capitals come first and gold lands after Short.
    EXPECT_EQ(AddSectionWords(path.c_str(), "COLORS", &list), 4);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_STREQ(list.GetItem(1)->GetText(), "Gold");
    EXPECT_STREQ(list.GetItem(2)->GetText(), "Red");
    EXPECT_STREQ(list.GetItem(4)->GetText(), "gold");
    double rgb[3] = {};
    ASSERT_TRUE(ReadNamedValues(path.c_str(), "COLORS", "Gold", rgb, 3));
    EXPECT_DOUBLE_EQ(rgb[0], 0.8);
    EXPECT_DOUBLE_EQ(rgb[2], 0.2);
    // The line is found but holds one number where three are asked for, so the read fails.
    EXPECT_FALSE(ReadNamedValues(path.c_str(), "COLORS", "Short", rgb, 3));
    // One value is asked for, which the Water line could supply; the read fails because that line
    // is in another section.
    EXPECT_FALSE(ReadNamedValues(path.c_str(), "COLORS", "Water", rgb, 1));
    EXPECT_FALSE(ReadNamedValues(dir.Dos("NONE.LST").c_str(), "COLORS", "Gold", rgb, 3));
    EXPECT_EQ(AddSectionWords(path.c_str(), "MISSING", &list), 0);
}

}  // namespace
