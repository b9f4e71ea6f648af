// The export driver: the files one export writes, the answers to its boxes
// and its failures.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Screenshot.h"
#include "tests/export/ExportTestSupport.h"
#include "ui/interaction/MessageBox.h"

namespace {

using exporttest::ExpectGolden;
using exporttest::ExportTest;

// Runs whole exports into scratch directories and checks the written files, the boxes shown and
// the result returned. Most tests change the fixture's settings or scene, export, and read the
// files back through Out or Files. Both the export and those readers follow the global
// ExportTarget, so a test sets the target before it exports or reads. Boxes are compared as
// pictures: BoxShot captures one box during the export and another shown directly, and the pixels
// must agree. Failure tests lock or replace single output files and check what happens to the
// others.
class ExportSceneTest : public ExportTest {
protected:
    // The files of the export directory named, each under a heading.
    std::string Files(const std::vector<std::string>& names) const {
        std::string text;
        for (const std::string& name : names) {
            // Out gives an empty string for a file that cannot be opened, so only the heading
            // tells a missing file from an empty one.
            text += "==== " + name + (OutExists(name) ? "" : " (missing)") + " ====\n" + Portable(Out(name));
        }
        return text;
    }
    // The screen while the box that `body` shows waits, then Esc.
    template <class Body>
    std::vector<uint32_t> BoxShot(Body body) {
        // The counter gives each shot its own file (box0.png, box1.png), so the two shots of one
        // comparison never share a picture.
        const std::string name = "box" + std::to_string(shots++) + ".png";
        // The body blocks inside its box while the script takes the picture; the Esc that follows
        // closes the box and lets the body return.
        WithScript("wait 200\nshot " + name + "\nkey Esc\n", body);
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        // An EXPECT is needed here, since gtest's ASSERT macros return without a value and this
        // function returns the pixels.
        EXPECT_TRUE(pc::ReadPng(dir.Host(name).c_str(), &pixels, &w, &h)) << name;
        return pixels;
    }
    // The export shows the box that ErrorBox(text) shows, and fails.
    void ExpectErrorBox(const std::string& sceneName, const char* text) {
        // Starting from true makes the check below fail if the export never assigns its result.
        bool result = true;
        const std::string path = dir.DosDir() + sceneName;
        const std::vector<uint32_t> seen = BoxShot([&] { result = ExportScene(settings, path.c_str()); });
        // The reference box is drawn in the same run by the same steps, so no stored picture has
        // to follow changes of font or colours.
        const std::vector<uint32_t> wanted = BoxShot([&] { ErrorBox(text); });
        EXPECT_FALSE(result) << text;
        EXPECT_TRUE(seen == wanted) << "not the box " << text;
    }
    int shots = 0;

