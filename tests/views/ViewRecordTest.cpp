// The view record of the scene file: what each file version holds, the
// camera name waiting for its camera, and the bytes a save writes.
#include <gtest/gtest.h>

#include <string>

#include "core/DataFile.h"
#include "scene/objects/Camera.h"
#include "scene/objects/SymbolTable.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/views/ViewTestSupport.h"

namespace {

using scenetest::Bytes;
using viewtest::TestView;

constexpr uint8_t kSentinel = 0xEE;

class ViewRecordTest : public scenetest::SceneTest {
protected:
    void TearDown() override {
        SceneCameras.Clear();
        SceneTest::TearDown();
    }

    // A record as a file of the version holds it, and a byte after it.
    static std::string Record(uint8_t version, const std::string& name = "CAM1", uint8_t viewType = kSideView) {
        Bytes b;
        b.F64(1).F64(8).F64(2).F64(3).F64(3).F64(1);
        if (version >= 17) b.U8(0).U8(1).U8(1);  // grid off, shown, maximised
        if (version >= 18) b.U8(0);               // enabled
        if (version >= 31) b.U8(viewType).Str(name);
        return b.Get();
    }

    // A TOP view laid out and disabled, so that every byte read shows.
    static TestView FreshView() {
        TestView v(kTopView);
        v.SetInner(Rect(0, 0, 400, 300));
        v.Disable();
        return v;
    }

    // Reads the bytes at the version; true when the sentinel comes next.
    bool LoadRecord(View& v, const std::string& bytes, uint8_t version, bool& loaded) {
        DataFile file;
        EXPECT_TRUE(OpenBytes(file, bytes + char(kSentinel), version));
        loaded = v.Load(file);
        uint8_t next = 0;
        return file.ReadByte(next) && next == kSentinel;
    }

    Camera* AddCamera(const char* name) {
        auto* camera = new Camera();
        camera->SetName(name);
        RegisterName(name);
        EXPECT_TRUE(SceneCameras.Add(camera));
        return camera;
    }
};

TEST_F(ViewRecordTest, EachVersionReadsItsFieldsAndNoMore) {
    struct Case {
        uint8_t version;
        size_t bytes;
        bool maximized, disabled;
        uint8_t type;
        const char* pending;
        double extent;
    } cases[] = {
        {16, 48, false, false, kTopView, nullptr, 6},  // 16 and below clear grid, maximised, disabled
        {17, 51, true, true, kTopView, nullptr, 6},    // disabled not in the record: kept
        {18, 52, true, false, kTopView, nullptr, 6},
        {30, 52, true, false, kTopView, nullptr, 6},
        {31, 58, true, false, kSideView, "CAM1", 4.5},
        {36, 58, true, false, kSideView, "CAM1", 4.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.version));
        const std::string bytes = Record(c.version);
        ASSERT_EQ(bytes.size(), c.bytes);
        TestView v = FreshView();
        bool loaded = false;
        EXPECT_TRUE(LoadRecord(v, bytes, c.version, loaded));
        EXPECT_TRUE(loaded);
        double ox, oy, oz, sx, sy, sz;
        v.GetOrigin(ox, oy, oz);
        v.GetSize(sx, sy, sz);
        EXPECT_EQ(ox, 1);
        EXPECT_EQ(oy, 2);
        EXPECT_EQ(oz, 3);
        // Shaped by the 4:3 rule of the type the view had: TOP, even where the record says SIDE.
        EXPECT_EQ(sx, 8);
        EXPECT_EQ(sy, 6);
        EXPECT_EQ(sz, 1);
        EXPECT_FALSE(v.IsGridOn());
        EXPECT_FALSE(v.IsShown());
        EXPECT_EQ(v.IsMaximized(), c.maximized);
        EXPECT_EQ(v.IsDisabled(), c.disabled);
        EXPECT_EQ(v.GetType(), c.type);
        EXPECT_EQ(v.GetVerticalExtent(), c.extent);
        if (c.pending) {
            EXPECT_STREQ(v.GetPendingCameraName(), c.pending);
        } else {
            EXPECT_EQ(v.GetPendingCameraName(), nullptr);
        }
    }
}

