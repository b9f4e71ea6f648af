// The export tests' screen, scratch home, export directories and settings,
// golden files, and the run of a written GO.BAT by the command interpreter.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Matrix.h"
#include "export/ExportScene.h"
#include "platform/Dos.h"
#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportState.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Cone.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Cylinder.h"
#include "scene/objects/Disc.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/Sphere.h"
#include "scene/objects/Torus.h"
#include "scene/texture/Normal.h"
#include "scene/texture/Pigment.h"
#include "scene/texture/TextureSymbol.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "tests/scene/TextureTestSupport.h"
#include "tests/ui/WidgetTestSupport.h"

namespace exporttest {

// Prepares what an export takes from globals and settings, runs it, and reads back the files, the
// output of GO.BAT and the rendered picture. A test fills the scene with Add or BuildShowcase,
// calls Export, then compares texts with ExpectGolden or renders through ExpectGoBatRenders and
// inspects the Targa file. ExportTarget is the shared switch: it selects the kind of export and
// also the directory that the Out helpers and RunGoBat use. The fixture resets the globals around
// each test, and its teardown empties the scene lists in a fixed order.
inline std::string GoldenPath(const std::string& name) {
    return std::string(ZOBRA_SOURCE_DIR) + "/tests/export/golden/" + name;
}

// The text against tests/export/golden/NAME; ZOBRA_UPDATE_GOLDEN=1 writes it.
inline void ExpectGolden(const std::string& actual, const std::string& name) {
    const std::string path = GoldenPath(name);
    // Only the first character counts, so "0" or an empty value leaves the file alone. After
    // writing, the function goes on to read and compare, so a file that could not be written still
    // shows up.
    if (const char* update = std::getenv("ZOBRA_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(path, std::ios::binary) << actual;
    }
    std::ifstream in(path, std::ios::binary);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_TRUE(in) << "no golden file " << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(actual, golden.str()) << name;
}

// A Targa picture of POV-Ray (uncompressed true colour) as 0xRRGGBB rows
// from the top.
inline bool ReadTarga(const std::string& bytes, std::vector<uint32_t>* pixels, int* width, int* height) {
    // A Targa header has 18 bytes, and its third byte is the image type, 2 for uncompressed true
    // colour.
    if (bytes.size() < 18 || bytes[2] != 2) return false;
    // The cast keeps bytes above 127 from turning negative where char is signed. Sizes are stored
    // low byte first: 64 and 1 give 64 + 256 = 320.
    auto u8 = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    *width = u8(12) | u8(13) << 8;
    *height = u8(14) | u8(15) << 8;
    const int depth = u8(16) / 8;
    // This bit says that the first stored row is the top one; without it the rows run from the
    // bottom up.
    const bool topFirst = (u8(17) & 0x20) != 0;
    // The first header byte is the length of an identification field that stands between the
    // header and the pixels.
    const size_t start = 18 + u8(0);
    // A 320x240 picture of 3 bytes a pixel needs 18 + 230400 bytes when it has no identification
    // field. A shorter one is refused before any pixel is read, but width and height are already
    // set by then.
    if (depth < 3 || bytes.size() < start + size_t(*width) * *height * depth) return false;
    pixels->assign(size_t(*width) * *height, 0);
    for (int y = 0; y < *height; ++y) {
        // In a bottom-up picture 240 rows high, output row 0 comes from stored row 239.
        const int row = topFirst ? y : *height - 1 - y;
        for (int x = 0; x < *width; ++x) {
            // The bytes of a pixel are stored blue, green, red; a fourth byte, if there is one, is
            // skipped.
            const size_t p = start + (size_t(row) * *width + x) * depth;
            (*pixels)[size_t(y) * *width + x] = uint32_t(u8(p + 2)) << 16 | uint32_t(u8(p + 1)) << 8 | u8(p);
        }
    }
    return true;
}

// The texture kinds a scene can hold, as the export tells them apart.
enum TextureKindCase { kSolidTexture, kPatternTexture, kLayeredTexture, kTiledTexture, kMaterialMapTexture };
// Must match the number of enumerators above and of names below, which stand in the same order.
constexpr int kTextureKindCases = 5;
inline const char* TextureKindName(int kind) {
    // The kind is used as an index without a check, so it must lie between 0 and 4.
    static const char* const kNames[] = {"plain", "pattern", "layered", "tiled", "material map"};
    return kNames[kind];
}

inline Texture* SolidTexture(const char* name, double r, double g, double b) {
    Texture* t = scenetest::Plain(name);
    // The cast relies on Plain making a SolidPigment when it is given no pigment kind.
    static_cast<SolidPigment*>(t->GetPigment())->GetColor().SetRGB(Vector(r, g, b));
    return t;
}

// A texture of the kind, named `name`, in shades of the colour; a material
// map reads INDEX.TGA of the export directory (PaletteTarga).
inline Texture* TextureOfKind(int kind, const std::string& name, double r, double g, double b) {
    // The parts of a compound texture take the name with a number added: "Wall" is made of "Wall
    // 1" and "Wall 2".
    const std::string n1 = name + " 1", n2 = name + " 2";
    switch (kind) {
        // The colour is not used for a pattern, which keeps the checker's own colours.
        case kPatternTexture: return scenetest::Plain(name.c_str(), Pigment::kChecker);
        case kLayeredTexture:
            return scenetest::Node(Texture::kLayered, name.c_str(),
                                   {SolidTexture(n1.c_str(), r, g, b), scenetest::Plain(n2.c_str(), Pigment::kBozo)});
        case kTiledTexture:
            // The second tile is the same colour at 80 percent, so 0.5 becomes 0.4 and the two
            // tiles can be told apart.
            return scenetest::Tiled(name.c_str(), SolidTexture(n1.c_str(), r, g, b),
                                    SolidTexture(n2.c_str(), r * 0.8, g * 0.8, b * 0.8));
        case kMaterialMapTexture: {
            // Both entries have the same colour, so the object shows it whichever of the two the
            // picture selects.
            Texture* t = scenetest::Node(Texture::kMaterialMap, name.c_str(),
                                         {SolidTexture(n1.c_str(), r, g, b), SolidTexture(n2.c_str(), r, g, b)});
            t->GetMaterialMapInfo()->SetFileName("INDEX.TGA");
            return t;
        }
        default: return SolidTexture(name.c_str(), r, g, b);
    }
}

// Each test gets a new fixture object, but the scene lists and export globals belong to the whole
// process. SetUp and TearDown therefore both set them, so that one test does not see the target or
// the objects of another.
class ExportTest : public uitest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Start();
        // The list of textures comes from the source tree, turned into a DOS path; snprintf cuts a
        // path that is too long for the buffer instead of overrunning it.
        std::snprintf(TextureListPath, sizeof TextureListPath, "%s",
                      dos::ToDosPath(std::string(ZOBRA_SOURCE_DIR) + "/data/ZBRTXTR.LST").c_str());
        ExportTarget = kExportPovray;
        ExportIndent = 0;
        TextureLocal = 1;
        dir.MakeDir("POV");
        dir.MakeDir("PLY");
        // Dos gives the directory without a final separator, and the settings receive it with one.
        povDir = dir.Dos("POV") + "\\";
        plyDir = dir.Dos("PLY") + "\\";
        iniPath = dir.Dos("ZOBRA.INI");
        settings.printPathPov = povDir.c_str();
        settings.printPathPolyray = plyDir.c_str();
        settings.iniPath = iniPath.c_str();
        settings.cameras = &SceneCameras;
        // Programs started by GO.BAT inherit this environment, so a renderer finds no X or Wayland
        // display to open a window on.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("COMSPEC");
    }
    void TearDown() override {
        // The cameras first: their links point at objects.
        SceneCameras.Clear();
        while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
        // The textures go after the objects, which were given pointers to them by SetTexture.
        SceneTextures.Clear();
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
        ExportTarget = kExportPovray;
        ExportDirectory[0] = 0;
        TextureListPath[0] = 0;
        WidgetTest::TearDown();
    }

