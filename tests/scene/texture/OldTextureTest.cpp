// Old textures of files before version 30 and their conversion into
// textures of the scene's list.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/DataFile.h"
#include "scene/texture/Finish.h"
#include "scene/texture/Normal.h"
#include "scene/objects/ObjKind.h"
#include "scene/texture/OldTexture.h"
#include "tests/scene/TextureTestSupport.h"

namespace {

using scenetest::BaseRecord;
using scenetest::Bytes;
using scenetest::Plain;

// The values an old texture record holds, each distinct from its default.
struct OldValues {
    float ambient = 0.3f, diffuse = 0.7f, phong = 0.2f, phongSize = 40;
    float reflection = 0.25f, refraction = 1, ior = 1.33f;
    float red = 0.1f, green = 0.2f, blue = 0.3f, filter = 0.4f;
    float brilliance = 2, crand = 0.05f, specular = 0.6f, roughness = 0.02f;
    float turbulence = 0.5f, octaves = 2.7f;
    uint8_t metallic = 1;
    float red2 = 0.9f, green2 = 0.8f, blue2 = 0.7f, filter2 = 0.6f;
    std::string file = "MAP.GIF";
    uint8_t interpolate = 5, tiled = 0, mapType = 2;
};

// Builds the bytes of one old record as version v lays them out. The order and the gates are the
// format itself: a field written at the wrong place or for the wrong version shifts everything
// after it. An image map at version 24, for example, ends after the tiled byte, while at version
// 25 one more byte follows.
Bytes OldRecord(uint8_t v, uint16_t type, const std::string& name, const OldValues& o = OldValues()) {
    Bytes b;
    b.I16(static_cast<int16_t>(type));
    // The base record has a name of its own, written as "ignored". The texture takes the name that
    // follows it, which the tests check through GetName.
    if (v > 4) b.Text(BaseRecord(v, "ignored").Get());
    b.Str(name).F32(o.ambient).F32(o.diffuse).F32(o.phong).F32(o.phongSize);
    if (v > 2) b.F32(o.reflection).F32(o.refraction).F32(o.ior);
    b.F32(o.red).F32(o.green).F32(o.blue);
    if (v > 6) {
        if (v > 27) b.F32(o.filter);
        b.F32(o.brilliance).F32(o.crand).F32(o.specular).F32(o.roughness);
        if (v > 27) b.F32(o.turbulence).F32(o.octaves);
        // These three floats only hold their place in the record. Without them the metallic byte
        // would be read from the wrong offset.
        b.F32(1).F32(1).F32(1).U8(o.metallic);
    }
    if (type == OldTexture::kChecker) {
        b.F32(o.red2).F32(o.green2).F32(o.blue2);
        if (v > 27) b.F32(o.filter2);
    }
    if (type == OldTexture::kImageMap) {
        b.Str(o.file).U8(o.interpolate).U8(o.tiled);
        if (v > 24) b.U8(o.mapType);
    }
    return b;
}

class OldTextureTest : public scenetest::TextureTest {
protected:
    // Reads one old texture at a version and converts it.
    Texture* Convert(const Bytes& bytes, uint8_t version) {
        // Goes the whole way from bytes to a texture of the scene's list. The end-of-data check
        // catches a reader that takes too few bytes for the version, even when the values it did
        // read look right.
        DataFile file;
        EXPECT_TRUE(OpenBytes(file, bytes.Get(), version, "OLD.BIN"));
        // The old texture is deleted when Convert returns, so the texture handed back must not
        // point into it.
        std::unique_ptr<OldTexture> old(LoadOldTexture(file));
        EXPECT_FALSE(file.HasError());
        EXPECT_TRUE(AtEnd(file));
        // Null comes back both when loading gives nothing and when the conversion finds no
        // texture, so a test that expects a texture has to check for it.
        return old ? SceneTextures.ConvertOldTexture(old.get()) : nullptr;
    }
};

TEST_F(OldTextureTest, EveryVersionGateOfTheRecord) {
    struct Case {
        uint8_t version;
        bool base;        // the BaseObj record, and the transform it gives
        bool reflection;  // reflection, refraction and ior
        bool finish;      // brilliance, crand, specular, roughness, metallic
        bool filter;      // filters, turbulence and octaves
    };
    // The versions stand on both sides of each gate: 2 and 3 for reflection, 4 and 5 for the base
    // record, 6 and 7 for the finish, 27 and 28 for the filters. 15 and 16 differ only in the sign
    // of the rotation.
    const Case cases[] = {
        {2, false, false, false, false}, {3, false, true, false, false}, {4, false, true, false, false},
        {5, true, true, false, false},   {6, true, true, false, false},  {7, true, true, true, false},
        {15, true, true, true, false},   {16, true, true, true, false},  {27, true, true, true, false},
        {28, true, true, true, true},    {29, true, true, true, true},
    };
    OldValues o;
    for (const Case& c : cases) {
        // The cast makes the trace show a number, since a uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(static_cast<int>(c.version));
        Texture* t = Convert(OldRecord(c.version, OldTexture::kChecker, "Check"), c.version);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->GetName(), "Check");
        EXPECT_FALSE(IsNameFree("Check"));
        EXPECT_EQ(t->GetNormal()->GetKind(), Normal::kSmooth);
        const Finish* f = t->GetFinish();
        EXPECT_FLOAT_EQ(f->GetAmbient(), o.ambient);
        EXPECT_FLOAT_EQ(f->GetDiffuse(), o.diffuse);
        EXPECT_FLOAT_EQ(f->GetPhong(), o.phong);
        EXPECT_FLOAT_EQ(f->GetPhongSize(), o.phongSize);
        // Where the version has no such field, the expected value is what the conversion falls
        // back on: 0 for reflection and 1 for ior, so version 2 gives a surface that neither
        // mirrors nor refracts.
        EXPECT_FLOAT_EQ(f->GetReflection(), c.reflection ? o.reflection : 0);
        EXPECT_EQ(f->GetRefraction(), c.reflection);
        EXPECT_FLOAT_EQ(f->GetIor(), c.reflection ? o.ior : 1.0f);
        EXPECT_FLOAT_EQ(f->GetBrilliance(), c.finish ? o.brilliance : 1.0f);
        EXPECT_FLOAT_EQ(f->GetCrand(), c.finish ? o.crand : 0);
        EXPECT_FLOAT_EQ(f->GetSpecular(), c.finish ? o.specular : 0);
        EXPECT_FLOAT_EQ(f->GetRoughness(), c.finish ? o.roughness : 0);
        EXPECT_EQ(f->GetMetallic(), c.finish);

        ASSERT_EQ(t->GetPigment()->GetKind(), Pigment::kChecker);
        auto* checker = static_cast<CheckerPigment*>(t->GetPigment());
        EXPECT_FLOAT_EQ(checker->GetColor1().GetRed(), o.red);
        EXPECT_FLOAT_EQ(checker->GetColor1().GetBlue(), o.blue);
        EXPECT_FLOAT_EQ(checker->GetColor1().GetFilter(), c.filter ? o.filter : 0);
        EXPECT_FLOAT_EQ(checker->GetColor2().GetGreen(), o.green2);
        EXPECT_FLOAT_EQ(checker->GetColor2().GetFilter(), c.filter ? o.filter2 : 0);
        EXPECT_FLOAT_EQ(checker->GetTurbulenceParams().GetTurbulence(), c.filter ? o.turbulence : 0);
        // 2.7 octaves are cut to 2; the default 1.0 gives 1.
        EXPECT_EQ(checker->GetTurbulenceParams().GetOctaves(), c.filter ? 2 : 1);

        // The pigment takes the record's transform, the rotation as the
        // BaseObj record gives it (x and z turned below version 16).
        double rx = c.version < 16 ? -10 : 10, rz = c.version < 16 ? -30 : 30;
        // Version 15 gives a rotation of (-10, 20, -30) and version 16 gives (10, 20, 30); y keeps
        // its sign in both. Versions up to 4 have no base record and leave the pigment at unit
        // scale without rotation or offset.
        EXPECT_EQ(checker->GetScale(), c.base ? Vector(1, 2, 4) : Vector(1, 1, 1));
        EXPECT_EQ(checker->GetRotate(), c.base ? Vector(rx, 20, rz) : Vector());
        EXPECT_EQ(checker->GetTranslate(), c.base ? Vector(5, 6, 7) : Vector());
        // Each pass uses the same name again. A texture of that name still in the list would be
        // handed back in place of a new one, and the next version would be checked against values
        // of this one.
        SceneTextures.Clear();
        UnregisterName("Check");
    }
}

