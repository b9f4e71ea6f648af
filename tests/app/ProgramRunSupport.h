// Runs the real program as a user would, headless with a script, in a home
// of its own: the executable copied (not linked, so that its directory is
// the home) with the files of data/, never the user's ZOBRA.INI.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/ScratchDir.h"

namespace programtest {

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

inline std::string ScreensDir() {
    const std::string dir = std::string(ZOBRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(dir);
    return dir;
}

class ProgramHome {
public:
    ProgramHome() : dir_(ScratchDir::kPlain, "program") {
        namespace fs = std::filesystem;
        const fs::path exe = fs::path(ZOBRA_BINARY_DIR) / "app" / "zobra";
        fs::copy_file(exe, dir_.HostPath() / "zobra");
        const fs::path data = fs::path(ZOBRA_SOURCE_DIR) / "data";
        fs::copy(data, dir_.HostPath(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (const char* d : {"POVSCN", "POLYSCN", "MDL"}) fs::create_directories(dir_.HostPath() / d);
    }

    const ScratchDir& Dir() const { return dir_; }
    std::string Host(const std::string& relative = "") const { return dir_.Host(relative); }
    void Write(const std::string& relative, const std::string& bytes) const { dir_.Write(relative, bytes); }
    std::string Read(const std::string& relative) const { return dir_.Read(relative); }
    bool Exists(const std::string& relative) const { return dir_.Exists(relative); }

    // The script's lines run in `cwd` (the home when empty); a "shot NAME"
    // line writes build/screens/NAME.
    RunResult Run(const std::string& script, const std::string& arguments = "", const std::string& cwd = "",
                  const std::string& environment = "") const {
        std::string text;
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("shot ", 0) == 0) line = std::string("shot ") + ScreensDir() + "/" + line.substr(5);
            text += line + "\n";
        }
        dir_.Write("script.txt", text);
        const std::string where = cwd.empty() ? dir_.Host() : cwd;
        const std::string command = "cd '" + where + "' && env ZOBRA_HOST=headless ZOBRA_SCRIPT='" +
                                    dir_.Host("script.txt") + "' PATH='" + std::string(ZOBRA_SOURCE_DIR) +
                                    "/bin':\"$PATH\" " + environment + " '" + dir_.Host("zobra") + "' " +
                                    arguments + " >'" + dir_.Host("output.txt") + "' 2>&1";
        RunResult result;
        const int status = std::system(command.c_str());
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.output = dir_.Read("output.txt");
        return result;
    }

    // ZOBRA.INI from data/ with the raytracer chosen and each CONFIG line
    // given in the place of the shipped one.
    void Configure(const std::string& config, const char* raytracer = "POV") const {
        std::ifstream source(std::string(ZOBRA_SOURCE_DIR) + "/data/ZOBRA.INI", std::ios::binary);
        std::string ini((std::istreambuf_iterator<char>(source)), {});
        const size_t at = ini.find("RAYTRACER POV");
        ini.replace(at, 13, std::string("RAYTRACER ") + raytracer);
        std::istringstream lines(config);
        for (std::string line; std::getline(lines, line);) {
            std::string key = "\n";
            key += line.substr(0, line.find(' ') + 1);
            for (size_t found = ini.find(key); found != std::string::npos; found = ini.find(key)) {
                ini.erase(found + 1, ini.find('\n', found + 1) - found);
            }
        }
        const size_t section = ini.find("[CONFIG]\n");
        ini.insert(section + 9, config);
        Write("ZOBRA.INI", ini);
    }

    std::string Log() const { return Exists("ZOBRA.ERR") ? Read("ZOBRA.ERR") : std::string(); }

private:
    ScratchDir dir_;
};

}  // namespace programtest