    // Call it before PutOut, Out or OutExists as well as before the export, since they all look in
    // PLY from then on.
    void UsePolyray() { ExportTarget = kExportPolyray; }
    // This is the DOS form of the directory, with its final backslash; OutHost gives the host path
    // of a file in the same place.
    const std::string& OutDir() const { return ExportTarget == kExportPolyray ? plyDir : povDir; }
    std::string OutHost(const std::string& name) const {
        return dir.Host((ExportTarget == kExportPolyray ? "PLY/" : "POV/") + name);
    }
    // A missing file reads as an empty string without any error; use OutExists where the
    // difference matters. The bytes come back unchanged, line ends included.
    std::string Out(const std::string& name) const {
        std::ifstream in(OutHost(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool OutExists(const std::string& name) const { return std::filesystem::exists(OutHost(name)); }
    // Replaces what the file held. Call it before the file is made read-only, since a failed open
    // is not reported.
    void PutOut(const std::string& name, const std::string& bytes) const {
        std::ofstream(OutHost(name), std::ios::binary) << bytes;
    }

    // The export of a scene named `sceneName`; `script` answers the boxes.
    bool Export(const std::string& sceneName = "SCENE.MDL", const std::string& script = "") {
        bool result = false;
        const std::string path = dir.DosDir() + sceneName;
        // Without a script nothing answers a box, so a test that expects one passes the keys for
        // it.
        if (script.empty()) {
            result = ExportScene(settings, path.c_str());
        } else {
            WithScript(script, [&] { result = ExportScene(settings, path.c_str()); });
        }
        return result;
    }

    // The scratch directory's host path as <SCRATCH>, so that golden texts
    // hold no name of one run.
    std::string Portable(std::string text) const {
        const std::string host = dir.Host();
        // Each round searches again from the start, and the loop ends because the replacement does
        // not contain the host path itself.
        for (size_t at; (at = text.find(host)) != std::string::npos;) text.replace(at, host.size(), "<SCRATCH>");
        return text;
    }

    // Runs GO.BAT through the command interpreter in the export directory,
    // with bin/ on the path; answers the status and puts the output in `output`.
    int RunGoBat(const std::string& arguments, std::string* output) {
        // The old value is copied into a string, because the pointer from getenv may no longer be
        // valid after setenv.
        const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The source tree's bin/ comes first, so its commands are found before installed ones of
        // the same name.
        setenv("PATH", (std::string(ZOBRA_SOURCE_DIR) + "/bin:" + oldPath).c_str(), 1);
        char before[dos::kMaxPath];
        dos::GetCwd(before, sizeof before);
        // GO.BAT is started by its bare name and works on files beside it, so the current
        // directory must be that of the current target. The old directory and PATH are put back
        // after the run.
        dos::ChDir(OutDir().c_str());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        dos::EchoToTextScreen(false);
        int status = dos::RunCommand(("GO.BAT " + arguments).c_str());
        dos::EchoToTextScreen(true);
        std::string out = testing::internal::GetCapturedStdout();
        // The error stream is added after the whole standard output, so the text does not show the
        // order in which lines of the two appeared.
        out += testing::internal::GetCapturedStderr();
        dos::ChDir(before);
        setenv("PATH", oldPath.c_str(), 1);
        if (output) *output = out;
        return status;
    }

    // GO.BAT renders the exported scene with the real POV-Ray, without error.
    void ExpectGoBatRenders(const std::string& baseName, const std::string& size = "+w64 +h48") {
        // Without povray the test fails here, and the rest of this helper is skipped.
        ASSERT_EQ(std::system("command -v povray >/dev/null 2>&1"), 0) << "povray is not installed";
        std::string output;
        EXPECT_EQ(RunGoBat(size, &output), 0) << output << "\n" << Out(baseName + ".POV");
        // The output is searched for error messages too, so a run that reports one but still ends
        // with status 0 does not pass.
        EXPECT_EQ(output.find("Error"), std::string::npos) << output << "\n" << Out(baseName + ".POV");
        EXPECT_EQ(output.find("error:"), std::string::npos) << output;
        // More than 18 bytes means that the picture holds something beyond a bare Targa header.
        EXPECT_GT(Out(baseName + ".tga").size(), 18u) << output;
    }

    // The 320x240 picture SCENE.tga shows something (not one colour) and is
    // kept as build/screens/<png>.
    void ExpectPictureKept(const char* png) {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(ReadTarga(Out("SCENE.tga"), &pixels, &width, &height));
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 240);
        size_t differing = 0;
        // Counts the pixels that differ from the first one. Of the 76800 pixels of a 320x240
        // picture, more than 7680 must differ, so a few stray dots on an even background are not
        // enough.
        for (uint32_t p : pixels) differing += p != pixels[0];
        EXPECT_GT(differing, pixels.size() / 10);
        const std::filesystem::path screens = std::filesystem::path(ZOBRA_BINARY_DIR) / "screens";
        std::filesystem::create_directories(screens);
        // The checks above are EXPECTs, so a picture that fails them is still kept for a look;
        // only an unreadable one stops earlier.
        EXPECT_TRUE(pc::WritePixelsPng((screens / png).string().c_str(), pixels.data(), width, height));
    }

    // A plain texture of one colour, in the scene's list.
    Texture* Colour(const char* name, double r, double g, double b) {
        Texture* t = SolidTexture(name, r, g, b);
        SceneTextures.Append(t);
        return t;
    }

    // The colours across the middle row of the rendered SCENE.tga, one letter
    // a run ('r', 'g', 'b' where that channel clearly leads, '.' else); the
    // picture is kept as build/screens/<png>.
    std::string MiddleRowColours(const char* png) {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        // This text cannot equal a string of run letters, so the caller's comparison fails and
        // shows the cause.
        if (!ReadTarga(Out("SCENE.tga"), &pixels, &width, &height)) return "no picture";
        const std::filesystem::path screens = std::filesystem::path(ZOBRA_BINARY_DIR) / "screens";
        std::filesystem::create_directories(screens);
        EXPECT_TRUE(pc::WritePixelsPng((screens / png).string().c_str(), pixels.data(), width, height));
        std::string runs;
        const int y = height / 2;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * width + x];
            const int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // A channel leads only if it exceeds the sum of the other two by more than 10: 200,
            // 50, 40 is 'r' because 200 > 100, but 200, 100, 100 is '.' because 200 < 210. Greys
            // and pale colours therefore count as background.
            const char c = r > g + b + 10 ? 'r' : g > r + b + 10 ? 'g' : b > r + g + 10 ? 'b' : '.';
            // Equal neighbours make one letter, so r r . . g becomes "r.g", and two touching
            // objects of one colour cannot be told apart.
            if (runs.empty() || runs.back() != c) runs += c;
        }
        return runs;
    }

