// Section TEXTUREEDITOR of the shipped menu file: every control the editor
// addresses, of its kind, and every text readable from 640x480 up.
#include <string>
#include <vector>

#include "tests/ui/WidgetTestSupport.h"
#include "ui/graphics/Canvas.h"
#include "ui/interaction/Dialog.h"

namespace {

// A run of control ids of one kind, both ends included: 1186 to 1194 stands for nine edit fields,
// and a single control has first equal to last.
struct IdRange {
    int first, last, kind;
};

// Kinds as the menu file declares them (labels made from text are TEXT,
// swatches SWITCH, the bar a placeholder TEXT).
const IdRange kControls[] = {
    {1003, 1003, kTextButtonKind},   {1004, 1004, kComboButtonKind}, {1008, 1009, kComboButtonKind},
    {1100, 1100, kComboButtonKind},  {1115, 1116, kEditButtonKind},  {1121, 1121, kTextButtonKind},
    {1154, 1155, kSwitchButtonKind}, {1156, 1159, kTextButtonKind},  {1162, 1162, kListButtonKind},
    {1163, 1163, kTextButtonKind},   {1164, 1164, kEditButtonKind},  {1165, 1165, kComboButtonKind},
    {1167, 1167, kComboButtonKind},  {1169, 1169, kComboButtonKind}, {1186, 1194, kEditButtonKind},
    {1201, 1201, kComboButtonKind},  {1219, 1219, kEditButtonKind},  {1220, 1220, kTextButtonKind},
    {1221, 1221, kEditButtonKind},   {1222, 1222, kTextButtonKind},  {1223, 1223, kEditButtonKind},
    {1224, 1224, kComboButtonKind},  {1225, 1225, kEditButtonKind},  {1226, 1226, kComboButtonKind},
    {1228, 1228, kComboButtonKind},  {1230, 1230, kComboButtonKind}, {1233, 1233, kComboButtonKind},
    {1235, 1235, kComboButtonKind},  {1243, 1251, kEditButtonKind},  {1324, 1324, kEditButtonKind},
    {1325, 1325, kTextButtonKind},   {1500, 1500, kLabelButtonKind}, {1501, 1502, kTextButtonKind},
    {1505, 1506, kTextButtonKind},   {1508, 1509, kTextButtonKind},  {1511, 1512, kTextButtonKind},
    {1520, 1521, kListButtonKind},   {1600, 1601, kTextButtonKind},
};

// Static controls and swatches, whatever their kind.
const int kStatic[] = {1007, 1099, 1101, 1114, 1120, 1123, 1160, 1161, 1166, 1168, 1170, 1175, 1556, 1180,
                       1181, 1182, 1183, 1184, 1185, 1200, 1202, 1227, 1229, 1231, 1232, 1234, 1240, 1241,
                       1242, 1300, 1322, 1326, 1522, 1126, 1127, 1128, 1129, 1131, 1132, 1311, 1321, 1217};

class TextureEditorMenuTest : public uitest::WidgetTest {};

TEST_F(TextureEditorMenuTest, EveryControlOfItsKindAndReadable) {
    // Each mode gets a fresh start and a newly loaded dialog, because the room for a text must be
    // checked at every screen size. A failed ASSERT leaves the whole test, so the modes after it
    // are not tried.
    for (int mode : {uitest::k640x480x256, uitest::k800x600x256, uitest::k1024x768x256}) {
        Start(mode);
        SCOPED_TRACE(Width());
        Dialog d(Rect(0, 0, Width() - 1, Height() - 1), 0);
        d.SetVirtualSize(990, 965);
        const std::string path = uitest::DosPathOf(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / "ZOBRA.MNU");
        ASSERT_TRUE(d.Load(path.c_str(), "TEXTUREEDITOR"));
        for (const IdRange& r : kControls) {
            for (int id = r.first; id <= r.last; ++id) {
                const Button* b = d.FindButton(id);
                // This one must be an ASSERT, as the next line reads through the pointer.
                ASSERT_NE(b, nullptr) << id;
                EXPECT_EQ(b->GetType(), r.kind) << id;
            }
        }
        // Many of these texts stand one id before the control they go with: text 1102 before edit
        // field 1103, text 1140 before slider 1141, text 1301 before slider 1302. The two lists
        // below hold those sliders and edit fields.
        for (int id : {1102, 1104, 1106, 1108, 1110, 1112, 1140, 1142, 1144, 1146, 1148, 1150, 1152,
                       1203, 1205, 1207, 1209, 1211, 1213, 1215, 1301, 1303, 1305, 1307, 1309, 1313,
                       1315, 1317, 1319, 1323, 1156, 1157, 1159, 1172, 1171, 1173, 1174}) {
            ASSERT_NE(d.FindButton(id), nullptr) << id;
            EXPECT_EQ(d.FindButton(id)->GetType(), kTextButtonKind) << id;
        }
        for (int id :
             {1141, 1143, 1145, 1147, 1149, 1151, 1153, 1302, 1304, 1306, 1308, 1310, 1314, 1316, 1318, 1320}) {
            ASSERT_NE(d.FindButton(id), nullptr) << id;
            EXPECT_EQ(d.FindButton(id)->GetType(), kSliderButtonKind) << id;
        }
        for (int id : {1103, 1105, 1107, 1109, 1111, 1113, 1204, 1206, 1208, 1210, 1212, 1214, 1216}) {
            ASSERT_NE(d.FindButton(id), nullptr) << id;
            EXPECT_EQ(d.FindButton(id)->GetType(), kEditButtonKind) << id;
        }
        // Only their presence is checked, so the menu file may change the kind of these without
        // breaking the test.
        for (int id : kStatic) EXPECT_NE(d.FindButton(id), nullptr) << id;

        // The finish sliders that keep the menu file's settings.
        const SliderButton* diffuse = d.GetSlider(1302);
        EXPECT_DOUBLE_EQ(diffuse->GetScale(), 1000);
        EXPECT_EQ(diffuse->GetMaximum(), 1000);
        EXPECT_TRUE(diffuse->HasArrows());

        for (Button* b = d.FirstButton(); b; b = d.NextButton(b)) {
            const int kind = b->GetType();
            // Only texts and labels are measured; what edit fields, lists and the other kinds show
            // is left out.
            if (kind != kTextButtonKind && kind != kLabelButtonKind) continue;
            std::string text = b->GetText();
            // Tildes are taken out before measuring and so do not count towards the width; a text
            // that holds nothing else is skipped as empty.
            std::erase(text, '~');
            if (text.empty()) continue;
            const Rect& r = b->GetRect();
            // Two pixels of the width must stay free: a control 60 wide takes a text of at most
            // 58. The height may be used in full.
            EXPECT_LE(ScreenCanvas->TextWidth(text.c_str()), r.Width() - 2) << b->GetId() << " " << text;
            EXPECT_LE(ScreenCanvas->TextHeight(), r.Height()) << b->GetId();
        }
        // Ends this mode so that the next Start begins anew. GoogleTest calls TearDown once more
        // after the test body, so it has to bear a second call without a Start in between.
        TearDown();
    }
}

// Every edit field's Tab chain ends within its group, at a control that is
// not an edit field, without a loop.
TEST_F(TextureEditorMenuTest, TabChainsEndInTheirGroups) {
    Start();
    Dialog d(Rect(0, 0, Width() - 1, Height() - 1), 0);
    d.SetVirtualSize(990, 965);
    const std::string path = uitest::DosPathOf(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / "ZOBRA.MNU");
    ASSERT_TRUE(d.Load(path.c_str(), "TEXTUREEDITOR"));
    for (Button* b = d.FirstButton(); b; b = d.NextButton(b)) {
        if (b->GetType() != kEditButtonKind) continue;
        // The cast holds because other kinds were skipped above. The walk starts at the field's
        // successor, not at the field itself.
        int id = static_cast<EditButton*>(b)->GetNextField();
        int steps = 0;
        // Follows the chain until it meets a control that is not an edit field. A field leading to
        // a second field and then to a combo button takes one step; a loop would never end, so the
        // walk gives up after 20.
        while (steps < 20) {
            const Button* next = d.FindButton(id);
            // A link to an id the dialog lacks ends the test here and names the field whose chain
            // holds it.
            ASSERT_NE(next, nullptr) << b->GetId() << " leads to " << id;
            if (next->GetType() != kEditButtonKind) break;
            id = static_cast<const EditButton*>(next)->GetNextField();
            ++steps;
        }
        // Reaching 20 means a loop or a chain of at least 20 further edit fields; either fails.
        EXPECT_LT(steps, 20) << b->GetId();
    }
}

}  // namespace
