// The real program where writes fail or the system ends it: a full disk
// imitated by a file-size limit, a home that takes no file, and the
// signals of a closed terminal, a logout and Ctrl-C. Each run has a home
// of its own; the limit and the signals are set in the child alone.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/ProgramRunSupport.h"
#include "tests/app/SceneFileTestSupport.h"
#include "tests/support/Unwritable.h"

namespace {

using programtest::ProgramHome;
using programtest::RunResult;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The new file of a save before it takes its name.
bool IsScratchName(const std::string& name) {
    return name.size() == 12 && name.rfind("ZBR", 0) == 0 && name.substr(8) == ".$$$";
}

struct Launch {
    rlim_t fileLimit = RLIM_INFINITY;
    bool fileLimitSignal = false;  // SIGXFSZ at its default, else ignored
    std::string arguments;         // one argument or none
};

// The program started in its home with `script`; its output goes to a
// scratch directory beside it, so that a home that takes no file still
// gets it. Answers the process.
class Runner {
public:
    explicit Runner(const ProgramHome& home) : home_(home) {}

    pid_t Start(const std::string& script, const Launch& launch) {
        aside_.Write("script.txt", script);
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child != 0) return child;
        const std::string exe = home_.Host("zobra");
        const std::string output = aside_.Host("output.txt");
        const std::string scriptPath = aside_.Host("script.txt");
        const std::string path = std::string(ZOBRA_SOURCE_DIR) + "/bin:" + (getenv("PATH") ? getenv("PATH") : "");
        if (chdir(home_.Host().c_str()) != 0) _exit(90);
        setenv("ZOBRA_HOST", "headless", 1);
        setenv("ZOBRA_SCRIPT", scriptPath.c_str(), 1);
        setenv("PATH", path.c_str(), 1);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) _exit(91);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        close(out);
        for (int number : {SIGTERM, SIGHUP, SIGINT}) signal(number, SIG_DFL);
        signal(SIGXFSZ, launch.fileLimitSignal ? SIG_DFL : SIG_IGN);
        rlimit limit{launch.fileLimit, launch.fileLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        if (launch.arguments.empty()) {
            execl(exe.c_str(), "zobra", static_cast<char*>(nullptr));
        } else {
            execl(exe.c_str(), "zobra", launch.arguments.c_str(), static_cast<char*>(nullptr));
        }
        _exit(92);
    }

    // The exit code, or 128 + the signal that ended it.
    RunResult Wait(pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        RunResult result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.output = aside_.Read("output.txt");
        return result;
    }

    RunResult Run(const std::string& script, const Launch& launch) { return Wait(Start(script, launch)); }

    std::string Aside(const std::string& name) const { return aside_.Host(name); }

private:
    const ProgramHome& home_;
    ScratchDir aside_{ScratchDir::kPlain, "aside"};
};

// A quadrant's quit question after a sphere was made: Y, the save fails
// and its box comes; Esc, and the question comes again.
const std::string kSphere = "wait 100\nkey c\nwait 10\nkey s\nwait 20\nkey Enter\nwait 50\n";
std::string TwoFailedSaves(const std::string& shot) {
    // The save steps its progress window: each polls the input.
    return "key F10\nwait 30\nkey y\nwait 3000\nshot " + shot +
           "\nkey Esc\nwait 30\nkey y\nwait 3000\nkey Esc\nwait 30\nkey n\nwait 30\n";
}

class ProgramSafeSaveTest : public scenefiletest::SceneFileTest {
protected:
    // A scene of `boxes` cubes as the program saves it.
    std::string BoxScene(int boxes) {
        EmptyScene();
        for (int i = 0; i < boxes; ++i) {
            auto* cube = Add(new Cube(i + 1), ("Box" + std::to_string(i)).c_str());
            cube->SetTranslate(Vector(i % 20, i / 20, 0));
        }
        return SavedBytes("BOXES.MDL");
    }
    // FIX.MDL in the home, which is also the model directory: loaded by the
    // name on the command line, saved where the program runs.
    static void SceneInHome(const ProgramHome& home, const std::string& bytes) {
        home.Configure("MODELPATH '" + home.Dir().DosDir() + "'\n");
        home.Write("FIX.MDL", bytes);
    }
    // The top-level names of a scene file, loaded as the program loads it.
    std::vector<std::string> Names(const std::string& hostPath) {
        EmptyScene();
        std::ifstream in(hostPath, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(LoadBytes(bytes, "LOADED.MDL"), kSceneFileSuccess);
        std::vector<std::string> names;
        for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) names.push_back(o->GetName());
        return names;
    }
};

