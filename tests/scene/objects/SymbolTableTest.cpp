#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/NameList.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/SymbolTable.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using scenetest::SceneTest;

class SymbolTableTest : public SceneTest {
protected:
    void TearDown() override {
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
        SceneTest::TearDown();
    }

    static std::vector<std::string> Names(const class SymbolTable& table) {
        std::vector<std::string> names;
        for (ListNode* n = table.GetFirst(); n; n = table.GetNext(n)) {
            names.push_back(static_cast<NameNode*>(n)->GetName());
        }
        return names;
    }
};

TEST_F(SymbolTableTest, MakeUniqueNameCountsOnFromTheTrailingNumberAndCutsTheStem) {
    struct Case {
        std::vector<std::string> taken;
        const char* name;
        bool force;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "", true, "DEFLT2"},
        {{"DEFLT2"}, "", true, "DEFLT3"},
        {{"Sphere001"}, "Sphere001", true, "Sphere2"},
        {{"ABCDEFGHIJKLMNO"}, "ABCDEFGHIJKLMNO", true, "ABCDEFGHIJKLM1"},
        {{}, "Cube9", true, "Cube10"},
        {{"Cube10"}, "Cube9", true, "Cube11"},
        {{}, "Ring9", true, "Ring10"},
        {{}, "123", true, "124"},
        {{}, "Box0099", true, "Box100"},
        {{}, "Ball", true, "Ball1"},
        {{}, "Ball", false, "Ball"},
        {{"Ball"}, "Ball", false, "Ball1"},
        // A 13-character stem loses one character at 10, 100, 1000, 10000.
        {{}, "ABCDEFGHIJKLM8", true, "ABCDEFGHIJKLM9"},
        {{}, "ABCDEFGHIJKLM9", true, "ABCDEFGHIJKL10"},
        {{}, "ABCDEFGHIJKLM99", true, "ABCDEFGHIJK100"},
        {{}, "ABCDEFGHIJKLM999", true, "ABCDEFGHIJ1000"},
        {{}, "ABCDEFGHIJK9999", true, "ABCDEFGHI10000"},
        {{"ABCDEFGHIJKL10"}, "ABCDEFGHIJKLM9", true, "ABCDEFGHIJKL11"},
        // A cut is kept for the numbers that follow.
        {{"ABCDEFGHIJKL10", "ABCDEFGHIJKL11"}, "ABCDEFGHIJKLM9", true, "ABCDEFGHIJKL12"},
        // Names longer than a name can be are cut first.
        {{}, "ABCDEFGHIJKLMNOPQRST", false, "ABCDEFGHIJKLMNOP"},
        // Nothing left below 100000: the search starts again from 1.
        {{}, "Box99999", true, "Box1"},
        {{"Box1", "Box2"}, "Box123456789012345", true, "Box3"},
        {{"Cube99990", "Cube99991", "Cube99992", "Cube99993", "Cube99994", "Cube99995", "Cube99996",
          "Cube99997", "Cube99998", "Cube99999"},
         "Cube99989", true, "Cube1"},
        {{}, "ABCDEFGHIJ99999", true, "ABCDEFGHIJ1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        class SymbolTable table;
        for (const std::string& name : c.taken) table.RegisterName(name.c_str());
        const char* answer = table.MakeUniqueName(c.name, c.force);
        EXPECT_STREQ(answer, c.expected);
        EXPECT_LE(std::strlen(answer), c.force ? 14u : 16u);
        std::vector<std::string> names = Names(table);
        ASSERT_EQ(names.size(), c.taken.size() + 1);
        EXPECT_EQ(names.back(), c.expected);
    }
}