TEST_F(OldTextureTest, EachTypeConvertsToItsPigment) {
    OldValues o;
    Texture* solid = Convert(OldRecord(29, OldTexture::kSolid, "Solid"), 29);
    ASSERT_EQ(solid->GetPigment()->GetKind(), Pigment::kSolid);
    const Color& c = static_cast<SolidPigment*>(solid->GetPigment())->GetColor();
    EXPECT_FLOAT_EQ(c.GetGreen(), o.green);
    EXPECT_FLOAT_EQ(c.GetFilter(), o.filter);
    // The record holds a turbulence of 0.5, but a solid pigment reports none.
    EXPECT_FALSE(solid->GetPigment()->HasTurbulence());

    Texture* wood = Convert(OldRecord(29, OldTexture::kWood, "Wood"), 29);
    EXPECT_EQ(wood->GetPigment()->GetKind(), Pigment::kWood);
    EXPECT_EQ(wood->GetPigment()->GetScale(), Vector(1, 2, 4));
    EXPECT_EQ(wood->GetPigment()->GetTurbulenceParams().GetOctaves(), 2);
    Texture* gradient = Convert(OldRecord(29, OldTexture::kGradient, "Grad"), 29);
    // The old format has a single gradient type, and it becomes the gradient along z.
    EXPECT_EQ(gradient->GetPigment()->GetKind(), Pigment::kGradientZ);
    EXPECT_EQ(gradient->GetPigment()->GetTranslate(), Vector(5, 6, 7));
    // Three different names give three entries; equal names would have shared one.
    EXPECT_EQ(SceneTextures.GetCount(), 3);
}

