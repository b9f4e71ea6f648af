// Reads arbitrary bytes as texture-part records at any file version: a whole
// texture body, or one pigment, normal, finish, colour or colour map. What
// was read is then copied, written back and written as POV-Ray and Polyray
// text, so that every field a record can hold goes through the writers.
//
// Input: byte 0 the file version, byte 1 the record chosen (and bit 3 a
// transfer buffer), then the record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "core/DataFile.h"
#include "core/Globals.h"
#include "platform/Dos.h"
#include "tests/support/ScratchDir.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/texture/TextureBody.h"

namespace {

// RunOne takes off the two control bytes, puts the rest into a scratch file and opens it at the
// chosen version. Exercise picks the record class, loads it and drives its writers, and WriteBack
// gives a binary save its own new file. The paths, the text stream and the keeper body are shared
// by all inputs and last until the program exits.
struct Scratch {
    Scratch() {
        const std::string& dir = home.DosDir();
        std::snprintf(TextureListPath, sizeof TextureListPath, "%sNONE.LST", dir.c_str());
        input = dir + "RECORD.BIN";
        output = dir + "SAVED.BIN";
        // tmpfile may return null. The text writers are then skipped, while loading, copying and
        // saving still run.
        text = std::tmpfile();
        // One body for the whole run keeps the default sets from being read
        // again for every input.
        keeper = std::make_unique<TextureBody>();
    }
    ~Scratch() {
        keeper.reset();
        if (text) std::fclose(text);
    }
    ScratchDir& home = FuzzHome("texturerecords");
    std::string input;
    std::string output;
    std::FILE* text = nullptr;
    std::unique_ptr<TextureBody> keeper;
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

// The remainder turns any byte into a class, so 7 gives a HexagonPigment. The caller owns the
// result.
Pigment* NewPigment(uint8_t pigmentClass) {
    switch (pigmentClass % 5) {
        case 0: return new SolidPigment();
        case 1: return new CheckerPigment();
        case 2: return new HexagonPigment();
        case 3: return new PatternPigment();
        default: return new ImageMapPigment();
    }
}

// The old file is removed first, so nothing from an earlier save can remain in it. The callback
// runs between Open and Close, and not at all if the file can't be opened, so it may capture the
// caller's locals by reference.
void WriteBack(Scratch& place, uint8_t version, const std::function<void(DataFile&)>& save) {
    std::remove(dos::ToHostPath(place.output.c_str()).c_str());
    DataFile out;
    if (!out.Open(place.output.c_str(), DataFile::kWrite | DataFile::kBinary)) return;
    out.SetVersion(version);
    save(out);
    out.Close();
}

void Exercise(Scratch& place, DataFile& in, uint8_t version, uint8_t choice) {
    std::FILE* text = place.text;
    // Rewinding overwrites the earlier text, so the stream doesn't grow with the number of inputs.
    // The tail of a longer text may remain, which does no harm as the stream is never read.
    if (text) std::rewind(text);
    const TextureDefaults& pov = POVDefaults();
    const TextureDefaults& polyray = PolyrayDefaults();
    // The record number shares its bits with the other options, so they are not independent: 0x1C
    // is 28, which chooses the colour in case 4 and also has bit 3 set.
    switch (choice % 6) {
        case 0: {
            TextureBody body;
            body.Load(in);
            // Writing from the copy shows whether copying carried everything over. Both bodies are
            // destroyed at the end of the case, so a part they wrongly shared would be freed
            // twice.
            TextureBody copy(body);
            if (text) {
                // Bits 4 to 6 of the choice go in as they stand: 0x30 is 48, a multiple of 6, so
                // it lands here and passes 0x30.
                copy.WritePOV(choice & 0x70, text);
                copy.WritePolyray(0, text);
            }
            WriteBack(place, version, [&](DataFile& out) { copy.Save(out); });
            break;
        }
        case 1: {
            uint8_t pigmentClass = 0;
            in.ReadByte(pigmentClass);
            std::unique_ptr<Pigment> p(NewPigment(pigmentClass));
            p->Load(in);
            std::unique_ptr<Pigment> copy(p->Copy());
            // Copy may give null. Leaving here still frees the loaded pigment through its
            // unique_ptr.
            if (!copy) break;
            if (text) {
                copy->WritePOV(2, pov.pigment, text);
                copy->WritePolyray(2, polyray.pigment, text);
                copy->WriteTransform(2, polyray.pigment, text);
            }
            copy->GetCurrentColor();
            WriteBack(place, version, [&](DataFile& out) { copy->Save(out); });
            break;
        }
        case 2: {
            uint8_t kind = 0;
            in.ReadByte(kind);
            // Normal gets the whole byte, not the remainder, so its constructor also meets kinds
            // above 6.
            std::unique_ptr<Normal> n(kind % 7 == Normal::kBumpMap ? new BumpMapNormal() : new Normal(kind));
            n->Load(in);
            std::unique_ptr<Normal> copy(n->Copy());
            if (!copy) break;
            if (text) {
                copy->WritePOV(2, pov.normal, text);
                copy->WritePolyray(2, polyray.normal, text);
            }
            WriteBack(place, version, [&](DataFile& out) { copy->Save(out); });
            break;
        }
        case 3: {
            Finish f;
            // Unlike the pigment and the normal, the finish is written from the loaded object
            // itself, without a copy.
            f.Load(in);
            if (text) {
                f.WritePOV(2, pov.finish, text);
                f.WritePolyray(2, polyray.finish, text);
            }
            WriteBack(place, version, [&](DataFile& out) { f.Save(out); });
            break;
        }
        case 4: {
            Color c;
            c.Load(in);
            if (text) {
                WritePOVColor(text, c);
                // The one colour read serves as both halves of the pair. This case has no binary
                // save.
                WritePolyrayColorPair(text, c, c);
            }
            break;
        }
        default: {
            ColorMap map;
            map.Load(in);
            ColorMap copy(map);
            // The map takes its own copy back, so the saved data has passed through both the copy
            // constructor and the assignment.
            map = copy;
            WriteBack(place, version, [&](DataFile& out) { map.Save(out); });
            break;
        }
    }
}

}  // namespace

static int RunOne(const uint8_t* data, size_t size) {
    // Both control bytes must be there. An input of exactly two bytes gives an empty record file,
    // so Load also has to cope with an immediate end of file.
    if (size < 2) return 0;
    Scratch& place = Place();
    std::FILE* out = dos::Fopen(place.input.c_str(), "wb");
    if (!out) return 0;
    if (size > 2) std::fwrite(data + 2, 1, size - 2, out);
    std::fclose(out);

    DataFile in;
    if (data[1] & 8) in.SetReadBuffer(4096);
    if (!in.Open(place.input.c_str(), DataFile::kRead | DataFile::kBinary)) return 0;
    // The version byte is used whole, so values up to 255 reach Load, and WriteBack uses the same
    // one. It is set before Exercise reads the first byte.
    in.SetVersion(data[0]);
    Exercise(place, in, data[0], data[1]);
    in.Close();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
