// Fixtures of the modelled-object tests: uncompressed 24-bit TGA pictures
// whose pixels carry heights, and a wireframe store large enough for a
// full terrain grid.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "platform/Dos.h"
#include "scene/wire/Wireframe.h"
#include "tests/scene/PrimitiveTestSupport.h"

namespace modeltest {

// A true-colour picture stored top line first; height h of a pixel is
// stored as red h / 256 and green h % 256, blue as given.
inline std::string TargaHeader(int width, int height) {
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = static_cast<char>(width & 0xFF);
    t[13] = static_cast<char>(width >> 8);
    t[14] = static_cast<char>(height & 0xFF);
    t[15] = static_cast<char>(height >> 8);
    t[16] = 24;
    t[17] = 0x20;
    return t;
}

inline std::string HeightTarga(int width, int height, const std::function<int(int row, int column)>& h,
                               uint8_t blue = 0) {
    std::string t = TargaHeader(width, height);
    t.reserve(18 + static_cast<size_t>(width) * height * 3);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            int v = h(r, c);
            t += static_cast<char>(blue);
            t += static_cast<char>(v & 0xFF);
            t += static_cast<char>((v >> 8) & 0xFF);
        }
    }
    return t;
}

class ModelTest : public scenetest::PrimitiveTest {
protected:
    void SetUp() override {
        PrimitiveTest::SetUp();
        COORDS.Free();
        Edges.Free();
        EdgeObj.Free();
        ASSERT_TRUE(COORDS.Create(128));
        ASSERT_TRUE(Edges.Create(32));
        ASSERT_TRUE(EdgeObj.Create(32));
        shortDir = std::filesystem::temp_directory_path() / ("zm" + std::to_string(std::random_device{}() % 100000));
        std::filesystem::create_directories(shortDir);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(shortDir, ignored);
        PrimitiveTest::TearDown();
    }

    // Image names must fit a field of 78 characters: these files live in a
    // directory of a short name.
    std::string Short(const std::string& name) const { return dos::ToDosPath((shortDir / name).string()); }
    void PutShort(const std::string& name, const std::string& bytes) const {
        std::ofstream out(shortDir / name, std::ios::binary);
        out << bytes;
    }

    std::filesystem::path shortDir;
};

}  // namespace modeltest
