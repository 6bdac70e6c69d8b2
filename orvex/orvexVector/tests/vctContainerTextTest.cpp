// Text forms of every container kind: the aligned form of ToStream and operator<<, and the
// delimited values and column names of ToStreamRaw.
#include <vctDynamicMatrix.h>
#include <vctDynamicVector.h>
#include <vctFixedSizeMatrix.h>
#include <vctFixedSizeVector.h>

#include "vctDynamicTestHelpers.h"
#include "vctTestHelpers.h"

#include <iomanip>
#include <sstream>
#include <string>

namespace {
// Uses a fresh stream each time, so the expected texts depend on the default format settings only.
template <class _containerType>
std::string Text(const _containerType & container)
{
    std::ostringstream stream;
    container.ToStream(stream);
    return stream.str();
}

// Returns the column names when headerOnly is true and the values otherwise.
template <class _containerType>
std::string Columns(const _containerType & container, char delimiter, bool headerOnly, const std::string & prefix = "")
{
    std::ostringstream stream;
    container.ToStreamRaw(stream, delimiter, headerOnly, prefix);
    return stream.str();
}

// Pads a one-character value to the field width of 12.
const std::string Pad11(11, ' ');
}

TEST(vctContainerText, VectorsPrintTwelveCharacterFields)
{
    // Each field is 12 wide and one space separates fields, so the second number has six blanks
    // before it: one separator and five of padding. Six significant digits are shown, including
    // trailing zeros.
    EXPECT_EQ("     1.00000      2.50000     -3.00000", Text(vctFixedSizeVector<double, 3>(1.0, 2.5, -3.0)));
    EXPECT_EQ("     1.00000      2.50000     -3.00000", Text(vctDynamicVector<double>(3, 1.0, 2.5, -3.0)));
    EXPECT_EQ("     1.00000      2.50000     -3.00000", Text(vctFixedSizeVector<float, 3>(1.0f, 2.5f, -3.0f)));
    EXPECT_EQ(Pad11 + "1 " + Pad11 + "2 " + Pad11 + "3", Text(vctFixedSizeVector<int, 3>(1, 2, 3)));
    EXPECT_EQ(Pad11 + "a " + Pad11 + "b", Text(vctFixedSizeVector<char, 2>('a', 'b')));
    // An unsigned char prints as the character and not as the number 65.
    EXPECT_EQ(Pad11 + "A", Text(vctDynamicVector<unsigned char>(1, static_cast<unsigned char>(65))));
    EXPECT_EQ(Pad11 + "1 " + Pad11 + "0", Text(vctFixedSizeVector<bool, 2>(true, false)));
    EXPECT_EQ(Pad11 + "7", Text(vctFixedSizeVector<long, 1>(7L)));
    // An empty vector writes nothing, not even padding.
    EXPECT_EQ("", Text(vctDynamicVector<double>()));
    // Wider values are written whole.
    EXPECT_EQ("-1.00000e+300", Text(vctFixedSizeVector<double, 1>(-1e300)));
    vctDynamicVector<std::string> words(2, std::string("short"));
    words[1] = "a little longer than twelve";
    // The first word is padded to 12 characters. The second is longer than the field and is
    // neither cut nor separated by more than the usual space.
    EXPECT_EQ("       short a little longer than twelve", Text(words));

    std::ostringstream stream;
    stream << vctDynamicVector<int>(2, 4, 5) << "|" << vctFixedSizeVector<double, 2>(0.5, 1.0);
    // The bar follows the last field directly, so the output has no trailing space. 0.5 needs six
    // decimals to show six significant digits.
    EXPECT_EQ(Pad11 + "4 " + Pad11 + "5|    0.500000      1.00000", stream.str());

    std::ostringstream booleans;
    // Flags that ToStream does not set itself stay in force, so the caller decides how bool values
    // are written.
    booleans << std::boolalpha;
    vctDynamicVector<bool>(2, true, false).ToStream(booleans);
    EXPECT_EQ("        true        false", booleans.str());
}

TEST(vctContainerText, MatricesPrintOneLinePerRow)
{
    const vctFixedSizeMatrix<double, 2, 2> identity(1.0, 0.0, 0.0, 1.0);
    EXPECT_EQ("     1.00000      0.00000\n     0.00000      1.00000", Text(identity));

    vctDynamicMatrix<int> columnMajor(2, 3, VCT_COL_MAJOR);
    vctFillInRowOrder(columnMajor, 1);
    // The values come out by row although the storage runs by column. The line end stands between
    // rows and not after the last one.
    EXPECT_EQ(Pad11 + "1 " + Pad11 + "2 " + Pad11 + "3\n" + Pad11 + "4 " + Pad11 + "5 " + Pad11 + "6",
              Text(columnMajor));
    // One row: no line end at all.
    vctDynamicMatrix<double> oneRow(1, 2, 1.0, VCT_COL_MAJOR);
    oneRow.Element(0, 1) = 2.0;
    EXPECT_EQ("     1.00000      2.00000", Text(oneRow));
    EXPECT_EQ("", Text(vctDynamicMatrix<double>()));

    std::ostringstream stream;
    stream << vctFixedSizeMatrix<float, 3, 3>::Eye() << "|";
    EXPECT_EQ("     1.00000      0.00000      0.00000\n"
              "     0.00000      1.00000      0.00000\n"
              "     0.00000      0.00000      1.00000|", stream.str());
}