    // The order of the names is the order of the sections in the golden text.
    std::vector<std::string> PovFiles() const { return {"ZOBRAPOV.DEF", "GO.BAT", "SCENE.POV", "scene.inc"}; }
    std::vector<std::string> PolyrayFiles() const { return {"POLYRAY.INI", "GO.BAT", "SCENE.PI", "scene.inc"}; }
};

TEST_F(ExportSceneTest, TheDefaultsOfBothTargets) {
    ASSERT_TRUE(Export());
    ExpectGolden(Files(PovFiles()), "defaults-pov.txt");
    UsePolyray();
    ASSERT_TRUE(Export());
    ExpectGolden(Files(PolyrayFiles()), "defaults-polyray.txt");
}

TEST_F(ExportSceneTest, SwitchesOfTheOptionsFiles) {
    // The sections mix trailing comments, a comment alone, an empty line and leading blanks, and
    // the last line has no newline at its end.
    dir.Write("ZOBRA.INI",
              "[CONFIG]\nMODE=1\n[POV DEFFILE]\n+q9 ; best quality\n\n; a comment only\n  +LC:\\POV\\INCLUDE\n"
              "[POLYRAY INIFILE]\npixel_size 24\n; a comment\nformat 0");
    // The lambdas capture nothing, so they convert to plain function pointers and can stand in
    // this table.
    struct Case {
        const char* label;
        void (*change)(ExportSettings&);
    } cases[] = {
        {"defaults", [](ExportSettings&) {}},
        {"region left 250", [](ExportSettings& s) { s.region[0] = 250; }},
        {"region 100 200 900 750",
         [](ExportSettings& s) {
             s.region[0] = 100;
             s.region[1] = 200;
             s.region[2] = 900;
             s.region[3] = 750;
         }},
        {"antialias 0.3 jitter 0.5 depth 3, method 2",
         [](ExportSettings& s) {
             s.antialias = 0.3;
             s.jitterAmount = 0.5;
             s.jitterDepth = 3;
             s.antialiasMethod = 2;
         }},
        {"antialias method 3 and 7",
         [](ExportSettings& s) {
             s.antialias = 0.1;
             s.antialiasMethod = 3;
         }},
        {"display off, verbose off, pause, continue, not interruptable",
         [](ExportSettings& s) {
             s.display = false;
             s.verbose = false;
             s.pauseAfter = true;
             s.continueTrace = true;
             s.interruptable = false;
         }},
        {"verbose, display off",
         [](ExportSettings& s) {
             s.display = false;
             s.verbose = true;
         }},
        {"640x480, trace level 9",
         [](ExportSettings& s) {
             s.width = 640;
             s.height = 480;
             s.maxTraceLevel = 9;
         }},
    };
    std::string table;
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so the region of one case is not still set in the
        // antialias cases after it.
        ExportSettings s = settings;
        c.change(s);
        for (uint16_t target : {kExportPovray, kExportPolyray}) {
            ExportTarget = target;
            std::string path = dir.DosDir() + "SCENE.MDL";
            ASSERT_TRUE(ExportScene(s, path.c_str())) << c.label;
            const char* options = target == kExportPovray ? "ZOBRAPOV.DEF" : "POLYRAY.INI";
            // The files are read at once because the next case writes the same names again. Eight
            // cases for two targets give sixteen sections, and each label is part of the golden
            // text.
            table += std::string("######## ") + c.label + "\n" + Files({options, "GO.BAT"});
        }
    }
    ExpectGolden(table, "switches.txt");
}

TEST_F(ExportSceneTest, ScenesAnsweredNoKeepTheirSceneFileYesAndCancel) {
    settings.askOnExport = true;
    for (uint16_t target : {kExportPovray, kExportPolyray}) {
        ExportTarget = target;
        const std::string scene = target == kExportPovray ? "SCENE.POV" : "SCENE.PI";
        const std::string options = target == kExportPovray ? "ZOBRAPOV.DEF" : "POLYRAY.INI";
        // Puts the directory back to an old scene and an old include, with no GO.BAT or options
        // file, so either of those found later was written by the pass under test. Removing a file
        // that does not exist is no error here.
        auto reset = [&] {
            for (const std::string& f : {scene, options, std::string("GO.BAT"), std::string("scene.inc")})
                std::filesystem::remove(OutHost(f));
            PutOut(scene, "the old scene\n");
            PutOut("scene.inc", "the old textures\n");
        };
        reset();
        // The changed region belongs to the "no" pass only; it is set back to 0 before the next
        // reset.
        settings.region[1] = 100;
        EXPECT_TRUE(Export("SCENE.MDL", "key n\n"));
        // Answering no protects the scene and the include but does not stop the export: it
        // succeeds and still writes the options file and GO.BAT.
        EXPECT_EQ(Out(scene), "the old scene\n");
        EXPECT_EQ(Out("scene.inc"), "the old textures\n");
        if (target == kExportPolyray) ExpectGolden(Files({options, "GO.BAT"}), "answer-no-polyray.txt");
        if (target == kExportPovray) ExpectGolden(Files({options, "GO.BAT"}), "answer-no-pov.txt");
        settings.region[1] = 0;

        reset();
        bool cancelled = true;
        const std::string path = dir.DosDir() + "SCENE.MDL";
        // BoxShot ends with Esc, which the question must take as cancel: the export fails and
        // leaves neither GO.BAT nor an options file.
        const std::vector<uint32_t> seen = BoxShot([&] { cancelled = !ExportScene(settings, path.c_str()); });
        const std::vector<uint32_t> asked =
            BoxShot([] { VerifyBox3("OUTPUT FILE EXISTS.\nOVERWRITE?", "~YES", "~NO", "~CANCEL"); });
        EXPECT_TRUE(cancelled);
        EXPECT_TRUE(seen == asked) << "not the overwrite question";
        EXPECT_EQ(Out(scene), "the old scene\n");
        EXPECT_FALSE(OutExists("GO.BAT"));
        EXPECT_FALSE(OutExists(options));

        reset();
        EXPECT_TRUE(Export("SCENE.MDL", "key y\n"));
        // The old text held neither heading, so finding them proves that both files were replaced.
        EXPECT_NE(Out(scene).find("World definition file"), std::string::npos);
        EXPECT_NE(Out("scene.inc").find("Texture include file"), std::string::npos);
        EXPECT_NE(Out("GO.BAT").find("call "), std::string::npos);
    }
}

