// A scratch directory for a fuzz run, made the home directory so that the
// run log and every file the target writes stay inside it.
#pragma once

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "core/Globals.h"
#include "platform/Dos.h"

class FuzzHome {
public:
    explicit FuzzHome(const char* target) {
        host_ = std::filesystem::temp_directory_path() /
                ("zobra-fuzz-" + std::string(target) + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(host_);
        dos_ = dos::ToDosPath(host_.string());
        if (dos_.empty() || dos_.back() != '\\') dos_ += '\\';
        std::snprintf(HomeDir, sizeof HomeDir, "%s", dos_.c_str());
    }
    ~FuzzHome() {
        std::error_code ignored;
        std::filesystem::remove_all(host_, ignored);
    }
    FuzzHome(const FuzzHome&) = delete;
    FuzzHome& operator=(const FuzzHome&) = delete;

    // The directory in DOS form, ending with a backslash.
    const std::string& Dos() const { return dos_; }

private:
    std::filesystem::path host_;
    std::string dos_;
};
