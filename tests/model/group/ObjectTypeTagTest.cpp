// The browser's type tags: by kind, and for a CSG object by its operation.
#include <gtest/gtest.h>

#include <string>

#include "model/group/Csg.h"
#include "scene/objects/BaseObj.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectTypeTag.h"

namespace {

// Checks the text that ObjectTypeTag appends for an object, in a short and a long form. The tests
// go through Tag, which puts a prefix into a 32-byte buffer, lets the tag be appended and returns
// the whole text, so an empty tag reads back as the prefix alone. Plain objects are told apart by
// their kind byte, CSG objects by the operation they report. The last test covers an operation out
// of range and a buffer too small for the tag.
std::string Tag(const BaseObj& object, bool shortTag, const char* before = "") {
    char text[32];
    std::snprintf(text, sizeof text, "%s", before);
    ObjectTypeTag(&object, text, shortTag);
    return text;
}

TEST(ObjectTypeTagTest, ShortAndLongTagsByKind) {
    struct Case {
        uint8_t kind;
        const char* shortTag;
        const char* longTag;
    } cases[] = {
        {kGroup, "GROUP", "GROUP"},          {kCube, "CUBE", "CUBE"},
        {kSphere, "SPHERE", "SPHERE"},       {kCylinder, "CYLNDR", "CYLINDER"},
        {kCamera, "CAMERA", "CAMERA"},       {kTransSweep, "TRASWP", "TRANS-SWEEP"},
        {kRotatSweep, "ROTSWP", "ROTAT-SWEEP"}, {kTaperSweep, "TAPSWP", "TAPER-SWEEP"},
        {kVoxel, "VOXEL", "VOXEL"},          {kLight, "PNTLT", "LIGHT"},
        {kTexture, "TEXTR", "TEXTURE"},      {kBezierPatch, "BEZIER", "BEZIER"},
        {kBoundingBox, "BOUND", "BND BOX"},  {kBumpMap, "BMPMAP", "BUMPMAP"},
        {kHeightField, "HGTFLD", "HEIGHT FIELD"}, {kCone, "CONE", "CONE"},
        {kTorus, "TORUS", "TORUS"},          {kSpotLight, "SPOTLT", "SPOTLIGHT"},
        {kAreaLight, "AREALT", "AREALIGHT"}, {kPlane, "PLANE", "PLANE"},
        {kDisc, "DISC", "DISC"},             {kTriangleMesh, "TRIMSH", "TRNGL MSH"},
        {kUserDefined, "USRDEF", "USER DEFD"}, {kObjRef, "REFOBJ", "OBJ RFRNC"},
        {kBlob, "BLOB", "BLOB"},
        // Outside the table: no short tag, the kind name as the long one.
        {kIllegalLo, "", "ILLEGAL!"},        {kIllegalHi, "", "ILLEGAL!"},
        {200, "", "ILLEGAL!"},
    };
    for (const Case& c : cases) {
        BaseObj object(1);
        object.SetKind(c.kind);
        EXPECT_EQ(Tag(object, true), c.shortTag) << int(c.kind);
        EXPECT_EQ(Tag(object, false), c.longTag) << int(c.kind);
    }
}

TEST(ObjectTypeTagTest, ACsgObjectIsTaggedByItsOperation) {
    const char* const shortTags[] = {"UNION", "INTRS", "DIFFR", "MERGE"};
    const char* const longTags[] = {"CSG UNION", "CSG INTRSCT", "CSG DIFFRNC", "CSG MERGE"};
    // The operation also indexes both tag arrays, so the constants have to run from 0 to 3 in the
    // order union, intersection, difference, merge.
    for (int32_t op = Csg::kUnion; op <= Csg::kMerge; ++op) {
        Csg csg(1);
        ASSERT_TRUE(csg.SetOperation(op));
        EXPECT_EQ(Tag(csg, true), shortTags[op]);
        EXPECT_EQ(Tag(csg, false), longTags[op]);
    }
}

// A CSG record whose operation lies outside the four.
class OddCsg : public BaseObj {
public:
    // Setting the kind directly and overriding the getter gets a value such as 5 to the tag code
    // without passing through Csg::SetOperation.
    explicit OddCsg(int32_t op) : BaseObj(1), op(op) { kind = kCsgObject; }
    bool GetCsgOperation(int32_t& value) const override {
        value = op;
        return true;
    }
    int32_t op;
};

TEST(ObjectTypeTagTest, TagsAreAppendedWithinTheText) {
    EXPECT_EQ(Tag(OddCsg(5), true), "UGH5");
    EXPECT_EQ(Tag(OddCsg(5), false), "CSG UGH5");

    Csg csg(1);
    csg.SetOperation(Csg::kDifference);
    EXPECT_EQ(Tag(csg, false, "[x] "), "[x] CSG DIFFRNC");
    char small[8] = "ab";
    // No length is passed, yet the text stops at the array's eight bytes: two letters already
    // there, five of the tag and the closing null.
    ObjectTypeTag(&csg, small, false);
    EXPECT_STREQ(small, "abCSG D");
}

}  // namespace
