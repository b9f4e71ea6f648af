// How the real program's commands grow with the scene: scenes of boxes
// written here at three sizes, each run headless in a home of its own with
// the shipped ZOBRA.INI, and the processor time of every step read between
// marks; a load counts from the program's start, since the load window's
// polls can reach the first mark before the load has ended. A
// mark is the script's `mark` into a named pipe: the program waits at it
// until this program opens the pipe and reads the program's time. Each step
// is the least of several runs, less the same step on a scene of one
// thing; the growth exponent is the least-squares slope of log time over
// log size. A copy series of n is made as two of the copy dialog's, of
// n/2 each, since its count goes to 32767 (and the one to subtract is of
// two copies). Goal: every exponent at most 1.3, and quitting a scene
// of two groups of 50,000 boxes cheaper than loading it.
//
//     build/bench/bench_scaling [runs, 9] [largest size, 64000]
// (BENCH_SCALING_KINDS=01234q runs only those kinds; BENCH_SCALING_SHOTS=dir
// adds a picture at every mark.)
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/MMControl.h"
#include "app/SceneFile.h"
#include "core/DataFile.h"
#include "core/Globals.h"
#include "model/group/Group.h"
#include "platform/Dos.h"
#include "platform/Host.h"
#include "platform/Machine.h"
#include "scene/objects/Cube.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/graphics/VesaCanvas.h"
#include "views/WireView.h"

namespace {

namespace fs = std::filesystem;

// Long enough on the virtual clock for any step to end and the views to
// finish drawing; an idle program polls through it in a few milliseconds.
const char* const kSettle = "wait 30000\n";

// Where the main menu's COPY, the copy dialog's count field and its COPY
// button lie at 800x600. The click on the count field empties it; a click
// outside ends the chain of fields, the next one makes the copies.
const char* const kCopyAt = "720 320";
const char* const kCopyCountAt = "756 203";
const char* const kCopyMakeAt = "720 282";
// The second click on COPY lands on CREATE when the first one has already
// made the copies; BACK leaves the menu it opens.
const char* const kBackAt = "720 459";

// A click held a moment, so that a program busy drawing still sees it.
std::string Click(const char* at) { return std::string("move ") + at + "\ndown left\nwait 20\nup left\n"; }

fs::path BuiltProgram() {
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "zobra";
}

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

// The processor time the process has taken so far.
double ProcessTime(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    in >> ns;
    return ns / 1e9;
}

// Whether the process waits in an open (as at a pipe no one reads yet).
bool BlockedInOpen(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    in >> number;
    return number == 257 || number == 2;  // openat, open
}

// ---- Scenes ----------------------------------------------------------------------

class SceneWriter {
public:
    explicit SceneWriter(const fs::path& dir) : dir_(dir) {
        const std::string home = dos::ToDosPath(dir.string()) + "\\";
        std::snprintf(HomeDir, sizeof HomeDir, "%s", home.c_str());
        std::snprintf(TextureListPath, sizeof TextureListPath, "%sNONE.LST", home.c_str());
        pc::Reset(pc::Profile{});
        pc::SetVirtualClock(true);
        LogVesa = 0;
        UseLinearFrameBuffer = 1;
        canvas_ = new VesaCanvas();
        if (canvas_->SetMode(0x103) != 0) std::abort();
        ScreenCanvas = canvas_;
        // The four views a user meets: front, side, top and the camera's.
        SetScreenViewTypes();
        for (WireView& v : ScreenViews) v.SetDefaults();
        control_ = new MMControl();
        control_->LayoutViews(800, 600, 0, 320, 240);
    }

