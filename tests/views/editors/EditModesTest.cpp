// The rules both editors share, as tables.
#include <gtest/gtest.h>

#include <cstring>

#include "views/ViewTool.h"
#include "views/editors/EditModes.h"

namespace {

// Checks the small functions behind the editors' mode numbers: the mode a drag runs in, the states
// of the six mode switches, the mode a switch or the L key leads to, the way a band marks, and the
// text and step of a snap. The tests run their rows through one function apiece, apart from the
// last, which covers the title and the step. The uniform flag is changed in place by the functions
// that take it, so those rows give its value before and after. Nothing is carried over from one
// test to the next.
TEST(EditModesTest, CheckModeFollowsTheMarks) {
    struct Case {
        int32_t mode;
        bool marked;
        int32_t expected;
        bool allowed;
        bool known;
    };
    // Four pairs change over by the marks: 10 and 11, 12 and 13, 15 and 16, 18 and 19. Marks turn
    // 10 into 11, and no marks turn 11 back into 10. Modes 14, 17 and 20 have no partner, so
    // without marks they keep their number and are refused.
    const Case cases[] = {
        {10, true, 11, true, true},   {12, true, 13, true, true},   {15, true, 16, true, true},
        {18, true, 19, true, true},   {11, true, 11, true, true},   {13, true, 13, true, true},
        {14, true, 14, true, true},   {17, true, 17, true, true},   {20, true, 20, true, true},
        {11, false, 10, true, true},  {13, false, 12, true, true},  {16, false, 15, true, true},
        {19, false, 18, true, true},  {10, false, 10, true, true},  {12, false, 12, true, true},
        {15, false, 15, true, true},  {18, false, 18, true, true},  {14, false, 14, false, true},
        {17, false, 17, false, true}, {20, false, 20, false, true},
        // A stranger is told only with nothing marked; it is never refused.
        {7, false, 7, true, false},   {7, true, 7, true, true},     {21, false, 21, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.marked ? " marked" : " none"));
        const ModeCheck r = CheckEditMode(c.mode, c.marked);
        EXPECT_EQ(r.mode, c.expected);
        EXPECT_EQ(r.allowed, c.allowed);
        EXPECT_EQ(r.known, c.known);
    }
}

TEST(EditModesTest, ModeSwitchesShowTheMode) {
    struct Case {
        int32_t mode;
        bool uniform;
        bool known;
        bool states[kModeSwitchCount];  // 42, 40, 49, 43, 41, 44
    };
    // The flag matters to switch 49: mode 16 lights 40 alone, and with the flag set 40 and 49.
    // Modes 10, 12 and 18 have no pattern of their own and are reported as unknown, like 0.
    const Case cases[] = {
        {11, false, true, {1, 0, 0, 0, 0, 0}}, {13, true, true, {0, 1, 1, 0, 0, 0}},
        {16, false, true, {0, 1, 0, 0, 0, 0}}, {16, true, true, {0, 1, 1, 0, 0, 0}},
        {14, true, true, {0, 1, 1, 1, 0, 0}},  {17, false, true, {0, 1, 0, 1, 0, 0}},
        {19, false, true, {0, 0, 0, 0, 1, 0}}, {20, true, true, {0, 0, 0, 0, 1, 1}},
        {10, false, false, {}},                {12, false, false, {}},
        {18, false, false, {}},                {0, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        bool states[kModeSwitchCount];
        ASSERT_EQ(ModeSwitchStates(c.mode, c.uniform, states), c.known);
        // For an unknown mode the array may still be uninitialised, so it must not be compared.
        if (!c.known) continue;
        for (int i = 0; i < kModeSwitchCount; ++i) EXPECT_EQ(states[i], c.states[i]) << "switch " << kModeSwitchIds[i];
    }
    // The rows above are read by position, so the two ends of the id list are pinned to the same
    // order.
    EXPECT_EQ(kModeSwitchIds[0], 42);
    EXPECT_EQ(kModeSwitchIds[5], 44);
}

TEST(EditModesTest, SwitchesAndTheLKeyChooseModes) {
    struct Case {
        int32_t id;
        bool uniformBefore;
        int32_t mode;
        bool uniformAfter;
    };
    // Switch 43 gives 17 or, with the flag set, 14. 40, 42 and 43 with the flag clear leave it
    // clear, 49 sets it, and 40 clears it. The unknown 45 gives 0 and leaves the flag alone.
    const Case switches[] = {
        {40, true, 16, false}, {41, true, 19, true},  {42, false, 11, false}, {43, false, 17, false},
        {43, true, 14, true},  {44, false, 20, false}, {49, false, 13, true},  {45, true, 0, true},
    };
    for (const Case& c : switches) {
        bool u = c.uniformBefore;
        EXPECT_EQ(SwitchMode(c.id, u), c.mode) << "switch " << c.id;
        EXPECT_EQ(u, c.uniformAfter) << "switch " << c.id;
    }
    // In these rows the id field holds the current mode, not a switch.
    const Case lKey[] = {
        {19, false, 20, false}, {16, true, 17, false}, {13, false, 14, true}, {11, true, 11, true},
        {10, false, 10, false}, {20, false, 20, false},
    };
    for (const Case& c : lKey) {
        bool u = c.uniformBefore;
        EXPECT_EQ(CentroidMode(c.id, u), c.mode) << "mode " << c.id;
        EXPECT_EQ(u, c.uniformAfter) << "mode " << c.id;
    }
}

TEST(EditModesTest, TwoPassMarkingTable) {
    struct Case {
        const char* what;
        int32_t marked, unmarked;
        bool flag, expected;
    };
    // Points that are all in one state are flipped whichever band is drawn; the flag decides for a
    // mixture. A band that reaches nothing counts as none marked and gives true.
    const Case cases[] = {
        {"all marked, select band", 3, 0, true, false},  {"all marked, deselect band", 3, 0, false, false},
        {"none marked, select band", 0, 4, true, true},  {"none marked, deselect band", 0, 4, false, true},
        {"mixed, select band", 2, 2, true, true},        {"mixed, deselect band", 2, 2, false, false},
        {"empty reach, deselect", 0, 0, false, true},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseMarkFlag(c.marked, c.unmarked, c.flag), c.expected) << c.what;
}

TEST(EditModesTest, SnapTitlesAndSteps) {
    struct Case {
        bool x, y, z;
        const char* title;
    };
    const Case cases[] = {
        {true, true, true, "SNAP XYZ TO"}, {true, false, true, "SNAP XZ TO"},
        {false, true, false, "SNAP Y TO"}, {true, true, false, "SNAP XY TO"},
    };
    for (const Case& c : cases) {
        char title[32];
        SnapTitle(title, sizeof title, c.x, c.y, c.z);
        EXPECT_STREQ(title, c.title);
    }
    // No text here parses to 7, so a refused step that was written all the same would show.
    double step = 7;
    EXPECT_TRUE(ParseSnapStep("0.25", step));
    EXPECT_DOUBLE_EQ(step, 0.25);
    for (const char* refused : {"0", "-1", "", "abc", "0.00000"}) {
        step = 7;
        EXPECT_FALSE(ParseSnapStep(refused, step)) << refused;
        EXPECT_EQ(step, 7) << refused;
    }
}

}  // namespace