TEST_F(ViewRecordTest, OddTypesNamesAndShortRecords) {
    const std::string longName(200, 'C');
    struct Case {
        const char* what;
        std::string bytes;
        bool complete;  // the whole record read, the sentinel next
        uint8_t type;
        const char* pending;
    } cases[] = {
        {"type byte out of range", Record(36, "CAM1", 7), true, kTopView, "CAM1"},
        {"no camera name", Record(36, ""), true, kSideView, nullptr},
        {"a name longer than any camera's", Record(36, longName), true, kSideView, longName.c_str()},
        {"cut in the doubles", Record(36).substr(0, 30), false, kTopView, nullptr},
        {"cut in the name", Record(36).substr(0, 56), false, kSideView, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestView v = FreshView();
        bool loaded = true;
        EXPECT_EQ(LoadRecord(v, c.bytes, 36, loaded), c.complete);
        EXPECT_EQ(loaded, c.complete);
        EXPECT_EQ(v.GetType(), c.type);
        if (c.pending) {
            EXPECT_STREQ(v.GetPendingCameraName(), c.pending);
        } else {
            EXPECT_EQ(v.GetPendingCameraName(), nullptr);
        }
    }
    // Fields read before the end keep what was read; the sizes only go in whole.
    TestView v = FreshView();
    bool loaded = true;
    LoadRecord(v, Record(36).substr(0, 30), 36, loaded);
    double ox, oy, oz, sx, sy, sz;
    v.GetOrigin(ox, oy, oz);
    v.GetSize(sx, sy, sz);
    EXPECT_EQ(ox, 1);
    EXPECT_EQ(oy, 2);
    EXPECT_EQ(oz, -12.5);
    EXPECT_EQ(sx, 25);
    EXPECT_EQ(sy, 25);
}

TEST_F(ViewRecordTest, ResolveCameraAttachesOrLogsOnceAndDropsTheName) {
    Camera* cam = AddCamera("CAM1");
    Camera* other = AddCamera("OTHER");
    const std::string longName = std::string("CAM1") + std::string(40, 'X');
    struct Case {
        const char* name;
        Camera* result;
        bool logged;
    } cases[] = {
        {"CAM1", cam, false},
        {"NOPE", other, true},  // the view keeps the camera it had
        {longName.c_str(), other, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("ZOBRA.ERR", "");
        TestView v = FreshView();
        v.SetType(k3DView);
        v.SetCamera(other, false);
        bool loaded = false;
        ASSERT_TRUE(LoadRecord(v, Record(36, c.name, k3DView), 36, loaded));
        v.ResolveCamera();
        v.ResolveCamera();
        EXPECT_EQ(v.GetCamera(), c.result);
        EXPECT_EQ(v.GetPendingCameraName(), nullptr);
        const std::string line = std::string("VIEW: Cannot find camera '") + c.name + "' to attach to view";
        const std::string log = Log();
        const size_t at = log.find(line);
        EXPECT_EQ(at != std::string::npos, c.logged) << log;
        if (at != std::string::npos) {
            EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "logged twice";
        }
    }
}

TEST_F(ViewRecordTest, SaveWritesEveryFieldWithTheCameraName) {
    Camera* cam = AddCamera("CAM1");
    TestView v(k3DView);
    v.SetInner(Rect(0, 0, 400, 300));
    v.SetOrigin(1, 2, 3);
    v.SetSize(8, 3, 1);
    v.SetGridOn(false);
    v.Show();
    v.Maximize(true);
    v.SetCamera(cam, false);
    Bytes expected;
    expected.F64(1).F64(8).F64(2).F64(3).F64(3).F64(1).U8(0).U8(1).U8(1).U8(0).U8(3).Str("CAM1");
    EXPECT_EQ(Written([&](DataFile& f) { EXPECT_TRUE(v.Save(f)); }), expected.Get());

    // Without a camera the name is empty; a disabled view says so.
    TestView plain(kFrontView);
    plain.Disable();
    Bytes none;
    none.F64(-12.5).F64(25).F64(-12.5).F64(25).F64(-12.5).F64(25).U8(1).U8(0).U8(0).U8(1).U8(1).U8(0);
    EXPECT_EQ(Written([&](DataFile& f) { EXPECT_TRUE(plain.Save(f)); }), none.Get());

    // And what is written reads back.
    TestView back = FreshView();
    back.SetType(k3DView);
    bool loaded = false;
    ASSERT_TRUE(LoadRecord(back, expected.Get(), 36, loaded));
    back.ResolveCamera();
    EXPECT_EQ(back.GetCamera(), cam);
    EXPECT_TRUE(back.IsMaximized());
    EXPECT_FALSE(back.IsDisabled());
    EXPECT_FALSE(back.IsGridOn());
}

}  // namespace