TEST_F(OldTextureTest, OctavesAreCutTowardZeroWithinTheRecordsRange) {
    struct Case {
        float octaves;
        int32_t expected;
    };
    // The value is cut, not floored, so -2.7 gives -2 and not -3. Values beyond 16 bits stop at
    // 32767 or -32768, and NaN gives 0. These need handling before the cast, because converting a
    // float that does not fit the integer type is undefined in C++.
    const Case cases[] = {{2.7f, 2}, {-2.7f, -2}, {1e9f, 32767}, {-1e9f, -32768}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.octaves);
        OldValues o;
        o.octaves = c.octaves;
        Texture* t = Convert(OldRecord(29, OldTexture::kWood, "Wood", o), 29);
        EXPECT_EQ(t->GetPigment()->GetTurbulenceParams().GetOctaves(), c.expected);
        SceneTextures.Clear();
        UnregisterName("Wood");
    }
}

TEST_F(OldTextureTest, ImageMapsTurnTheTiledFlagIntoOnce) {
    struct Case {
        uint8_t version;
        uint8_t interpolate, tiled;
        int32_t interpolation;
        bool once;
        int32_t mapType;
    };
    // An interpolate byte of 1 or 7 becomes 2 and 0 stays 0. Once is the reverse of tiled, where 3
    // counts as set just as 1 does. Version 24 has no map type byte, so that case expects 0
    // although OldValues holds 2.
    const Case cases[] = {
        {29, 1, 1, 2, false, 2},
        {29, 0, 0, 0, true, 2},
        {25, 7, 3, 2, false, 2},
        {24, 1, 0, 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.version) << " " << int(c.tiled));
        OldValues o;
        o.interpolate = c.interpolate;
        o.tiled = c.tiled;
        // The name is longer than the pigment keeps, yet the reader must still consume all 120
        // characters. Otherwise the bytes after it would be misread and the end-of-data check in
        // Convert would fail.
        o.file = std::string(120, 'F');
        Texture* t = Convert(OldRecord(c.version, OldTexture::kImageMap, "Img", o), c.version);
        ASSERT_EQ(t->GetPigment()->GetKind(), Pigment::kImageMap);
        auto* image = static_cast<ImageMapPigment*>(t->GetPigment());
        EXPECT_EQ(image->GetInterpolate(), c.interpolation);
        EXPECT_EQ(image->GetOnce(), c.once);
        EXPECT_EQ(image->GetMapType(), c.mapType);
        // File names keep at most 99 characters.
        EXPECT_EQ(std::string(image->GetFileName()), std::string(99, 'F'));
        EXPECT_EQ(image->GetScale(), Vector(1, 2, 4));
        SceneTextures.Clear();
        UnregisterName("Img");
    }
}

