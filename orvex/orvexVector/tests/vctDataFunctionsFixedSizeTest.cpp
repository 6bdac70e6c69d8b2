// Data functions of fixed-size vectors and matrices: binary and text forms with their
// readers, field descriptions and the flat scalar view, including its index errors.
#include <vctDataFunctionsFixedSizeVector.h>
#include <vctDataFunctionsFixedSizeMatrix.h>

#include "vctTestHelpers.h"
#include "vctDataFunctionsTestHelpers.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
typedef vctFixedSizeVector<double, 3> Vector3;
typedef vctFixedSizeMatrix<double, 3, 3, VCT_ROW_MAJOR> Matrix3;
// Column storage separates index order from memory order: elements given as 1 to 6 by rows lie in
// memory as 1, 4, 2, 5, 3, 6. A writer or reader that simply followed memory would fail the tests
// that use this type.
typedef vctFixedSizeMatrix<double, 2, 3, VCT_COL_MAJOR> ColMajor2x3;
}

TEST(vctDataFunctionsFixedSize, BinaryFormIsTheElementsInIndexAndRowOrder)
{
    const Vector3 vector(1.5, -2.0, 3.25);
    EXPECT_EQ(vctDoubleBytes({1.5, -2.0, 3.25}), vctBinaryForm(vector));

    // The constructor takes its values by rows, so (0, 1) is 2 and (1, 1) is 5. The binary form
    // must keep that order although the storage runs down the columns.
    const ColMajor2x3 matrix(1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
    EXPECT_EQ(vctDoubleBytes({1, 2, 3, 4, 5, 6}), vctBinaryForm(matrix));
    // Views are served as well: a strided column and a transposed matrix.
    EXPECT_EQ(vctDoubleBytes({2, 5}), vctBinaryForm(matrix.Column(1)));
    // The transposed view is 3 x 2 with rows (1, 4), (2, 5) and (3, 6). Its form follows the
    // view's own rows, not those of the matrix it refers to.
    EXPECT_EQ(vctDoubleBytes({1, 4, 2, 5, 3, 6}), vctBinaryForm(matrix.TransposeRef()));

    // The targets start at zero, which none of the written values equals, so a reader that skipped
    // an element would be noticed.
    Vector3 readVector(0.0);
    std::istringstream vectorStream(vctBinaryForm(vector));
    cmnDataDeSerializeBinary(vectorStream, readVector, vctLocalFormat(), vctLocalFormat());
    EXPECT_EQ(vctElements(vector), vctElements(readVector));

    ColMajor2x3 readMatrix(0.0);
    std::istringstream matrixStream(vctBinaryForm(matrix));
    cmnDataDeSerializeBinary(matrixStream, readMatrix, vctLocalFormat(), vctLocalFormat());
    EXPECT_EQ(vctRowOrder(matrix), vctRowOrder(readMatrix));
}

TEST(vctDataFunctionsFixedSize, BinaryReaderRestoresTheOtherByteOrder)
{
    Vector3 vector(0.0);
    // 1.5 and -2.0 have zeros in their low six bytes, so a swap that misplaced those bytes could
    // go unseen. 1e-300 has no short binary fraction and shows such an error.
    std::istringstream vectorStream(vctSwappedDoubleBytes({1.5, -2.0, 1e-300}));
    // The first format describes the sender and the second this machine. Their byte orders differ
    // here, so the reader has to reverse the bytes of each double after reading it.
    cmnDataDeSerializeBinary(vectorStream, vector, vctOtherByteOrderFormat(), vctLocalFormat());
    EXPECT_EQ((std::vector<double>{1.5, -2.0, 1e-300}), vctElements(vector));

    Matrix3 matrix(0.0);
    const std::vector<double> values{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::istringstream matrixStream(vctSwappedDoubleBytes(values));
    cmnDataDeSerializeBinary(matrixStream, matrix, vctOtherByteOrderFormat(), vctLocalFormat());
    EXPECT_EQ(values, vctRowOrder(matrix));
}

TEST(vctDataFunctionsFixedSize, ShortBinaryInputKeepsWhatWasRead)
{
    // The fill value 9 does not occur in the input, so it marks the elements that the reader never
    // reached.
    Vector3 vector(9.0);
    // Two doubles give 16 bytes where three elements need 24. The first two reads succeed, the
    // third throws, and there is no rollback: the vector ends as 1, 2, 9.
    std::istringstream vectorStream(vctDoubleBytes({1.0, 2.0}));
    vctExpectThrow<std::runtime_error>([&] { cmnDataDeSerializeBinary(vectorStream, vector, vctLocalFormat(), vctLocalFormat()); },
                                       "cmnDataDeSerializeBinary(double): error occured with std::istream::read");
    EXPECT_EQ((std::vector<double>{1.0, 2.0, 9.0}), vctElements(vector));

    Matrix3 matrix(9.0);
    // 29 bytes are three whole doubles (24 bytes) and five bytes of the fourth. Row 0 is complete
    // and the read of (1, 0) fails. That element is not checked below, because a read that breaks
    // off may leave part of its bytes behind.
    std::istringstream matrixStream(vctDoubleBytes({1.0, 2.0, 3.0, 4.0}).substr(0, 29));
    vctExpectThrow<std::runtime_error>([&] { cmnDataDeSerializeBinary(matrixStream, matrix, vctLocalFormat(), vctLocalFormat()); },
                                       "cmnDataDeSerializeBinary(double): error occured with std::istream::read");
    EXPECT_EQ(1.0, matrix.Element(0, 0));
    EXPECT_EQ(3.0, matrix.Element(0, 2));
    EXPECT_EQ(9.0, matrix.Element(1, 1));
}

TEST(vctDataFunctionsFixedSize, TextFormSeparatesElementsByTheDelimiter)
{
    const Vector3 vector(1.5, -2.0, 3.25);
    const ColMajor2x3 matrix(1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
    struct Case {
        char delimiter;
        std::string vectorText, matrixText;
    };
    // The expected texts rely on default stream formatting, which writes -2.0 as "-2". The values
    // need few digits, so the text holds them exactly and the readers can be compared for
    // equality.
    const Case cases[] = {
        {',', "1.5,-2,3.25", "1,2,3,4,5,6"},
        {' ', "1.5 -2 3.25", "1 2 3 4 5 6"},
        {'\t', "1.5\t-2\t3.25", "1\t2\t3\t4\t5\t6"},
        {';', "1.5;-2;3.25", "1;2;3;4;5;6"},
    };
    for (const Case & test : cases) {
        EXPECT_EQ(test.vectorText, vctTextForm(vector, test.delimiter));
        EXPECT_EQ(test.matrixText, vctTextForm(matrix, test.delimiter));

        Vector3 readVector(0.0);
        // The reader gets the literal text and not the writer's output, so an error shared by
        // writer and reader cannot cancel out.
        std::istringstream vectorStream(test.vectorText);
        cmnDataDeSerializeText(vectorStream, readVector, test.delimiter);
        EXPECT_EQ(vctElements(vector), vctElements(readVector)) << test.delimiter;

        ColMajor2x3 readMatrix(0.0);
        std::istringstream matrixStream(test.matrixText);
        cmnDataDeSerializeText(matrixStream, readMatrix, test.delimiter);
        EXPECT_EQ(vctRowOrder(matrix), vctRowOrder(readMatrix)) << test.delimiter;
    }
    // The stream's own formatting.
    std::ostringstream precise;
    // Precision 3 means three significant digits, hence 0.333 for one third. The writer must leave
    // the caller's stream settings alone for this to hold.
    precise.precision(3);
    cmnDataSerializeText(precise, Vector3(1.0 / 3.0, 2.0, 3.0), ',');
    EXPECT_EQ("0.333,2,3", precise.str());
}

TEST(vctDataFunctionsFixedSize, TextReaderNamesTheTypeOfAWrongDelimiter)
{
    Vector3 vector(0.0);
    // The reader takes 1, a comma and 2, then meets ';' where the second comma belongs. It throws
    // before the 3 is read, so the last element keeps its 0.
    std::istringstream vectorStream("1,2;3");
    vctExpectThrow<std::runtime_error>([&] { cmnDataDeSerializeText(vectorStream, vector, ','); },
                                       "cmnDataDeSerializeTextDelimiter: vctFixedSizeVectorBase, expected delimiter ',', found ';'");
    EXPECT_EQ((std::vector<double>{1.0, 2.0, 0.0}), vctElements(vector));

    Matrix3 matrix(0.0);
    // Here the delimiter is absent rather than wrong. After 4 goes into (1, 0) the stream is at
    // its end, so the message reports a failed read and names no found character.
    std::istringstream matrixStream("1,2,3,4");
    vctExpectThrow<std::runtime_error>([&] { cmnDataDeSerializeText(matrixStream, matrix, ','); },
                                       "cmnDataDeSerializeTextDelimiter: vctFixedSizeMatrixBase, error occured with std::istream::read");
    EXPECT_EQ(4.0, matrix.Element(1, 0));

    // The space after 1 is a valid delimiter, and the failure comes from reading 'x' as a number.
    // The message therefore names double, the element type, and not the vector.
    std::istringstream notANumber("1 x 3");
    vctExpectThrow<std::runtime_error>([&] { cmnDataDeSerializeText(notANumber, vector, ' '); },
                                       "cmnDataDeSerializeText(double): error occured with std::istream::read");
}

TEST(vctDataFunctionsFixedSize, DescriptionsNameEveryElement)
{
    const Vector3 vector(0.0);
    const Matrix3 matrix(0.0);
    EXPECT_EQ("p[0]{d},p[1]{d},p[2]{d}", cmnDataSerializeDescription(vector, ',', "p"));
    // An empty description adds no prefix, so the name starts at its bracket.
    EXPECT_EQ("[0]{d} [1]{d} [2]{d}", cmnDataSerializeDescription(vector, ' ', ""));
    // With ',' between the fields, row and column are separated by ':' instead. Otherwise
    // splitting the description at commas would cut "m[0,1]{d}" in two. The other delimiters
    // tested below leave the comma inside the brackets.
    EXPECT_EQ("m[0:0]{d},m[0:1]{d},m[0:2]{d},m[1:0]{d},m[1:1]{d},m[1:2]{d},m[2:0]{d},m[2:1]{d},m[2:2]{d}",
              cmnDataSerializeDescription(matrix, ',', "m"));
    EXPECT_EQ("m[0,0]{d} m[0,1]{d} m[0,2]{d} m[1,0]{d} m[1,1]{d} m[1,2]{d} m[2,0]{d} m[2,1]{d} m[2,2]{d}",
              cmnDataSerializeDescription(matrix, ' ', "m"));
    EXPECT_EQ("m[0,0]{d};m[0,1]{d};m[1,0]{d};m[1,1]{d}",
              cmnDataSerializeDescription(vctFixedSizeMatrix<double, 2, 2>(0.0), ';', "m"));
}

TEST(vctDataFunctionsFixedSize, ScalarViewWalksElementsInRowOrder)
{
    const Vector3 vector(1.5, -2.0, 3.25);
    EXPECT_TRUE(cmnDataScalarNumberIsFixed(vector));
    EXPECT_EQ(3u, cmnDataScalarNumber(vector));
    EXPECT_EQ((std::vector<double>{1.5, -2.0, 3.25}), vctScalars(vector));
    EXPECT_EQ((std::vector<std::string>{"v[0]{d}", "v[1]{d}", "v[2]{d}"}), vctScalarNames(vector, "v"));

    const ColMajor2x3 matrix(1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
    EXPECT_TRUE(cmnDataScalarNumberIsFixed(matrix));
    EXPECT_EQ(6u, cmnDataScalarNumber(matrix));
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, 6}), vctScalars(matrix));
    // Scalar names keep ',' between row and column, whatever the descriptions use.
    EXPECT_EQ((std::vector<std::string>{"m[0,0]{d}", "m[0,1]{d}", "m[0,2]{d}", "m[1,0]{d}", "m[1,1]{d}", "m[1,2]{d}"}),
              vctScalarNames(matrix, "m"));

    // 7 is no valid answer for these sizes, so the checks below show that the outputs were really
    // written.
    std::size_t row = 7, col = 7, inElement = 7;
    // With three columns, scalar 5 lies in row 5 / 3 = 1 and column 5 % 3 = 2. A double has a
    // single scalar, so the position within the element is 0.
    EXPECT_TRUE(vctDataFindScalarIndex(matrix, 5, row, col, inElement));
    EXPECT_EQ(1u, row);
    EXPECT_EQ(2u, col);
    EXPECT_EQ(0u, inElement);
    // Six scalars have indices 0 to 5, so 6 is the first one refused. The lookup answers false
    // instead of throwing.
    EXPECT_FALSE(vctDataFindScalarIndex(matrix, 6, row, col, inElement));
    std::size_t element = 7;
    EXPECT_TRUE(vctDataFindScalarIndex(vector, 2, element, inElement));
    EXPECT_EQ(2u, element);
    EXPECT_FALSE(vctDataFindScalarIndex(vector, 3, element, inElement));
    // -1 converted to an unsigned type is the largest index. It must be refused like 3, without
    // wrapping round to a valid position.
    EXPECT_FALSE(vctDataFindScalarIndex(vector, static_cast<std::size_t>(-1), element, inElement));
}

TEST(vctDataFunctionsFixedSize, ScalarIndexBeyondTheLastIsOutOfRange)
{
    const Vector3 vector(0.0);
    const Matrix3 matrix(0.0);
    // 9 is the first index past a 3 x 3 matrix, and the largest value would expose arithmetic that
    // overflows before the range test. The name and the value functions each throw under their own
    // name.
    for (const std::size_t index : {std::size_t(9), std::size_t(100), static_cast<std::size_t>(-1)}) {
        vctExpectThrow<std::out_of_range>([&] { cmnDataScalarDescription(matrix, index, "m"); },
                                          "cmnDataScalarDescription: vctFixedSizeMatrix index out of range");
        vctExpectThrow<std::out_of_range>([&] { cmnDataScalar(matrix, index); },
                                          "cmnDataScalar: vctFixedSizeMatrix index out of range");
    }
    for (const std::size_t index : {std::size_t(3), static_cast<std::size_t>(-1)}) {
        vctExpectThrow<std::out_of_range>([&] { cmnDataScalarDescription(vector, index, "v"); },
                                          "cmnDataScalarDescription: vctFixedSizeVector index out of range");
        vctExpectThrow<std::out_of_range>([&] { cmnDataScalar(vector, index); },
                                          "cmnDataScalar: vctFixedSizeVector index out of range");
    }
}

// Elements that are vectors themselves answer through their own data functions: every
// element counts for its two scalars and is described from "d".
TEST(vctDataFunctionsFixedSize, ElementsComposeThroughTheirOwnFunctions)
{
    typedef vctFixedSizeVector<double, 2> Pair;
    vctFixedSizeVector<Pair, 3> pairs;
    for (std::size_t index = 0; index < 3; ++index) {
        // Element i holds (i, 10 + i), so the tens tell the second scalar of a pair from the first
        // in the results below.
        pairs[index] = Pair(static_cast<double>(index), 10.0 + static_cast<double>(index));
    }
    EXPECT_TRUE(cmnDataScalarNumberIsFixed(pairs));
    EXPECT_EQ(6u, cmnDataScalarNumber(pairs));
    EXPECT_EQ((std::vector<double>{0, 10, 1, 11, 2, 12}), vctScalars(pairs));
    // Two scalars per element put index 5 at element 5 / 2 = 2, inner scalar 5 % 2 = 1. The inner
    // name stands within the braces of the outer one.
    EXPECT_EQ("p[2]{d[1]{d}}", cmnDataScalarDescription(pairs, 5, "p"));
    EXPECT_EQ("p[0]{d[0]{d} d[1]{d}} p[1]{d[0]{d} d[1]{d}} p[2]{d[0]{d} d[1]{d}}",
              cmnDataSerializeDescription(pairs, ' ', "p"));
    // The same delimiter separates scalars within a pair and the pairs themselves, so the text is
    // as flat as that of a plain vector of six doubles.
    EXPECT_EQ("0,10,1,11,2,12", vctTextForm(pairs, ','));
    EXPECT_EQ(vctDoubleBytes({0, 10, 1, 11, 2, 12}), vctBinaryForm(pairs));
}
