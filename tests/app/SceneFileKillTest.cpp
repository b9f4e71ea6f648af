// A save of a large scene over an older one, the process killed outright
// (SIGKILL) at moments spread over the write: every time the file or its
// backup holds one of the two complete scenes, never anything else.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/app/SceneFileTestSupport.h"

namespace {

using namespace scenefiletest;

constexpr int kObjects = 20000;
constexpr int kMoments = 50;
// The others fall at times spread over one save's length, wherever the
// saving then is (opening, writing, renaming, the next save).
constexpr int kMomentsInTheWrite = 45;

bool IsScratchName(const std::string& name) {
    return name.size() == 12 && name.rfind("ZBR", 0) == 0 && name.substr(8) == ".$$$";
}

class SceneFileKillTest : public SceneFileTest {
protected:
    // The size of the scratch file the save writes into now, -1 when there is none.
    long long ScratchSize() const {
        long long size = -1;
        for (const auto& e : std::filesystem::directory_iterator(dir.HostPath())) {
            const std::string name = e.path().filename().string();
            if (!IsScratchName(name)) continue;
            struct stat st;
            if (stat(e.path().c_str(), &st) == 0 && st.st_size > size) size = st.st_size;
        }
        return size;
    }
    void RemoveScratch() const {
        for (const auto& e : std::filesystem::directory_iterator(dir.HostPath())) {
            if (IsScratchName(e.path().filename().string())) std::filesystem::remove(e.path());
        }
    }
    // The scene loaded in a child of its own, so that the one here stays: its top-level count.
    int LoadedCount(const std::string& name) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            EmptyScene();
            const int32_t result = LoadFile(name);
            _exit(result == kSceneFileSuccess ? ObjectList.GetCount() % 256 : 255);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(SceneFileKillTest, AKilledSaveLeavesTheOldOrTheNewSceneWhole) {
    for (int i = 0; i < kObjects; ++i) {
        auto* cube = Add(new Cube(i + 1), ("Cube" + std::to_string(i)).c_str());
        cube->SetTranslate(Vector(i % 100, i / 100, 0));
    }
    const std::string older = SavedBytes("OLDER.MDL");
    Add(new Sphere(kObjects + 1), "Unsaved");
    const std::string newer = SavedBytes("NEWER.MDL");
    ASSERT_NE(older, newer);
    ASSERT_EQ(LoadedCount("OLDER.MDL"), kObjects % 256);
    ASSERT_EQ(LoadedCount("NEWER.MDL"), (kObjects + 1) % 256);

    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(SaveFile("TIMED.MDL"), kSceneFileSuccess);
    const auto saveTime = std::chrono::steady_clock::now() - start;

    int inTheWrite = 0;
    for (int moment = 0; moment < kMoments; ++moment) {
        SCOPED_TRACE(moment);
        RemoveScratch();
        std::filesystem::remove(dir.HostPath() / "FIX.BAK");
        dir.Write("FIX.MDL", older);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Below the watcher, so that the moment it picks is the one it gets.
            if (nice(19) < 0) _exit(1);
            for (;;) SaveFile("FIX.MDL");
        }
        if (moment < kMomentsInTheWrite) {
            // Spread over the first nine tenths of the first save's bytes.
            const long long at = static_cast<long long>(newer.size()) * 9 * moment / (10 * kMomentsInTheWrite);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // Short naps leave the saver the processor even on a single core.
            while (ScratchSize() < at && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        } else {
            const auto wait = saveTime * (moment - kMomentsInTheWrite + 1) / (kMoments - kMomentsInTheWrite);
            std::this_thread::sleep_for(wait);
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const long long left = ScratchSize();
        if (left >= 0 && left < static_cast<long long>(newer.size())) ++inTheWrite;

        const bool named = dir.Exists("FIX.MDL");
        const bool backup = dir.Exists("FIX.BAK");
        ASSERT_TRUE(named || backup) << "no copy at all";
        if (named) {
            const std::string bytes = dir.Read("FIX.MDL");
            EXPECT_TRUE(bytes == older || bytes == newer) << "FIX.MDL holds " << bytes.size() << " bytes";
        }
        if (backup) {
            const std::string bytes = dir.Read("FIX.BAK");
            EXPECT_TRUE(bytes == older || bytes == newer) << "FIX.BAK holds " << bytes.size() << " bytes";
        }
    }
    RecordProperty("MomentsInTheWrite", inTheWrite);
    EXPECT_GE(inTheWrite, 40);
}

}  // namespace
