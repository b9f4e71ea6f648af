// The triangle mesh: RAW files read into merged vertices and checked
// triangles, the feature edges, the wire, the record and the links.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>
#include <string>

#include "model/mesh/TriMesh.h"
#include "platform/Host.h"
#include "scene/objects/ObjKind.h"
#include "tests/model/mesh/MeshTestSupport.h"
#include "tests/scene/PrimitiveTestSupport.h"
#include "ui/interaction/Status.h"

namespace {

using meshtest::RawCube;
using meshtest::RawLine;
using scenetest::BaseRecord;
using scenetest::Bytes;
using scenetest::ObjFields;
using scenetest::ObjRecord;

// Fixture for the mesh tests. Read goes the whole way through a file and its DOS path, so a test
// covers opening, parsing and merging at once. EdgePoints turns vertex numbers back into positions
// for tests that compare edges by place.
class TriMeshTest : public scenetest::PrimitiveTest {
protected:
    // Reads `raw` as a RAW file of the scratch directory.
    bool Read(TriMesh& mesh, const std::string& raw, const char* name = "MESH.RAW") {
        // A second Read under the same name replaces the first file, so a test that still needs
        // the earlier one passes a name of its own.
        dir.Write(name, raw);
        return mesh.ReadRaw(dir.Dos(name).c_str());
    }
    // The shown edges as point pairs, each written "x,y,z-x,y,z" with the
    // smaller index first.
    static std::vector<std::string> EdgePoints(const TriMesh& mesh) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < mesh.GetEdgeList().GetCount(); ++i) {
            int32_t a = 0, b = 0;
            mesh.GetEdgeList().Get(i, a, b);
            auto text = [&](int32_t v) {
                const MeshVertex& m = mesh.GetVertexList().Get(v);
                return meshtest::Num(m.x) + "," + meshtest::Num(m.y) + "," + meshtest::Num(m.z);
            };
            // The numbers are gone from the text, but the order of the edges and of the two ends
            // is kept and so is compared as well.
            out.push_back(text(a) + "-" + text(b));
        }
        return out;
    }
};

// Twelve triangles have 36 sides, and each edge is used by two of them, which makes 18 edges. Six
// are face diagonals between triangles in one plane and are hidden, so 12 are left.
TEST_F(TriMeshTest, ConsistentCubeShowsItsTwelveEdges) {
    TriMesh mesh(1);
    ASSERT_TRUE(Read(mesh, RawCube()));
    EXPECT_TRUE(mesh.IsLoaded());
    EXPECT_TRUE(mesh.IsFromRawFile());
    EXPECT_EQ(mesh.GetVertexCount(), 8);
    EXPECT_EQ(mesh.GetTriangleCount(), 12);
    mesh.BuildEdges();
    ASSERT_EQ(mesh.GetEdgeList().GetCount(), 12);
    for (int32_t i = 0; i < 12; ++i) {
        int32_t a = 0, b = 0;
        mesh.GetEdgeList().Get(i, a, b);
        const MeshVertex& p = mesh.GetVertexList().Get(a);
        const MeshVertex& q = mesh.GetVertexList().Get(b);
        // The cube lies along the axes, so a true edge changes one coordinate. A face diagonal
        // would change two.
        const int differing = (p.x != q.x) + (p.y != q.y) + (p.z != q.z);
        EXPECT_EQ(differing, 1) << "a face diagonal is shown: edge " << i;
    }
    // The wire is made from the edge list, so BuildEdges has to run first. Without edges InitWire
    // leaves the wire empty, as WireOnlyWhenLoadedWithEdges shows.
    mesh.InitWire();
    // TriMesh has a GetVertexCount of its own that counts mesh vertices. Going through BaseObj
    // reaches the count of the wire instead, which can be 0 while the mesh has 8.
    const BaseObj& wire = mesh;
    EXPECT_EQ(wire.GetVertexCount(), 8);
    EXPECT_EQ(wire.GetEdgeCount(), 12);
    EXPECT_TRUE(scenetest::WellFormedWire(mesh));
    EXPECT_EQ(StatusTop(), nullptr) << "every progress window is closed";
    EXPECT_EQ(Log(), "") << "a clean file logs nothing";
}

