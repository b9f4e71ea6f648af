// The progress window of a CSG evaluation: a step per child collected and
// per clipping pass, nested objects included, as many as announced.
#include <gtest/gtest.h>

#include "model/group/Csg.h"
#include "scene/objects/Cube.h"
#include "scene/objects/Sphere.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/Status.h"

namespace {

class CsgProgressTest : public uitest::WidgetTest {};

TEST_F(CsgProgressTest, TheEvaluationTakesTheStepsItCounts) {
    Start();
    Csg outer(1);
    auto* inner = new Csg(2);
    inner->AddChild(new Cube(3));
    inner->AddChild(new Sphere(4));
    inner->SetOperation(Csg::kIntersection);
    outer.AddChild(new Cube(5));
    outer.AddChild(inner);
    outer.AddChild(new Sphere(6));
    outer.SetOperation(Csg::kDifference);
    Matrix m;
    MatIdentity(m);
    outer.UpdateMatrix(m);

    const int32_t total = outer.CountEvalSteps();
    EXPECT_EQ(total, 2 * 3 + 2 * 2);
    StatusOpen(total, "Evaluating CSG object ...");
    ASSERT_TRUE(outer.EvaluateWire(20));
    ASSERT_NE(StatusTop(), nullptr);
    EXPECT_EQ(StatusTop()->GetCount(), total);
    EXPECT_EQ(StatusTop()->GetBarLength(), StatusTop()->GetBar().Width());
    StatusClose();
    EXPECT_EQ(outer.CountEvalSteps(), 0);
}

}  // namespace