    // The lower-case words, outside comments and strings, of the files of
    // the Polyray export that are not in Polyray's table, each with its
    // file, blank-separated.
    std::string UnreservedPolyrayWords() const {
        // The set drops repeats and sorts the words, so the answer does not depend on the order in
        // which the directory lists its files.
        std::set<std::string> missing;
        // The names come from PLY, but Out reads from the current target's directory, so Polyray
        // must still be the target when this is called.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Host("PLY"))) {
            const std::string name = entry.path().filename().string();
            if (name == "GO.BAT" || name == "POLYRAY.INI" || entry.path().extension() == ".tga") continue;
            const std::string text = Out(name);
            // A user's include made for POV-Ray.
            if (text.find("#declare") != std::string::npos) continue;
            bool comment = false, quoted = false;
            std::string word;
            // The loop goes one step past the end and sees a newline there, which completes a word
            // that ends the file.
            for (size_t i = 0; i <= text.size(); ++i) {
                const char c = i < text.size() ? text[i] : '\n';
                if (comment) {
                    comment = c != '\n';
                    continue;
                }
                if (quoted) {
                    // A string ends at the next quote; a backslash before a quote has no special
                    // meaning here.
                    quoted = c != '"';
                    continue;
                }
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                    word += c;
                    continue;
                }
                // Only the first character decides: names that begin with a capital and pieces of
                // numbers such as 5e3 are passed over.
                if (!word.empty() && std::islower(static_cast<unsigned char>(word[0])) &&
                    !IsPolyrayWord(word.c_str())) {
                    missing.insert(word + "(" + name + ")");
                }
                word.clear();
                // The word before the slashes was already checked above, so in "box//note" only
                // box counts.
                if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') comment = true;
                if (c == '"') quoted = true;
            }
        }
        std::string list;
        for (const std::string& w : missing) list += (list.empty() ? "" : " ") + w;
        return list;
    }

    // Appends an object to the scene under a name.
    template <class T>
    T* Add(T* object, const char* name) {
        object->SetName(name);
        // The list now holds the object and TearDown deletes it from there, so it must come from
        // new and must not be deleted by the test.
        ObjectList.Append(object);
        return object;
    }

    // Every primitive and light, three linked cameras, every texture kind on
    // LOCAL, GLOBAL and WORLD symbols, image maps by a DOS path and by a
    // bare name of another case, references, a bound and no shadow.
    void BuildShowcase() {
        // The file is written in lower case while the texture names it in upper case, so the
        // export has to find it without regard to case.
        dir.Write("maps/wood.tga", scenetest::PaletteTarga());
        // This goes to the directory of the target in force now; a test that switches the target
        // afterwards must put the picture there again.
        PutOut("index.tga", scenetest::PaletteTarga());
        const std::string woodPath = dir.Dos("MAPS\\WOOD.TGA");

        auto solid = [](const char* name, double r, double g, double b, float filter = 0) {
            Texture* t = scenetest::Plain(name);
            auto* pigment = static_cast<SolidPigment*>(t->GetPigment());
            pigment->GetColor().SetRGB(Vector(r, g, b));
            pigment->GetColor().SetFilter(filter);
            return t;
        };
        Texture* red = solid("Red", 0.9, 0.1, 0.1);
        Texture* checks = scenetest::Plain("Checks", Pigment::kChecker);
        Texture* floor = scenetest::Plain("Floor tiles", Pigment::kHexagon);
        Texture* layered = scenetest::Node(Texture::kLayered, "Layers",
                                           {scenetest::Plain("Base", Pigment::kMarble), solid("Top", 0.2, 0.4, 1.0, 0.7f)});
        Texture* tiles = scenetest::Tiled("Tiles", scenetest::Plain("T1", Pigment::kWood), solid("T2", 1, 0.8, 0.2));
        Texture* map = scenetest::Node(Texture::kMaterialMap, "Map",
                                       {solid("E0", 0.2, 0.9, 0.3), scenetest::Plain("E1", Pigment::kBozo)});
        map->GetMaterialMapInfo()->SetFileName("INDEX.TGA");
        Texture* picture = scenetest::Plain("Picture", Pigment::kImageMap);
        static_cast<ImageMapPigment*>(picture->GetPigment())->SetFileName(woodPath.c_str());
        Texture* bumpy = solid("Bumpy", 0.9, 0.9, 0.2);
        // The texture's present normal is deleted and replaced in the next statement; nothing may
        // use it in between.
        delete bumpy->GetNormal();
        bumpy->SetNormal(Texture::NewNormal(Normal::kBumps));
        for (Texture* t : {red, checks, floor, layered, tiles, map, picture, bumpy}) SceneTextures.Append(t);

        auto* cube = Add(new Cube(1), "Cube");
        cube->SetScale(Vector(0.6, 0.6, 0.6));
        cube->SetTranslate(Vector(-3, 0, 0.6));
        cube->SetTexture(red);
        auto* sphere = Add(new Sphere(2), "Ball 1");
        sphere->SetTranslate(Vector(-1, 0, 0.7));
        sphere->SetScale(Vector(0.7, 0.7, 0.7));
        sphere->SetTexture(checks);
        sphere->SetTextureMode(kTextureGlobal);
        sphere->GetTextureRef()->SetScale(Vector(0.5, 0.5, 0.5));
        // The bound hangs on the sphere through its parent and bound links and is not added to
        // ObjectList, so it is no scene object of its own.
        auto* bound = new BoundingBox(3);
        bound->SetName("Bound1");
        bound->SetScale(Vector(1.1, 1.1, 1.1));
        bound->SetParent(sphere);
        sphere->SetBound(bound);
        auto* cylinder = Add(new Cylinder(4), "Pipe");
        cylinder->SetTranslate(Vector(1, 0, 0));
        cylinder->SetScale(Vector(0.5, 0.5, 1.2));
        cylinder->SetTexture(layered);
        auto* open = Add(new Cylinder(5), "Tube");
        open->SetOpen(true);
        open->SetTranslate(Vector(3, 0, 0));
        open->SetScale(Vector(0.5, 0.5, 1));
        open->SetTexture(tiles);
        // WORLD: no texture statement for POV-Ray.
        open->SetTextureMode(kTextureWorld);
        auto* cone = Add(new Cone(6), "Cone");
        cone->SetBaseRadius(0.6f);
        cone->SetTopRadius(0.1f);
        cone->SetTranslate(Vector(-3, 2.5, 0));
        // Three different angles make a mix-up of axes or of their order visible in the golden
        // text.
        cone->SetRotate(Vector(30, 45, 90));
        cone->SetTexture(map);
        auto* openCone = Add(new Cone(7), "Funnel");
        openCone->SetOpen(true);
        openCone->SetTranslate(Vector(-1, 2.5, 0));
        openCone->SetScale(Vector(0.5, 0.5, 1));
        openCone->SetTexture(picture);
        auto* torus = Add(new Torus(8), "Ring");
        torus->SetScale(Vector(0.4, 0.4, 0.4));
        torus->SetTranslate(Vector(1, 2.5, 0.3));
        torus->SetNoShadow(true);
        torus->SetTexture(bumpy);
        auto* disc = Add(new Disc(9), "Washer");
        disc->SetHoleRadius(0.25);
        disc->SetTranslate(Vector(3, 2.5, 0.5));
        disc->SetRotate(Vector(0, 0, 90));
        disc->SetTexture(red);
        disc->SetTextureMode(kTextureGlobal);
        auto* plane = Add(new Plane(10), "Floor");
        plane->SetTranslate(Vector(0, 0, -1.5));
        plane->SetTexture(floor);
        plane->SetTextureMode(kTextureGlobal);
        // A reference needs its target to exist already, so the cube comes before this and the
        // spare lamp before its copy.
        auto* copy = Add(new ObjRef(cube), "Cube again");
        copy->SetTranslate(Vector(-3, -2.5, 0.6));
        copy->SetScale(Vector(0.4, 0.4, 0.4));

        auto* lamp = Add(new Light(11), "Lamp");
        lamp->SetTranslate(Vector(5, -10, 12));
        auto* spare = Add(new Light(12), "Spare lamp");
        spare->SetTranslate(Vector(-8, -6, 10));
        spare->SetColor(0.4f, 0.4f, 0.4f);
        Add(new ObjRef(spare), "Lamp copy");
        auto* spot = Add(new SpotLight(13), "Spot");
        spot->SetTranslate(Vector(0, 0, 8));
        spot->SetColor(0.5f, 0.5f, 0.4f);
        auto* area = Add(new AreaLight(14), "Panel");
        area->SetTranslate(Vector(0, -6, 6));
        area->SetRotate(Vector(45, 0, 0));
        area->SetCounts(2, 2);
        area->SetColor(0.3f, 0.3f, 0.3f);

        auto* first = new Camera();
        first->SetName("Front");
        first->SetLocation(Vector(0, -12, 6));
        first->SetLookAt(Vector(0, 0, 0.5));
        // This link and the position link of the third camera point at scene objects, which is why
        // TearDown clears the cameras before the objects.
        first->SetLookAtLink(sphere);
        auto* second = new Camera();
        second->SetName("Main view");
        second->SetLocation(Vector(2, -11, 7));
        second->SetLookAt(Vector(0, 1, 0));
        second->SetAngle(45);
        auto* third = new Camera();
        third->SetName("Above");
        third->SetPositionLink(spot);
        third->SetLookAt(Vector(0, 0, 0));
        for (Camera* c : {first, second, third}) SceneCameras.Add(c);
        // The current camera is the middle one, so an export that simply took the first or the
        // last would not match the golden text.
        settings.currentCamera = second;
    }

    // SetUp gives the settings the characters of these three strings, so they are members that
    // live as long as the settings and stay unchanged after SetUp.
    std::string povDir;
    std::string plyDir;
    std::string iniPath;
    ExportSettings settings;
};

}  // namespace exporttest