TEST_F(OldTextureTest, PredefinedTexturesAreCopiedFromTheirList) {
    Texture* stone = Plain("Stone", Pigment::kGranite);
    PredefinedTextures.Append(stone);
    // The record spells the name in capitals while the list has "Stone", so the search ignores
    // case. The result is a separate texture that keeps the record's spelling.
    Texture* t = Convert(OldRecord(29, OldTexture::kPredefined, "STONE"), 29);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t, stone);
    EXPECT_STREQ(t->GetName(), "STONE");
    EXPECT_EQ(t->GetPigment()->GetKind(), Pigment::kGranite);
    // Its values are the library's, not the old record's.
    EXPECT_FLOAT_EQ(t->GetFinish()->GetAmbient(), stone->GetFinish()->GetAmbient());
    EXPECT_EQ(SceneTextures.GetFirst(), t);

    // A missing predefined texture is no stream error: the record loads completely, and only the
    // conversion logs the message and gives null. The list stays at one entry.
    EXPECT_EQ(Convert(OldRecord(29, OldTexture::kPredefined, "Gone"), 29), nullptr);
    EXPECT_NE(Log().find("TXTR: Predefined texture Gone not found in texture list."), std::string::npos) << Log();
    EXPECT_EQ(SceneTextures.GetCount(), 1);
}

TEST_F(OldTextureTest, ASecondOldTextureOfTheSameNameSharesTheFirst) {
    Texture* first = Convert(OldRecord(29, OldTexture::kSolid, "Shared"), 29);
    OldValues other;
    other.red = 0.9f;
    // The names match without regard to case, so the second record's wood type and red of 0.9 are
    // dropped. The first texture stays solid with its red of 0.1.
    Texture* second = Convert(OldRecord(29, OldTexture::kWood, "SHARED", other), 29);
    EXPECT_EQ(second, first);
    EXPECT_EQ(SceneTextures.GetCount(), 1);
    EXPECT_FLOAT_EQ(static_cast<SolidPigment*>(first->GetPigment())->GetColor().GetRed(), OldValues().red);
}

TEST_F(OldTextureTest, NoTextureAndUnknownTypes) {
    // Type 1000 is the type word alone, and gives nothing.
    Bytes none;
    // The extra byte shows how far the reader went: it has to be the next one read, which proves
    // that only the two bytes of the type were consumed.
    none.I16(1000).U8(0xAB);
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, none.Get(), 29));
    EXPECT_EQ(LoadOldTexture(file), nullptr);
    EXPECT_FALSE(file.HasError());
    uint8_t next = 0;
    EXPECT_TRUE(file.ReadByte(next));
    EXPECT_EQ(next, 0xAB);
    EXPECT_EQ(Log(), "");
    file.Close();

    // A type no program wrote fails the load, not the session.
    DataFile bad;
    ASSERT_TRUE(OpenBytes(bad, OldRecord(29, 7, "Odd").Get(), 29, "BAD.BIN"));
    // Null alone does not tell the two cases apart. For type 1000 the file has no error, here it
    // has one, so a caller must ask HasError as well.
    EXPECT_EQ(LoadOldTexture(bad), nullptr);
    EXPECT_TRUE(bad.HasError());
    EXPECT_NE(Log().find("OLDTXTR: Unknown Texture type 7"), std::string::npos) << Log();
}

TEST_F(OldTextureTest, ReadingStopsAfterABrokenBaseRecord) {
    Bytes b;
    // The data ends inside the base record, after a valid type word. Unlike an unknown type, this
    // still gives an object, so the error flag is the only sign of the failure.
    b.I16(OldTexture::kSolid).I16(3).Text("short");
    DataFile file;
    ASSERT_TRUE(OpenBytes(file, b.Get(), 29));
    std::unique_ptr<OldTexture> old(LoadOldTexture(file));
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(file.HasError());
    // Fields behind the base record were not reached and keep their defaults, while the type, read
    // first, is already set.
    EXPECT_FLOAT_EQ(old->ambient, 0.1f);
    EXPECT_FLOAT_EQ(old->octaves, 1.0f);
    EXPECT_EQ(old->GetKind(), kTexture);
    EXPECT_EQ(old->GetOldType(), OldTexture::kSolid);
}

}  // namespace