TEST(vctContainerText, TheStreamFormatIsGivenBack)
{
    struct Case {
        const char * name;
        bool showpoint;
        std::streamsize precision, width;
    };
    // The settings differ from the precision of 6 and the width of 12 used for the fields, so one
    // left behind would show up.
    const Case cases[] = {{"defaults", false, 6, 0}, {"showpoint set", true, 3, 5}, {"wide", false, 12, 20}};
    for (const Case & test : cases) {
        SCOPED_TRACE(test.name);
        // The three kinds are a filled vector, an empty vector, which writes no field at all, and
        // a matrix, which writes several rows.
        for (int kind = 0; kind < 3; ++kind) {
            std::ostringstream stream;
            if (test.showpoint) {
                stream << std::showpoint;
            }
            stream.precision(test.precision);
            // Standard formatted output resets the width to 0 after each field, so the width the
            // caller had set survives only if ToStream puts it back.
            stream.width(test.width);
            if (kind == 0) {
                vctDynamicVector<double>(2, 1.0, 2.0).ToStream(stream);
            } else if (kind == 1) {
                vctDynamicVector<double>().ToStream(stream);
            } else {
                vctDynamicMatrix<double>(2, 2, 0.25, VCT_COL_MAJOR).ToStream(stream);
            }
            EXPECT_EQ(test.showpoint, (stream.flags() & std::ios_base::showpoint) != 0);
            EXPECT_EQ(test.precision, stream.precision());
            EXPECT_EQ(test.width, stream.width());
        }
    }
    // Adjustment and fill are the caller's and apply to every field.
    std::ostringstream left;
    left << std::left << std::setfill('.');
    vctFixedSizeVector<int, 2>(1, 2).ToStream(left);
    // The fill pads each field to 12, while the separator between fields remains a plain space.
    EXPECT_EQ("1........... 2...........", left.str());
}

TEST(vctContainerText, ColumnNames)
{
    EXPECT_EQ("pos-v0,pos-v1,pos-v2", Columns(vctFixedSizeVector<double, 3>(0.0), ',', true, "pos"));
    EXPECT_EQ("pos-v0,pos-v1,pos-v2", Columns(vctDynamicVector<double>(3, 0.0), ',', true, "pos"));
    // With no prefix the names still begin with the dash, since "-v" and the index are appended to
    // whatever prefix is given.
    EXPECT_EQ("-v0 -v1 -v2", Columns(vctDynamicVector<int>(3, 0), ' ', true));
    EXPECT_EQ("q-v0", Columns(vctFixedSizeVector<float, 1>(0.0f), ',', true, "q"));
    EXPECT_EQ("R-m0_0,R-m0_1,R-m1_0,R-m1_1", Columns(vctFixedSizeMatrix<double, 2, 2>(0.0), ',', true, "R"));
    // Matrix names give the row and then the column, and run row by row even for column storage,
    // so they line up with the values.
    EXPECT_EQ("R-m0_0,R-m0_1,R-m0_2,R-m1_0,R-m1_1,R-m1_2",
              Columns(vctDynamicMatrix<short>(2, 3, VCT_COL_MAJOR), ',', true, "R"));
    // No elements means no names, so the prefix does not appear on its own.
    EXPECT_EQ("", Columns(vctDynamicVector<double>(), ',', true, "x"));
    EXPECT_EQ("", Columns(vctDynamicMatrix<double>(), ',', true, "x"));

    // Indices are decimal whatever base the stream uses.
    std::ostringstream hex;
    hex << std::hex;
    // Eleven elements are needed to reach index 10, the first that hexadecimal output would write
    // differently, as "a".
    vctDynamicVector<int>(11, 0).ToStreamRaw(hex, ' ', true, "h");
    EXPECT_EQ("h-v0 h-v1 h-v2 h-v3 h-v4 h-v5 h-v6 h-v7 h-v8 h-v9 h-v10", hex.str());
}

TEST(vctContainerText, DelimitedValuesUseTheStreamFormat)
{
    // No padding and no forced trailing zeros here: -3 is written as "-3", where the aligned form
    // gives "-3.00000".
    EXPECT_EQ("1,2.5,-3", Columns(vctFixedSizeVector<double, 3>(1.0, 2.5, -3.0), ',', false));
    EXPECT_EQ("1 2.5 -3", Columns(vctDynamicVector<double>(3, 1.0, 2.5, -3.0), ' ', false));
    EXPECT_EQ("A;b", Columns(vctDynamicVector<char>(2, 'A', 'b'), ';', false));
    EXPECT_EQ("1,0", Columns(vctFixedSizeVector<bool, 2>(true, false), ',', false));
    EXPECT_EQ("", Columns(vctDynamicVector<float>(), ',', false));

    vctDynamicMatrix<double> columnMajor(2, 2, VCT_COL_MAJOR);
    vctFillInRowOrder(columnMajor, 1.0);
    // Values follow row order with the same delimiter between rows as within them, so the text
    // alone does not show the shape.
    EXPECT_EQ("1,2,3,4", Columns(columnMajor, ',', false));

    // No quoting: a value holding the delimiter or a line break is written as it is.
    vctDynamicVector<std::string> texts(2, std::string("a,b"));
    texts[1] = "c\nd";
    // A reader that splits on the comma would find three fields where two were written, so callers
    // must pick a delimiter that their strings do not contain.
    EXPECT_EQ("a,b,c\nd", Columns(texts, ',', false));
}

TEST(vctContainerText, ObjectElementsPrintThemselves)
{
    vctDynamicVector<vctTestElement> elements(2);
    elements[0].Value = 1.5;
    elements[1].Value = -2.0;
    // The width applies to the element's whole text: "e1.5" gets eight blanks in front, so the
    // letter and the number stay together.
    EXPECT_EQ("        e1.5          e-2", Text(elements));
    EXPECT_EQ("e1.5,e-2", Columns(elements, ',', false));
    EXPECT_EQ("s-v0,s-v1", Columns(elements, ',', true, "s"));
}
