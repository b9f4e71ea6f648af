// The edit panel of the objects built from files: height fields from TGA
// images, triangle meshes from RAW files and saved as user-defined
// objects, blobs imported and evaluated, and the patch's values; all on
// real files in the test's home.
#include "tests/app/EditPanelTestSupport.h"

#include <fstream>

#include "model/HeightField.h"
#include "model/blob/Blob.h"
#include "model/mesh/TriMesh.h"
#include "model/patch/Patch.h"
#include "scene/export/ExportState.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/DosQueries.h"
#include "ui/interaction/FileDialog.h"
#include "ui/interaction/MessageBox.h"

namespace {

class EditPanelModelTest : public paneltest::EditPanelTest {
protected:
    void BeginWithFiles() {
        Begin();
        ASSERT_EQ(InitFileDialog(IniPath().c_str()), 0);
    }
    void TearDown() override {
        DoneFileDialog();
        EditPanelTest::TearDown();
    }

    // An uncompressed true-colour TGA of the size, every pixel grey.
    void WriteTga(const char* name, int w, int h) {
        std::vector<uint8_t> bytes(18, 0);
        bytes[2] = 2;
        bytes[12] = uint8_t(w & 0xFF);
        bytes[13] = uint8_t(w >> 8);
        bytes[14] = uint8_t(h & 0xFF);
        bytes[15] = uint8_t(h >> 8);
        bytes[16] = 24;
        bytes.resize(18 + size_t(w) * h * 3, 0x80);
        uitest::WriteFile(dir.Host(name), bytes);
    }

    // Twenty RAW triangle lines, then blank lines up to exactly `size` bytes
    // (few lines, so that the read is quick).
    void WriteRaw(const char* name, size_t size) {
        std::string text;
        for (int i = 0; i < 20; ++i) {
            text += "0 0 " + std::to_string(i) + " 1 0 " + std::to_string(i) + " 0 1 " + std::to_string(i) + "\n";
        }
        while (text.size() + 1000 < size) text += std::string(999, ' ') + "\n";
        text += std::string(size - text.size() - 1, ' ') + "\n";
        std::ofstream(dir.Host(name), std::ios::binary) << text;
        ASSERT_EQ(std::filesystem::file_size(dir.Host(name)), size);
    }