TEST_F(ExportSceneTest, NothingIsWrittenWithoutTheDirectoryOrAUsableName) {
    const std::string missing = dir.DosDir() + "NOWHERE\\";
    settings.printPathPov = missing.c_str();
    ExpectErrorBox("SCENE.MDL", "TARGET DIRECTORY\nNOT FOUND!");
    EXPECT_FALSE(dir.Exists("NOWHERE"));
    // The valid directory must be back before the name cases, or they would meet the missing
    // directory instead.
    settings.printPathPov = povDir.c_str();
    // An empty name leaves a path that is only the directory, and ".MDL" has an extension but no
    // base name. The other two hold a quote and a tab.
    struct Case {
        const char* name;
        const char* box;
    } cases[] = {{"", "SCENE HAS NO NAME.\nSAVE IT FIRST!"},
                 {".MDL", "SCENE HAS NO NAME.\nSAVE IT FIRST!"},
                 {"BAD\"NAME.MDL", "SCENE NAME NOT USABLE\nFOR GO.BAT!"},
                 {"TAB\tNAME.MDL", "SCENE NAME NOT USABLE\nFOR GO.BAT!"}};
    for (const Case& c : cases) {
        ExpectErrorBox(c.name, c.box);
        // Nothing else in this test writes to POV, so an empty directory shows that the name is
        // refused before any file is created.
        EXPECT_TRUE(std::filesystem::is_empty(dir.Host("POV"))) << c.name;
    }
}

TEST_F(ExportSceneTest, TheFirstFileNotCreatedIsNamedInTheBox) {
    for (const char* name : {"GO.BAT", "ZOBRAPOV.DEF"}) {
        PutOut(name, "kept\n");
        dir.ReadOnly(std::string("POV/") + name);
    }
    // Both files are locked, yet the box must name ZOBRAPOV.DEF, although GO.BAT was locked first.
    ExpectErrorBox("SCENE.MDL", "CANNOT CREATE\nZOBRAPOV.DEF!");
    EXPECT_NE(Out("SCENE.POV").find("OBJECTS"), std::string::npos);
}

