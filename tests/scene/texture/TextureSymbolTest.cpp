// The texture symbol: its shape by pigment kind, placed by the pigment and
// by the owner's attachment mode.
#include <gtest/gtest.h>

#include <string>

#include "core/Matrix.h"
#include "scene/objects/Obj.h"
#include "scene/objects/ObjKind.h"
#include "scene/texture/TextureSymbol.h"
#include "scene/wire/WireDivisions.h"
#include "tests/scene/TextureTestSupport.h"
#include "ui/graphics/ColorSlots.h"

namespace {

using scenetest::Node;
using scenetest::Plain;
using scenetest::Tiled;

// Works on the global wire stores: points in COORDS, edges in Edges, and in EdgeObj the object
// each edge belongs to.
class TextureSymbolTest : public scenetest::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        // The stores must hold what the tests add. That is at most one checker of 24 points and 12
        // edges, put in at 5 and 3 and so ending at 29 and 15.
        ASSERT_TRUE(COORDS.Create(64));
        ASSERT_TRUE(Edges.Create(16));
        ASSERT_TRUE(EdgeObj.Create(16));
    }
    void TearDown() override {
        COORDS.Free();
        Edges.Free();
        EdgeObj.Free();
        // These are globals too. The count test changes the sphere divisions, and later tests rely
        // on 10 for both values.
        WireDivisions[kSphereDivs] = 10;
        DisplayLevel = 10;
        TextureTest::TearDown();
    }

    static Texture* WithImageMap(int32_t mapType) {
        Texture* t = Plain("Image", Pigment::kImageMap);
        static_cast<ImageMapPigment*>(t->GetPigment())->SetMapType(mapType);
        return t;
    }
};

TEST_F(TextureSymbolTest, VertexAndEdgeCountsByPigmentKind) {
    struct Case {
        uint8_t kind;
        int32_t mapType;  // image maps only
        int32_t sphereDivs;
        int vertices, edges;
    };
    // Kinds with 0 and 0 have no symbol, among them image map types 3 and 5. Only the spherical
    // and cylindrical maps are listed with two division counts: going from 10 to 16 takes the
    // first from 20 points to 29 and the second from 16 to 22.
    const Case cases[] = {
        {Pigment::kSolid, 0, 10, 0, 0},      {Pigment::kChecker, 0, 10, 24, 12},  {Pigment::kHexagon, 0, 10, 26, 22},
        {Pigment::kWood, 0, 10, 34, 33},     {Pigment::kMarble, 0, 10, 0, 0},     {Pigment::kGranite, 0, 10, 0, 0},
        {Pigment::kBozo, 0, 10, 0, 0},       {Pigment::kSpotted, 0, 10, 0, 0},    {Pigment::kAgate, 0, 10, 0, 0},
        {Pigment::kRadial, 0, 10, 14, 12},   {Pigment::kLeopard, 0, 10, 0, 0},    {Pigment::kOnion, 0, 10, 24, 24},
        {Pigment::kMandel, 0, 10, 22, 22},   {Pigment::kGradientX, 0, 10, 22, 15}, {Pigment::kGradientY, 0, 10, 22, 15},
        {Pigment::kGradientZ, 0, 10, 22, 15}, {Pigment::kImageMap, 0, 10, 8, 9},   {Pigment::kImageMap, 1, 10, 20, 20},
        {Pigment::kImageMap, 2, 10, 16, 16}, {Pigment::kImageMap, 3, 10, 0, 0},   {Pigment::kImageMap, 5, 10, 0, 0},
        {Pigment::kImageMap, 1, 16, 29, 29}, {Pigment::kImageMap, 2, 16, 22, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " map " << c.mapType << " N " << c.sphereDivs);
        // Set before the ref is made, so that the symbol is built with this number of divisions.
        WireDivisions[kSphereDivs] = c.sphereDivs;
        Texture* t = c.kind == Pigment::kImageMap ? WithImageMap(c.mapType) : Plain("P", c.kind);
        TextureRef ref(nullptr, t);
        EXPECT_EQ(ref.GetVertexCount(), c.vertices);
        EXPECT_EQ(ref.GetEdgeCount(), c.edges);
        EXPECT_EQ(ref.GetKind(), kTexture);
        // Every edge joins two distinct points of the symbol.
        for (int32_t e = 0; e < ref.GetEdgeCount(); ++e) {
            // These indices count from the symbol's own first point. The offset into the shared
            // store is added only by AddWire.
            const WireEdge& edge = ref.GetEdges()[e];
            EXPECT_TRUE(edge.first >= 0 && edge.first < c.vertices && edge.second >= 0 && edge.second < c.vertices &&
                        edge.first != edge.second)
                << "edge " << e;
        }
        // The ref does not own its texture. It goes out of scope just after this, so its
        // destructor must not touch the texture.
        delete t;
    }
}