// Two triangles over one edge: whether that edge shows, by the angle
// between their faces, the edge angle and their turns.
TEST_F(TriMeshTest, FeatureEdgesByAngleAndTurn) {
    // The first triangle lies in the plane z = 0 with its normal along +z. The edge from a to b is
    // the one both triangles share.
    const Vector a(0, 0, 0), b(1, 0, 0), top(0.5, 1, 0);
    // Gives the far corner of the second triangle, turned about the shared edge. With corners b,
    // a, fold(r) the unit normal is (0, sin r, cos r), so its angle to the first normal is r, and
    // 0 lays the triangle flat on the other side.
    auto fold = [](double degrees) {
        const double r = degrees * PI / 180;
        return Vector(0.5, -std::cos(r), std::sin(r));
    };
    // Two triangles over one edge have five different edges, so 5 means the shared edge shows and
    // 4 that it is hidden. It is hidden when the cosine between the normals is above that of the
    // edge angle: cos 10 = 0.985 is above cos 15 = 0.966, cos 20 = 0.940 is not. At angle 0 the
    // limit is 1, which even a flat pair does not exceed, and opposite turns give -1.
    struct Case {
        const char* what;
        std::string raw;
        double edgeAngle;
        int32_t edges;
    } cases[] = {
        {"flat", RawLine(a, b, top) + RawLine(b, a, fold(0)), 15, 4},
        {"folded 10", RawLine(a, b, top) + RawLine(b, a, fold(10)), 15, 4},
        {"folded 20", RawLine(a, b, top) + RawLine(b, a, fold(20)), 15, 5},
        {"folded 60, angle 90", RawLine(a, b, top) + RawLine(b, a, fold(60)), 90, 4},
        {"flat, angle 0", RawLine(a, b, top) + RawLine(b, a, fold(0)), 0, 5},
        {"flat, opposite turns", RawLine(a, b, top) + RawLine(a, b, fold(0)), 15, 5},
    };
    for (const Case& c : cases) {
        TriMesh mesh(1);
        ASSERT_TRUE(Read(mesh, c.raw)) << c.what;
        // The angle has to be in place before BuildEdges, which decides with it what is hidden.
        mesh.SetEdgeAngle(c.edgeAngle);
        mesh.BuildEdges();
        EXPECT_EQ(mesh.GetEdgeList().GetCount(), c.edges) << c.what;
    }
}

// Sides are taken triangle by triangle in turn order: 0-1 and 1-2 from the first, then 2-3 and 3-0
// from the second, the last written as 0-3 with the smaller number first. The diagonal 0-2 is met
// twice and hidden both times.
TEST_F(TriMeshTest, FlatSquareShowsItsOutlineInTriangleOrder) {
    TriMesh mesh(1);
    ASSERT_TRUE(Read(mesh, RawLine({0, 0, 0}, {1, 0, 0}, {1, 1, 0}) + RawLine({0, 0, 0}, {1, 1, 0}, {0, 1, 0})));
    mesh.BuildEdges();
    const std::vector<std::string> expected = {"0,0,0-1,0,0", "1,0,0-1,1,0", "1,1,0-0,1,0", "0,0,0-0,1,0"};
    EXPECT_EQ(EdgePoints(mesh), expected);
}

