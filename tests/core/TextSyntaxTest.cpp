/*
 * Checks how a text file is read line by line and taken apart into words, numbers, rectangles,
 * quoted text and bracketed sections, and how typed values are written back. NextLine fetches a
 * line and prepares a cleaned, upper-case form; the Read calls then take one word after another
 * from it. Running out of words makes most of them return false without setting an error, whereas
 * the end of the file is an error that lasts until the file is opened again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/DataFile.h"
#include "tests/support/ScratchDir.h"

namespace {

// Read writes the content to T.TXT and opens it in the fixture's own DataFile, so the reference it
// returns is good for the whole test.
class TextSyntaxTest : public ::testing::Test {
protected:
    // Opens a text file of the given content for reading.
    DataFile& Read(const std::string& content, bool buffered = false) {
        dir.Write("T.TXT", content);
        if (buffered) file.SetReadBuffer(4096);
        EXPECT_TRUE(file.Open(dir.Dos("T.TXT").c_str(), 0x01));
        return file;
    }

    // Declared before the file, so the file is destroyed first, before the directory it was opened
    // in.
    ScratchDir dir;
    DataFile file;
};

TEST_F(TextSyntaxTest, TrimmingComesBeforeTheQuotedTextIsCutOut) {
    DataFile& f = Read("   TEXT 12 (10,10,90,30) 'Save; now' ; comment\n");
    ASSERT_TRUE(f.NextLine());
    // The semicolon inside the quotes starts no comment. The blank at the end is the one before
    // the quote: trimming had already happened when the quote was cut out.
    EXPECT_STREQ(f.GetProcessedLine(), "TEXT 12 (10,10,90,30) ");
    char quoted[150];
    EXPECT_TRUE(f.GetQuotedText(quoted));
    EXPECT_STREQ(quoted, "Save; now");

    char word[256];
    int16_t number = 0;
    Rect r;
    EXPECT_TRUE(f.ReadKeyword(nullptr));  // skips TEXT
    EXPECT_TRUE(f.ReadInt(number));
    EXPECT_EQ(number, 12);
    EXPECT_TRUE(f.ReadRect(r));
    EXPECT_EQ(r, Rect(10, 10, 90, 30));
    EXPECT_FALSE(f.ReadKeyword(word));
    EXPECT_FALSE(f.HasError());
}

TEST_F(TextSyntaxTest, WordsKeepTheirCaseOnlyThroughReadStrn) {
    DataFile& f = Read("Name Foo \x84u 'Quote' Tail\n");
    ASSERT_TRUE(f.NextLine());
    char a[256], b[256], c[256], d[256];
    EXPECT_TRUE(f.ReadKeyword(a));
    EXPECT_TRUE(f.ReadStrn(b));
    EXPECT_TRUE(f.ReadKeyword(c));
    EXPECT_TRUE(f.ReadStrn(d));
    EXPECT_STREQ(a, "NAME");
    EXPECT_STREQ(b, "Foo");
    // ReadKeyword also raises the code page letter, and it passes over the quoted text between the
    // words.
    EXPECT_STREQ(c, "\x8EU");
    EXPECT_STREQ(d, "Tail");
    // Two blanks remain where the quote stood, one from each side of it.
    EXPECT_STREQ(f.GetCleanLine(), "Name Foo \x84u  Tail");
    EXPECT_STREQ(f.GetLine(), "Name Foo \x84u 'Quote' Tail\n");
}

TEST_F(TextSyntaxTest, NumbersTakeTheLeadingNumberOfAWord) {
    DataFile& f = Read("70000 -1 2.5x abc 300 ; c\n");
    ASSERT_TRUE(f.NextLine());
    int16_t i = 0;
    uint16_t w = 0;
    double d = 0;
    // Starts at 9 so that the 0 read from "abc", a word without a number, is seen to be stored.
    int32_t l = 9;
    uint8_t b = 0;
    EXPECT_TRUE(f.ReadInt(i));
    EXPECT_TRUE(f.ReadWord(w));
    EXPECT_TRUE(f.ReadDouble(d));
    EXPECT_TRUE(f.ReadLong(l));
    EXPECT_TRUE(f.ReadByte(b));
    // Values too large keep their low bits: 70000 becomes 4464, and 300 becomes 44 in a byte.
    EXPECT_EQ(i, static_cast<int16_t>(70000));
    EXPECT_EQ(w, 0xFFFF);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(b, 300 & 0xFF);
    EXPECT_FALSE(f.ReadInt(i));
    EXPECT_FALSE(f.HasError());
}

TEST_F(TextSyntaxTest, RectanglesMayBeGivenAsAnOffset) {
    DataFile& f = Read("(10,20,110,40) +(0,25) (1,2)\n");
    ASSERT_TRUE(f.NextLine());
    Rect r;
    EXPECT_TRUE(f.ReadRect(r));
    EXPECT_EQ(r, Rect(10, 20, 110, 40));
    EXPECT_TRUE(f.ReadRect(r));
    // The offset is added to what the rectangle already holds: 20 + 25 = 45 and 40 + 25 = 65. The
    // caller must therefore pass in the previous rectangle.
    EXPECT_EQ(r, Rect(10, 45, 110, 65));
    EXPECT_FALSE(f.ReadRect(r));  // too few numbers
    EXPECT_EQ(r, Rect(10, 45, 110, 65));
    EXPECT_TRUE(f.ReadRect(r));  // no word left: kept, and still a success
    EXPECT_EQ(r, Rect(10, 45, 110, 65));
    EXPECT_FALSE(f.HasError());
}

TEST_F(TextSyntaxTest, LongLinesAreReadInPiecesOf148) {
    // 200 characters come as 148 and then 52 with the line end. A line of exactly 148 leaves its
    // line end as a piece of its own.
    std::string a(200, 'a'), b(148, 'b');
    DataFile& f = Read(a + "\n" + b + "\nlast");
    ASSERT_TRUE(f.NextLine(false));
    EXPECT_EQ(std::string(f.GetLine()), std::string(148, 'a'));
    ASSERT_TRUE(f.NextLine(false));
    EXPECT_EQ(std::string(f.GetLine()), std::string(52, 'a') + "\n");
    ASSERT_TRUE(f.NextLine(false));
    EXPECT_EQ(std::string(f.GetLine()), b);
    ASSERT_TRUE(f.NextLine(false));
    EXPECT_STREQ(f.GetLine(), "\n");
    ASSERT_TRUE(f.NextLine(false));
    EXPECT_STREQ(f.GetLine(), "last");  // no line end: every character kept
    EXPECT_STREQ(f.GetProcessedLine(), "LAST");
    // Pieces are counted, not lines: three lines of text make five.
    EXPECT_EQ(f.GetLineNumber(), 5);
    EXPECT_FALSE(f.NextLine(false));
    EXPECT_EQ(f.GetError(), DataFile::kEndOfFile);
    EXPECT_TRUE(f.AtEnd());
    EXPECT_STREQ(f.GetLine(), "last");
}

TEST_F(TextSyntaxTest, EmptyLinesAreSkippedOnlyWhenAsked) {
    // The same file with and without a read buffer has to give the same lines.
    for (bool buffered : {false, true}) {
        SCOPED_TRACE(buffered);
        DataFile f;
        dir.Write("E.TXT", "one\r\n   \r\n; only a comment\r\n\ttab\r\ntwo\r\n");
        if (buffered) f.SetReadBuffer(4096);
        ASSERT_TRUE(f.Open(dir.Dos("E.TXT").c_str(), 0x01));
        // Blanks and comments leave an empty line, but a leading tab is not trimmed.
        const char* expectedAll[] = {"ONE", "", "", "\tTAB", "TWO"};
        for (const char* expected : expectedAll) {
            ASSERT_TRUE(f.NextLine(false));
            EXPECT_STREQ(f.GetProcessedLine(), expected);
        }
        ASSERT_TRUE(f.Close());
        ASSERT_TRUE(f.Open(dir.Dos("E.TXT").c_str(), 0x01));
        ASSERT_TRUE(f.NextLine());
        ASSERT_TRUE(f.NextLine());
        EXPECT_STREQ(f.GetProcessedLine(), "\tTAB");
        // Skipped lines still count, and opening the file again has restarted the count.
        EXPECT_EQ(f.GetLineNumber(), 4);
    }
}

TEST_F(TextSyntaxTest, AnUnclosedQuoteRunsToTheEndOfTheLine) {
    DataFile& f = Read("A 'x; y\n");
    ASSERT_TRUE(f.NextLine());
    char quoted[150];
    f.GetQuotedText(quoted);
    EXPECT_STREQ(quoted, "x; y");
    EXPECT_STREQ(f.GetProcessedLine(), "A ");
}

TEST_F(TextSyntaxTest, FindSectionStartsAtTheCurrentLine) {
    DataFile& f = Read("x\n  [Colors256] ; palette\nA 1\n[NEXT]\n");
    ASSERT_TRUE(f.FindSection("colors256"));
    EXPECT_STREQ(f.GetProcessedLine(), "[COLORS256]");
    EXPECT_TRUE(f.FindSection("COLORS256"));  // already on it
    EXPECT_EQ(f.GetLineNumber(), 2);
    // The failed search reads to the end of the file and passes [NEXT] on the way.
    EXPECT_FALSE(f.FindSection("missing"));
    EXPECT_EQ(f.GetError(), DataFile::kEndOfFile);
    EXPECT_FALSE(f.FindSection("NEXT"));  // blocked until opened again
}

TEST_F(TextSyntaxTest, NextSectionWantsTheBracketFirstOnTheRawLine) {
    // "[Indented]" is passed over because blanks come before its bracket. "[Third" is accepted
    // without a closing bracket. The flag true keeps the case of the name, false raises it.
    DataFile& f = Read("top\n  [Indented]\nk 1\n[Second] tail\nv 2\n[Third\n");
    char name[100];
    ASSERT_TRUE(f.NextSection(name, true));
    EXPECT_STREQ(name, "Second");
    EXPECT_TRUE(f.EndOfSection());
    ASSERT_TRUE(f.NextLine());
    EXPECT_FALSE(f.EndOfSection());
    ASSERT_TRUE(f.NextSection(name, false));
    EXPECT_STREQ(name, "THIRD");
    EXPECT_FALSE(f.NextLine(false));
    // The end of the file ends a section just as a header line does.
    EXPECT_TRUE(f.EndOfSection());
}

TEST_F(TextSyntaxTest, IndentedSectionLineDoesNotEndASection) {
    DataFile& f = Read("  [Indented]\n");
    ASSERT_TRUE(f.NextLine());
    // FindSection accepts an indented header, but EndOfSection and NextSection do not.
    EXPECT_FALSE(f.EndOfSection());
    char name[100];
    EXPECT_FALSE(f.NextSection(name, false));
}

TEST_F(TextSyntaxTest, LongSectionNamesAreCutToTheBuffer) {
    std::string name(140, 'S');
    DataFile& f = Read("[" + name + "]\n");
    // Room for nine characters and the terminator. The cut affects just the copy handed out, so
    // FindSection still matches the full 140 characters below.
    char small[10];
    ASSERT_TRUE(f.NextSection(small, false));
    EXPECT_STREQ(small, "SSSSSSSSS");
    ASSERT_TRUE(f.Close());
    ASSERT_TRUE(f.Open(dir.Dos("T.TXT").c_str(), 0x01));
    EXPECT_TRUE(f.FindSection(name.c_str()));
}

TEST_F(TextSyntaxTest, TypedWritesPrintTheirTextForms) {
    DataFile out;
    ASSERT_TRUE(out.Open(dir.Dos("W.TXT").c_str(), 0x02));
    out.WriteByte(7);
    out.WriteInt(-2);
    out.WriteWord(65535);
    out.WriteLong(-70000);
    out.WriteDouble(1.5);
    out.WriteFloat(0.25f);
    out.WriteRect(Rect(1, 2, 3, 4));
    out.WriteStrn("Ab");
    out.EndLine();
    out.EndLine("[NEXT]");
    ASSERT_TRUE(out.Close());
    // Each typed value is followed by a blank, which is why one stands before the first line end;
    // the text given to EndLine gets none.
    EXPECT_EQ(dir.Read("W.TXT"), "7 -2 65535 -70000 1.500000 0.250000 (1,2,3,4) Ab \n[NEXT]\n");
}

}  // namespace
