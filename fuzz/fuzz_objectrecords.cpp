// Reads arbitrary bytes as the textures of a scene or object file followed
// by object records (the BaseObj and Obj parts), at the file version the
// first byte chooses; then writes everything back and as raytracer text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "core/DataFile.h"
#include "core/Globals.h"
#include "platform/Dos.h"
#include "FuzzHome.h"
#include "scene/Obj.h"
#include "scene/ObjectList.h"
#include "scene/SceneGlobals.h"
#include "scene/SymbolTable.h"
#include "scene/Texture.h"
#include "scene/TextureBody.h"
#include "scene/Wireframe.h"

namespace {

constexpr int kMaxObjects = 64;

struct Scratch {
    Scratch() {
        const std::string& dir = home.Dos();
        std::snprintf(TextureListPath, sizeof TextureListPath, "%sNONE.LST", dir.c_str());
        input = dir + "FUZZ.MDL";
        output = dir + "BACK.MDL";
        // One body kept alive, so that the texture defaults are read once.
        keeper = new TextureBody();
        COORDS.Create(16);
        Edges.Create(4);
        EdgeObj.Create(4);
    }
    ~Scratch() {
        delete keeper;
    }
    FuzzHome home{"objectrecords"};
    std::string input;
    std::string output;
    TextureBody* keeper = nullptr;
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

void Empty() {
    while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
    SceneTextures.Clear();
    PredefinedTextures.Clear();
    while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Scratch& place = Place();
    uint8_t version = static_cast<uint8_t>(data[0] % 37);
    std::FILE* out = dos::Fopen(place.input.c_str(), "wb");
    if (!out) return 0;
    if (size > 1) std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);

    DataFile file;
    if (file.Open(place.input.c_str(), DataFile::kRead | DataFile::kBinary)) {
        file.SetVersion(version);
        // Even versions begin with a scene file's texture list part, odd ones
        // with an object file's textures.
        if (version % 2 == 0) {
            SceneTextures.Load(file);
        } else {
            LoadObjectTextures(file, SceneTextures);
        }
        if (Texture* first = SceneTextures.GetFirst()) {
            if (Texture* copy = first->Copy()) PredefinedTextures.Append(copy);
        }
        for (int k = 0; k < kMaxObjects && !file.HasError(); ++k) {
            auto* obj = new (std::nothrow) Obj(file, true);
            if (!obj) break;
            if (!ObjectList.Append(obj)) delete obj;
        }
        file.Close();
    }

    DataFile back;
    if (back.Open(place.output.c_str(), DataFile::kWrite | DataFile::kBinary)) {
        back.SetVersion(36);
        SceneTextures.Save(back);
        int32_t v = 0, e = 0;
        for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
            Obj* obj = o->AsObj();
            obj->Save(back);
            Matrix m;
            MatIdentity(m);
            obj->UpdateMatrix(m);
            v = e = 0;
            obj->AddWire(v, e, nullptr, true);
        }
        back.Close();
    }
    if (std::FILE* text = std::tmpfile()) {
        for (Texture* t = SceneTextures.GetFirst(); t; t = SceneTextures.GetNext(t)) {
            t->WritePOV(1, text);
            t->WritePolyray(1, text);
        }
        std::fclose(text);
    }
    Empty();
    dos::Remove((place.home.Dos() + "ZOBRA.ERR").c_str());
    return 0;
}
