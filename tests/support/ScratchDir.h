// The one scratch directory of the tests, benchmarks and fuzz targets: made
// under the host's temporary directory with a name of its own, removed with
// everything in it at the end, and reached by host path or by DOS path.
// Fuzz targets also take their shared steps from here (FuzzHome, FuzzInput,
// RunFuzzInput).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "core/Exit.h"
#include "core/Globals.h"
#include "platform/Dos.h"
#include "platform/Host.h"

class ScratchDir {
public:
    enum Use {
        kPlain,
        // Also the current directory, with the DOS layer started afresh in it
        // and no further drives mapped.
        kCurrentDirectory,
    };

    explicit ScratchDir(Use use = kPlain, const std::string& tag = "") {
        static std::atomic<unsigned> serial{0};
        std::string name = "zobra-" + (tag.empty() ? std::string("scratch") : tag) + "-" +
                           std::to_string(getpid()) + "-" + std::to_string(serial++) + "-" +
                           std::to_string(std::random_device{}() % 100000);
        for (char& c : name) {
            if (c == '/' || c == '\\') c = '_';
        }
        host_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(host_);
        std::filesystem::create_directories(host_);
        host_ = std::filesystem::canonical(host_);
        if (use == kCurrentDirectory) {
            std::filesystem::current_path(host_);
            unsetenv("ZOBRA_DRIVES");
            dos::Reinitialize();
        }
        dos_ = dos::ToDosPath(host_.string());
        dosDir_ = dos_;
        if (dosDir_.empty() || dosDir_.back() != '\\') dosDir_ += '\\';
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (std::filesystem::current_path(ignored) == host_) std::filesystem::current_path("/", ignored);
        // Read-only entries must become writable again before removal.
        for (auto& e : std::filesystem::recursive_directory_iterator(host_, ignored))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(host_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // DOS form: the directory as a path, and as a prefix ending with a backslash.
    const std::string& Dos() const { return dos_; }
    const std::string& DosDir() const { return dosDir_; }
    std::string Dos(const std::string& relative) const { return dos::ToDosPath(Host(relative)); }
    std::string Host(const std::string& relative = "") const {
        return relative.empty() ? host_.string() : (host_ / relative).string();
    }
    const std::filesystem::path& HostPath() const { return host_; }

    // Makes it the program's home (HomeDir), where the run log goes.
    void MakeHome() const { std::snprintf(HomeDir, sizeof HomeDir, "%s", dosDir_.c_str()); }

    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path p = host_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void WriteProgram(const std::string& relative, const std::string& script) const {
        Write(relative, script);
        std::filesystem::permissions(host_ / relative, std::filesystem::perms::owner_all);
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(host_ / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(host_ / relative); }
    void MakeDir(const std::string& relative) const { std::filesystem::create_directories(host_ / relative); }
    void ReadOnly(const std::string& relative) const {
        std::filesystem::permissions(host_ / relative, std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
    }

private:
    std::filesystem::path host_;
    std::string dos_;
    std::string dosDir_;
};

// ---- Fuzz targets -------------------------------------------------------------------------

// What the system's code does to end the program, seen by a fuzz target.
struct FuzzProgramEnded {
    ExitCode code;
};

// The target's home for the whole run: the run log and every file it writes
// stay inside; the clock is virtual, so that beeps and delays cost no time;
// an end of the program unwinds to RunFuzzInput instead of ending the run.
inline ScratchDir& FuzzHome(const char* target) {
    static ScratchDir home(ScratchDir::kPlain, std::string("fuzz-") + target);
    static const bool ready = [] {
        home.MakeHome();
        pc::SetVirtualClock(true);
        SetFatalTrap([](ExitCode code) { throw FuzzProgramEnded{code}; });
        return true;
    }();
    (void)ready;
    return home;
}

// The input as the file NAME in the home; its DOS path, or "" when it cannot be written.
inline std::string FuzzInput(const char* target, const char* name, const uint8_t* data, size_t size) {
    const std::string path = FuzzHome(target).DosDir() + name;
    std::FILE* out = dos::Fopen(path.c_str(), "wb");
    if (!out) return "";
    const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
    if (std::fclose(out) != 0 || !written) return "";
    return path;
}

// Runs one input; an end of the program it reaches is an answer, not a fault.
template <class Body>
int RunFuzzInput(Body body) {
    try {
        body();
    } catch (const FuzzProgramEnded&) {
    }
    return 0;
}
