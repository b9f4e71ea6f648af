// A temporary directory per test on the host, with its DOS form, and small
// helpers to put and get a file's bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/Dos.h"

// Gives a test a host directory of its own. The constructor builds the name from the running test
// and a random number, creates the directory and keeps both its host path and its DOS path; the
// destructor removes it with its contents. It cannot be copied, since two owners would remove the
// same directory.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("zobra-") + (info ? info->test_suite_name() : "x") + "-" +
                           (info ? info->name() : "x") + "-" + std::to_string(std::random_device{}());
        // Parameterized tests carry slashes in their names (Suite/0), which would turn one
        // directory into nested ones.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        host_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(host_);
        dos_ = dos::ToDosPath(host_.string());
        if (dos_.empty() || dos_.back() != '\\') dos_ += '\\';
    }
    ~TempDir() {
        std::error_code ignored;
        // With an error_code a failed removal does not throw out of the destructor.
        std::filesystem::remove_all(host_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // DOS form, ending with a backslash.
    const std::string& Dos() const { return dos_; }
    std::string Dos(const std::string& name) const { return dos_ + name; }
    std::filesystem::path Host() const { return host_; }
    std::filesystem::path Host(const std::string& name) const { return host_ / name; }

    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream out(Host(name), std::ios::binary);
        out << bytes;
    }
    std::string Get(const std::string& name) const {
        // A file that cannot be opened reads as an empty string, just like an empty file; Exists
        // tells them apart.
        std::ifstream in(Host(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Host(name)); }

private:
    std::filesystem::path host_;
    std::string dos_;
};
