// The modeller left alone on its start-up screen for five seconds under the
// window host (SDL's dummy driver), in a home of its own: the share of one
// core it takes while it polls with nothing happening (goal: under 5%).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

fs::path BuiltProgram() {
    // This program lives in build/bench/, the modeller in build/app/.
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "zobra";
}

void IdleProgram(benchmark::State& state) {
    const fs::path program = BuiltProgram();
    if (!fs::exists(program)) {
        state.SkipWithError("the program is not built");
        return;
    }
    const fs::path home = fs::temp_directory_path() / ("zobra-bench-program-" + std::to_string(std::random_device{}()));
    // The staged home: the data files beside a copy of the program.
    fs::copy(program.parent_path(), home, fs::copy_options::recursive);
    fs::remove_all(home / "CMakeFiles");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(home.c_str()) != 0) _exit(127);
            setenv("ZOBRA_HOST", "window", 1);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            unsetenv("ZOBRA_SCRIPT");
            const std::string exe = (home / "zobra").string();
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::seconds(5));
        kill(child, SIGKILL);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                           usage.ru_stime.tv_usec / 1e6;
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.SetIterationTime(wall);
    }
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

BENCHMARK(IdleProgram)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