// What the reader takes from a line, including the mended cases: a last
// line without a line end, lines of any length, more vertices than two a
// line, and lines short of nine finite numbers skipped and counted.
TEST_F(TriMeshTest, LinesTheReaderTakes) {
    // t1 and t2 share the corners (0, 0, 0) and (0, 1, 0), so a file with both has 4 merged
    // vertices, not 6.
    const std::string t1 = "0 0 0 1 0 0 0 1 0";
    const std::string t2 = "0 0 0 0 1 0 0 0 1";
    std::string disjoint;
    // The triangles are 1 wide and start 3 apart, so no corner is merged: 30 triangles give 90
    // vertices, three a line.
    for (int i = 0; i < 30; ++i) disjoint += RawLine({i * 3.0, 0, 0}, {i * 3.0 + 1, 0, 0}, {i * 3.0, 1, 0});
    // A line counts as skipped when it starts like a number but does not give nine finite ones.
    // Names, comments, empty lines and a line that starts with a decimal point are passed over
    // without being counted. In the last case a sign also ends the number before it, so "0-1-2"
    // gives 0, -1 and -2.
    struct Case {
        const char* what;
        std::string raw;
        int32_t triangles;
        int32_t vertices;
        int32_t skipped;
    } cases[] = {
        {"no line end at the end", t1, 1, 3, 0},
        {"CR LF line ends", t1 + "\r\n" + t2 + "\r\n", 2, 4, 0},
        {"no shared vertices", disjoint, 30, 90, 0},
        {"names, comments and empty lines", "Object\n\n# note\n" + t1 + "\nEnd\n", 1, 3, 0},
        {"a blank and a plus sign", " +0 0 0 1 0 0 0 1 0\n\t-0 0 0 0 1 0 0 0 1\n", 2, 4, 0},
        {"a leading decimal point", ".0 0 0 1 0 0 0 1 0\n" + t2 + "\n", 1, 3, 0},
        {"a line of 300 characters", std::string(240, ' ') + t1 + " trailing text\n", 1, 3, 0},
        {"a line longer than the read block", std::string(3 << 20, ' ') + t1 + "\n" + t2 + "\n", 2, 4, 0},
        {"eight numbers", "0 0 0 1 0 0 0 1\n" + t2 + "\n", 1, 3, 1},
        {"a number that is not finite", "0 0 0 1 0 0 0 1 nan\n1e999 0 0 1 0 0 0 1 0\n" + t2, 1, 3, 2},
        {"numbers without blanks", "0-1-2 1 0 0 0 1 0\n", 1, 3, 0},
    };
    for (const Case& c : cases) {
        TriMesh mesh(1);
        // Skipped lines do not make the read fail as long as a triangle is left, which is why each
        // case expects true.
        ASSERT_TRUE(Read(mesh, c.raw)) << c.what;
        EXPECT_EQ(mesh.GetTriangleCount(), c.triangles) << c.what;
        EXPECT_EQ(mesh.GetVertexCount(), c.vertices) << c.what;
        EXPECT_EQ(mesh.GetSkippedLines(), c.skipped) << c.what;
    }
    // The log is not emptied between the cases, so the message of the case with two skipped lines
    // is still there after the last one.
    EXPECT_NE(Log().find("READRAW: 2 lines without nine finite numbers skipped"), std::string::npos) << Log();
}

