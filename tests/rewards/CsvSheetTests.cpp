/*
 * Pins down how spreadsheet CSV text becomes a table of float lists keyed by name. Text is first
 * normalised so that commas, quotes and line breaks inside cells become placeholders and splitting
 * stays simple. Row sheets take the key from the first cell of a line, column sheets from the
 * header. Both readers add to the table they are given, and a key already there wins, so the order
 * of reads matters.
 */
#include <gtest/gtest.h>

#include "game/rewards/CsvSheet.h"

TEST(CsvSheet, Normalisation) {
    struct Case {
        const char* text;
        const char* normalized;
    };
    // Line ends become a plain newline and the outer white space goes. Quotes that pair up vanish,
    // a doubled quote becomes [_quote_], and a quote without a partner stays as text.
    for (const Case& c : {
             Case{"key,1\r\nnext,2\r\n", "key,1\nnext,2"},
             Case{"\"a, b\",1", "a[_comma_] b,1"},
             Case{"\"two\nlines\",1", "two[_newline_]lines,1"},
             Case{"say \"\"hi\"\",1", "say [_quote_]hi[_quote_],1"},
             Case{"\"x\",\"y\"", "x,y"},
             Case{"完成。下一步！（好）", "完成。 下一步！  （好）"},
             Case{"  padded  \n", "padded"},
             Case{"\"a\"b\"c\"\"d\"", "abc[_quote_]d"},
             Case{"\"closed\",\"open, to the end\n", "closed,\"open, to the end"},
             Case{"\"\"\"x\"", "[_quote_]x"},
             // Cells pair their quotes left to right, whatever text repeats between them.
             Case{"\"a\" \"b\"a\"c,d\"", "a bac[_comma_]d"},
         })
        EXPECT_EQ(CsvSheet::Normalize(c.text), c.normalized) << c.text;
}

TEST(CsvSheet, ErrorsQuoteAShortExcerptOfAHugeCell) {
    // Neither sheet can be read, as the cell is no number, and the error must not carry its two
    // million bytes along.
    const std::string huge(2'000'000, 'x');
    PurchaseTable table;
    std::string error;
    EXPECT_FALSE(CsvSheet::ReadRowSheet("Id,A\n" + huge + "," + huge + "\n", table, error));
    EXPECT_LT(error.size(), 400u) << error.substr(0, 400);
    EXPECT_NE(error.find(std::string(60, 'x') + "… (2000000 bytes)"), std::string::npos) << error.substr(0, 400);
    EXPECT_FALSE(CsvSheet::ReadColumnSheet(huge + "\n" + huge + "\n", table, error));
    EXPECT_LT(error.size(), 400u) << error.substr(0, 400);
    // A cut never splits a character.
    EXPECT_EQ(CsvSheet::Excerpt(std::string(59, 'x') + "完成"), std::string(59, 'x') + "… (65 bytes)");
    // Text under the limit comes back unchanged, without the ellipsis and the byte count.
    EXPECT_EQ(CsvSheet::Excerpt("short"), "short");
}

TEST(CsvSheet, Cells) {
    // An empty cell counts as zero here, whereas ParseWholeNumber refuses it.
    EXPECT_EQ(CsvSheet::ParseDecimal(""), 0.0f);
    EXPECT_EQ(CsvSheet::ParseDecimal(" 1.5 "), 1.5f);
    EXPECT_EQ(CsvSheet::ParseDecimal("-2"), -2.0f);
    EXPECT_FALSE(CsvSheet::ParseDecimal("1,5"));
    EXPECT_FALSE(CsvSheet::ParseDecimal("ten"));
    EXPECT_FALSE(CsvSheet::ParseDecimal("nan"));
    EXPECT_FALSE(CsvSheet::ParseDecimal("1e99"));
    // The part after the underscore counts tens: 3 + 2 * 10 = 23, and below 0 + 1.5 * 10 = 15. The
    // part before it must be whole, so "1.5_2" is refused.
    EXPECT_EQ(CsvSheet::ParsePair("3_2"), 23.0f);
    EXPECT_EQ(CsvSheet::ParsePair("0_1.5"), 15.0f);
    EXPECT_FALSE(CsvSheet::ParsePair("3"));
    EXPECT_FALSE(CsvSheet::ParsePair("1.5_2"));
    EXPECT_FALSE(CsvSheet::ParsePair("3_2e38")) << "tens of a float's largest number are no number";
    EXPECT_EQ(CsvSheet::ParseWholeNumber(" 7\n"), 7);
    EXPECT_FALSE(CsvSheet::ParseWholeNumber("7.5"));
    EXPECT_FALSE(CsvSheet::ParseWholeNumber(""));
}

TEST(CsvSheet, RowSheetsKeepTheFirstDefinition) {
    PurchaseTable table;
    std::string error;
    // The blank cell becomes 0, and the second speed line is ignored. The quoted key keeps its
    // placeholder, so lookups must use "a[_comma_] b".
    ASSERT_TRUE(CsvSheet::ReadRowSheet("Id,A,B,C\nspeed, 1.5, ,3\n\"a, b\",1\nspeed,9\n", table, error)) << error;
    EXPECT_EQ(table["speed"], (std::vector<float>{1.5f, 0.0f, 3.0f}));
    EXPECT_EQ(table["a[_comma_] b"], std::vector<float>{1.0f});
    // The same table goes in again: speed stays at 1.5 and just limit is added.
    ASSERT_TRUE(CsvSheet::ReadRowSheet("Key,Value\nspeed,7\nlimit,20\n", table, error));
    EXPECT_EQ(table["speed"][0], 1.5f);
    EXPECT_EQ(table["limit"][0], 20.0f);
}

TEST(CsvSheet, ColumnSheets) {
    PurchaseTable table{{"taken", {5.0f}}};
    std::string error;
    // The first line names the columns. The dmg cells are pairs, giving 23 and 15, while rate
    // holds plain numbers.
    ASSERT_TRUE(CsvSheet::ReadColumnSheet("dmg,rate,taken,x\n3_2,0.5,1_1,4\n0_1.5,0.25\n", table, error)) << error;
    EXPECT_EQ(table["dmg"], (std::vector<float>{23.0f, 15.0f}));
    EXPECT_EQ(table["rate"], (std::vector<float>{0.5f, 0.25f}));
    EXPECT_EQ(table["x"], (std::vector<float>{4.0f, 0.0f})) << "a short line leaves zeros";
    EXPECT_EQ(table["taken"], std::vector<float>{5.0f}) << "an existing key keeps its numbers";
}

TEST(CsvSheet, ANonNumberEndsTheRead) {
    PurchaseTable table;
    std::string error;
    // Rows before the bad one remain in the table after a failure, so a caller that gets false
    // holds a partial result.
    EXPECT_FALSE(CsvSheet::ReadRowSheet("Id,A\nfirst,1\nbad,one\nafter,2\n", table, error));
    EXPECT_NE(error.find("\"one\" is not a number"), std::string::npos) << error;
    EXPECT_TRUE(table.count("first"));
    EXPECT_FALSE(table.count("bad"));
    EXPECT_FALSE(table.count("after"));
    // The dmg column expects pairs, so a bare 32 is refused although the rate column above took a
    // bare 0.5.
    EXPECT_FALSE(CsvSheet::ReadColumnSheet("dmg\n32\n", table, error));
}