// Under a full disk every save fails the same way, and the file of the
// scene stays as it was, with nothing renamed; a size limit's signal at its
// default kills nothing.
TEST_F(ProgramSafeSaveTest, FailedSavesInARowKeepTheSceneOnDisk) {
    // The limit leaves room for the log and a screenshot, not for the scene.
    const rlim_t limit = 64 * 1024;
    const std::string good = BoxScene(1000);
    ASSERT_GT(good.size(), limit);
    for (const bool signalAtDefault : {false, true}) {
        SCOPED_TRACE(signalAtDefault ? "SIGXFSZ at its default" : "SIGXFSZ ignored");
        ProgramHome home;
        SceneInHome(home, good);
        Runner runner(home);
        Launch launch;
        launch.fileLimit = limit;
        launch.fileLimitSignal = signalAtDefault;
        launch.arguments = "FIX.MDL";
        // The screen of the first failure's box (smaller than the limit).
        const std::string shot = programtest::ScreensDir() + "/save-failed-out-of-room-" +
                                 (signalAtDefault ? "sigxfsz-default" : "sigxfsz-ignored") + ".png";
        std::filesystem::remove(shot);
        // The scene loads first.
        const RunResult run = runner.Run("wait 3000\n" + kSphere + TwoFailedSaves(shot), launch);
        EXPECT_EQ(run.exitCode, 0) << "the program ran on to the last answer\n" << run.output << home.Log();
        EXPECT_TRUE(std::filesystem::exists(shot)) << run.output;
        EXPECT_EQ(home.Read("FIX.MDL"), good);
        EXPECT_FALSE(home.Exists("FIX.BAK")) << "nothing was renamed";
        for (const auto& e : std::filesystem::directory_iterator(home.Host())) {
            EXPECT_FALSE(IsScratchName(e.path().filename().string())) << e.path();
        }
    }
}

// ZOBRA.INI written at the end where it cannot be: the complete old file
// stays, the failure is logged and told.
TEST_F(ProgramSafeSaveTest, AFailedIniWriteKeepsTheOldFileAndSaysSo) {
    ProgramHome home;
    const std::string ini = home.Read("ZOBRA.INI");
    ASSERT_GT(ini.size(), 1024u);
    Runner runner(home);
    Launch launch;
    launch.fileLimit = 1024;
    const RunResult run = runner.Run("wait 100\nkey F10\nwait 30\n", launch);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const bool kept = home.Read("ZOBRA.INI") == ini || (home.Exists("ZOBRA.BAK") && home.Read("ZOBRA.BAK") == ini);
    EXPECT_TRUE(kept);
    EXPECT_EQ(home.Read("ZOBRA.INI"), ini);
    EXPECT_TRUE(Holds(home.Log(), "INI: Cannot write '")) << home.Log();
    EXPECT_TRUE(Holds(home.Log(), "ZOBRA.INI'")) << home.Log();
    EXPECT_TRUE(Holds(run.output, "There were errors during execution.")) << run.output;
    EXPECT_TRUE(Holds(run.output, "INI: Cannot write '")) << run.output;
}

TEST_F(ProgramSafeSaveTest, AHomeThatTakesNoFileTellsTheLostOptions) {
    ProgramHome home;
    const std::string ini = home.Read("ZOBRA.INI");
    Runner runner(home);
    RunResult run;
    {
        Unwritable guard(home.Host());
        if (!guard.Ready()) GTEST_SKIP() << "no directory here can refuse a file";
        run = runner.Run("wait 100\nkey F10\nwait 30\n", Launch{});
    }
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(home.Read("ZOBRA.INI"), ini);
    EXPECT_TRUE(Holds(run.output, "INI: Cannot write '")) << run.output;
}

// The system's end signals: the scene with its unsaved sphere goes into
// RESCUE!.MDL and the end is the emergency end's. The script waits in a
// screenshot written into a FIFO, so the signal comes while the program
// runs its loop.
TEST_F(ProgramSafeSaveTest, TheSystemsEndSignalsRescueTheScene) {
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(number));
        ProgramHome home;
        Runner runner(home);
        const std::string fifo = runner.Aside("here.png");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const pid_t child = runner.Start(std::string(kSphere) + "shot " + fifo + "\nwait 100000\n", Launch{});
        // Opens once the program writes the shot.
        const int reader = open(fifo.c_str(), O_RDONLY);
        ASSERT_GE(reader, 0);
        kill(child, number);
        char buffer[4096];
        while (read(reader, buffer, sizeof buffer) > 0) {
        }
        close(reader);
        const RunResult run = runner.Wait(child);
        EXPECT_EQ(run.exitCode, 10) << run.output << home.Log();
        EXPECT_TRUE(Holds(run.output, "Attempting to save scene in RESCUE!.MDL.....")) << run.output;
        EXPECT_TRUE(Holds(run.output, "Successful.")) << run.output;
        ASSERT_TRUE(home.Exists("RESCUE!.MDL"));
        EXPECT_EQ(Names(home.Host("RESCUE!.MDL")), (std::vector<std::string>{"Sphere001", "Light"}));
        EXPECT_TRUE(Holds(home.Read("ZOBRA.INI"), "[OPTIONS]")) << "the options were written";
    }
}

}  // namespace
