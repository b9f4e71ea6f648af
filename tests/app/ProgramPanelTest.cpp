// The object edit panel in the real program: a cone made, its radii and
// name typed into the panel, the scene saved and the edits found in the file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/app/ProgramRunSupport.h"

namespace {

using programtest::ProgramHome;
using programtest::RunResult;

// A click on a panel field as a user makes it: the pointer rests, the
// button is held a moment.
std::string ClickAt(int x, int y) {
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 10\ndown\nwait 20\nup\nwait 20\n";
}

size_t FindFloat(const std::string& bytes, float value, size_t from) {
    char packed[sizeof value];
    std::memcpy(packed, &value, sizeof value);
    return bytes.find(std::string(packed, sizeof packed), from);
}

TEST(ProgramPanel, AConeEditedInThePanelIsSavedWithItsValues) {
    ProgramHome home;
    // On the 640 by 480 screen the cone's panel has BASE RADIUS at (372, 399),
    // TOP RADIUS below it and the name field at (90, 399).
    const RunResult run = home.Run("wait 300\nkey c\nwait 20\nkey n\nwait 30\nkey Enter\nwait 60\nkey k\nwait 20\n" +
                                       ClickAt(372, 399) + "type 1.5\nkey Enter\nwait 30\n" + ClickAt(372, 416) +
                                       "type 0.5\nkey Enter\nwait 30\n" + ClickAt(90, 399) +
                                       "type MYCONE\nkey Enter\nwait 50\nshot panel-cone-edited.png\n"
                                       "key f\nwait 10\nkey a\nwait 50\ntype CONERUN\nkey Enter\nwait 50\n"
                                       "key F10\nwait 20\nkey n\n",
                                   "-G3");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(home.Exists("CONERUN.MDL"));
    const std::string saved = home.Read("CONERUN.MDL");
    const size_t name = saved.find(std::string("MYCONE\0", 7));
    ASSERT_NE(name, std::string::npos) << "the typed name";
    EXPECT_EQ(saved.find("Cone001"), std::string::npos) << "the old name is gone";
    const size_t base = FindFloat(saved, 1.5f, name);
    const size_t top = FindFloat(saved, 0.5f, name);
    ASSERT_NE(base, std::string::npos);
    ASSERT_NE(top, std::string::npos);
    EXPECT_EQ(top, base + 4) << "the base radius, then the top radius";
}

}  // namespace
