// The object browser, the copy dialog and the patch dialog in the real
// program, run headless as a user would, with pictures in build/screens.
// The scene is built and saved here; the places to click come from the
// same layout built here at the same screen size.
#include <filesystem>

#include "app/Browser.h"
#include "app/CopyMenu.h"
#include "app/SceneFile.h"
#include "core/DataFile.h"
#include "app/ScrollBar.h"
#include "model/group/Group.h"
#include "scene/objects/BrowserMetrics.h"
#include "scene/objects/Cube.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/Sphere.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramRunSupport.h"

namespace {

using programtest::ProgramHome;
using programtest::RunResult;

// Drives the real program through scripts of keys and clicks, then looks for object names in the
// scene file it saved. BuildScene makes the scene in this process, measures where things will lie,
// stores each spot here as "x y" text, saves the scene and stops the app. A test then joins those
// texts into a script, which ProgramHome runs on the saved scene. Because the spots are plain
// text, they stay usable after the objects and dialogs they came from are gone. They hold only for
// the screen size, detail level and scene order they were measured with.
struct Places {
    std::string lonely1, cube1, sphere2Name3, undo;
    std::string hArrow2, hTrack, hThumb, hThumbEnd, vArrow2;
    std::string chooserFirstRow;
    std::string copyField7, copyField10, copyMake;
    std::string patchColumns, patchRows, patchCreate;
};

class ProgramBrowserTest : public apptest::AppTest {
protected:
    static std::string At(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
    static std::string Centre(const Rect& r) { return At(Point(r.CenterX(), r.CenterY())); }
    // Turns an object's box, which is relative to the tree viewport, into a screen point dx, dy
    // inside it. The box is set by the browser's layout, so Layout must have run since the last
    // change of order or detail level.
    static Point Screen(const Obj* o, int dx, int dy) {
        return Point(BrowserState.treeViewport.x0 + o->browserBox[kBoxLeft] + dx,
                     BrowserState.treeViewport.y0 + o->browserBox[kBoxTop] + dy);
    }

    // A camera, a textured and referenced cube, a group of three, a chain of
    // groups deeper than the depth limit, a sphere on its own and one with
    // a bound; the lone sphere selected. Saved as work/SCENE.MDL.
    Places BuildScene(int mode) {
        // Copied before StartApp, so that the shipped fonts are in the app's directory when the
        // layout is measured.
        for (const char* f : {"SYSFONT5.FNT", "SYSFONT7.FNT", "SYSFONT9.FNT"}) {
            std::filesystem::copy_file(apptest::SourceData(f), dir.HostPath() / f,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        // A global that outlives a test; without the reset, a detail level from an earlier test
        // would shift every place measured below.
        BrowserMetrics = BrowserLayout();
        StartApp(mode);
        AddCamera("Camera01", Vector(10, -10, 8), Vector(0, 0, 0));
        const int32_t serial = TextureSerialCounter;
        auto* gold = new Texture(Texture::kPlain, nullptr);
        // Takes back whatever making the texture did to the counter.
        TextureSerialCounter = serial;
        gold->SetName("Gold");
        SceneTextures.Append(gold);
        auto* cube = AddObject<Cube>("Cube001");
        cube->SetTexture(gold);
        auto* group = AddObject<Group>("Group001");
        Sphere* second = nullptr;
        for (const char* n : {"Sphere001", "Sphere002", "Sphere003"}) {
            auto* s = Named<Sphere>(n);
            group->AddChild(s);
            if (!second && std::string(n) == "Sphere002") second = s;
        }
        Group* deep = AddObject<Group>("Deep01");
        // Runs from Deep02 to Deep11. Each new group goes into the one before and then becomes the
        // parent itself, so with Deep01 the chain is eleven groups deep and the cube sits in the
        // last.
        for (int i = 2; i <= 11; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Deep%02d", i);
            auto* g = Named<Group>(name);
            deep->AddChild(g);
            deep = g;
        }
        deep->AddChild(Named<Cube>("Innermost"));
        auto* lonely = AddObject<Sphere>("Lonely");
        auto* bounded = AddObject<Sphere>("Bounded");
        bounded->SetBound(Named<BoundingBox>("Bound001"));
        auto* ref = new ObjRef(cube);
        ref->SetName("Ref001");
        // The reference is made directly with new, so its name is set and registered by hand
        // before it joins the scene.
        RegisterName("Ref001");
        ObjectList.Append(ref);
        control->SetSelected(lonely);

        Places p;
        Browser& b = *control->browser;
        // The levels match the script's state at each click: it starts at level 2, goes up to 3
        // and down twice to 1, where the cube is clicked, then up twice to 3, where the sphere's
        // name is clicked.
        BrowserMetrics.detailLevel = 1;
        b.Layout(true);
        p.lonely1 = At(Screen(lonely, 3, 2));
        // Undoing the delete puts the sphere back at the head of the scene:
        // the later places are those of that order.
        ObjectList.Remove(lonely);
        ObjectList.Prepend(lonely);
        // The boxes still hold the old order until this runs again; the sphere at the head moves
        // the objects after it.
        b.Layout(true);
        p.cube1 = At(Screen(cube, 3, 2));
        BrowserMetrics.detailLevel = 3;
        b.Layout(true);
        p.sphere2Name3 = At(Screen(second, 4, 4));
        // Default metrics and the built order come back before the save, so the moves made for
        // measuring do not reach the scene file.
        BrowserMetrics = BrowserLayout();
        ObjectList.Remove(lonely);
        ObjectList.Append(lonely);
        p.undo = Centre(control->mainMenu->FindButton(kUndoButton)->GetRect());
        const ScrollBar* h = b.GetHorizontalBar();
        const ScrollBar* v = b.GetVerticalBar();
        p.hArrow2 = Centre(h->GetSecondArrow());
        p.vArrow2 = Centre(v->GetSecondArrow());
        // Four pixels inside the right end of the track. The drag starts four pixels inside the
        // left end and is let go at the middle.
        p.hTrack = At(Point(h->GetTrack().x1 - 4, h->GetTrack().CenterY()));
        p.hThumb = At(Point(h->GetTrack().x0 + 4, h->GetTrack().CenterY()));
        p.hThumbEnd = At(Point(h->GetTrack().CenterX(), h->GetTrack().CenterY()));
        // The corner point must equal the mouse position in the script when T is pressed: at 800
        // by 600 it is 796, 596.
        const Rect chooser = TextureChooserRect(Point(ScreenCanvas->GetWidth() - 4, ScreenCanvas->GetHeight() - 4));
        p.chooserFirstRow = At(Point(chooser.x0 + chooser.Width() * 40 / 100, chooser.y0 + chooser.Height() * 18 / 100));
        // Loaded just to find the buttons, using the same menu file and section name as a lookup.
        Dialog copy(MainMenuArea, 0);
        EXPECT_TRUE(copy.Load(MenuFilePath, "COPY MENU"));
        p.copyField7 = Centre(copy.FindButton(7)->GetRect());
        p.copyField10 = Centre(copy.FindButton(10)->GetRect());
        p.copyMake = Centre(copy.FindButton(kCopyMake)->GetRect());

        // A height in pixels, not a count of rows: with text 8 pixels high it is 13 * 8 = 104, and
        // the area becomes 416 wide, four times as much.
        const int rows = 13 * ScreenCanvas->TextHeight();
        Rect area(0, 0, 4 * rows, rows);
        area.CenterOn(ScreenCanvas->GetWidth() / 2, ScreenCanvas->GetHeight() / 2);
        Dialog patch(area, 7);
        patch.SetVirtualSize(82, 90);
        EXPECT_TRUE(patch.Load(MenuFilePath, "PATCH TYP"));
        p.patchColumns = Centre(patch.FindButton(2)->GetRect());
        p.patchRows = Centre(patch.FindButton(3)->GetRect());
        p.patchCreate = Centre(patch.FindButton(9)->GetRect());

        // The directory is made before saving into it; one that already exists is no error.
        std::filesystem::create_directories(std::filesystem::path(home.Host("work")));
        DataFile file;
        const std::string path = uitest::DosPathOf(std::filesystem::path(home.Host("work/SCENE.MDL")));
        file.SetName(path.c_str());
        EXPECT_EQ(SaveScene(*control, file), kSceneFileSuccess);
        // The in-process app ends here, before a test starts the program itself.
        StopApp();
        return p;
    }

    // Moves on by one character after each hit, so overlapping hits count too: "aa" is found twice
    // in "aaa". Parts of longer names count as well, which the copies of "Ball" rely on.
    static int Occurrences(const std::string& text, const std::string& word) {
        int n = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
        return n;
    }

    ProgramHome home;
};

TEST_F(ProgramBrowserTest, BrowsingCopyingAndAPatchAt800x600) {
    const Places p = BuildScene(uitest::k800x600x256);
    const std::string s = "800x600x256.png\n";
    // Each step builds on the state left by the one before, such as detail level, selection and
    // open notices, so a step added or moved can make later clicks miss.
    std::string script = "wait 300\nkey Alt-S\nwait 50\nshot browser-level2-" + s +
                         "key +\nwait 20\nshot browser-level3-" + s +
                         "key F\nwait 20\nshot browser-level3-largefont-" + s +
                         "key S\nkey S\nwait 20\nshot browser-level3-smallfont-" + s +
                         "key F\nkey -\nkey -\nwait 20\nshot browser-level1-" + s +
                         // The lone sphere is selected: Delete takes it, undo brings it back.
                         "key Del\nwait 20\nshot browser-deleted-" + s + "click right 400 300\nwait 20\n" +
                         "click left " + p.undo + "\nwait 20\n" +
                         // D on the referenced cube: the notice only.
                         "key Alt-S\nwait 20\nclick left " + p.cube1 + "\nwait 10\nkey D\nwait 10\nshot browser-referenced-" + s +
                         "key Esc\nwait 10\nkey Alt-1\nwait 10\nshot browser-depth1-" + s + "key Alt-0\nwait 10\n" +
                         // Rename at level 3: a taken name is refused, then a free one.
                         "key +\nkey +\nwait 20\nclick left " + p.sphere2Name3 + "\nwait 20\ntype Cube001\nkey Enter\nwait 10\n" +
                         "shot browser-name-taken-" + s + "key Esc\nwait 10\ntype Ball\nkey Enter\nwait 10\n" +
                         // The texture chooser opened in the bottom-right corner.
                         "move 796 596\nwait 5\nkey T\nwait 20\nshot browser-texture-chooser-" + s +
                         "click left " + p.chooserFirstRow + "\nwait 20\n" +
                         // Both scroll bars: arrow, held arrow, track, thumb.
                         "click left " + p.hArrow2 + "\nwait 10\nmove " + p.hArrow2 + "\ndown left\nwait 120\nup left" +
                         "\nwait 10\nclick left " + p.vArrow2 + "\nwait 10\nshot browser-scrolled-arrows-" + s +
                         "click left " + p.hTrack + "\nwait 10\nshot browser-scrolled-track-" + s +
                         "move " + p.hThumb + "\ndown left\nwait 5\nmove " + p.hThumbEnd + "\nwait 5\nup left" +
                         "\nwait 10\nshot browser-scrolled-thumb-" + s + "click right 400 300\nwait 20\n" +
                         // Three copies of the renamed sphere, two apart.
                         "key Alt-C\nwait 20\nclick left " + p.copyField7 + "\nwait 5\ntype 2\nkey Enter\nwait 5\n" +
                         "click left " + p.copyField10 + "\nwait 5\ntype 3\nkey Enter\nwait 5\nshot copy-dialog-" + s +
                         "click left " + p.copyMake + "\nwait 50\n" +
                         "key F10\nwait 50\nkey Y\nwait 50\n";
    // The four backslashes in the source reach Run as two. The scene is loaded from the work
    // directory, while the result is looked for as SCENE.MDL in the home.
    const RunResult run = home.Run(script, "-G6 ..\\\\work\\\\SCENE.MDL");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Stops here when the program did not save, since the name checks below would say nothing
    // useful about a missing file.
    ASSERT_TRUE(home.Exists("SCENE.MDL")) << run.output << home.Log();
    const std::string saved = home.Read("SCENE.MDL");
    EXPECT_NE(saved.find("Lonely"), std::string::npos) << "undone";
    // Ref001 still points at the cube, so the D key must not have removed it; the refused rename
    // to the same name must not have harmed it either.
    EXPECT_NE(saved.find("Cube001"), std::string::npos) << "referenced";
    EXPECT_EQ(saved.find("Sphere002"), std::string::npos) << "renamed";
    // One renamed sphere and three copies make 4. It is a lower bound, because the name may also
    // occur elsewhere in the file.
    EXPECT_GE(Occurrences(saved, "Ball"), 4) << "the sphere and its three copies";
}

// One object of the description file: three vertices, then three edges given as vertex numbers
// from 0. The last edge, 2 0, closes the outline.
std::string Triangle(const std::string& name) {
    return "[" + name + ":VERTICES]\n3\n0 0 0\n1 0 0\n0 1 0\n[" + name + ":EDGES]\n3\n0 1\n1 2\n2 0\n";
}

// The create menu's bezier patch (a refused count, then 4 x 6) and the
// import of a description file of three objects into a group.
TEST_F(ProgramBrowserTest, PatchDialogAndUdoImportFromTheCreateMenu) {
    const Places p = BuildScene(uitest::k800x600x256);
    home.Write("THREE.UDO", "NAME 'Plane'\n" + Triangle("Wing") + Triangle("Tail") + Triangle("Body") + "[END]\n");
    const std::string s = "800x600x256.png\n";
    // Fills one dialog field: click, type, Enter, with waits so that the program can keep up.
    auto field = [](const std::string& at, const std::string& value) {
        return "click left " + at + "\nwait 10\ntype " + value + "\nkey Enter\nwait 10\n";
    };
    // Esc puts away the refusal of 5 by 5 before the fields are clicked again; both counts are
    // then typed anew.
    const std::string script = "wait 300\nkey Alt-N\nwait 20\nkey E\nwait 20\nkey Enter\nwait 20\n" +
                               field(p.patchColumns, "5") + field(p.patchRows, "5") + "shot patch-refused-" + s +
                               "key Esc\nwait 10\n" + field(p.patchColumns, "4") + field(p.patchRows, "6") +
                               "shot patch-dialog-" + s + "click left " + p.patchCreate + "\nwait 50\n" +
                               "key F\nwait 50\ntype THREE.UDO\nwait 10\nshot udo-file-dialog-" + s +
                               "key Enter\nwait 50\nshot udo-imported-" + s + "key F10\nwait 50\nkey Y\nwait 50\n";
    const RunResult run = home.Run(script, "-G6 ..\\\\work\\\\SCENE.MDL");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(home.Exists("SCENE.MDL")) << run.output << home.Log();
    const std::string saved = home.Read("SCENE.MDL");
    EXPECT_NE(saved.find("BzPtch001"), std::string::npos);
    // Plane comes from the NAME line, the other three from the section names.
    for (const char* name : {"Plane", "Wing", "Tail", "Body"}) EXPECT_NE(saved.find(name), std::string::npos) << name;
}

// The create menu's UDO FILE lists the UDO files with the shipped types: a
// double click on the staged one imports it, nothing typed.
TEST(ProgramUdoDialog, ListsTheUdoFilesOfTheDirectory) {
    // Nothing is built or loaded here, so the program starts without a scene name and the script
    // has to type UDOSCENE when it saves on leaving.
    programtest::ProgramHome home;
    home.Write("THREE.UDO", "NAME 'Plane'\n" + Triangle("Wing") + Triangle("Tail") + Triangle("Body") + "[END]\n");
    // The double click is a fixed point, not a measured one: it hits THREE.UDO only while the list
    // keeps its order and the dialog its place at this screen size.
    const programtest::RunResult run = home.Run(
        "wait 300\nkey c\nwait 30\nkey F\nwait 50\nshot udo-dialog-listed-800x600x256.png\n"
        "dblclick left 436 140\nwait 50\nkey F10\nwait 50\nkey Y\nwait 50\ntype UDOSCENE\nkey Enter\nwait 50\n",
        "-G6");
    EXPECT_EQ(run.exitCode, 0) << run.output << home.Log();
    ASSERT_TRUE(home.Exists("UDOSCENE.MDL")) << home.Log();
    const std::string saved = home.Read("UDOSCENE.MDL");
    for (const char* name : {"Plane", "Wing", "Tail", "Body"}) EXPECT_NE(saved.find(name), std::string::npos) << name;
}

TEST_F(ProgramBrowserTest, PicturesAt640x480InSixteenColours) {
    // The returned places are not needed: this run uses keys and fixed points, but it does load
    // the scene that the call saves.
    BuildScene(uitest::k640x480x16);
    const std::string s = "640x480x16.png\n";
    // The chooser is opened at 636, 476, four pixels from the corner of this smaller screen. The N
    // at the end leaves without saving, so there is no scene file to examine.
    const std::string script = "wait 300\nkey Alt-S\nwait 50\nshot browser-level2-" + s + "key +\nwait 20\nshot browser-level3-" +
                               s + "key -\nkey -\nwait 20\nshot browser-level1-" + s +
                               "move 636 476\nwait 5\nkey +\nkey T\nwait 20\nshot browser-texture-chooser-" + s +
                               "click right 600 420\nwait 10\nclick right 300 200\nwait 20\n"
                               "key Alt-C\nwait 20\nshot copy-dialog-" + s + "click right 300 200\nwait 20\n" +
                               "key Alt-N\nwait 20\nkey E\nwait 20\nkey Enter\nwait 20\nshot patch-dialog-" + s +
                               "click right 300 200\nwait 20\nkey F10\nwait 50\nkey N\n";
    const RunResult run = home.Run(script, "-G3 ..\\\\work\\\\SCENE.MDL");
    // The exit code is the one thing checked; the pictures are taken but not compared here.
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