TEST_F(TextureSymbolTest, ShapesStandWhereTheirPointsAre) {
    struct Case {
        uint8_t kind;
        int32_t mapType;
        int vertex;
        Vector at;
    };
    // Picks single points by index, so the order in which a shape lists its points is fixed as
    // well. Vertex 19 of the spherical map is the last of 20, which holds for 10 divisions only.
    // The rounded figures are meant as they stand: sqrt(1 - 0.01) = 0.994987 in place of 0.995
    // would miss the tolerance of 1e-6.
    const Case cases[] = {
        {Pigment::kChecker, 0, 0, {-1, 1, 0}},      {Pigment::kChecker, 0, 12, {0, -1, 0}},
        {Pigment::kChecker, 0, 23, {1, 1, 2}},      {Pigment::kHexagon, 0, 7, {-1, 2 * 0.866025404, 0}},
        {Pigment::kHexagon, 0, 25, {-0.1, -1.5, 0}}, {Pigment::kWood, 0, 1, {-0.5, 0, 1}},
        {Pigment::kWood, 0, 33, {0, 0, -1}},        {Pigment::kRadial, 0, 13, {1.0, 0.23, 0}},
        {Pigment::kOnion, 0, 5, {0, -0.707106781, 0.707106781}}, {Pigment::kMandel, 0, 14, {-2, 0, 0}},
        {Pigment::kGradientX, 0, 0, {-1, 0, -1}},   {Pigment::kGradientX, 0, 14, {0.8, 0, -0.1}},
        {Pigment::kGradientY, 0, 0, {-1, 1, 0}},    {Pigment::kGradientY, 0, 18, {0, -0.8, 0.1}},
        {Pigment::kGradientZ, 0, 12, {0, 0, 1}},    {Pigment::kGradientZ, 0, 21, {-0.1, 0, -0.8}},
        {Pigment::kImageMap, 0, 7, {0.05, 0.8, 0}}, {Pigment::kImageMap, 1, 10, {0, 0, 1}},
        {Pigment::kImageMap, 1, 15, {0, 0, -1}},    {Pigment::kImageMap, 1, 19, {-0.974, 0.2, -0.1}},
        {Pigment::kImageMap, 2, 11, {-1, 0, 1}},    {Pigment::kImageMap, 2, 12, {-0.995, 0.1, 0.8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " vertex " << c.vertex);
        Texture* t = c.kind == Pigment::kImageMap ? WithImageMap(c.mapType) : Plain("P", c.kind);
        TextureRef ref(nullptr, t);
        // Stops before a point beyond the symbol's end is read.
        ASSERT_GT(ref.GetVertexCount(), c.vertex);
        const Vector& v = ref.GetVertices()[c.vertex];
        EXPECT_NEAR(v.x, c.at.x, 1e-6);
        EXPECT_NEAR(v.y, c.at.y, 1e-6);
        EXPECT_NEAR(v.z, c.at.z, 1e-6);
        delete t;
    }
}

TEST_F(TextureSymbolTest, TheFirstPlainLayerGivesTheSymbolAndItsPlacement) {
    Texture* checker = Plain("C", Pigment::kChecker);
    // The pigment's own scale moves the points: the checker's first, (-1, 1, 0), becomes (-2, 2,
    // 0).
    checker->GetPigment()->GetScale() = Vector(2, 2, 2);
    // The order of the children decides. With the checker in front there are 24 points; the wood
    // would give 34.
    Texture* layered = Node(Texture::kLayered, "L", {checker, Plain("Under", Pigment::kWood)});
    TextureRef ref(nullptr, layered);
    ASSERT_EQ(ref.GetVertexCount(), 24);
    EXPECT_EQ(ref.GetVertices()[0], Vector(-2, 2, 0));

    Texture* hexagon = Plain("H", Pigment::kHexagon);
    hexagon->GetPigment()->GetTranslate() = Vector(0, 0, 5);
    hexagon->GetPigment()->GetRotate() = Vector(0, 0, 90);
    // Two containers deep: the tile leads to the layered texture and that to the hexagon. 26
    // points instead of 24 show that the second tile was not used.
    Texture* tiled = Tiled("T", Node(Texture::kLayered, "TL", {hexagon}), Plain("T2", Pigment::kChecker));
    ref.SetTexture(tiled);
    ASSERT_EQ(ref.GetVertexCount(), 26);
    EXPECT_EQ(ref.GetEdgeCount(), 22);
    // (-1, 0, 0) turned by 90 degrees about z (the left-handed way), then
    // raised by 5.
    EXPECT_NEAR(ref.GetVertices()[0].x, 0, 1e-6);
    EXPECT_NEAR(ref.GetVertices()[0].y, 1, 1e-6);
    EXPECT_NEAR(ref.GetVertices()[0].z, 5, 1e-6);

    // No child on the way, or no texture: no symbol.
    Texture* empty = Node(Texture::kLayered, "E");
    // The ref still has the hexagon's 26 points here, so the change has to clear the old shape and
    // not just skip building a new one.
    ref.SetTexture(empty);
    EXPECT_EQ(ref.GetVertexCount(), 0);
    ref.SetTexture(nullptr);
    EXPECT_EQ(ref.GetEdgeCount(), 0);
    delete layered;
    delete tiled;
    delete empty;
}

TEST_F(TextureSymbolTest, ChangingThePigmentRebuildsTheSymbol) {
    Texture* t = Plain("W", Pigment::kWood);
    Obj owner(1);
    owner.SetTexture(t);
    TextureRef* ref = owner.GetTextureRef();
    EXPECT_EQ(ref->GetVertexCount(), 34);
    // The old pigment is deleted by hand and the texture points at freed memory until the next
    // line, so nothing may use the texture in between.
    delete t->GetPigment();
    t->SetPigment(Texture::NewPigment(Pigment::kMarble));
    // The pigment was exchanged behind the owner's back, so the owner has to be told before its
    // symbol follows. The ref stays the same object throughout; only its shape goes from 34 points
    // to none and back.
    owner.TextureChanged();
    EXPECT_EQ(ref->GetVertexCount(), 0);
    EXPECT_EQ(ref->GetEdgeCount(), 0);
    delete t->GetPigment();
    t->SetPigment(Texture::NewPigment(Pigment::kWood));
    owner.TextureChanged();
    EXPECT_EQ(ref->GetVertexCount(), 34);
    EXPECT_EQ(ref->GetEdgeCount(), 33);
    // Takes the texture off the owner before it is deleted, as the owner lives on until the end of
    // the test.
    owner.SetTexture(nullptr);
    delete t;
}

TEST_F(TextureSymbolTest, WireGoesIntoTheStoreInTheTextureColours) {
    Texture* t = Plain("C", Pigment::kChecker);
    Obj owner(1);
    owner.SetTexture(t);
    TextureRef* ref = owner.GetTextureRef();
    Matrix identity;
    MatIdentity(identity);
    // Points go into the store already placed by the ref's matrix, so it has to be set before
    // AddWire. The identity keeps them as they are.
    ref->UpdateMatrix(identity);

    // Both numbers go in as the next free places and come back moved on: 5 + 24 points = 29 and 3
    // + 12 edges = 15.
    int32_t v = 5, e = 3;
    ref->AddWire(v, e, nullptr, false);
    EXPECT_EQ(v, 29);
    EXPECT_EQ(e, 15);
    EXPECT_EQ(ref->GetFirstVertex(), 5);
    EXPECT_EQ(ref->GetVertexEnd(), 29);
    EXPECT_EQ(ref->GetFirstEdge(), 3);
    EXPECT_EQ(ref->GetEdgeEnd(), 15);
    EXPECT_EQ(Edges[3].color, static_cast<uint8_t>(TextureColor));
    // The stored edge has the start offset added: the symbol's edge from 0 to 4 becomes 5 to 9.
    EXPECT_EQ(Edges[3].first, 5);
    EXPECT_EQ(Edges[3].second, 9);
    EXPECT_EQ(COORDS[5], Vector(-1, 1, 0));
    EXPECT_EQ(EdgeObj[3], ref);

    v = 0, e = 0;
    // The third argument is the selected object. The symbol takes the selected colour only when
    // that object is the ref itself.
    ref->AddWire(v, e, ref, false);
    EXPECT_EQ(Edges[0].color, static_cast<uint8_t>(SelectedTextureColor));
    // The owner being selected does not make the symbol selected.
    ref->AddWire(v = 0, e = 0, &owner, false);
    EXPECT_EQ(Edges[0].color, static_cast<uint8_t>(TextureColor));

    // Hidden with its owner's level; a symbol without wire writes nothing.
    owner.SetLevel(11);
    // Level 11 lies above the display level of 10. The counters must not move, yet the ref still
    // notes an empty range at 40, so that no stale range from the earlier calls is left.
    v = 40, e = 40;
    ref->AddWire(v, e, nullptr, true);
    EXPECT_EQ(v, 40);
    EXPECT_EQ(ref->GetFirstVertex(), 40);
    EXPECT_EQ(ref->GetVertexEnd(), 40);
    // Makes the owner visible again, so that the next empty result can only come from the solid
    // colour having no symbol.
    owner.SetLevel(0);
    Texture* solid = Plain("S");
    ref->SetTexture(solid);
    ref->AddWire(v, e, nullptr, true);
    EXPECT_EQ(e, 40);
    EXPECT_EQ(ref->GetEdgeEnd(), 40);
    owner.SetTexture(nullptr);
    delete t;
    delete solid;
}

TEST_F(TextureSymbolTest, AttachmentModeDecidesWhatTheSymbolFollows) {
    struct Case {
        uint8_t mode;
        Vector firstPoint;
    };
    // The checker's (-1, 1, 0) with the group moved by (10, 0, 0) and the
    // owner inside it by (0, 20, 0).
    const Case cases[] = {
        {kTextureLocal, {9, 21, 0}},
        {kTextureGlobal, {9, 1, 0}},
        {kTextureWorld, {-1, 1, 0}},
    };
    // Local follows group and owner: -1 + 10 = 9 and 1 + 20 = 21. Global follows the group but not
    // the owner, which gives (9, 1, 0), and world follows neither.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Texture* t = Plain("C", Pigment::kChecker);
        Obj group(1);
        Obj owner(2);
        owner.SetParent(&group);
        group.SetTranslate(Vector(10, 0, 0));
        owner.SetTranslate(Vector(0, 20, 0));
        owner.SetTextureMode(c.mode);
        owner.SetTexture(t);
        Matrix m;
        MatIdentity(m);
        // The group goes first because the owner's placement includes that of its parent.
        group.UpdateMatrix(m);
        owner.UpdateMatrix(m);

        int32_t v = 0, e = 0;
        owner.AddWire(v, e, nullptr, true);
        // The owner has no wire of its own, so all 24 points come from the symbol.
        EXPECT_EQ(v, 24);
        EXPECT_EQ(COORDS[0], c.firstPoint);

        // The symbol's own update follows the same matrix into its range.
        COORDS[0] = Vector();
        // The point was blanked just before, so it can only be right again if UpdateWire writes
        // into the range that AddWire noted.
        owner.GetTextureRef()->UpdateWire(nullptr, true);
        EXPECT_EQ(COORDS[0], c.firstPoint);

        // Without the flag the symbol is left out.
        v = e = 0;
        // The flag is for the owner, which decides whether its symbol is added. A direct call to
        // the symbol's own AddWire writes the wire even with false, as the colour test shows.
        owner.AddWire(v, e, nullptr, false);
        EXPECT_EQ(v, 0);
        owner.SetTexture(nullptr);
        delete t;
    }
}

