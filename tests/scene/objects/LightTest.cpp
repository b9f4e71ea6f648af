// Point, spot and area lights: their wires, records, drawing, and the spot
// light's camera.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "scene/objects/Camera.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "tests/scene/PrimitiveTestSupport.h"
#include "ui/graphics/ColorSlots.h"

namespace {

using scenetest::BaseRecord;
using scenetest::Bytes;
using scenetest::ObjFields;
using scenetest::ObjRecord;
using scenetest::PrimitiveTest;

class LightTest : public PrimitiveTest {};

// The caller owns the light returned. InitWire runs after SetCounts so that the wire answers the
// new counts and not those the constructor began with.
AreaLight* MakeArea(int32_t x, int32_t y) {
    auto* area = new AreaLight(1);
    area->SetCounts(x, y);
    area->InitWire();
    return area;
}

// The expected numbers follow from the parts. A spot light with n divisions has vertex 0, two
// circles of n vertices and the 14 vertices of a point light's star, so 2n + 15: 39 for 12, 35 for
// 10. Its edges are the two circles, four spokes and the star's seven, so 2n + 11. An area light
// has 3 * x * y vertices, 24 for 4 by 2; counts that cannot be drawn give an empty wire.
TEST_F(LightTest, WireCounts) {
    struct Case {
        const char* what;
        int32_t spotDivs;
        std::function<Light*()> make;
        int32_t vertices;
        int32_t edges;
    };
    const Case cases[] = {
        {"point", 12, [] { return new Light(1); }, 14, 7},
        {"spot", 12, [] { return new SpotLight(1); }, 39, 35},
        {"spot 10", 10, [] { return new SpotLight(1); }, 35, 31},
        {"spot 16", 16, [] { return new SpotLight(1); }, 47, 43},
        {"area 3 by 3", 12, [] { return new AreaLight(1); }, 27, 15},
        {"area 1 by 4", 12, [] { return MakeArea(1, 4); }, 12, 5},
        {"area 4 by 2", 12, [] { return MakeArea(4, 2); }, 24, 14},
        {"area 0 by 3", 12, [] { return MakeArea(0, 3); }, 0, 0},
        {"area 3 by 1", 12, [] { return MakeArea(3, 1); }, 0, 0},
        {"area far too large", 12, [] { return MakeArea(30000, 30000); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This must be set before make(), because a spot light's constructor already builds its
        // wire from it and the counts are checked before InitWire is called below.
        WireDivisions[kSpotLightDivs] = c.spotDivs;
        std::unique_ptr<Light> light(c.make());
        EXPECT_EQ(light->GetVertexCount(), c.vertices);
        EXPECT_EQ(light->GetEdgeCount(), c.edges);
        EXPECT_TRUE(scenetest::WellFormedWire(*light));
        // A second build has to replace the first: if it appended, a point light would go from 14
        // to 28 vertices.
        light->InitWire();
        EXPECT_EQ(light->GetVertexCount(), c.vertices);
        int32_t v = 0, e = 0;
        PlaceAtTop(*light);
        light->AddWire(v, e, nullptr, true);
        EXPECT_EQ(e, c.edges);
    }
}

TEST_F(LightTest, AnAreaLightTooSmallToDrawKeepsItsValues) {
    std::unique_ptr<AreaLight> area(MakeArea(0, 1));
    EXPECT_EQ(area->GetCountX(), 0);
    EXPECT_EQ(area->GetCountY(), 1);
    auto back = RoundTrip<AreaLight>(*area);
    EXPECT_EQ(back->GetCountX(), 0);
    EXPECT_EQ(back->GetCountY(), 1);
    EXPECT_EQ(back->GetVertexCount(), 0);
}

// The spokes run from vertex 0 to every (n / 4)th vertex of the second circle, which starts at n +
// 1. The division drops its remainder: for 10 the step is 2, which gives 11, 13, 15 and 17 and
// leaves a wider gap after the last spoke.
TEST_F(LightTest, SpotLightSpokesMeetTheFalloffCircle) {
    struct Case {
        int32_t n;
        std::vector<int32_t> spokeEnds;
    };
    for (const Case& c : {Case{12, {13, 16, 19, 22}}, Case{10, {11, 13, 15, 17}}}) {
        SCOPED_TRACE(c.n);
        WireDivisions[kSpotLightDivs] = c.n;
        SpotLight spot(1);
        std::vector<int32_t> spokes;
        for (int32_t i = 0; i < spot.GetEdgeCount(); ++i) {
            if (spot.GetEdges()[i].first == 0) spokes.push_back(spot.GetEdges()[i].second);
        }
        EXPECT_EQ(spokes, c.spokeEnds);
        // The falloff circle: radius 2 tan 15 at z = -2, from +Y.
        Vector start = spot.GetVertices()[c.n + 1];
        EXPECT_NEAR(start.y, 2 * std::tan(15 * DEG2RAD), 1e-6);
        EXPECT_EQ(start.z, -2);
        // The first circle starts at vertex 1 and has half the falloff's angle: 2 tan 7.5 is about
        // 0.263, against 0.536 for the falloff circle.
        EXPECT_NEAR(spot.GetVertices()[1].y, 2 * std::tan(7.5 * DEG2RAD), 1e-6);
        EXPECT_TRUE(spot.GetVertices()[2 * c.n + 1] == Vector(0, 0, -1));  // the star follows
    }
}

TEST_F(LightTest, RecordsBeginWithOneKindByte) {
    Light light(1);
    light.SetColor(0.5f, 0.25f, 1);
    std::string bytes = Saved(light);
    EXPECT_EQ(bytes[0], kLight);
    auto back = RoundTrip<Light>(light);
    float r, g, b;
    back->GetColor(r, g, b);
    EXPECT_EQ(r, 0.5f);
    EXPECT_EQ(g, 0.25f);
    EXPECT_EQ(back->GetKind(), kLight);

    SpotLight spot(1);
    spot.SetFalloff(20);
    spot.SetRadius(10);
    spot.SetConeLength(3);
    std::string spotBytes = Saved(spot);
    EXPECT_EQ(spotBytes[0], kSpotLight);
    EXPECT_EQ(spotBytes[1], 1);  // the id follows at once
    EXPECT_EQ(spotBytes.size(), bytes.size() + 14);
    auto spot2 = RoundTrip<SpotLight>(spot);
    EXPECT_EQ(spot2->GetFalloff(), 20);
    EXPECT_EQ(spot2->GetRadius(), 10);
    EXPECT_EQ(spot2->GetConeLength(), 3);
    EXPECT_EQ(spot2->GetValue(), 1);
    EXPECT_EQ(spot2->GetKind(), kSpotLight);

    // An area light from a file: jitter 7 is 1, counts widened with sign.
    Bytes a = BaseRecord(36, "Panel");
    a.Text(ObjRecord(36, ObjFields{}).Get()).F32(1).F32(1).F32(1).I16(4).I16(-2).I16(5).U8(7);
    auto area = Load<AreaLight>(a.Get(), 36);
    EXPECT_FALSE(file->HasError());
    EXPECT_TRUE(AtEnd(*file));
    EXPECT_EQ(area->GetCountX(), 4);
    EXPECT_EQ(area->GetCountY(), -2);
    EXPECT_EQ(area->GetAdaptive(), 5);
    EXPECT_TRUE(area->GetJitter());
    EXPECT_EQ(area->GetVertexCount(), 0);
    std::string areaBytes = Saved(*area);
    EXPECT_EQ(areaBytes[0], kAreaLight);
    EXPECT_EQ(areaBytes.back(), 1);
    // The record ends in three 16-bit values and the jitter byte. Only the six bytes of the values
    // are compared, since the stored 7 is saved as 1. Both offsets count from the end because the
    // saved record has a kind byte in front that the loaded bytes lack.
    EXPECT_EQ(areaBytes.substr(areaBytes.size() - 7, 6), a.Get().substr(a.Get().size() - 7, 6));
}

// A load that breaks off still returns an object, but with an empty wire, where a light built from
// an id alone has one at once.
TEST_F(LightTest, ALoadStoppedInTheCommonPartBuildsNoWire) {
    std::string cut = BaseRecord(36, "Cut").Get().substr(0, 20);
    EXPECT_EQ(Load<Light>(cut, 36)->GetVertexCount(), 0);
    EXPECT_EQ(Load<SpotLight>(cut, 36)->GetVertexCount(), 0);
    EXPECT_EQ(Load<AreaLight>(cut, 36)->GetVertexCount(), 0);
}

TEST_F(LightTest, LightsDrawInTheLightColourAndAreNeverCrossed) {
    Light light(1);
    light.SetTranslate(Vector(0, 0, 3));
    PlaceAtTop(light);
    for (BaseObj* selected : {static_cast<BaseObj*>(nullptr), static_cast<BaseObj*>(&light)}) {
        int32_t v = 2, e = 1;
        light.AddWire(v, e, selected, true);
        // The star adds 14 vertices and 7 edges to the starting values: 2 + 14 and 1 + 7. Its
        // vertex numbers are shifted by 2 as well, so its own vertex 1 lands in COORDS[3].
        EXPECT_EQ(v, 16);
        EXPECT_EQ(e, 8);
        EXPECT_EQ(Edges[1].color, selected ? WhiteColor : LightColor);
        EXPECT_EQ(Edges[1].first, 2);
        EXPECT_EQ(EdgeObj[7], &light);
        EXPECT_TRUE(COORDS[3] == Vector(0, 0, 4));
    }
    // The level counts by itself once it is no longer relative, and 11 hides the light: the
    // counters stay put and the edge range becomes empty.
    light.SetLevel(11);
    light.SetLevelRelative(false);
    int32_t v = 0, e = 0;
    light.AddWire(v, e, nullptr, true);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(light.GetEdgeEnd(), 0);

    IntersectionList hits;
    hits.Insert(0.5);
    bool outside = false;
    // A light leaves the caller's list and flag untouched: the 0.5 put in beforehand stays and
    // outside is still false.
    EXPECT_FALSE(light.IntersectSegment(Vector(0, 0, -9), Vector(0, 0, 9), hits, outside));
    EXPECT_EQ(hits.GetCount(), 1);
    EXPECT_FALSE(outside);
    EXPECT_EQ(light.CountLights(), 1);
    EXPECT_EQ(light.FindUntextured(), nullptr);
    EXPECT_EQ(light.AsLight(), &light);
}

// The lens angle 39.3 fits 2 * atan(4/3 * tan 15). By the same sum 0.5 would give about 1.3 and
// 89.9 about 179.85, so the other two cases show the angle being held between 2 and 179.
TEST_F(LightTest, TheSpotLightAimsItsCamera) {
    struct Case {
        float falloff;
        double lens;
    };
    for (const Case& c : {Case{15, 39.3}, Case{0.5f, 2}, Case{89.9f, 179}}) {
        SCOPED_TRACE(c.falloff);
        SpotLight spot(1);
        Camera camera;
        spot.SetCamera(&camera);
        spot.SetFalloff(c.falloff);
        EXPECT_NEAR(camera.GetAngle(), c.lens, 0.05);
        // The link is dropped while both objects live: the camera was declared later, so it is
        // destroyed before the light.
        spot.SetCamera(nullptr);
    }

    SpotLight spot(1);
    Camera camera;
    spot.SetCamera(&camera);
    spot.SetTranslate(Vector(5, 0, 10));
    Vector l, a;
    camera.GetLocation(l);
    camera.GetLookAt(a);
    EXPECT_TRUE(l == Vector(5, 0, 10));
    EXPECT_TRUE(a == Vector(5, 0, 9));  // along -Z
    // Turned a quarter about Y the beam is level; scaled along Z it is longer.
    spot.SetRotate(Vector(0, 90, 0));
    camera.GetLookAt(a);
    EXPECT_NEAR(a.z, 10, 1e-6);
    EXPECT_NEAR((a - l).Length(), 1, 1e-6);
    spot.SetScale(Vector(1, 1, 3));
    camera.GetLookAt(a);
    EXPECT_NEAR(a.z, 10, 1e-6);
    // The scale works along the light's own Z, before the turn, so the look-at distance grows from
    // 1 to 3 while the beam stays level. The location has not changed, so l needs no second
    // reading.
    EXPECT_NEAR((a - l).Length(), 3, 1e-6);

    // A copy is not linked.
    SpotLight copy(spot);
    EXPECT_EQ(copy.GetCamera(), nullptr);
    EXPECT_EQ(copy.GetFalloff(), spot.GetFalloff());
}

}  // namespace