// A triangle is degenerate when it repeats a corner, as a, a, c does, or when its corners lie on
// one line, as a, b, d do. The turn b, c, a is the same triangle as a, b, c and counts as a
// duplicate, while a, c, b is a reversed one.
TEST_F(TriMeshTest, RefusedTrianglesAreCountedLoggedAndNoticed) {
    const Vector a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(2, 0, 0);
    struct Case {
        const char* what;
        std::string raw;
        std::string log;  // the refused line, empty for none
        // The notice adds plain and reversed duplicates together, where the log line keeps them
        // apart: 0 dupes and 1 reversed dupe are shown as 1 DUPLICATE.
        std::string notice;
        int32_t triangles;
    } cases[] = {
        {"clean", RawLine(a, b, c), "", "", 1},
        {"reversed duplicate", RawLine(a, b, c) + RawLine(a, c, b),
         "READRAW: 0 degens, 0 dupes and 1 reversed dupes",
         "FILE CONTAINS\n1 DUPLICATE\nTRIANGLES. THESE\nWERE REMOVED.\n", 1},
        {"degenerate and duplicate", RawLine(a, b, d) + RawLine(a, b, c) + RawLine(b, c, a) + RawLine(a, a, c),
         "READRAW: 2 degens, 1 dupes and 0 reversed dupes",
         "FILE CONTAINS\n2 DEGENERATE AND\n1 DUPLICATE\nTRIANGLES. THESE\nWERE REMOVED.\n", 1},
        {"degenerate only", RawLine(a, b, d) + RawLine(a, b, c), "READRAW: 1 degens, 0 dupes and 0 reversed dupes",
         "FILE CONTAINS\n1 DEGENERATE\nTRIANGLES. THESE\nWERE REMOVED.\n", 1},
    };
    for (const Case& k : cases) {
        // The log starts empty for each case, so a READRAW line found below was written by this
        // read and not by an earlier one.
        dir.Write("ZOBRA.ERR", "");
        TriMesh mesh(1);
        ASSERT_TRUE(Read(mesh, k.raw)) << k.what;
        EXPECT_EQ(mesh.GetTriangleCount(), k.triangles) << k.what;
        // The clean case expects an empty text, so the buffer has to start as an empty string.
        char text[200] = "";
        // The notice is not given a mesh, so it speaks of the latest read and has to be asked for
        // before another one. The counts start again with each read: the last case expects no
        // duplicates although the case before it had one.
        EXPECT_EQ(RefusedTrianglesNotice(text, sizeof text), !k.notice.empty()) << k.what;
        EXPECT_EQ(std::string(text), k.notice) << k.what;
        if (k.log.empty()) {
            EXPECT_EQ(Log().find("READRAW"), std::string::npos) << k.what;
        } else {
            EXPECT_NE(Log().find(k.log), std::string::npos) << k.what << "\n" << Log();
        }
        // Vertices of refused triangles only are removed.
        for (int32_t v = 0; v < mesh.GetVertexCount(); ++v) {
            // In the last two cases (2, 0, 0) belongs to the refused a, b, d alone, so it has to
            // be gone, and the triangle that stays must still name the right corners after the
            // removal.
            EXPECT_GT(mesh.GetVertexList().Get(v).triangles.GetCount(), 0) << k.what;
        }
    }
}

