// The export tests' screen, scratch home, export directories and settings,
// golden files, and the run of a written GO.BAT by the command interpreter.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "export/ExportScene.h"
#include "platform/Dos.h"
#include "scene/export/ExportState.h"
#include "scene/objects/Camera.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "tests/scene/TextureTestSupport.h"
#include "tests/ui/WidgetTestSupport.h"

namespace exporttest {

inline std::string GoldenPath(const std::string& name) {
    return std::string(ZOBRA_SOURCE_DIR) + "/tests/export/golden/" + name;
}

// The text against tests/export/golden/NAME; ZOBRA_UPDATE_GOLDEN=1 writes it.
inline void ExpectGolden(const std::string& actual, const std::string& name) {
    const std::string path = GoldenPath(name);
    if (const char* update = std::getenv("ZOBRA_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(path, std::ios::binary) << actual;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(actual, golden.str()) << name;
}

class ExportTest : public uitest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Start();
        std::snprintf(TextureListPath, sizeof TextureListPath, "%s",
                      dos::ToDosPath(std::string(ZOBRA_SOURCE_DIR) + "/data/ZBRTXTR.LST").c_str());
        ExportTarget = kExportPovray;
        ExportIndent = 0;
        TextureLocal = 1;
        dir.MakeDir("POV");
        dir.MakeDir("PLY");
        povDir = dir.Dos("POV") + "\\";
        plyDir = dir.Dos("PLY") + "\\";
        iniPath = dir.Dos("ZOBRA.INI");
        settings.printPathPov = povDir.c_str();
        settings.printPathPolyray = plyDir.c_str();
        settings.iniPath = iniPath.c_str();
        settings.cameras = &SceneCameras;
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("COMSPEC");
    }
    void TearDown() override {
        while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
        SceneCameras.Clear();
        SceneTextures.Clear();
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
        ExportTarget = kExportPovray;
        ExportDirectory[0] = 0;
        TextureListPath[0] = 0;
        WidgetTest::TearDown();
    }

    void UsePolyray() { ExportTarget = kExportPolyray; }
    const std::string& OutDir() const { return ExportTarget == kExportPolyray ? plyDir : povDir; }
    std::string OutHost(const std::string& name) const {
        return dir.Host((ExportTarget == kExportPolyray ? "PLY/" : "POV/") + name);
    }
    std::string Out(const std::string& name) const {
        std::ifstream in(OutHost(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool OutExists(const std::string& name) const { return std::filesystem::exists(OutHost(name)); }
    void PutOut(const std::string& name, const std::string& bytes) const {
        std::ofstream(OutHost(name), std::ios::binary) << bytes;
    }

    // The export of a scene named `sceneName`; `script` answers the boxes.
    bool Export(const std::string& sceneName = "SCENE.MDL", const std::string& script = "") {
        bool result = false;
        const std::string path = dir.DosDir() + sceneName;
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
        for (size_t at; (at = text.find(host)) != std::string::npos;) text.replace(at, host.size(), "<SCRATCH>");
        return text;
    }

    // Runs GO.BAT through the command interpreter in the export directory,
    // with bin/ on the path; answers the status and puts the output in `output`.
    int RunGoBat(const std::string& arguments, std::string* output) {
        const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (std::string(ZOBRA_SOURCE_DIR) + "/bin:" + oldPath).c_str(), 1);
        char before[dos::kMaxPath];
        dos::GetCwd(before, sizeof before);
        dos::ChDir(OutDir().c_str());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        dos::EchoToTextScreen(false);
        int status = dos::RunCommand(("GO.BAT " + arguments).c_str());
        dos::EchoToTextScreen(true);
        std::string out = testing::internal::GetCapturedStdout();
        out += testing::internal::GetCapturedStderr();
        dos::ChDir(before);
        setenv("PATH", oldPath.c_str(), 1);
        if (output) *output = out;
        return status;
    }

    // GO.BAT renders the exported scene with the real POV-Ray, without error.
    void ExpectGoBatRenders(const std::string& baseName, const std::string& size = "+w64 +h48") {
        ASSERT_EQ(std::system("command -v povray >/dev/null 2>&1"), 0) << "povray is not installed";
        std::string output;
        EXPECT_EQ(RunGoBat(size, &output), 0) << output << "\n" << Out(baseName + ".POV");
        EXPECT_EQ(output.find("Error"), std::string::npos) << output << "\n" << Out(baseName + ".POV");
        EXPECT_EQ(output.find("error:"), std::string::npos) << output;
        EXPECT_GT(Out(baseName + ".tga").size(), 18u) << output;
    }

    std::string povDir;
    std::string plyDir;
    std::string iniPath;
    ExportSettings settings;
};

}  // namespace exporttest