TEST_F(ExportSceneTest, AFileThatCannotBeCreatedIsNoSuccess) {
    BuildShowcase();
    // The DOS layer opens no read-only file for writing, also for root.
    PutOut("GO.BAT", "kept\n");
    dir.ReadOnly("POV/GO.BAT");
    EXPECT_FALSE(Export("SCENE.MDL", "key Esc\n"));
    EXPECT_EQ(Out("GO.BAT"), "kept\n");
    // The others are written all the same.
    EXPECT_NE(Out("ZOBRAPOV.DEF").find("-w320"), std::string::npos);
    EXPECT_NE(Out("SCENE.POV").find("OBJECTS"), std::string::npos);
    // GO.BAT must be writable again, because the next export is expected to fill it with the
    // povtrace call.
    std::filesystem::permissions(OutHost("GO.BAT"), std::filesystem::perms::owner_all);

    // The texture include has a box of its own; the scene file still names it.
    PutOut("scene.inc", "kept\n");
    dir.ReadOnly("POV/scene.inc");
    EXPECT_FALSE(Export("SCENE.MDL", "key Esc\n"));
    EXPECT_EQ(Out("scene.inc"), "kept\n");
    EXPECT_NE(Out("SCENE.POV").find("#include \"scene.inc\""), std::string::npos);
    EXPECT_NE(Out("GO.BAT").find("call povtrace"), std::string::npos);
    std::filesystem::permissions(OutHost("scene.inc"), std::filesystem::perms::owner_all);

    // A scene file that takes no writes.
    std::filesystem::create_symlink("/dev/full", OutHost("SCENE.POV.full"));
    // The link is made under another name because create_symlink fails on an existing one; the
    // rename then replaces the scene file with the link. On Linux /dev/full opens normally but
    // refuses writes for lack of space, and with buffered output that error may appear only at a
    // flush or at the close.
    std::filesystem::rename(OutHost("SCENE.POV.full"), OutHost("SCENE.POV"));
    EXPECT_FALSE(Export("SCENE.MDL", "key Esc\n"));
    // Another scene name gives another scene file, so this export does not go through the link,
    // and the earlier failure must not carry over.
    EXPECT_TRUE(Export("OTHER.MDL"));
}

// An object whose own include file failed, as a mesh's writer notes it.
class IncludeFails : public Cube {
public:
    IncludeFails() : Cube(1) {}
    void ExportBody(std::FILE* file) override {
        // The flag is set before the normal body is written, so the scene text is complete and
        // only ExportFailed tells of the failure.
        ExportFailed = 1;
        Cube::ExportBody(file);
    }
};

TEST_F(ExportSceneTest, AFailedObjectIncludeIsNoSuccessEither) {
    Add(new IncludeFails, "Mesh");
    EXPECT_FALSE(Export());
    EXPECT_NE(Out("SCENE.POV").find("box { // Mesh"), std::string::npos);
    while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
    // Nothing in the test clears ExportFailed, so this passes only if the export resets the flag
    // itself.
    EXPECT_TRUE(Export());  // the next export starts afresh
}

TEST_F(ExportSceneTest, TheShowcaseOfBothTargets) {
    BuildShowcase();
    ASSERT_TRUE(Export());
    ExpectGolden(Files({"SCENE.POV", "scene.inc"}), "showcase-pov.txt");
    EXPECT_FALSE(OutExists("SCENE.INC"));
    UsePolyray();
    // BuildShowcase put its index.tga in the POV directory, the target at that time; the Polyray
    // export needs one in PLY, so this comes after the switch.
    PutOut("index.tga", scenetest::PaletteTarga());
    ASSERT_TRUE(Export());
    ExpectGolden(Files({"SCENE.PI", "scene.inc"}), "showcase-polyray.txt");
}

TEST_F(ExportSceneTest, TheUserIncludeAndAnOldIncludeOfAnotherCase) {
    dir.Write("MINE.INC", "// the user's own\n#declare Mine = 1;\n");
    const std::string mine = dir.Dos("MINE.INC");
    settings.includeFilePov = mine.c_str();
    PutOut("SCENE.INC", "an old include in upper case\n");
    ASSERT_TRUE(Export());
    // The user's file is copied into the scene text itself, directly after the trace level and a
    // blank line.
    EXPECT_NE(Out("SCENE.POV").find("#max_trace_level 5\n\n// the user's own\n#declare Mine = 1;\n"),
              std::string::npos);
    // The two checks can hold together only where file names are case-sensitive: the upper-case
    // leftover is gone and the lower-case file stands in its place.
    EXPECT_FALSE(OutExists("SCENE.INC"));
    EXPECT_TRUE(OutExists("scene.inc"));
}

}  // namespace
