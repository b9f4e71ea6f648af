// The program in a real window: an X server of its own (Xvfb) on a free
// display, driven with real X events (xdotool, and a close request as the
// window manager sends it), captured as the user sees it (import). Skipped
// with a message where no display server can be started.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/Screenshot.h"
#include "tests/app/ProgramRunSupport.h"

// Last: its macros (None, True, False) would clash with the others.
#include <X11/Xlib.h>

extern char** environ;

namespace {

using programtest::ProgramHome;
using programtest::ScreensDir;
using Clock = std::chrono::steady_clock;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool OnPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Waits for a child to end; its exit code, -1 for a signal, -2 when it still runs.
int WaitFor(pid_t pid, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (Clock::now() > until) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    if (WaitFor(pid, 0) != -2) return;
    kill(pid, SIGKILL);
    WaitFor(pid, 5);
}

// An X server on a display number it chooses itself, so that parallel runs never meet.
class XServer {
public:
    bool Start(std::string* why) {
        int fds[2];
        if (pipe(fds) != 0) return Fail(why, "no pipe");
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> words = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24",
                                          "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            pid_ = 0;
            return Fail(why, "Xvfb cannot be started");
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until && number.find('\n') == std::string::npos) {
            if (poll(&p, 1, 100) <= 0) continue;
            char c;
            if (read(fds[0], &c, 1) != 1) break;
            number += c;
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) return Fail(why, "Xvfb gave no display number");
        display_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }

    // The server going away under its clients.
    void End() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            WaitFor(pid_, 5);
            Stop(pid_);
        }
        pid_ = 0;
    }

    ~XServer() { End(); }

    const std::string& Display() const { return display_; }

private:
    static bool Fail(std::string* why, const char* text) {
        *why = text;
        return false;
    }

    pid_t pid_ = 0;
    std::string display_;
};

class WindowSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import"}) {
            if (!OnPath(tool)) GTEST_SKIP() << "no display server can be started here: " << tool << " is missing";
        }
        std::string why;
        if (!server.Start(&why)) GTEST_SKIP() << "no display server can be started here: " << why;
    }

    void TearDown() override { Stop(program); }

    // The program in its home, in a window on the test's display. What the
    // window system's libraries leave behind at the exit is not the
    // program's: a sanitizer build looks for leaks in the scripted runs.
    void StartProgram(const std::string& arguments = "", int width = 800, int height = 600) {
        const std::string command = "cd '" + home.Host() + "' && exec env DISPLAY=" + server.Display() +
                                    " ZOBRA_HOST=window ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" PATH='" + std::string(ZOBRA_SOURCE_DIR) + "/bin':\"$PATH\" ./zobra " +
                                    arguments + " >output.txt 2>&1";
        const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
        ASSERT_EQ(posix_spawn(&program, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        window = Xdo("search --sync --name '^ZOBRA' | head -1", 10);
        ASSERT_FALSE(window.empty()) << "no window came: " << home.Read("output.txt");
        ASSERT_TRUE(WaitForSize(width, height)) << "the window never took the mode's size";
    }

    // xdotool's answer, its last line break dropped; nothing after `seconds`.
    std::string Xdo(const std::string& arguments, int seconds = 5) const {
        const std::string command = "DISPLAY=" + server.Display() + " timeout " + std::to_string(seconds) +
                                    " xdotool " + arguments + " 2>/dev/null";
        std::string out;
        if (std::FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    void Size(int* width, int* height) const {
        const std::string shell = Xdo("getwindowgeometry --shell " + window);
        *width = *height = 0;
        std::sscanf(shell.c_str() + std::min(shell.size(), shell.find("WIDTH=") + 6), "%d", width);
        std::sscanf(shell.c_str() + std::min(shell.size(), shell.find("HEIGHT=") + 7), "%d", height);
    }

    bool WaitForSize(int width, int height, double seconds = 10) const {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        int w = 0, h = 0;
        while (Clock::now() < until) {
            Size(&w, &h);
            if (w == width && h == height) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::printf("the window is %dx%d\n", w, h);
        return false;
    }

    // A host click at a point of the window.
    void ClickAt(int x, int y) const {
        Xdo("mousemove --sync --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
        Pause(0.2);
        Xdo("click 1");
        Pause(0.4);
    }

    void Keys(const std::string& keys) const {
        Xdo("windowfocus --sync " + window);
        Xdo("key --delay 100 " + keys);
        Pause(0.5);
    }

    // The window as the user sees it.
    bool Capture(const std::string& file, std::vector<uint32_t>* pixels, int* width, int* height) const {
        const std::string command = "DISPLAY=" + server.Display() + " timeout 10 import -window " + window + " '" +
                                    file + "' 2>/dev/null";
        return std::system(command.c_str()) == 0 && pc::ReadPng(file.c_str(), pixels, width, height);
    }

    // What WM_DELETE_WINDOW of the window manager's close button sends.
    void CloseRequest() const {
        Display* display = XOpenDisplay(server.Display().c_str());
        ASSERT_NE(display, nullptr);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = std::stoul(window);
        e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, e.xclient.window, False, NoEventMask, &e);
        XCloseDisplay(display);
        Pause(0.5);
    }

    static void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

    std::string Output() const { return home.Read("output.txt"); }

    XServer server;
    ProgramHome home;
    pid_t program = 0;
    std::string window;
};

// The processor time the program has used, in clock ticks.
long CpuTicks(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return -1;
    char text[1024] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = 0;
    const char* after = std::strrchr(text, ')');
    if (!after) return -1;
    // Fields 3 to 15 follow the name: state, ..., utime (14), stime (15).
    long fields[13] = {};
    char state = 0;
    if (std::sscanf(after + 2, "%c %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld", &state, &fields[0], &fields[1],
                    &fields[2], &fields[3], &fields[4], &fields[5], &fields[6], &fields[7], &fields[8], &fields[9],
                    &fields[10], &fields[11]) != 13) {
        return -1;
    }
    return fields[10] + fields[11];
}

// The create menu as a scripted run shows it after a click on CREATE.
std::vector<uint32_t> ScriptedCreateMenu(const std::string& shot) {
    ProgramHome home;
    const programtest::RunResult run =
        home.Run("wait 300\nmove 720 281\nclick\nwait 50\nshot " + shot + "\nkey Esc\nkey F10\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    if (!pc::ReadPng((ScreensDir() + "/" + shot).c_str(), &pixels, &width, &height) || width != 800 ||
        height != 600) {
        pixels.clear();
    }
    return pixels;
}

// How many pixels of the menu column (x 645 to 799) of an 800x600 picture
// at (left, top) of the window agree with the scripted picture, of 600 x 155.
int SameMenuPixels(const std::vector<uint32_t>& window, int windowWidth, int left, int top,
                   const std::vector<uint32_t>& scripted) {
    int same = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 645; x < 800; ++x) {
            same += (window[size_t(top + y) * windowWidth + left + x] & 0xFFFFFF) == (scripted[size_t(y) * 800 + x] & 0xFFFFFF);
        }
    }
    return same;
}

constexpr int kMenuPixels = 600 * 155;

// The window is the mode's size times the largest whole factor the display
// (1280x1024) holds: 800x600 once, 640x480 twice; a waiting program uses
// next to no processor time.
TEST_F(WindowSessionTest, TheWindowTakesTheModesSizeByWholeFactors) {
    StartProgram();
    Pause(0.6);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(Capture(ScreensDir() + "/window-800x600x256.png", &pixels, &width, &height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    const long before = CpuTicks(program);
    const auto start = Clock::now();
    // Five seconds: the times come in ticks of 10 ms.
    Pause(5.0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double share = double(CpuTicks(program) - before) / double(sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("the waiting program used %.2f%% of a core\n", 100 * share);
#ifdef NDEBUG
    // A program that spins takes a whole core; a few ticks more or less are
    // the machine's own noise.
    EXPECT_LT(share, 0.05);
#endif

    Keys("F10");
    EXPECT_EQ(WaitFor(program, 10), 0) << Output();
    program = 0;

    StartProgram("-G3", 1280, 960);
    Pause(0.6);
    ASSERT_TRUE(Capture(ScreensDir() + "/window-640x480x16.png", &pixels, &width, &height));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 960);
    Keys("F10");
    EXPECT_EQ(WaitFor(program, 10), 0) << Output();
    program = 0;
}

// A host click on CREATE opens the create menu at the first click, and the
// window shows what a scripted run shows at the same step.
TEST_F(WindowSessionTest, AHostClickOnCreateOpensTheCreateMenu) {
    const std::vector<uint32_t> scripted = ScriptedCreateMenu("window-create-headless.png");
    ASSERT_FALSE(scripted.empty());
    StartProgram();
    Pause(0.6);
    ClickAt(720, 281);
    std::vector<uint32_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(Capture(ScreensDir() + "/window-create-menu.png", &shown, &width, &height));
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); ++i) differing += (shown[i] & 0xFFFFFF) != (scripted[i] & 0xFFFFFF);
    EXPECT_LT(differing, shown.size() / 200) << differing << " pixels differ from the scripted run's";
    Keys("Escape F10");
    EXPECT_EQ(WaitFor(program, 10), 0) << Output();
    program = 0;
}

// Mouse moves, a resize by the user and clicks into the resized window: the
// user's size stays, the picture sits in its middle with a border, a click
// lands where it is aimed, and the run log stays clean.
TEST_F(WindowSessionTest, ASessionWithMovesAndAResizeLeavesTheLogClean) {
    const std::vector<uint32_t> scripted = ScriptedCreateMenu("window-resized-headless.png");
    ASSERT_FALSE(scripted.empty());
    StartProgram();
    Pause(0.6);
    for (int i = 0; i < 20; ++i) {
        Xdo("mousemove --window " + window + " " + std::to_string(40 + 37 * i) + " " + std::to_string(30 + 27 * i));
    }
    Xdo("windowsize --sync " + window + " 1024 768");
    ASSERT_TRUE(WaitForSize(1024, 768));
    Pause(0.6);
    // CREATE at (720, 281) of the picture, which starts at (112, 84).
    ClickAt(112 + 720, 84 + 281);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(Capture(ScreensDir() + "/window-resized-create-menu.png", &pixels, &width, &height));
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    EXPECT_EQ(pixels[size_t(10) * 1024 + 10] & 0xFFFFFF, 0u) << "a black border";
    EXPECT_GT(SameMenuPixels(pixels, 1024, 112, 84, scripted), kMenuPixels * 99 / 100) << "the create menu is open";
    Keys("Escape F10");
    EXPECT_EQ(WaitFor(program, 10), 0) << Output();
    program = 0;
    EXPECT_FALSE(Holds(Output(), "There were errors")) << Output();
    EXPECT_EQ(home.Log(), "") << "no line in ZOBRA.ERR";
}

// One close request with a changed scene asks the quit question; Yes saves.
TEST_F(WindowSessionTest, ClosingTheWindowOnceAsksAndYesSaves) {
    // The start-up scene with its light selected, which Del then deletes.
    std::string scene = home.Read("MDL/ZBRSTART.MDL");
    ASSERT_EQ(scene.back(), '\0');
    scene.pop_back();
    home.Write("MDL/SEL.MDL", scene + std::string("\x03\x05Light", 7));
    StartProgram("SEL");
    Pause(0.6);
    // Where the program moves its pointer (its arrow keys here), the host pointer goes.
    Xdo("mousemove --sync --window " + window + " 300 300");
    Pause(0.3);
    Xdo("windowfocus --sync " + window);
    Xdo("key --delay 400 Right Right Down");
    Pause(0.5);
    int pointerX = -1, pointerY = -1, windowX = 0, windowY = 0;
    const std::string pointer = Xdo("getmouselocation --shell");
    const std::string place = Xdo("getwindowgeometry --shell " + window);
    std::sscanf(pointer.c_str() + std::min(pointer.size(), pointer.find("X=") + 2), "%d", &pointerX);
    std::sscanf(pointer.c_str() + std::min(pointer.size(), pointer.find("Y=") + 2), "%d", &pointerY);
    std::sscanf(place.c_str() + std::min(place.size(), place.find("X=") + 2), "%d", &windowX);
    std::sscanf(place.c_str() + std::min(place.size(), place.find("Y=") + 2), "%d", &windowY);
    // Two steps right: a second step soon after the first may take two pixels.
    EXPECT_GE(pointerX - windowX, 302);
    EXPECT_LE(pointerX - windowX, 303);
    EXPECT_EQ(pointerY - windowY, 301);

    Keys("Delete");
    CloseRequest();
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(Capture(ScreensDir() + "/window-close-question.png", &pixels, &width, &height));
    EXPECT_EQ(WaitFor(program, 0), -2) << "one request does not end the program: " << Output();
    Keys("y");
    EXPECT_EQ(WaitFor(program, 10), 0) << Output();
    program = 0;
    // Saved where the program runs, without the light.
    ASSERT_TRUE(home.Exists("SEL.MDL")) << Output();
    EXPECT_FALSE(Holds(home.Read("SEL.MDL"), "Light")) << "the changed scene was saved";
    EXPECT_FALSE(home.Exists("RESCUE!.MDL"));
}

// The X server ends under the running program: its rescue save, and an end
// within 5 seconds with exit code 1.
TEST_F(WindowSessionTest, AnXServerThatEndsLeavesARescueSaveAndAnEnd) {
    StartProgram();
    Pause(0.6);
    const auto start = Clock::now();
    server.End();
    const int code = WaitFor(program, 5.0 - std::chrono::duration<double>(Clock::now() - start).count());
    program = code == -2 ? program : 0;
    EXPECT_EQ(code, 1) << Output();
    EXPECT_TRUE(home.Exists("RESCUE!.MDL")) << Output();
    EXPECT_TRUE(Holds(Output(), "the connection to the display was lost")) << Output();
}

// Right after a render through the raytracer the program puts its pointer
// back: a click then still lands where it is aimed.
TEST_F(WindowSessionTest, AClickRightAfterARenderLandsWhereItIsAimed) {
    const std::vector<uint32_t> scripted = ScriptedCreateMenu("window-render-headless.png");
    ASSERT_FALSE(scripted.empty());
    home.Write("MDL/SCENE.MDL", home.Read("MDL/ZBRSTART.MDL"));
    StartProgram("SCENE");
    Pause(0.6);
    Keys("F9");
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (!home.Exists("POVSCN/SCENE.tga") && Clock::now() < until) Pause(0.1);
    ASSERT_TRUE(home.Exists("POVSCN/SCENE.tga")) << Output();
    ASSERT_TRUE(WaitForSize(800, 600));
    Pause(1.5);
    ClickAt(720, 281);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(Capture(ScreensDir() + "/window-create-after-render.png", &pixels, &width, &height));
    ASSERT_EQ(width, 800);
    EXPECT_GT(SameMenuPixels(pixels, 800, 0, 0, scripted), kMenuPixels * 99 / 100) << "the create menu is open";
    Keys("Escape F10");
    EXPECT_EQ(WaitFor(program, 10), 0) << Output();
    program = 0;
}

}  // namespace