TEST_F(SymbolTableTest, RegistryRefusesDuplicatesAndMissingNamesWithALogLine) {
    RegisterName("Cone001");
    RegisterName("Cube");
    RegisterName("Cone001");
    EXPECT_FALSE(IsNameFree("Cone001"));
    EXPECT_TRUE(IsNameFree("cone001"));  // case counts
    UnregisterName("Lamp");
    UnregisterName("Cone001");
    EXPECT_TRUE(IsNameFree("Cone001"));
    EXPECT_EQ(Names(SymbolTable), std::vector<std::string>{"Cube"});
    // The free functions work on the one registry.
    EXPECT_STREQ(MakeUniqueName("Cube", true), "Cube1");
    EXPECT_FALSE(IsNameFree("Cube1"));
    DumpSymbols();
    std::string log = Log();
    EXPECT_NE(log.find("SYMBOL: Attempt to directly add non-unique name [Cone001]\n"), std::string::npos) << log;
    EXPECT_NE(log.find("SYMBOL: Attempt to delete non-registered name [Lamp]\n"), std::string::npos) << log;
    EXPECT_NE(log.find("SymbolTable : \n  <Cube>\n  <Cube1>\n"), std::string::npos) << log;
}

TEST_F(SymbolTableTest, EmptyRegistryDumpsNothing) {
    DumpSymbols();
    EXPECT_EQ(Log(), "");
}

TEST_F(SymbolTableTest, MakeIdentifierReplacesTheCharactersIdentifiersCannotHold) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"my-box.2", "myMboxd2"},
        {"a b", "a_b"},
        {"+-\\/#!$&?.*", "PM__HXDAQds"},
        {"Az09_zZ", "Az09_zZ"},
        // What no raytracer takes in a name becomes '_'; an identifier
        // starts with a letter or '_' and is no keyword (case counts).
        {"", "_"},
        {"a;b`c\"d", "a_b_c_d"},
        {"\x8E" "berall", "_berall"},
        {"2cube", "_2cube"},
        {"box", "_box"},
        {"Box", "Box"},
        {"red", "_red"},
        {"x", "_x"},
        {"pi", "_pi"},
        {"boxes", "boxes"},
    };
    for (const Case& c : cases) EXPECT_STREQ(MakeIdentifier(c.name), c.expected) << c.name;
    std::string longName(150, 'x');
    EXPECT_EQ(std::string(MakeIdentifier(longName.c_str())), std::string(99, 'x'));
    std::string longDigits = "1" + std::string(150, 'x');
    EXPECT_EQ(std::string(MakeIdentifier(longDigits.c_str())), "_1" + std::string(97, 'x'));
}

TEST_F(SymbolTableTest, KindNamesAreBoundedAndOtherBytesAreIllegal) {
    struct Case {
        uint8_t kind;
        const char* name;
    };
    const Case cases[] = {
        {0, "ILLEGAL!"},       {1, "GROUP"},   {15, "BUMPMAP"},   {25, "OBJCT REFRENC"},
        {26, "BLOB"},          {27, "ILLEGAL!"}, {127, "ILLEGAL!"}, {128, "ILLEGAL!"},
        {255, "ILLEGAL!"},
    };
    for (const Case& c : cases) EXPECT_STREQ(GetKindName(c.kind), c.name) << int(c.kind);
    EXPECT_STREQ(KindNames[0], "ILLEGALLO");
    EXPECT_STREQ(KindNames[27], "ILLEGALHI");
}

}  // namespace