    // n boxes on a grid.
    std::string Boxes(int n) {
        for (int i = 0; i < n; ++i) ObjectList.Append(Box(i));
        if (n == 1) control_->SetSelected(ObjectList.GetFirst());
        return Save("BOXES" + std::to_string(n));
    }
    // n boxes, each with a texture of its own.
    std::string Textured(int n) {
        for (int i = 0; i < n; ++i) {
            auto* t = new Texture(Texture::kPlain, Texture::NoOwner());
            char name[32];
            std::snprintf(name, sizeof name, "Tex%d", i + 1);
            t->SetName(name);
            RegisterName(name);
            SceneTextures.Append(t);
            Cube* box = Box(i);
            box->SetTexture(t);
            ObjectList.Append(box);
        }
        return Save("TEXTURED" + std::to_string(n));
    }
    // n references stored before the box they show.
    std::string References(int n) {
        Cube* target = Box(0);
        for (int i = 0; i < n; ++i) {
            auto* ref = new ObjRef(target);
            char name[32];
            std::snprintf(name, sizeof name, "Ref%d", i + 1);
            ref->SetName(name);
            RegisterName(name);
            ref->SetTranslate(Vector(i % 200, i / 200, 3));
            ObjectList.Append(ref);
        }
        ObjectList.Append(target);
        return Save("REFS" + std::to_string(n));
    }
    // Groups of n boxes each; the first box selected.
    std::string Groups(int groups, int n) {
        int made = 0;
        for (int g = 0; g < groups; ++g) {
            auto* group = new Group(100000 + g);
            char name[32];
            std::snprintf(name, sizeof name, "Group%d", g + 1);
            group->SetName(name);
            RegisterName(name);
            for (int i = 0; i < n; ++i) group->AddChild(Box(made++));
            ObjectList.Append(group);
        }
        if (Group* first = ObjectList.GetFirst() ? ObjectList.GetFirst()->AsObj()->AsGroup() : nullptr) {
            if (first->GetMembers().First()) control_->SetSelected(first->GetMembers().First()->GetObject());
        }
        return Save("GROUPS" + std::to_string(groups) + "X" + std::to_string(n));
    }

private:
    Cube* Box(int i) {
        auto* box = new Cube(i + 1);
        char name[32];
        std::snprintf(name, sizeof name, "Box%d", i + 1);
        box->SetName(name);
        RegisterName(name);
        box->SetTranslate(Vector(i % 200, (i / 200) % 200, i / 40000));
        return box;
    }
    std::string Save(const std::string& stem) {
        const std::string path = dos::ToDosPath((dir_ / (stem + ".MDL")).string());
        DataFile file;
        file.SetName(path.c_str());
        if (SaveScene(*control_, file) != kSceneFileSuccess) std::abort();
        control_->SetSelected(nullptr);
        while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
        SceneTextures.Clear();
        // The program takes a scene by its path from the model directory.
        return "..\\scenes\\" + stem + ".MDL";
    }

    fs::path dir_;
    VesaCanvas* canvas_ = nullptr;
    MMControl* control_ = nullptr;
};

// ---- Runs ------------------------------------------------------------------------

struct Times {
    std::vector<double> marks;  // processor seconds at each mark
    double total = 0;           // at the end
};

// Runs the program on the scene with the script, in which "MARK" lines
// become the marks.
Times RunProgram(const fs::path& home, const std::string& scene, const std::string& script) {
    const fs::path pipes = home / "marks";
    fs::create_directories(pipes);
    std::string text;
    std::istringstream lines(script);
    int markCount = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line == "MARK") {
            const fs::path pipe = pipes / ("m" + std::to_string(markCount++));
            fs::remove(pipe);
            if (mkfifo(pipe.c_str(), 0600) != 0) std::abort();
            line = "mark " + pipe.string();
            // To see what the runs do: a picture at every mark, which then
            // counts in the step after it.
            if (const char* shots = std::getenv("BENCH_SCALING_SHOTS")) {
                static int shot = 0;
                line += "\nshot " + std::string(shots) + "/step" + std::to_string(shot++) + ".png";
            }
        }
        text += line + "\n";
    }
    { std::ofstream(home / "script.txt") << text; }
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(home.c_str()) != 0) _exit(127);
        setenv("ZOBRA_HOST", "headless", 1);
        setenv("ZOBRA_SCRIPT", (home / "script.txt").c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string exe = (home / "zobra").string();
        execl(exe.c_str(), exe.c_str(), scene.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Times times;
    bool alive = true;
    for (int i = 0; i < markCount && alive; ++i) {
        // The program blocks in opening the pipe until it is opened here;
        // its time is read while it stands still there.
        double before = -1;
        for (;;) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                alive = false;
                std::fprintf(stderr, "bench_scaling: the program ended before mark %d\n", i);
                break;
            }
            if (BlockedInOpen(child)) {
                const double now = ProcessTime(child);
                if (now == before) break;
                before = now;
            } else {
                before = -1;
            }
            usleep(500);
        }
        if (!alive) break;
        times.marks.push_back(before);
        const int fd = open((pipes / ("m" + std::to_string(i))).c_str(), O_RDONLY);
        char buffer[65536];
        while (fd >= 0 && read(fd, buffer, sizeof buffer) > 0) {
        }
        if (fd >= 0) close(fd);
    }
    rusage usage{};
    int status = 0;
    if (alive) wait4(child, &status, 0, &usage);
    times.total = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    if (!alive || times.marks.size() != static_cast<size_t>(markCount)) {
        std::fprintf(stderr, "bench_scaling: a run did not reach all its marks\n");
        std::exit(1);
    }
    return times;
}

