// The options dialog in the real program: opened from the main menu and by
// Alt-O, changed as a user changes it, and the options found in ZOBRA.INI
// after the program ended.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/Rect.h"
#include "tests/app/ProgramRunSupport.h"

namespace {

using programtest::ProgramHome;
using programtest::RunResult;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The rectangles of the section's controls in virtual units, read from the
// shipped menu file.
std::map<int, Rect> SectionRects(const std::string& section) {
    std::ifstream in(std::string(ZOBRA_SOURCE_DIR) + "/data/ZOBRA.MNU");
    std::map<int, Rect> rects;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        if (!inside || line.empty() || line[0] == ';') continue;
        std::istringstream words(line);
        std::string keyword, rect;
        int id = 0;
        words >> keyword >> id >> rect;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (std::sscanf(rect.c_str(), "(%d,%d,%d,%d)", &x0, &y0, &x1, &y1) == 4) rects[id] = Rect(x0, y0, x1, y1);
    }
    return rects;
}

// Clicks on the dialog's controls at 640 x 480: its client area is the
// middle half of the width and two thirds of the height, 990 x 965 units.
class OptionsScript {
public:
    OptionsScript() : rects(SectionRects("OPTIONS DIALOG")) {}

    std::string Click(int id) const {
        const auto found = rects.find(id);
        EXPECT_NE(found, rects.end()) << id;
        if (found == rects.end()) return "";
        const Rect& r = found->second;
        auto sx = [](int x) { return 160 + 320 * x / 990; };
        auto sy = [](int y) { return 80 + 320 * y / 965; };
        return "click left " + std::to_string((sx(r.x0) + sx(r.x1)) / 2) + " " +
               std::to_string((sy(r.y0) + sy(r.y1)) / 2) + "\nwait 5\n";
    }
    std::string Type(int id, const std::string& text) const {
        return Click(id) + "type " + text + "\nkey Enter\nwait 5\n";
    }

private:
    std::map<int, Rect> rects;
};

TEST(ProgramOptions, ChangesMadeInTheDialogReachZobraIni) {
    ProgramHome home;
    std::string ini = home.Read("ZOBRA.INI");
    const size_t at = ini.find("RESOLUTION 320x240");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, 18, "RESOLUTION 640x480");
    home.Write("ZOBRA.INI", ini);

    const OptionsScript s;
    const std::string script = "wait 100\nkey Alt-O\nwait 30\n" + s.Type(1563, "641") + s.Click(1559) +
                               s.Type(1565, "5") + s.Type(1620, "500") + s.Click(1598) +
                               s.Type(1585, "0.25") + s.Click(1568) + s.Type(1603, "-3") +
                               s.Type(1611, "0") + s.Click(1609) +
                               // The undo question answered NO.
                               s.Click(1607) + "wait 20\nkey N\nwait 10\n" +
                               "shot options-dialog-640x480x256.png\n" + s.Click(1600) +
                               // Opened again from the main menu's OPT~IONS, held long
                               // enough for the menu's own poll, and closed with Esc.
                               "wait 20\nmove 577 347\nwait 5\ndown\nwait 5\nup\nwait 30\n"
                               "shot options-again-640x480x256.png\n"
                               "key Esc\nwait 20\nkey F10\n";
    const RunResult run = home.Run(script, "-G4");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(home.Log(), "") << "a run of the dialog logs nothing";

    const std::string written = home.Read("ZOBRA.INI");
    for (const char* line : {"RAYTRACER POLYRAY\n", "RESOLUTION 641x480\n", "ANTIALIAS 3.00000\n",
                             "MAXTRACELEVEL 100\n", "SNAP On\n", "SNAPSCALE 0.10000 0.25000 0.10000\n",
                             "SNAPROT 5.00000 0.25000 5.00000\n", "SNAPTRANS 0.10000 0.25000 0.10000\n",
                             "PAUSEAFTER Yes\n", "UNDOBUFFERSIZE 0\n", "DISPLAY Yes\n"}) {
        EXPECT_TRUE(Holds(written, line)) << line << written;
    }
}

}  // namespace