// Each path has to fail promptly, leave the mesh unloaded and close whatever progress window was
// opened.
TEST_F(TriMeshTest, FilesThatCannotBeRead) {
    dir.Write("EMPTY.RAW", "");
    std::filesystem::create_directories(dir.Host("FOLDER"));
    // Opening a FIFO for reading normally waits until someone opens it for writing. The reader has
    // to turn it down without such a wait, or this test would hang.
    ASSERT_EQ(mkfifo(dir.Host("PIPE.RAW").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing", dir.Dos("NONE.RAW")},
        {"empty", dir.Dos("EMPTY.RAW")},
        {"a directory", dir.Dos("FOLDER")},
        {"a FIFO no one writes to", dir.Dos("PIPE.RAW")},
        {"an endless device", "C:\\DEV\\ZERO"},
    };
    for (const Case& c : cases) {
        TriMesh mesh(1);
        EXPECT_FALSE(mesh.ReadRaw(c.path.c_str())) << c.what;
        EXPECT_FALSE(mesh.IsLoaded()) << c.what;
        // The mark that the mesh comes from a RAW file is set even when the read fails, so
        // ResolveLinks can try again later.
        EXPECT_TRUE(mesh.IsFromRawFile()) << c.what;
        EXPECT_EQ(StatusTop(), nullptr) << c.what;
    }
    // The log names the DOS path the caller passed, not the host path it stands for.
    EXPECT_NE(Log().find("TRIMESH: Cannot open " + dir.Dos("NONE.RAW")), std::string::npos) << Log();
    EXPECT_NE(Log().find("TRIMESH: Cannot open " + dir.Dos("FOLDER")), std::string::npos) << Log();
    EXPECT_NE(Log().find("TRIMESH: Cannot open " + dir.Dos("PIPE.RAW")), std::string::npos) << Log();
}

// A host that notes each progress window it sees at a poll.
class WatchHost : public pc::Host {
public:
    // Works while a read is running and polls the host. A window is compared with the last one
    // noted, so many polls of one window leave a single entry, while a change of its text or total
    // adds another.
    void Pump() override {
        if (StatusWindow* top = StatusTop()) {
            const std::string seen = std::string(top->GetText()) + " /" + std::to_string(top->GetTotal());
            if (windows.empty() || windows.back() != seen) windows.push_back(seen);
        }
    }
    bool Headless() const override { return true; }
    std::vector<std::string> windows;
};

TEST_F(TriMeshTest, ReadingShowsItsProgress) {
    WatchHost host;
    // The host lives on this test's stack. It is taken out again before ASSERT_TRUE, because a
    // failed assertion leaves the function at once and would leave a pointer to a dead object
    // behind.
    pc::SetHost(&host);
    TriMesh mesh(1);
    const bool read = Read(mesh, RawCube());
    pc::SetHost(nullptr);
    ASSERT_TRUE(read);
    // The cube file has 13 lines (a name and 12 triangles).
    const std::vector<std::string> expected = {"About 13 Triangles. Building Triangle and Vertex list .... /13"};
    // The number in the text and the total of the window are both the line count, so the name line
    // makes it 13 for 12 triangles.
    EXPECT_EQ(host.windows, expected);
}

TEST_F(TriMeshTest, ResolveLinksReadsTheFileAndBuildsTheWire) {
    dir.Write("CUBE.RAW", RawCube());
    TriMesh mesh(1);
    ASSERT_TRUE(mesh.SetRawFile(dir.Dos("CUBE.RAW").c_str()));
    // SetRawFile stores the name but does not set the mark, and ResolveLinks needs both.
    mesh.ResolveLinks();
    EXPECT_FALSE(mesh.IsLoaded()) << "a mesh not marked as read from its file reads nothing";

    mesh.ReadRaw("");  // sets the mark, fails like a missing file
    EXPECT_NE(Log().find("TRIMESH: Cannot open \n"), std::string::npos) << Log();
    // The failed ReadRaw has left the stored name alone, so this call finds CUBE.RAW. It also
    // builds the edges and the wire, with no call of BuildEdges or InitWire here.
    mesh.ResolveLinks();
    ASSERT_TRUE(mesh.IsLoaded());
    EXPECT_EQ(mesh.GetEdgeList().GetCount(), 12);
    EXPECT_EQ(static_cast<BaseObj&>(mesh).GetEdgeCount(), 12);
    PlaceAtTop(mesh);
    int32_t v = 0, e = 0;
    // v and e are running counts that AddWire moves on by what it adds, so from 0 they end at the
    // size of the wire.
    mesh.AddWire(v, e, nullptr, true);
    EXPECT_EQ(v, 8);
    EXPECT_EQ(e, 12);
}

TEST_F(TriMeshTest, WireOnlyWhenLoadedWithEdges) {
    TriMesh mesh(1);
    mesh.InitWire();
    EXPECT_EQ(static_cast<BaseObj&>(mesh).GetVertexCount(), 0);
    EXPECT_EQ(mesh.GetKind(), kTriangleMesh);
    ASSERT_TRUE(Read(mesh, RawCube()));
    // The read has given the mesh its triangles, but the wire stays empty until edges are built
    // and InitWire is called again.
    EXPECT_EQ(static_cast<BaseObj&>(mesh).GetVertexCount(), 0) << "no edges yet";
    mesh.BuildEdges();
    mesh.InitWire();
    EXPECT_EQ(static_cast<BaseObj&>(mesh).GetVertexCount(), 8);
    // A second read drops the old mesh's edges, which would name vertices
    // of another mesh.
    ASSERT_TRUE(Read(mesh, RawLine({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), "ONE.RAW"));
    // The cube's edges name vertices up to 7, while the new mesh has three. The wire is checked
    // next without another InitWire, so the read itself must leave it in order.
    EXPECT_EQ(mesh.GetEdgeList().GetCount(), 0);
    EXPECT_TRUE(scenetest::WellFormedWire(mesh));
}

// Filling a mesh by hand takes the steps of a read one at a time: Allocate sets the room for
// triangles and vertices, AddTriangle merges corners and answers the triangle's number, and the
// caller sets the loaded mark before building edges and wire. A negative answer means nothing was
// added, -1 for no room and -2 for a duplicate.
TEST_F(TriMeshTest, FilledFromCode) {
    TriMesh mesh(1);
    ASSERT_TRUE(mesh.Allocate(4, 2));
    EXPECT_EQ(mesh.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), -1) << "room for two vertices";
    ASSERT_TRUE(mesh.Allocate(4, 12));
    EXPECT_EQ(mesh.AddTriangle({0, 0, 0}, {1, 0, 0}, {1, 1, 0}), 0);
    EXPECT_EQ(mesh.AddTriangle({0, 0, 0}, {1, 1, 0}, {0, 1, 0}), 1);
    // The same corners as triangle 0 with the same turn, started at its third corner.
    EXPECT_EQ(mesh.AddTriangle({1, 1, 0}, {0, 0, 0}, {1, 0, 0}), -2);
    mesh.SetLoaded(true);
    mesh.BuildEdges();
    mesh.InitWire();
    EXPECT_EQ(mesh.GetVertexCount(), 4);
    EXPECT_EQ(static_cast<BaseObj&>(mesh).GetEdgeCount(), 4);
    // A refused Allocate still drops the triangles the mesh held.
    EXPECT_FALSE(mesh.Allocate(0, 0));
    EXPECT_EQ(mesh.GetTriangleCount(), 0);
}

// The links run both ways: a triangle names its three vertices and each vertex lists the triangles
// that use it. Changing one corner behind the mesh's back breaks both directions, so two messages
// are expected, one for the old vertex and one for the new.
TEST_F(TriMeshTest, ConsistencyCheckLogsBrokenLinks) {
    TriMesh mesh(1);
    ASSERT_TRUE(Read(mesh, RawCube()));
    mesh.CheckConsistency();
    EXPECT_EQ(Log().find("OOPS"), std::string::npos);
    MeshTriangle& t = mesh.GetTriangleList().Get(0);
    const int32_t was = t.v[0];
    // Finds the smallest vertex number that is not a corner of t. Three corners can rule out at
    // most three numbers, so it ends at 3 or below, well inside the cube's 8 vertices.
    int32_t other = 0;
    while (other == t.v[0] || other == t.v[1] || other == t.v[2]) ++other;
    t.v[0] = other;
    mesh.CheckConsistency();
    EXPECT_NE(Log().find("OOPS: Vertex " + std::to_string(was) + " isn't really used by Triangle 0"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("OOPS: Triangle 0 isn't logged in Vertex " + std::to_string(other)), std::string::npos)
        << Log();
}

// Builds the bytes of a mesh record: the base and object parts, the from-file mark and a reserved
// byte, the edge angle, then the file name. The 7 gives the reserved byte a value that a save has
// to carry through.
Bytes MeshRecord(uint8_t version, const std::string& raw, double angle = 30) {
    Bytes b;
    b.Text(BaseRecord(version, "Mesh").Get()).Text(ObjRecord(version, ObjFields{}).Get()).U8(1).U8(7);
    // The angle is in the record from version 33 on. An older record leaves the mesh at its own 15
    // degrees, which is why the default here is 30.
    if (version >= 33) b.F64(angle);
    b.Str(raw);
    return b;
}

TEST_F(TriMeshTest, RecordsByVersion) {
    // One version on each side of the gate at 33.
    for (uint8_t version : {32, 36}) {
        const std::string bytes = MeshRecord(version, "C:\\MESH\\CUBE.RAW").Get();
        auto mesh = Load<TriMesh>(bytes, version);
        ASSERT_FALSE(file->HasError()) << int(version);
        // Ending exactly at the last byte shows the gate was right, since a missed or extra angle
        // would put the reader eight bytes off.
        EXPECT_TRUE(AtEnd(*file));
        EXPECT_EQ(mesh->GetKind(), kTriangleMesh);
        EXPECT_TRUE(mesh->IsFromRawFile());
        // Loading a record does not open the RAW file; ResolveLinks does that afterwards.
        EXPECT_FALSE(mesh->IsLoaded());
        EXPECT_EQ(mesh->GetEdgeAngle(), version >= 33 ? 30.0 : 15.0);
        EXPECT_STREQ(mesh->GetRawFile(), "C:\\MESH\\CUBE.RAW");
        EXPECT_STREQ(mesh->GetName(), "Mesh");
    }
    // Saved as read, the reserved byte and all, at version 36.
    const std::string bytes = MeshRecord(36, "C:\\MESH\\CUBE.RAW").Get();
    auto mesh = Load<TriMesh>(bytes, 36);
    EXPECT_EQ(Saved(*mesh), std::string(1, char(kTriangleMesh)) + bytes);
}

TEST_F(TriMeshTest, LongNamesKeptWholeOrRefused) {
    TriMesh mesh(1);
    // The drive takes 3 characters and the file name with its backslash 6, so 9 fewer than the
    // limit go into the folder name.
    const std::string longest = "C:\\" + std::string(TriMesh::kMaxRawFile - 9, 'D') + "\\M.RAW";
    ASSERT_EQ(longest.size(), size_t(TriMesh::kMaxRawFile));
    ASSERT_TRUE(mesh.SetRawFile(longest.c_str()));
    auto back = RoundTrip<TriMesh>(mesh);
    EXPECT_EQ(back->GetRawFile(), longest);
    // A name one character over the limit is refused whole rather than cut, and the earlier name
    // stays.
    EXPECT_FALSE(mesh.SetRawFile((longest + "X").c_str()));
    EXPECT_EQ(mesh.GetRawFile(), longest);
    EXPECT_NE(Log().find("TRIMESH: RAW file name of 256 characters is too long (at most 255)"), std::string::npos)
        << Log();
}

TEST_F(TriMeshTest, CopyTakesTheSettingsButNoTriangles) {
    TriMesh mesh(1);
    ASSERT_TRUE(Read(mesh, RawCube(), "CUBE.RAW"));
    mesh.SetRawFile(dir.Dos("CUBE.RAW").c_str());
    mesh.SetEdgeAngle(40);
    std::unique_ptr<BaseObj> copy(mesh.Copy());
    auto* other = static_cast<TriMesh*>(copy.get());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetKind(), kTriangleMesh);
    EXPECT_EQ(other->GetEdgeAngle(), 40);
    EXPECT_TRUE(other->IsFromRawFile());
    EXPECT_FALSE(other->IsLoaded());
    EXPECT_EQ(other->GetTriangleCount(), 0);
    EXPECT_STREQ(other->GetRawFile(), mesh.GetRawFile());
    // The copy has taken the name and the mark, which is what ResolveLinks needs to read the 12
    // triangles for itself.
    other->ResolveLinks();
    EXPECT_EQ(other->GetTriangleCount(), 12);
}

}  // namespace