// A step of a run: the time between two marks (the last one to the end).
struct Step {
    std::string name;
    int from = 0;  // mark index, -1 for the start
    int to = 0;    // mark index, -1 for the end
};

double StepTime(const Times& t, const Step& s) {
    const double a = s.from < 0 ? 0 : t.marks[static_cast<size_t>(s.from)];
    const double b = s.to < 0 ? t.total : t.marks[static_cast<size_t>(s.to)];
    return b - a;
}

struct Kind {
    std::function<std::string(SceneWriter&, int)> scene;
    std::string script;
    std::vector<Step> steps;
    bool copySeries = false;  // the scene is one box, n is the copies made
};

double Slope(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const int largest = argc > 2 ? std::max(4, std::atoi(argv[2])) : 64000;
    const fs::path program = BuiltProgram();
    if (!fs::exists(program)) {
        std::fprintf(stderr, "bench_scaling: the program is not built\n");
        return 1;
    }
    const fs::path home = fs::temp_directory_path() / ("zobra-bench-scaling-" + std::to_string(std::random_device{}()));
    fs::copy(program.parent_path(), home, fs::copy_options::recursive);
    fs::remove_all(home / "CMakeFiles");
    const fs::path source = fs::path(ZOBRA_SOURCE_DIR) / "data" / "ZOBRA.INI";
    fs::copy_file(source, home / "ZOBRA.INI", fs::copy_options::overwrite_existing);
    const fs::path scenes = home / "scenes";
    fs::create_directories(scenes);
    SceneWriter writer(scenes);

    const std::string quit = "key F10\nwait 100\nkey N\nwait 100\n";
    std::vector<Kind> kinds;
    kinds.push_back({[](SceneWriter& w, int n) { return w.Boxes(n); },
                     std::string("MARK\n") + kSettle + "MARK\nkey Alt-R\n" + kSettle + "MARK\nkey F2\n" + kSettle +
                         "MARK\nkey Ctrl-F9\n" + kSettle + "MARK\n" + quit,
                     {{"load", -1, 1}, {"full redraw", 1, 2}, {"save", 2, 3}, {"export", 3, 4}, {"quit", 4, -1}}});
    kinds.push_back({[](SceneWriter& w, int n) { return w.Groups(1, n); },
                     std::string("MARK\n") + kSettle + "MARK\nkey Alt-P\n" + kSettle + "MARK\nkey Del\n" + kSettle +
                         "MARK\nkey Backspace\n" + kSettle + "MARK\n" + Click(kCopyAt) + "wait 50\n" + Click(kCopyMakeAt) + kSettle + "MARK\n" + quit,
                     {{"select a group of n", 1, 2},
                      {"delete a group of n", 2, 3},
                      {"undo that delete", 3, 4},
                      {"copy a group of n", 4, 5},
                      {"quit with those records", 5, -1}}});
    const std::string series = Click(kCopyAt) + "wait 50\n" + Click(kCopyCountAt) +
                               "wait 20\ntype HALF\nkey Enter\nwait 20\n" + Click(kCopyMakeAt) + "wait 20\n" +
                               Click(kCopyMakeAt) + kSettle + Click(kBackAt) + "wait 50\n";
    kinds.push_back({[](SceneWriter& w, int) { return w.Boxes(1); },
                     std::string("MARK\n") + kSettle + "MARK\n" + series + series + "MARK\n" + quit,
                     {{"copy series of n", 1, 2}, {"quit after the series", 2, -1}},
                     true});
    kinds.push_back({[](SceneWriter& w, int n) { return w.Textured(n); },
                     std::string("MARK\n") + kSettle + "MARK\n" + quit,
                     {{"load n with a texture each", -1, 1}}});
    kinds.push_back({[](SceneWriter& w, int n) { return w.References(n); },
                     std::string("MARK\n") + kSettle + "MARK\n" + quit,
                     {{"load n references first", -1, 1}}});

    const std::vector<int> sizes = {largest / 4, largest / 2, largest};
    std::printf("%-28s %10s %10s %10s   exponent\n", "operation (s, less n=1 or 2)", "n/4", "n/2", "n");
    bool allWithin = true;
    // BENCH_SCALING_KINDS=014 runs only those kinds of scene, by number.
    const char* only = std::getenv("BENCH_SCALING_KINDS");
    for (size_t number = 0; number < kinds.size(); ++number) {
        if (only && !std::strchr(only, static_cast<char>('0' + number))) continue;
        const Kind& kind = kinds[number];
        // The least time of each step at each size, the one to subtract first.
        std::vector<int> all = {kind.copySeries ? 2 : 1};
        all.insert(all.end(), sizes.begin(), sizes.end());
        std::vector<std::vector<double>> least(kind.steps.size(), std::vector<double>(all.size(), 1e30));
        std::vector<std::string> scenes, scripts;
        for (size_t k = 0; k < all.size(); ++k) {
            scenes.push_back(kind.copySeries ? kind.scene(writer, 1) : kind.scene(writer, all[k]));
            std::string script = kind.script;
            for (size_t at = script.find("HALF"); at != std::string::npos; at = script.find("HALF")) {
                script.replace(at, 4, std::to_string(all[k] / 2));
            }
            scripts.push_back(script);
        }
        // The sizes in turn within each round: the machine's pace drifts
        // over minutes, and so weighs on every size alike.
        for (int r = 0; r < runs; ++r) {
            for (size_t k = 0; k < all.size(); ++k) {
                const Times t = RunProgram(home, scenes[k], scripts[k]);
                for (size_t s = 0; s < kind.steps.size(); ++s) {
                    least[s][k] = std::min(least[s][k], StepTime(t, kind.steps[s]));
                    if (std::getenv("BENCH_SCALING_RAW")) {
                        std::fprintf(stderr, "n=%d run %d %s %.4f\n", all[k], r, kind.steps[s].name.c_str(),
                                     StepTime(t, kind.steps[s]));
                    }
                }
            }
        }
        for (size_t s = 0; s < kind.steps.size(); ++s) {
            std::vector<double> lx, ly;
            std::printf("%-28s", kind.steps[s].name.c_str());
            for (size_t k = 1; k < all.size(); ++k) {
                const double t = std::max(least[s][k] - least[s][0], 1e-4);
                std::printf(" %10.4f", t);
                lx.push_back(std::log(static_cast<double>(all[k])));
                ly.push_back(std::log(t));
            }
            const double e = Slope(lx, ly);
            if (e > 1.3) allWithin = false;
            std::printf("   %5.2f   (n = %d..%d)\n", e, all[1], all.back());
        }
        std::fflush(stdout);
    }

    // Two groups of 50,000: quitting against loading.
    if (only && !std::strchr(only, 'q')) return 0;
    const std::string big = writer.Groups(2, 50000);
    double load = 1e30, quitting = 1e30;
    for (int r = 0; r < runs; ++r) {
        const Times t = RunProgram(home, big, std::string("MARK\n") + kSettle + "MARK\n" + quit);
        load = std::min(load, t.marks[1]);
        quitting = std::min(quitting, t.total - t.marks[1]);
    }
    std::printf("two groups of 50,000: load %.3f s, quit %.3f s: %s\n", load, quitting,
                quitting < load ? "quitting is cheaper" : "QUITTING COSTS MORE");
    std::printf("%s\n", allWithin && quitting < load ? "every exponent at most 1.3" : "GOAL MISSED");
    std::error_code ignored;
    if (!std::getenv("BENCH_SCALING_SHOTS")) fs::remove_all(home, ignored);
    return 0;
}