namespace {

// The registry answers from its index as from its list, also after nodes
// were deleted through the table's own list interface.
TEST_F(SymbolTableTest, TheIndexAnswersAsTheListAfterAnyChange) {
    for (const char* name : {"Cube1", "Cube2", "Cube3"}) RegisterName(name);
    EXPECT_FALSE(IsNameFree("Cube2"));
    EXPECT_TRUE(IsNameFree("cube2"));
    // Through the list: a middle node, then the last one.
    SymbolTable.Delete(SymbolTable.GetNext(SymbolTable.GetFirst()));
    EXPECT_TRUE(IsNameFree("Cube2"));
    SymbolTable.Delete(SymbolTable.GetLast());
    EXPECT_TRUE(IsNameFree("Cube3"));
    EXPECT_FALSE(IsNameFree("Cube1"));
    EXPECT_EQ(Names(SymbolTable), std::vector<std::string>{"Cube1"});
    // A node of another table is not this one's to delete.
    class SymbolTable other;
    other.RegisterName("Cube1");
    SymbolTable.Delete(other.GetFirst());
    EXPECT_FALSE(IsNameFree("Cube1"));
    UnregisterName("Cube1");
    EXPECT_TRUE(IsNameFree("Cube1"));
    EXPECT_EQ(SymbolTable.GetCount(), 0);
    // Many names, each found and each given back.
    // Names built by appending: g++ warns falsely on a literal + std::string.
    auto name = [](int i) {
        std::string n = "N";
        n += std::to_string(i);
        return n;
    };
    for (int i = 0; i < 2000; ++i) RegisterName(name(i).c_str());
    EXPECT_STREQ(MakeUniqueName("N", true), "N2000");
    for (int i = 0; i < 2000; i += 2) UnregisterName(name(i).c_str());
    EXPECT_TRUE(IsNameFree("N1000"));
    EXPECT_FALSE(IsNameFree("N1001"));
    EXPECT_EQ(SymbolTable.GetCount(), 1001);
}

// Names coming and going in any order, through growth of the index and
// runs of names that crowd the same places: every answer is the model's.
TEST_F(SymbolTableTest, TheIndexAnswersAsASetThroughLongChurn) {
    std::set<std::string> model;
    std::mt19937 random(7);
    auto pick = [&] {
        std::string n = "S";
        n += std::to_string(random() % 3000);
        return n;
    };
    for (int step = 0; step < 40000; ++step) {
        const std::string n = pick();
        if (random() % 3 == 0 && model.count(n)) {
            UnregisterName(n.c_str());
            model.erase(n);
        } else if (!model.count(n)) {
            RegisterName(n.c_str());
            model.insert(n);
        }
        if (step % 997 == 0) {
            for (int i = 0; i < 3000; ++i) {
                const std::string probe = "S" + std::to_string(i);
                ASSERT_EQ(IsNameFree(probe.c_str()), model.count(probe) == 0) << probe << " at step " << step;
            }
        }
    }
    EXPECT_EQ(SymbolTable.GetCount(), static_cast<int32_t>(model.size()));
    for (const std::string& n : model) UnregisterName(n.c_str());
    EXPECT_EQ(SymbolTable.GetCount(), 0);
    EXPECT_TRUE(IsNameFree("S1"));
}

// The registry holds names far past a 16-bit count, and a numbered search
// over them still answers the next free number.
TEST_F(SymbolTableTest, SeventyThousandNamesAreAllHeld) {
    char name[32];
    for (int i = 1; i <= 70000; ++i) {
        std::snprintf(name, sizeof name, "Cube%d", i);
        RegisterName(name);
    }
    EXPECT_EQ(SymbolTable.GetCount(), 70000);
    EXPECT_FALSE(IsNameFree("Cube70000"));
    EXPECT_FALSE(IsNameFree("Cube65536"));
    EXPECT_STREQ(MakeUniqueName("Cube", true), "Cube70001");
    EXPECT_STREQ(MakeUniqueName("Cube", true), "Cube70002");
    UnregisterName("Cube65537");
    EXPECT_STREQ(MakeUniqueName("Cube12", true), "Cube65537");
    EXPECT_STREQ(MakeUniqueName("Cube12", true), "Cube70003");
}

// The search as it was before it remembered anything: every number probed
// in turn. The table must answer as it does after any history.
class ProbingRegistry {
public:
    void Register(const std::string& name) { names.insert(name); }
    void Unregister(const std::string& name) { names.erase(name); }
    std::string MakeUnique(const std::string& given) {
        std::string candidate = (given.empty() ? std::string("DEFLT0001") : given).substr(0, 16);
        size_t stemLength = candidate.size();
        while (stemLength > 0 && candidate[stemLength - 1] >= '0' && candidate[stemLength - 1] <= '9') --stemLength;
        long first = 1;
        if (stemLength < candidate.size()) {
            long value = 0;
            for (size_t i = stemLength; i < candidate.size() && value < 100000; ++i) {
                value = value * 10 + (candidate[i] - '0');
            }
            first = value + 1;
        }
        std::string stem = candidate.substr(0, std::min<size_t>(stemLength, 13));
        for (int pass = 0; pass < 2; ++pass) {
            for (long n = pass == 0 ? first : 1; n < (pass == 0 ? 100000 : 0x7FFFFFFF); ++n) {
                size_t room = 14 - std::to_string(n).size();
                if (stem.size() > room) stem.resize(room);
                std::string numbered = stem + std::to_string(n);
                if (!names.count(numbered)) {
                    names.insert(numbered);
                    return numbered;
                }
            }
        }
        return "";
    }

private:
    std::set<std::string> names;
};

TEST_F(SymbolTableTest, RememberedSearchesAnswerAsProbingEveryNumber) {
    // Each step: a name to register (+), to give back (-) or to make unique.
    struct Step {
        char what;
        const char* name;
    };
    const std::vector<std::vector<Step>> histories = {
        // A series, then numbers freed below, at and above where it goes on.
        {{'u', "Cube"}, {'u', "Cube"}, {'u', "Cube"}, {'u', "Cube"}, {'-', "Cube2"}, {'u', "Cube"},
         {'u', "Cube"}, {'-', "Cube5"}, {'-', "Cube4"}, {'u', "Cube3"}, {'u', "Cube"}, {'u', "Cube"},
         {'-', "Cube1"}, {'u', "Cube9"}, {'u', "Cube"}, {'u', "Cube"}},
        // Numbers with leading zeros and a digit stem; a name registered
        // directly at the end of a remembered run.
        {{'u', "Box0007"}, {'u', "Box0007"}, {'+', "Box10"}, {'u', "Box8"}, {'u', "Box"}, {'-', "Box009"},
         {'-', "Box9"}, {'u', "Box"}, {'u', "123"}, {'u', "123"}, {'-', "124"}, {'u', "99"}},
        // A 13-character stem cut at 10, 100: the cut stems end in digits.
        {{'u', "AB1CDEFGHIJK8"}, {'u', "AB1CDEFGHIJK8"}, {'u', "AB1CDEFGHIJK8"}, {'u', "AB1CDEFGHIJK8"},
         {'-', "AB1CDEFGHIJ10"}, {'u', "AB1CDEFGHIJK9"}, {'u', "AB1CDEFGHIJK9"}, {'+', "AB1CDEFGHI100"},
         {'u', "AB1CDEFGHIJ99"}, {'u', "AB1CDEFGHIJ99"}, {'-', "AB1CDEFGHI100"}, {'u', "AB1CDEFGHIJ99"}},
        // The end of the first pass: the second starts from 1 with the cut stem.
        {{'+', "ABCDEFGHI99999"}, {'u', "ABCDEFGHI99998"}, {'u', "ABCDEFGHI99998"}, {'u', "ABCDEFGHI99998"},
         {'-', "ABCDEFGHI1"}, {'u', "ABCDEFGHI99998"}, {'u', "Box99999"}, {'u', "Box99999"}, {'-', "Box1"},
         {'u', "Box123456789012345"}, {'u', "Box99999"}},
        // Empty names count on from DEFLT0001.
        {{'u', ""}, {'u', ""}, {'-', "DEFLT2"}, {'u', ""}, {'u', "DEFLT0001"}},
    };
    for (size_t h = 0; h < histories.size(); ++h) {
        SCOPED_TRACE(h);
        class SymbolTable table;
        ProbingRegistry reference;
        for (const Step& step : histories[h]) {
            SCOPED_TRACE(std::string(1, step.what) + step.name);
            if (step.what == '+') {
                table.RegisterName(step.name);
                reference.Register(step.name);
            } else if (step.what == '-') {
                table.UnregisterName(step.name);
                reference.Unregister(step.name);
            } else {
                EXPECT_EQ(std::string(table.MakeUniqueName(step.name, true)), reference.MakeUnique(step.name));
            }
        }
    }
    // A long series with names given back at random, as deletions between
    // copies do.
    class SymbolTable table;
    ProbingRegistry reference;
    std::vector<std::string> made;
    uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        if (!made.empty() && (seed >> 16) % 4 == 0) {
            size_t k = (seed >> 8) % made.size();
            table.UnregisterName(made[k].c_str());
            reference.Unregister(made[k]);
            made.erase(made.begin() + static_cast<long>(k));
            continue;
        }
        const char* stem = (seed >> 12) % 3 == 0 ? "Cube7" : "Cube";
        std::string answer = table.MakeUniqueName(stem, true);
        ASSERT_EQ(answer, reference.MakeUnique(stem)) << i;
        made.push_back(answer);
    }
}

}  // namespace