namespace {

// The feature-edge rule written plainly: smooth pairs searched in a list,
// every edge searched in the list before it is added.
std::vector<std::pair<int32_t, int32_t>> PlainFeatureEdges(const TriMesh& mesh, double angle) {
    // The limit falls as the angle grows: 0 degrees gives 1, 90 about 0 and 180 about -1. A pair
    // is smooth when the cosine between its normals is above it.
    const double limit = std::cos(angle * DEG2RAD);
    const VertexList& vl = mesh.GetVertexList();
    const TriangleList& tl = mesh.GetTriangleList();
    auto unit = [&](int32_t t) {
        Vector n = tl.Normal(t);
        n.Normalize();
        return n;
    };
    auto holds = [&](int32_t t, int32_t v) {
        return tl.Get(t).v[0] == v || tl.Get(t).v[1] == v || tl.Get(t).v[2] == v;
    };
    EdgeList smooth;
    // Looks at each pair of triangles around vertex i and at the corners they share. Taking v > i
    // alone visits an edge from its smaller end. One smooth pair is enough to hide an edge, also
    // where three triangles meet on it.
    for (int32_t i = 0; i < vl.GetCount(); ++i) {
        const LongList& used = vl.Get(i).triangles;
        for (int32_t a = 0; a < used.GetCount(); ++a) {
            for (int32_t b = a + 1; b < used.GetCount(); ++b) {
                for (int32_t v : tl.Get(used.Get(a)).v) {
                    if (v > i && holds(used.Get(b), v) && Dot(unit(used.Get(a)), unit(used.Get(b))) > limit) {
                        smooth.Add(i, v);
                    }
                }
            }
        }
    }
    EdgeList shown;
    for (int32_t t = 0; t < tl.GetCount(); ++t) {
        for (int k = 0; k < 3; ++k) {
            const int32_t a = tl.Get(t).v[k], b = tl.Get(t).v[(k + 1) % 3];
            // The sides come in turn order, so a may be the larger number, while smooth holds the
            // smaller one first. Contains therefore has to find an edge whichever way round it is
            // asked for.
            if (!smooth.Contains(a, b) && !shown.Contains(a, b)) shown.Add(a, b);
        }
    }
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < shown.GetCount(); ++i) {
        int32_t a = 0, b = 0;
        shown.Get(i, a, b);
        out.emplace_back(a, b);
    }
    return out;
}

