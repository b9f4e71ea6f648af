// User-defined objects: the UDO file as the mesh writer makes it, the
// choice of sections by declared name, the error table with its lines,
// the record at the versions that changed it, copies and the import's read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "model/UserDefined.h"
#include "scene/objects/ObjKind.h"
#include "tests/scene/PrimitiveTestSupport.h"
#include "ui/interaction/Status.h"

namespace {

using scenetest::BaseRecord;
using scenetest::Bytes;
using scenetest::ObjFields;
using scenetest::ObjRecord;

// Writes small UDO texts into the test directory, has UserDefined objects load them, and checks
// the resulting wire, error code and message. Most tests go through the fixture's Read, which sets
// file and declared name before it calls LoadUdo, since the load needs both. The tests of records,
// links and copies call the object directly, because there the moment at which the file is read is
// what counts. Texts are built from lists of lines, so that a line number in an error message can
// be counted off in the list.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// The file the mesh writer makes for a mesh of 12 vertices in a chain.
std::string WriterFile(const std::string& name, const char* vertices = "Vertices", const char* edges = "Edges") {
    // The name stands in the header and again before the colon of both section heads. The part
    // after the colon is a parameter, so a test can vary its spelling while the numbers stay the
    // same.
    std::vector<std::string> lines = {
        ";  User defined object file",
        ";  Include file of the object:",
        "IncludeFile 'MESH.INC'",
        ";  Name of the object:",
        "Name '" + name + "'",
        "",
        "[" + name + ":" + vertices + "]",
        "12",
    };
    // The longest line comes from i = 11, "11.00000  5.50000  -11.00000" with 28 characters, so 80
    // leaves ample room.
    char line[80];
    for (int i = 0; i < 12; ++i) {
        // The minus is applied to the integer i, so vertex 0 is printed as 0.00000 and not as
        // -0.00000.
        std::snprintf(line, sizeof line, "%.5f  %.5f  %.5f", i * 1.0, i * 0.5, -i * 1.0);
        std::string text = line;
        // Of the 12 vertices this marks just i = 9, whose line becomes "9.00000  4.50000  -9.00000
        // ; 9". The reader has to stop at the semicolon and not take the index for a fourth
        // number.
        if ((i + 1) % 10 == 0) text += "   ; " + std::to_string(i);
        lines.push_back(text);
    }
    lines.push_back("[" + name + ":" + edges + "]");
    lines.push_back("11");
    // Indices count from 0 and join neighbours: "0 1" up to "10 11", which is 11 edges for 12
    // vertices.
    for (int i = 0; i < 11; ++i) lines.push_back(std::to_string(i) + " " + std::to_string(i + 1));
    lines.push_back("[End]");
    return Lines(lines);
}

// Fixture whose Read makes a loaded object in one step. The caller owns the object and gets it
// back after a failed load too, so that its error can be examined.
class UserDefinedTest : public scenetest::PrimitiveTest {
protected:
    // An object of the declared name on the file, read.
    std::unique_ptr<UserDefined> Read(const std::string& text, const char* declared, bool* result = nullptr) {
        // The same file name is used in each call, so a second Read replaces the text an earlier
        // object was loaded from. The earlier object keeps its wire, but a later load or copy of
        // it would see the new text.
        dir.Write("OBJ.UDO", text);
        auto udo = std::make_unique<UserDefined>(1);
        EXPECT_TRUE(udo->SetUdoFile(dir.Dos("OBJ.UDO").c_str()));
        EXPECT_TRUE(udo->SetDeclaredName(declared));
        bool ok = udo->LoadUdo();
        if (result) *result = ok;
        // Whether the load succeeded or failed, it must leave no status entry behind. This is
        // checked here so that the error cases are covered as well.
        EXPECT_EQ(StatusTop(), nullptr);
        return udo;
    }
};

TEST_F(UserDefinedTest, TheWritersFileReadsBackWhateverTheCaseOfItsParts) {
    // The vertices part is matched without regard to case. The last row shows that the part name
    // of the edges section is not compared: "[Knot1:Anything]" is read as edges because it bears
    // the declared name and follows the vertices.
    const char* parts[][2] = {{"Vertices", "Edges"}, {"VERTICES", "edges"}, {"vertices", "Anything"}};
    for (const auto& p : parts) {
        SCOPED_TRACE(p[0]);
        bool ok = false;
        auto udo = Read(WriterFile("Knot1", p[0], p[1]), "Knot1", &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(udo->GetError(), UserDefined::kNone);
        EXPECT_STREQ(udo->GetErrorText(), "None");
        EXPECT_TRUE(udo->IsLoaded());
        // The text says MESH.INC. Include file names are kept in lower case, whereas the declared
        // name keeps its case.
        EXPECT_STREQ(udo->GetIncludeFile(), "mesh.inc");
        EXPECT_STREQ(udo->GetDeclaredName(), "Knot1");
        ASSERT_EQ(udo->GetVertexCount(), 12);
        ASSERT_EQ(udo->GetEdgeCount(), 11);
        EXPECT_EQ(udo->GetVertices()[9], Vector(9, 4.5, -9));  // behind its index comment
        EXPECT_EQ(udo->GetVertices()[11], Vector(11, 5.5, -11));
        EXPECT_EQ(udo->GetEdges()[10].first, 10);
        EXPECT_EQ(udo->GetEdges()[10].second, 11);
        EXPECT_TRUE(scenetest::WellFormedWire(*udo));
    }
}

TEST_F(UserDefinedTest, TheWireIsDrawnThroughTheObjectMatrix) {
    auto udo = Read(WriterFile("Knot1"), "Knot1");
    udo->SetTranslate(Vector(0, 0, 100));
    PlaceAtTop(*udo);
    int32_t v = 0, e = 0;
    udo->AddWire(v, e, nullptr, false);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(e, 11);
    // Vertex 3 of the chain is (3, 1.5, -3), and the translation by 100 along z gives 97. As v and
    // e started at 0, the object's own indices are also the indices in the shared stores.
    EXPECT_EQ(COORDS[3], Vector(3, 1.5, 97));
    EXPECT_EQ(EdgeObj[10], udo.get());
}

TEST_F(UserDefinedTest, TheDeclaredNameChoosesTheSectionsCaseCounting) {
    const std::string text = R"(Name 'Pair'
Other 'word'
IncludeFile 'two.inc'
[Ring:Vertices]
2
0 0 0
1 0 0
[Ring:Edges]
1
0 1
[Disc:Vertices]
3
0 0 0
0 1 0
0 0 1
[DISC:Edges]
2
0 1
1 2
[End]
)";
    // The header says 'Pair', which plays no part in the choice. "Disc" must match the vertices
    // head exactly, while the edges head "[DISC:Edges]" is accepted in another case.
    auto disc = Read(text, "Disc");
    EXPECT_TRUE(disc->IsLoaded());
    // Only the include file is taken from the header.
    EXPECT_STREQ(disc->GetDeclaredName(), "Disc");
    EXPECT_STREQ(disc->GetIncludeFile(), "two.inc");
    EXPECT_EQ(disc->GetVertexCount(), 3);
    EXPECT_EQ(disc->GetEdgeCount(), 2);

    // Starts as true so that the false below must have come from the load. "ring" differs from
    // "Ring" in case alone, and that is enough for the vertices section not to be found.
    bool ok = true;
    auto lower = Read(text, "ring", &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(lower->IsLoaded());
    EXPECT_EQ(lower->GetError(), UserDefined::kNoVerticesSection);
    EXPECT_STREQ(lower->GetErrorText(), "No [xx:Vertices] section");
    EXPECT_EQ(lower->GetVertexCount(), 0);
}

TEST_F(UserDefinedTest, ReadErrorsWithTheirLines) {
    const std::vector<std::string> twoVertices = {"[A:Vertices]", "2", "0 0 0", "1 1 1"};
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = twoVertices;
        all.insert(all.end(), tail.begin(), tail.end());
        return Lines(all);
    };
    // The last two numbers are what the object still holds after the failure. Codes 6 and 9, for
    // too many lines, keep the counted part of the wire, and the other codes here leave nothing.
    // The large numbers are chosen to catch truncation: cut to 32 bits, 4294967296 would be the
    // valid index 0 and 4294967298 a count of 2.
    struct Case {
        const char* what;
        std::string text;
        int code;
        const char* message;
        int32_t vertices, edges;
    } cases[] = {
        {"no section of the name", Lines({"IncludeFile 'x.inc'", "[B:Vertices]", "2"}), 3, "No [xx:Vertices] section",
         0, 0},
        {"no sections at all", Lines({"IncludeFile 'x.inc'"}), 3, "No [xx:Vertices] section", 0, 0},
        {"not a vertices section", Lines({"[A:Points]", "2"}), 3, "No [xx:Vertices] section", 0, 0},
        {"one vertex", Lines({"[A:Vertices]", "1", "0 0 0", "[A:Edges]", "1", "0 0"}), 4,
         "Not enough vertices (Line 3)", 0, 0},
        // The edges are still read; the line is where the read stopped.
        {"five vertex lines under four",
         Lines({"[A:Vertices]", "4", "0 0 0", "1 0 0", "2 0 0", "3 0 0", "4 0 0", "[A:Edges]", "1", "0 1", "[End]"}), 6,
         "Too many vertices (Line 9)", 4, 1},
        {"the file ends after the vertices", with({}), 7, "No [xx:Edges] section", 0, 0},
        {"edges of another name", with({"[B:Edges]", "1", "0 1"}), 7, "No [xx:Edges] section", 0, 0},
        {"the end follows the vertices", with({"[End]"}), 7, "No [xx:Edges] section", 0, 0},
        {"no edge", with({"[a:EDGES]", "0", "[End]"}), 8, "Not enough edges (Line 6)", 0, 0},
        {"an edge more than counted", with({"[A:Edges]", "1", "0 1", "1 0", "[End]"}), 9, "Too many edges (Line 8)", 2,
         1},
        {"an edge to the vertex count",
         Lines({"[A:Vertices]", "5", "0 0 0", "1 0 0", "2 0 0", "3 0 0", "4 0 0", "[A:Edges]", "2", "0 1", "0 5",
                "[End]"}),
         11, "Vertex out of range (Line 11)", 0, 0},
        {"an index past 32 bits", with({"[A:Edges]", "1", "0 4294967296", "[End]"}), 11, "Vertex out of range (Line 7)",
         0, 0},
        {"a negative index", with({"[A:Edges]", "2", "0 1", "-1 0", "[End]"}), 11, "Vertex out of range (Line 8)", 0,
         0},
        // Counts beyond any wireframe store allocate nothing.
        {"too many vertices to hold", Lines({"[A:Vertices]", "2000000000", "0 0 0"}), 5, "Out of Memory", 0, 0},
        {"a vertex count past 32 bits", Lines({"[A:Vertices]", "4294967298", "0 0 0", "1 1 1"}), 5, "Out of Memory", 0,
         0},
        {"too many edges to hold", with({"[A:Edges]", "2000000000", "0 1"}), 5, "Out of Memory", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = true;
        auto udo = Read(c.text, "A", &ok);
        EXPECT_FALSE(ok);
        // Holds for the cases that keep a partial wire too, so a vertex count above 0 does not
        // mean that the object is loaded.
        EXPECT_FALSE(udo->IsLoaded());
        EXPECT_EQ(udo->GetError(), c.code);
        EXPECT_STREQ(udo->GetErrorText(), c.message);
        EXPECT_EQ(udo->GetVertexCount(), c.vertices);
        EXPECT_EQ(udo->GetEdgeCount(), c.edges);
        // The array must be null exactly when the count is 0. A failed read may not leave an
        // allocated but uncounted array.
        EXPECT_EQ(udo->GetVertices() != nullptr, c.vertices > 0);
    }
}

TEST_F(UserDefinedTest, SectionsThatEndEarlyKeepWhatTheyGave) {
    bool ok = false;
    // Four vertices are announced and three given, five edges announced and two given. The edge "0
    // 3" is still valid, because the range is checked against the announced 4 and not against the
    // 3 lines read.
    auto udo = Read(Lines({"[A:Vertices]", "4", "1 2 3", "4 5 6", "7 8 9", "[A:Edges]", "5", "0 3", "1 2", "[End]"}),
                    "A", &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(udo->IsLoaded());
    ASSERT_EQ(udo->GetVertexCount(), 4);
    EXPECT_EQ(udo->GetVertices()[2], Vector(7, 8, 9));
    // The vertex without a line stays counted and lies at the origin, so edge 0 has a defined end
    // point. The edge count, by contrast, shrinks to the edges really read.
    EXPECT_EQ(udo->GetVertices()[3], Vector(0, 0, 0));
    ASSERT_EQ(udo->GetEdgeCount(), 2);
    EXPECT_EQ(udo->GetEdges()[0].second, 3);
}

TEST_F(UserDefinedTest, FilesThatCannotBeReadAndObjectsWithoutNames) {
    std::filesystem::create_directory(dir.Host("FOLDER.UDO"));
    // Opening a pipe for reading normally waits for a writer, and none comes here. The load must
    // therefore turn it away as not found without such an open, or the test would hang.
    ASSERT_EQ(mkfifo(dir.Host("PIPE.UDO").c_str(), 0600), 0);
    struct Case {
        std::string udo;
        const char* declared;
        int code;
        const char* message;
    } cases[] = {
        {dir.Dos("MISSING.UDO"), "A", 2, "File not found"},
        {dir.Dos("FOLDER.UDO"), "A", 2, "File not found"},
        {dir.Dos("PIPE.UDO"), "A", 2, "File not found"},
        {"", "A", 1, "No filename specified"},
        {dir.Dos("OBJ.UDO"), "", 10, "No declared name"},
    };
    // A good file, so that the last case fails for its empty declared name and for no other
    // reason.
    dir.Write("OBJ.UDO", WriterFile("A"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.udo);
        UserDefined udo(1);
        ASSERT_TRUE(udo.SetUdoFile(c.udo.c_str()));
        ASSERT_TRUE(udo.SetDeclaredName(c.declared));
        EXPECT_FALSE(udo.LoadUdo());
        EXPECT_EQ(udo.GetError(), c.code);
        EXPECT_STREQ(udo.GetErrorText(), c.message);
        EXPECT_FALSE(udo.IsLoaded());
    }
}

// The line goes into the text for codes 4, 6, 8, 9, 11 and 12. Code 0 ignores it, and codes
// outside the table, on either side, give the same fallback text. The largest 32-bit line number
// checks that the longest number still fits.
TEST_F(UserDefinedTest, ErrorTexts) {
    struct Case {
        int code;
        int32_t line;
        const char* text;
    } cases[] = {
        {0, 5, "None"},
        {4, 17, "Not enough vertices (Line 17)"},
        {6, 3, "Too many vertices (Line 3)"},
        {8, 4, "Not enough edges (Line 4)"},
        {9, 2147483647, "Too many edges (Line 2147483647)"},
        {11, 0, "Vertex out of range (Line 0)"},
        {12, 9, "Unknown keyword (Line 9)"},
        {13, 9, "Unknown error!!"},
        {-1, 9, "Unknown error!!"},
    };
    for (const Case& c : cases) EXPECT_STREQ(UserDefined::ErrorText(c.code, c.line), c.text) << c.code;
}

TEST_F(UserDefinedTest, TheImportReadsOneObjectFromAnOpenFile) {
    dir.Write("OBJ.UDO", WriterFile("Knot1"));
    DataFile file;
    file.SetName(dir.Dos("OBJ.UDO").c_str());
    ASSERT_TRUE(file.Reopen(DataFile::kRead));
    char section[DataFile::kLineSize];
    // The section name comes back without its brackets. The caller's search has used up the head,
    // so ReadUdo is given the part as text and reads on from the file's present position.
    ASSERT_TRUE(file.NextSection(section, true));
    ASSERT_STREQ(section, "Knot1:Vertices");
    file.NextLine();
    UserDefined udo(1);
    udo.SetDeclaredName("Knot1");
    // The header with its IncludeFile line lies before the section and has been passed already, so
    // the caller supplies the name itself.
    udo.SetIncludeFile("MESH.INC");
    EXPECT_TRUE(udo.ReadUdo("Vertices", file));
    EXPECT_TRUE(udo.IsLoaded());
    EXPECT_EQ(udo.GetVertexCount(), 12);
    EXPECT_EQ(udo.GetEdgeCount(), 11);
    file.Close();

    // Any other part than VERTICES is no vertices section.
    UserDefined other(2);
    other.SetDeclaredName("Knot1");
    // The file is closed by now. The refusal rests on the part name, not on lines read from the
    // file.
    EXPECT_FALSE(other.ReadUdo("Edges", file));
    EXPECT_EQ(other.GetError(), UserDefined::kNoVerticesSection);
}

TEST_F(UserDefinedTest, TextsAreCopiedAndBoundedByTheRecord) {
    UserDefined udo(1);
    EXPECT_EQ(udo.GetKind(), kUserDefined);
    EXPECT_STREQ(udo.GetDeclaredName(), "");
    EXPECT_STREQ(udo.GetIncludeFile(), "");
    EXPECT_STREQ(udo.GetUdoFile(), "");
    EXPECT_STREQ(udo.GetErrorText(), "None");

    std::string include = "Meshes\\KNOT.INC";
    EXPECT_TRUE(udo.SetIncludeFile(include.c_str()));
    // Changing the caller's buffer afterwards shows that the object holds its own copy of the
    // text.
    include[0] = 'X';
    EXPECT_STREQ(udo.GetIncludeFile(), "meshes\\knot.inc");

    // 255 is the most that the one length byte before a stored text can express. One character
    // more is refused with a log line, and the name set before it stays.
    std::string longest(255, 'U');
    EXPECT_TRUE(udo.SetUdoFile(longest.c_str()));
    EXPECT_FALSE(udo.SetUdoFile((longest + "U").c_str()));
    EXPECT_EQ(udo.GetUdoFile(), longest);
    EXPECT_NE(Log().find("UDO: UDO file name of 256 characters (at most 255) refused"), std::string::npos);
    EXPECT_FALSE(udo.SetDeclaredName(std::string(300, 'D').c_str()));
    EXPECT_STREQ(udo.GetDeclaredName(), "");
    // Null is accepted and clears the name, unlike a text that is too long, which changes nothing.
    EXPECT_TRUE(udo.SetUdoFile(nullptr));
    EXPECT_STREQ(udo.GetUdoFile(), "");
}

TEST_F(UserDefinedTest, TheRecordKeepsTheFileAndTheDeclaredName) {
    dir.Write("OBJ.UDO", WriterFile("Knot1"));
    UserDefined udo(1);
    udo.SetName("Knotty");
    udo.SetUdoFile(dir.Dos("OBJ.UDO").c_str());
    udo.SetDeclaredName("Knot1");
    udo.SetIncludeFile("not.stored");
    std::string bytes = Saved(udo);
    ASSERT_EQ(bytes[0], kUserDefined);
    // The declared name ends the record as a length byte and its characters: 1 + 5 = 6 bytes. K is
    // no hexadecimal digit, so the escape in the literal ends after 05.
    EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string("\x05Knot1"));
    auto back = RoundTrip<UserDefined>(udo);
    EXPECT_STREQ(back->GetName(), "Knotty");
    EXPECT_EQ(back->GetUdoFile(), dir.Dos("OBJ.UDO"));
    EXPECT_STREQ(back->GetDeclaredName(), "Knot1");
    EXPECT_STREQ(back->GetIncludeFile(), "");
    // Reading the record does not touch the UDO file. Wire and include file appear once
    // ResolveLinks has loaded it, so code that runs between the two steps sees an empty object.
    EXPECT_FALSE(back->IsLoaded());
    EXPECT_EQ(back->GetVertexCount(), 0);
    back->ResolveLinks();
    EXPECT_TRUE(back->IsLoaded());
    EXPECT_STREQ(back->GetIncludeFile(), "mesh.inc");
    EXPECT_EQ(back->GetVertexCount(), 12);
}

TEST_F(UserDefinedTest, OlderRecordsTakeTheObjectsNameAsTheDeclaredName) {
    for (uint8_t version : {33, 34}) {
        SCOPED_TRACE(static_cast<int>(version));
        Bytes b = BaseRecord(version, "Knot1");
        b.Text(ObjRecord(version, ObjFields{}).Get()).Str("KNOT.UDO");
        // The declared name exists in records from version 34 on. For version 33 the object's own
        // name, "Knot1", takes its place, and the end-of-file check below shows that the reader
        // did not look for the missing text.
        if (version >= 34) b.Str("Other");
        auto udo = Load<UserDefined>(b.Get(), version);
        EXPECT_FALSE(file->HasError());
        EXPECT_TRUE(AtEnd(*file));
        EXPECT_STREQ(udo->GetUdoFile(), "KNOT.UDO");
        EXPECT_STREQ(udo->GetDeclaredName(), version >= 34 ? "Other" : "Knot1");
    }
}

TEST_F(UserDefinedTest, AFailedResolveIsTriedAgain) {
    UserDefined udo(1);
    udo.SetUdoFile(dir.Dos("LATER.UDO").c_str());
    udo.SetDeclaredName("Knot1");
    udo.ResolveLinks();
    EXPECT_FALSE(udo.IsLoaded());
    EXPECT_EQ(udo.GetError(), UserDefined::kFileNotFound);
    dir.Write("LATER.UDO", WriterFile("Knot1"));
    // The failure left the object not loaded, which is what lets this second call read the file.
    // Success also clears the earlier error.
    udo.ResolveLinks();
    EXPECT_TRUE(udo.IsLoaded());
    EXPECT_EQ(udo.GetEdgeCount(), 11);
    // Once loaded, the file is not read again.
    dir.Write("LATER.UDO", "");
    // Had the file been read again, its empty text would have left an error instead of the 11
    // edges.
    udo.ResolveLinks();
    EXPECT_EQ(udo.GetError(), UserDefined::kNone);
    EXPECT_EQ(udo.GetEdgeCount(), 11);
}

TEST_F(UserDefinedTest, ACopyReadsTheFileAgainAndTakesTheSourcesWire) {
    auto source = Read(WriterFile("Knot1"), "Knot1");
    source->SetName("Knot");
    // The file changes after the source read it.
    dir.Write("OBJ.UDO", Lines({"IncludeFile 'NEW.INC'", "[Knot1:Vertices]", "2", "0 0 0", "1 1 1", "[Knot1:Edges]", "1",
                              "0 1", "[End]"}));
    std::unique_ptr<UserDefined> copy(static_cast<UserDefined*>(source->Copy()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetKind(), kUserDefined);
    EXPECT_STREQ(copy->GetName(), "Knot");
    EXPECT_STREQ(copy->GetDeclaredName(), "Knot1");
    // The include file shows that the copy read the changed file, while the counts of 12 and 11
    // below show that the source's wire then replaced the 2 vertices and 1 edge found there.
    EXPECT_STREQ(copy->GetIncludeFile(), "new.inc");
    EXPECT_TRUE(copy->IsLoaded());
    ASSERT_EQ(copy->GetVertexCount(), 12);
    ASSERT_EQ(copy->GetEdgeCount(), 11);
    // The copy needs arrays of its own, since source and copy are destroyed separately.
    EXPECT_NE(copy->GetVertices(), source->GetVertices());
    EXPECT_EQ(copy->GetVertices()[11], Vector(11, 5.5, -11));

    // A source that never got its wire leaves the copy the wire it read.
    UserDefined empty(2);
    empty.SetUdoFile(dir.Dos("OBJ.UDO").c_str());
    empty.SetDeclaredName("Knot1");
    std::unique_ptr<UserDefined> fresh(static_cast<UserDefined*>(empty.Copy()));
    EXPECT_TRUE(fresh->IsLoaded());
    EXPECT_EQ(fresh->GetVertexCount(), 2);
    EXPECT_EQ(fresh->GetEdgeCount(), 1);
}

}  // namespace
