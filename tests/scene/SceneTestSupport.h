// A temporary directory per test, byte fixtures for records, and captured
// raytracer text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "core/DataFile.h"
#include "core/Globals.h"
#include "platform/Dos.h"
#include "scene/objects/SceneGlobals.h"
#include "tests/support/ScratchDir.h"

namespace scenetest {

using ScratchDir = ::ScratchDir;

// 4 x 4 pixels with a palette of four colours, index i % 4 at pixel i:
// filters, heights and material maps by colour index need one.
inline std::string PaletteTarga() {
    std::string t(18, '\0');
    t[1] = 1;
    t[2] = 1;
    t[5] = 4;
    t[7] = 24;
    t[12] = 4;
    t[14] = 4;
    t[16] = 8;
    const char palette[12] = {0, 0, 0, 0, 0, 127, 0, 127, 0, 127, 0, 0};
    t.append(palette, sizeof palette);
    for (int i = 0; i < 16; ++i) t += static_cast<char>(i % 4);
    return t;
}

// Renders scene.pov of `dir` with the installed POV-Ray in its 2.2 language
// mode; any error it reports fails the test.
inline void ExpectPovrayRenders(const ScratchDir& dir, const std::string& scene) {
    ASSERT_EQ(std::system("command -v povray >/dev/null 2>&1"), 0) << "povray is not installed";
    dir.Write("scene.pov", scene);
    std::string command = "cd '" + dir.Host() +
                          "' && povray +MV2.2 +W32 +H24 -D +Iscene.pov +Oscene.tga +FT >povray.log 2>&1";
    int status = std::system(command.c_str());
    std::string log = dir.Read("povray.log");
    EXPECT_EQ(status, 0) << log << "\n" << scene;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log << "\n" << scene;
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
    EXPECT_GT(dir.Read("scene.tga").size(), 18u);
}

// Little-endian record bytes, built value by value.
class Bytes {
public:
    Bytes& U8(uint8_t v) {
        data_.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& I16(int16_t v) { return Raw(&v, 2); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& F64(double v) { return Raw(&v, 8); }
    Bytes& Str(const std::string& s) {
        U8(static_cast<uint8_t>(s.size()));
        data_ += s;
        return *this;
    }
    Bytes& Text(const std::string& s) {
        data_ += s;
        return *this;
    }
    const std::string& Get() const { return data_; }

private:
    Bytes& Raw(const void* v, size_t n) {
        data_.append(static_cast<const char*>(v), n);
        return *this;
    }
    std::string data_;
};

// Every scene test logs into its own directory and reads the texture list
// file only when it places one there.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(HomeDir, sizeof HomeDir, "%s", dir.DosDir().c_str());
        std::snprintf(TextureListPath, sizeof TextureListPath, "%s", dir.Dos("NOLIST.LST").c_str());
        DebugMode = 0;
    }
    void TearDown() override {
        HomeDir[0] = 0;
        TextureListPath[0] = 0;
        DebugMode = 0;
    }

    std::string Log() const { return dir.Read("ZOBRA.ERR"); }

    // Opens the bytes for reading at a file version.
    bool OpenBytes(DataFile& file, const std::string& bytes, uint8_t version, const char* name = "REC.BIN") {
        dir.Write(name, bytes);
        if (!file.Open(dir.Dos(name).c_str(), DataFile::kRead | DataFile::kBinary)) return false;
        file.SetVersion(version);
        return true;
    }

    // The bytes that write puts into a fresh binary file.
    std::string Written(const std::function<void(DataFile&)>& write, uint8_t version = 36) {
        DataFile file;
        std::string path = dir.Dos("OUT.BIN");
        std::remove(dir.Host("OUT.BIN").c_str());
        EXPECT_TRUE(file.Open(path.c_str(), DataFile::kWrite | DataFile::kBinary));
        file.SetVersion(version);
        write(file);
        EXPECT_FALSE(file.HasError());
        file.Close();
        return dir.Read("OUT.BIN");
    }

    // True when nothing is left to read.
    static bool AtEnd(DataFile& file) {
        uint8_t byte;
        return !file.ReadByte(byte);
    }

    ScratchDir dir;
};

// What the writer puts into a file.
inline std::string Capture(const std::function<void(std::FILE*)>& write) {
    std::FILE* file = std::tmpfile();
    if (!file) return "<no file>";
    write(file);
    std::fflush(file);
    long size = std::ftell(file);
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    std::rewind(file);
    if (!text.empty() && std::fread(text.data(), 1, text.size(), file) != text.size()) text = "<short read>";
    std::fclose(file);
    return text;
}

}  // namespace scenetest