// A bumpy grid with some triangles turned over and some edges shared by
// three triangles: the edges and their order follow the plain rule.
TEST_F(TriMeshTest, FeatureEdgesFollowThePlainRule) {
    // The seed is fixed, so runs with one library draw the same grid. The expected edges are
    // worked out from the same mesh and do not rest on which numbers are drawn.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> height(-0.3, 0.3);
    double z[13][13];
    for (auto& row : z) {
        // About two thirds of the heights stay 0, which leaves flat neighbours among the bumps.
        for (double& h : row) h = random() % 3 == 0 ? height(random) : 0;
    }
    std::string raw;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const Vector a(x, y, z[y][x]), b(x + 1, y, z[y][x + 1]), c(x + 1, y + 1, z[y + 1][x + 1]),
                d(x, y + 1, z[y + 1][x]);
            raw += random() % 9 == 0 ? RawLine(a, c, b) : RawLine(a, b, c);
            raw += RawLine(a, c, d);
            // A third triangle stands on the diagonal from a to c, which the two triangles of the
            // square already share.
            if (random() % 11 == 0) raw += RawLine(a, c, Vector(x + 0.5, y + 0.5, 1));
        }
    }
    TriMesh mesh(1);
    ASSERT_TRUE(Read(mesh, raw));
    for (double angle : {0.0, 5.0, 15.0, 40.0, 90.0, 180.0}) {
        mesh.SetEdgeAngle(angle);
        mesh.BuildEdges();
        std::vector<std::pair<int32_t, int32_t>> got;
        for (int32_t i = 0; i < mesh.GetEdgeList().GetCount(); ++i) {
            int32_t a = 0, b = 0;
            mesh.GetEdgeList().Get(i, a, b);
            got.emplace_back(a, b);
        }
        // Comparing the lists whole checks the order of the edges and of their ends, not just
        // which edges are shown.
        EXPECT_EQ(got, PlainFeatureEdges(mesh, angle)) << angle;
    }
}

}  // namespace