    // The centre of the n-th answer (from 1) of a VERIFY box.
    static std::string AnswerAt(const char* text, const char* a1, const char* a2, int n) {
        const Rect box = MessageBoxArea(text, a1, a2, nullptr, kVerifyBox);
        const char* answers[] = {a1, a2};
        int x = box.x0 + 6;
        for (int i = 1; i < n; ++i) x += ScreenCanvas->TextWidth(answers[i - 1]) + 20 + 15;
        const int w = ScreenCanvas->TextWidth(answers[n - 1]) + 20;
        const int y = box.y1 - 6 - (ScreenCanvas->TextHeight() + 12) / 2;
        return std::to_string(x + w / 2) + " " + std::to_string(y);
    }
};

TEST_F(EditPanelModelTest, HeightFieldFileImageAndAspect) {
    BeginWithFiles();
    WriteTga("HILLS.TGA", 320, 200);
    HeightField* field = Add(new HeightField(1), "Hills");
    Select(field);
    // The file dialog starts with the object's file: an empty one here.
    Press(30, "wait 5\ntype HILLS.TGA\nkey Enter\nwait 5\n");
    EXPECT_TRUE(EqualIgnoreCase(GetFileName(field->GetFile()), "HILLS.TGA")) << field->GetFile();
    EXPECT_EQ(Text(31), GetFileName(field->GetFile()));
    EXPECT_FALSE(Disabled(37));
    Press(37);
    ASSERT_TRUE(field->HasHeights());
    EXPECT_EQ(Text(36), "320x200");
    EXPECT_FALSE(Disabled(41));
    EXPECT_FALSE(Disabled(38));
    ClearModified();
    Press(41);
    double x, y, z;
    field->GetScale(x, y, z);
    EXPECT_NEAR(x, 1, 1e-6);
    EXPECT_NEAR(y, 0.625, 1e-6);
    EXPECT_NEAR(z, 1, 1e-6);
    EXPECT_TRUE(Modified());

    ClearModified();
    Enter(33, "0.5");
    EXPECT_FLOAT_EQ(field->GetWaterLevel(), 0.5f);
    EXPECT_TRUE(Modified());
    ClearModified();
    Enter(33, "0.5");  // the same level again: no change
    EXPECT_FALSE(Modified());
    const int32_t step = field->GetGridStep();
    Enter(38, "0");  // the wire needs a step of at least 1
    EXPECT_EQ(field->GetGridStep(), step);
    EXPECT_FALSE(Modified());
    Enter(38, "4");
    EXPECT_EQ(field->GetGridStep(), 4);
    Press(35);
    EXPECT_TRUE(field->IsSmooth());

    // An image that cannot be read leaves the field as it was.
    field->SetFile(dir.Dos("MISSING.TGA").c_str());
    FillEditPanel(Control(), field);
    Press(37, "wait 5\nkey Esc\n");
    EXPECT_FALSE(field->HasHeights());
    EXPECT_EQ(Text(36), "-");
}

TEST_F(EditPanelModelTest, RawFilesUpToTheLimitAreRead) {
    BeginWithFiles();
    WriteRaw("SMALL.RAW", 550000);
    WriteRaw("LARGE.RAW", 550001);
    TriMesh* mesh = Add(new TriMesh(1), "Mesh");
    Select(mesh);
    struct Case {
        std::string file;
        bool read;
        const char* answer;  // the box the command shows, answered
    } cases[] = {
        {dir.Dos("LARGE.RAW"), false, "wait 5\nkey Esc\n"},
        {dir.Dos("NONE.RAW"), false, "wait 5\nkey Esc\n"},
        {dir.Dos("SMALL.RAW"), true, "wait 60000\n"},  // the read polls as it scans
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        mesh->SetRawFile(c.file.c_str());
        FillEditPanel(Control(), mesh);
        Press(37, c.answer);
        EXPECT_EQ(mesh->GetTriangleCount() > 0, c.read);
    }
    EXPECT_FALSE(Disabled(36));
    ClearModified();
    Enter(38, "30");
    EXPECT_DOUBLE_EQ(mesh->GetEdgeAngle(), 30);
    EXPECT_TRUE(Modified());
    Press(30, "wait 5\ntype LARGE.RAW\nkey Enter\nwait 5\n");
    EXPECT_TRUE(EqualIgnoreCase(GetFileName(mesh->GetRawFile()), "LARGE.RAW")) << mesh->GetRawFile();
}

TEST_F(EditPanelModelTest, MeshSavedAsUserObjectWithItsInclude) {
    BeginWithFiles();
    WriteRaw("SMALL.RAW", 2000);
    dir.MakeDir("POVSCN");
    ExportTarget = kExportPovray;
    // The POV-Ray export directory of the configuration.
    std::snprintf(PrintPathPov, sizeof PrintPathPov, "%sPOVSCN\\", dir.DosDir().c_str());
    TriMesh* mesh = Add(new TriMesh(1), "TRIANGLES1");
    mesh->SetRawFile(dir.Dos("SMALL.RAW").c_str());
    Select(mesh);
    Press(37, "wait 60000\n");  // the read polls as it scans
    ASSERT_GT(mesh->GetTriangleCount(), 0);
    Press(36, "wait 5\ntype MESH.UDO\nkey Enter\nwait 60000\n");
    EXPECT_TRUE(dir.Exists("MESH.UDO"));
    // The name's first 8 characters, in the POV-Ray export directory (the
    // writer keeps include names in lower case; DOS names ignore case).
    EXPECT_TRUE(FileExists(dir.Dos("POVSCN\\TRIANGLE.INC").c_str()));

    // Both files exist now: each is overwritten only after YES.
    dir.Write("MESH.UDO", "old");
    const char* exists = "FILE EXISTS. OVERWRITE?";
    Press(36, "wait 5\ntype MESH.UDO\nkey Enter\nwait 5\nclick left " + AnswerAt(exists, "YES", "CANCEL", 2) +
                  "\nwait 5\n");
    EXPECT_EQ(dir.Read("MESH.UDO"), "old");
    const char* include = "FILE TRIANGLE.INC EXISTS.\nOVERWRITE?";
    Press(36, "wait 5\ntype MESH.UDO\nkey Enter\nwait 5\nclick left " + AnswerAt(exists, "YES", "CANCEL", 1) +
                  "\nwait 5\nclick left " + AnswerAt(include, "YES", "CANCEL", 1) + "\nwait 60000\n");
    EXPECT_NE(dir.Read("MESH.UDO"), "old");
    PrintPathPov[0] = 0;
}

TEST_F(EditPanelModelTest, BlobImportAndEvaluation) {
    BeginWithFiles();
    dir.Write("BAD.BLB", "this is no blob\n");
    Blob* blob = Add(new Blob(), "Blob001");
    Select(blob);
    ClearModified();
    Press(41, "wait 5\ntype BAD.BLB\nkey Enter\nwait 5\nkey Esc\nwait 5\n");
    EXPECT_TRUE(Modified());  // marked also after the failure

    Enter(40, "0.75");
    EXPECT_DOUBLE_EQ(blob->GetThreshold(), 0.75);
    EXPECT_EQ(Text(40), "0.75");

    ClearModified();
    Press(42, "wait 5\nkey Esc\nwait 5\n");  // the resolution box cancelled
    EXPECT_FALSE(blob->IsEvaluated());
    EXPECT_FALSE(Modified());
    Press(42, "wait 5\ntype 5\nkey Enter\nwait 5\n");
    EXPECT_TRUE(blob->IsEvaluated());
    EXPECT_EQ(Text(42), "UNEVALUATE");
    EXPECT_TRUE(Modified());
    Press(42);  // asks nothing and goes back to the component wire
    EXPECT_FALSE(blob->IsEvaluated());
    EXPECT_EQ(Text(42), "EVALUATE");
}

TEST_F(EditPanelModelTest, PatchValuesStoredAsTyped) {
    Begin();
    Patch* patch = Add(new Patch(1), "Patch001");
    Select(patch);
    ClearModified();
    Enter(40, "-2");
    EXPECT_EQ(patch->USteps(), -2);
    Enter(41, "12");
    EXPECT_EQ(patch->VSteps(), 12);
    Enter(42, "0.5");
    EXPECT_DOUBLE_EQ(patch->Flatness(), 0.5);
    EXPECT_TRUE(Modified());
}

}  // namespace

namespace {

class EditPanelWaterTest : public paneltest::EditPanelTest {};

TEST_F(EditPanelWaterTest, WaterSliderSetsTheLevelByFraction) {
    Begin();
    HeightField* field = Add(new HeightField(1), "Hills");
    Select(field);
    const Rect& r = Panel().GetSlider(34)->GetRect();
    ClearModified();
    Play("click left " + std::to_string(r.x1 - 3) + " " + std::to_string((r.y0 + r.y1) / 2) + "\nwait 2\n");
    EXPECT_GT(field->GetWaterLevel(), 0.0f);
    // The slider may step once more after the press was read.
    EXPECT_NEAR(field->GetWaterLevel(), Panel().GetSlider(34)->GetFraction(), 2e-3);
    EXPECT_TRUE(Modified());
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", field->GetWaterLevel());
    EXPECT_EQ(Text(33), text);
}

}  // namespace
