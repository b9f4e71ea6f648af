// The program's pieces that need no screen: the switches, the texts of the
// mathematical error hook and its end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/Program.h"
#include "core/Exit.h"
#include "core/Globals.h"
#include "ui/graphics/UiGlobals.h"
#include "tests/support/ScratchDir.h"
#include "ui/interaction/ConfigGlobals.h"

namespace {

// Carries the exit code out of the fatal trap, so a path that would end the program comes back to
// the test as a C++ exception it can catch and check.
struct Ended {
    ExitCode code;
};

class ProgramPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Log lines go into a home of the test's own.
        home.MakeHome();
        // The trap throws instead of returning, so control leaves the code that asked for the end
        // and lands in the test's catch block. TearDown takes the trap out again, so it does not
        // outlast the test.
        SetFatalTrap([](ExitCode code) { throw Ended{code}; });
        GraphicsMode = 0;
        VesaModeNumber = 0;
        UseLinearFrameBuffer = 1;
        LogVesa = 0;
        DebugMode = 0;
        WaitForKeyFlag = 0;
        ScratchPath[0] = 0;
    }
    void TearDown() override {
        SetFatalTrap(nullptr);
        HomeDir[0] = 0;
        // The switches are the program's for the whole run: back as they were.
        GraphicsMode = savedMode;
        VesaModeNumber = 0;
        UseLinearFrameBuffer = 1;
        LogVesa = 0;
        DebugMode = 0;
        WaitForKeyFlag = 0;
        BatchStarted = 0;
        ScratchPath[0] = 0;
    }

    // Read while the fixture is constructed, which is before SetUp writes 0 to GraphicsMode.
    // GoogleTest builds a new fixture for each test, so this is the value from just before that
    // test.
    const int32_t savedMode = GraphicsMode;

    ScratchDir home;

    // Puts a program name in front, so argc is one more than the number of arguments given. The
    // result is true when a scene name was among them and false when there were only switches, as
    // the tests below expect.
    bool Parse(std::initializer_list<const char*> args) {
        std::vector<char*> argv{const_cast<char*>("zobra")};
        for (const char* a : args) argv.push_back(const_cast<char*>(a));
        return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    }
};

TEST_F(ProgramPartsTest, SwitchesSetTheirFlagsInEitherCase) {
    EXPECT_FALSE(Parse({"-g8", "-f", "-L", "-d", "-W", "-m", "-b"}));
    EXPECT_EQ(GraphicsMode, 8);
    EXPECT_EQ(UseLinearFrameBuffer, 0);
    EXPECT_EQ(LogVesa, 1);
    EXPECT_EQ(DebugMode, 1);
    EXPECT_EQ(WaitForKeyFlag, 1);
    EXPECT_EQ(BatchStarted, 1);

    // The number after -gm is read as hexadecimal because of its 0x, and GraphicsMode moves from
    // the 8 of the first call to 1.
    EXPECT_FALSE(Parse({"-gm0x101"}));
    EXPECT_EQ(GraphicsMode, 1);
    EXPECT_EQ(VesaModeNumber, 0x101);
}

// Only a dot in the last path component counts as an extension: the one in DIR.X does not keep
// .MDL from being added, while cube.old stays as typed, case included.
TEST_F(ProgramPartsTest, TheSceneNameGetsItsExtension) {
    const struct {
        const char* typed;
        const char* name;
    } cases[] = {{"CUBE", "CUBE.MDL"}, {"cube.old", "cube.old"}, {"DIR.X\\CUBE", "DIR.X\\CUBE.MDL"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Parse({c.typed}));
        EXPECT_STREQ(ScratchPath, c.name);
    }
}

// Each round must leave Parse through the trap. ADD_FAILURE is reached only if Parse returns, and
// it lets the remaining rounds run.
TEST_F(ProgramPartsTest, BadSwitchesAndASecondNameEndWithExitTwo) {
    for (auto args : {std::initializer_list<const char*>{"-Q"}, {"-G"}, {"-G13"}, {"A", "B"}}) {
        try {
            Parse(args);
            ADD_FAILURE() << "no end";
        } catch (const Ended& e) {
            EXPECT_EQ(e.code, kExitCommandLine);
        }
    }
}

// Types 1 to 7 have their own wording. The 9 stands for a type without one, where the number
// itself goes into the text and the bracket closes after the function name.
TEST_F(ProgramPartsTest, MathErrorTexts) {
    const struct {
        int32_t type;
        const char* text;
    } cases[] = {
        {1, "RUNERR: Floating point exception. Argument domain error in 'sqrt'"},
        {2, "RUNERR: Floating point exception. Argument singularity in 'sqrt'"},
        {3, "RUNERR: Floating point exception. Overflow range error in 'sqrt'"},
        {4, "RUNERR: Floating point exception. Underflow range error in 'sqrt'"},
        {5, "RUNERR: Floating point exception. Total loss of significance in 'sqrt'"},
        {6, "RUNERR: Floating point exception. Partial loss of signif. in 'sqrt'"},
        {7, "RUNERR: Floating point exception. Floating point unit stack overflow in 'sqrt'"},
        {9, "RUNERR: Floating point exception. Unknown [9 in 'sqrt']"},
    };
    for (const auto& c : cases) {
        char text[256];
        FormatMathError(MathErrorRecord{c.type, "sqrt"}, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(ProgramPartsTest, AMathErrorEndsTheProgramWithExitSix) {
    ShutdownDone = 1;  // nothing to tear down here
    try {
        MathErrorHandler(MathErrorRecord{1, "log"});
        ADD_FAILURE() << "the handler returned";
    } catch (const Ended& e) {
        EXPECT_EQ(e.code, kExitInternal);
    }
}

}  // namespace