TEST_F(TextureSymbolTest, CopiesKeepTheTextureAndTransformButNotTheWire) {
    Texture* t = Plain("Wood grain", Pigment::kWood);
    // Read before the ref is made. The copy getting exactly this number proves that the first ref,
    // with its id of -1, took none.
    uint16_t nextId = NextObjectId;
    TextureRef ref(nullptr, t);
    ref.SetScale(Vector(2, 3, 4));
    TextureRef* copy = ref.Copy();
    EXPECT_EQ(ref.GetId(), -1);
    EXPECT_EQ(copy->GetId(), nextId);
    // The texture is shared and not copied, so deleting the copy must leave it alone; the test
    // deletes it once at the end.
    EXPECT_EQ(copy->GetTexture(), t);
    EXPECT_STREQ(copy->GetName(), "Wood grain");
    EXPECT_EQ(copy->GetKind(), kTexture);
    // A wood symbol would have 34 points. The copy starts without any, although it has the
    // texture.
    EXPECT_EQ(copy->GetVertexCount(), 0);
    double x, y, z;
    copy->GetScale(x, y, z);
    EXPECT_EQ(Vector(x, y, z), Vector(2, 3, 4));
    EXPECT_EQ(copy->AsObj(), nullptr);
    EXPECT_EQ(copy->CountExportSteps(), 0);
    delete copy;
    delete t;
}

TEST_F(TextureSymbolTest, TheBaseMatrixArgumentIsLeftAlone) {
    // Neither owner nor texture is needed for a ref to have a placement of its own.
    TextureRef ref(nullptr, nullptr);
    ref.SetTranslate(Vector(1, 2, 3));
    Matrix base;
    MatIdentity(base);
    MatTranslate(base, Vector(10, 0, 0));
    Matrix before = base;
    EXPECT_TRUE(ref.UpdateMatrix(base));
    // Compares the bytes, so even a tiny change to the argument is noticed. The result is kept in
    // the ref's own matrix, and a caller can use the same base for the next object.
    EXPECT_EQ(std::memcmp(&base, &before, sizeof base), 0);
    Vector p;
    // Sends the origin through the result, which leaves just the sum of both moves: 10 + 1 = 11,
    // then 2 and 3.
    MatTransformPointTo(Vector(), *ref.GetMatrix(), p);
    EXPECT_EQ(p, Vector(11, 2, 3));
}

}  // namespace
