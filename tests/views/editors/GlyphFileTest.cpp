// Glyph outline files read into a sweep: the fixtures of the file format,
// its comments and blank lines, unreadable lines, a missing section or file
// and a section too short for the sweep's spline type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/sweep/RotatSweep.h"
#include "model/sweep/TransSweep.h"
#include "tests/support/ScratchDir.h"
#include "views/editors/GlyphFile.h"

namespace {

// Writes short outline texts to a scratch file, imports them into a sweep and compares the
// resulting nodes with a list. The sweep's linked nodes are first copied into plain values, so
// that whole outlines can be compared, also before and after an import. How many nodes are enough
// depends on the sweep's spline type, so the same text can be refused for a cubic sweep and taken
// for a linear one. A refused import has to leave the outline as it was.
struct Node {
    double x, y;
    bool on;
    bool operator==(const Node&) const = default;
};

std::vector<Node> Outline(const Sweep& s) {
    std::vector<Node> out;
    const SweepNode* n = s.Head();
    // The walk is bounded by the count, so it does not rely on what follows the last node.
    for (int i = 0; i < s.GetCount(); ++i, n = s.Next(n)) out.push_back({n->GetX(), n->GetY(), n->IsOnCurve()});
    return out;
}

class GlyphFileTest : public testing::Test {
protected:
    GlyphImport Import(Sweep& s, const std::string& text) {
        dir.Write("A.GLY", text);
        return ImportGlyph(s, dir.Dos("A.GLY").c_str());
    }
    ScratchDir dir{ScratchDir::kCurrentDirectory};
};

TEST_F(GlyphFileTest, ReadsTheSectionInFileOrder) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<Node> nodes;
    };
    // A third number of 0 puts the node on the curve, another whole number such as 7 or -3 puts it
    // off. 0.5 makes the line unreadable, while text after the third number does no harm.
    const Case cases[] = {
        {"three lines: on, off, on", "[GLYPH]\n0 0 0\n1 0 1\n1 1 0\n", {{0, 0, true}, {1, 0, false}, {1, 1, true}}},
        {"comments, blank lines, lower case, CR LF, other sections",
         "; a glyph\r\n[OTHER]\r\n5 5 0\r\n[glyph]   ; here\r\n\r\n  -1.5 2e1 0 ; a comment\r\n\r\n3 4 7\r\n0.25 "
         "-0.5 0\r\n[NEXT]\r\n9 9 9\r\n",
         {{-1.5, 20, true}, {3, 4, false}, {0.25, -0.5, true}}},
        {"unreadable lines are skipped",
         "[GLYPH]\n0 0 0\nx 1 0\n1 1\n1 2 z\n1 2 0.5\n2 nan 0\n1 0 -3\n4 4 0 extra\n2 2 0\n",
         {{0, 0, true}, {1, 0, false}, {4, 4, true}, {2, 2, true}}},
    };
    for (const Case& c : cases) {
        TransSweep s(1);
        s.SetSplineType(Sweep::kCubic);
        s.SetTop(3);
        s.SetSteps(9);
        // The mark tells whether the nodes were replaced: it survives a refusal and is gone after
        // an import.
        s.Head()->Mark();
        const GlyphImport r = Import(s, c.text);
        const size_t expected = c.nodes.size();
        if (expected < 4) {
            // Fewer than the cubic's four: nothing changes.
            EXPECT_EQ(r, GlyphImport::kTooFew) << c.what;
            EXPECT_EQ(s.GetCount(), 4) << c.what;
            EXPECT_TRUE(s.Head()->IsMarked()) << c.what;
            // Three nodes are enough for a linear sweep, so the same text now goes in.
            s.SetSplineType(Sweep::kLinear);
            ASSERT_EQ(Import(s, c.text), GlyphImport::kImported) << c.what;
        } else {
            EXPECT_EQ(r, GlyphImport::kImported) << c.what;
        }
        EXPECT_EQ(Outline(s), c.nodes) << c.what;
        // The sweep's own values stay.
        EXPECT_EQ(s.GetTop(), 3) << c.what;
        EXPECT_EQ(s.GetSteps(), 9) << c.what;
        EXPECT_EQ(s.CountMarked(), 0) << c.what;
    }
}

TEST_F(GlyphFileTest, MissingFileSectionOrNodesKeepTheOutline) {
    RotatSweep s(2);
    s.SetSplineType(Sweep::kGlyph);
    const auto before = Outline(s);
    EXPECT_EQ(ImportGlyph(s, dir.Dos("NONE.GLY").c_str()), GlyphImport::kNoFile);
    EXPECT_EQ(ImportGlyph(s, ""), GlyphImport::kNoFile);
    EXPECT_EQ(Import(s, "[GLYPHS]\n0 0 0\n1 0 0\n1 1 0\n"), GlyphImport::kNoSection);
    EXPECT_EQ(Import(s, "0 0 0\n1 0 0\n1 1 0\n"), GlyphImport::kNoSection);
    EXPECT_EQ(Import(s, "[GLYPH]\n"), GlyphImport::kTooFew);
    // The node under [X] belongs to another section, which leaves two.
    EXPECT_EQ(Import(s, "[GLYPH]\n0 0 0\n1 1 0\n[X]\n2 2 0\n"), GlyphImport::kTooFew);
    EXPECT_EQ(Outline(s), before);
    EXPECT_EQ(s.GetSplineType(), Sweep::kGlyph);
}

}  // namespace
