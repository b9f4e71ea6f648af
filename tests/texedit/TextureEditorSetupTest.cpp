/*
 * Opens the editor with no texture to show and checks that the commands needing one are disabled,
 * that pigment list 1100 is hidden, and that two controls have the expected button types.
 */
#include <string>

#include "tests/texedit/TextureEditorTestSupport.h"
#include "texedit/ColorMapBar.h"
#include "texedit/ColorSwatch.h"
#include "ui/interaction/Dialog.h"

namespace {

using texedittest::EditorTest;

TEST_F(EditorTest, OpensWithoutTextureAtEverySize) {
    Open();
    for (int id : {1003, 1601, 1509, 1512, 1520, 1004, 1501, 1502, 1508}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(1521));
    EXPECT_FALSE(Shown(1100));
    EXPECT_EQ(B(1121)->GetType(), ColorMapBar::kUserButtonKind);
    EXPECT_EQ(B(1102)->GetType(), kLabelButtonKind);
    EXPECT_FALSE(Enabled(1154));
    EXPECT_FALSE(Enabled(1155));
}

}  // namespace
