// Data functions of rigid frames: translation before rotation in every form, member names
// joined to the description, and index errors reported by the rotation.
#include <vctDataFunctionsTransformations.h>

#include "vctTestHelpers.h"
#include "vctDataFunctionsTestHelpers.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
typedef vctFrameBase<vctMatrixRotation3<double> > Frame;

// Translation (10, 20, 30); rotation elements 1 .. 9 in row order (not a rotation: the data
// functions never test it, and distinct values show the order).
Frame MakeFrame()
{
    Frame frame;
    frame.Translation().Assign(10.0, 20.0, 30.0);
    for (std::size_t index = 0; index < 9; ++index) {
        // Nine consecutive indices cover the 3 x 3 elements row by row: index 5 goes to row 1,
        // column 2 and stores 6.
        frame.Rotation().Element(index / 3, index % 3) = static_cast<double>(index + 1);
    }
    return frame;
}

// The order shared by the scalar view, the binary form and the text form: three translation
// values, then the rotation by rows. A change to one form alone breaks its comparison with this
// list.
const std::vector<double> SerialOrder{10, 20, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// Collects the values from the two members directly, without the frame's scalar view, so the
// reader tests do not depend on another function under test.
std::vector<double> FrameValues(const Frame & frame)
{
    std::vector<double> values = vctElements(frame.Translation());
    const std::vector<double> rotation = vctRowOrder(frame.Rotation());
    values.insert(values.end(), rotation.begin(), rotation.end());
    return values;
}
}

TEST(vctDataFunctionsTransformations, DescriptionsNameTranslationThenRotation)
{
    const Frame frame = MakeFrame();
    struct Case {
        char delimiter;
        std::string description, expected;
    };
    // The cases cover three joining rules: an empty description leaves no leading dot, a given one
    // is joined to the member name by a dot, and ',' as delimiter turns the comma within rotation
    // indices into ':'. The delimiter also stands once between the last translation name and the
    // first rotation name.
    const Case cases[] = {
        {' ', "",
         "Translation[0]{d} Translation[1]{d} Translation[2]{d} "
         "Rotation[0,0]{d} Rotation[0,1]{d} Rotation[0,2]{d} Rotation[1,0]{d} Rotation[1,1]{d} Rotation[1,2]{d} "
         "Rotation[2,0]{d} Rotation[2,1]{d} Rotation[2,2]{d}"},
        {',', "",
         "Translation[0]{d},Translation[1]{d},Translation[2]{d},"
         "Rotation[0:0]{d},Rotation[0:1]{d},Rotation[0:2]{d},Rotation[1:0]{d},Rotation[1:1]{d},Rotation[1:2]{d},"
         "Rotation[2:0]{d},Rotation[2:1]{d},Rotation[2:2]{d}"},
        {' ', "pos",
         "pos.Translation[0]{d} pos.Translation[1]{d} pos.Translation[2]{d} "
         "pos.Rotation[0,0]{d} pos.Rotation[0,1]{d} pos.Rotation[0,2]{d} pos.Rotation[1,0]{d} pos.Rotation[1,1]{d} "
         "pos.Rotation[1,2]{d} pos.Rotation[2,0]{d} pos.Rotation[2,1]{d} pos.Rotation[2,2]{d}"},
    };
    for (const Case & test : cases) {
        EXPECT_EQ(test.expected, cmnDataSerializeDescription(frame, test.delimiter, test.description));
    }
}

TEST(vctDataFunctionsTransformations, ScalarViewIsTranslationThenRotationRows)
{
    const Frame frame = MakeFrame();
    EXPECT_TRUE(cmnDataScalarNumberIsFixed(frame));
    EXPECT_EQ(12u, cmnDataScalarNumber(frame));
    EXPECT_EQ(SerialOrder, vctScalars(frame));
    // The three translation scalars come first, so index 5 becomes rotation scalar 5 - 3 = 2,
    // which is element (0, 2) with the value 3.
    EXPECT_EQ(3.0, cmnDataScalar(frame, 5)) << "rotation element (0, 2)";

    const std::vector<std::string> names = vctScalarNames(frame, "pos");
    ASSERT_EQ(12u, names.size());
    EXPECT_EQ("pos.Translation[0]{d}", names[0]);
    EXPECT_EQ("pos.Translation[2]{d}", names[2]);
    EXPECT_EQ("pos.Rotation[0,0]{d}", names[3]);
    // 8 - 3 = 5, and 5 in a matrix of three columns is row 1, column 2.
    EXPECT_EQ("pos.Rotation[1,2]{d}", names[8]);
    EXPECT_EQ("pos.Rotation[2,2]{d}", names[11]);
    EXPECT_EQ("Rotation[0,1]{d}", cmnDataScalarDescription(frame, 4, ""));
}

// The frame has no message of its own: the index goes on into the rotation, which refuses it.
TEST(vctDataFunctionsTransformations, IndexBeyondTheFrameIsReportedByTheRotation)
{
    const Frame frame = MakeFrame();
    // 12 is the first index past the frame, and less the three translation scalars it is 9, the
    // first past the rotation. The largest index is still far out of range after that subtraction.
    for (const std::size_t index : {std::size_t(12), std::size_t(1000), static_cast<std::size_t>(-1)}) {
        vctExpectThrow<std::out_of_range>([&] { cmnDataScalarDescription(frame, index, "pos"); },
                                          "cmnDataScalarDescription: vctFixedSizeMatrix index out of range");
        vctExpectThrow<std::out_of_range>([&] { cmnDataScalar(frame, index); },
                                          "cmnDataScalar: vctFixedSizeMatrix index out of range");
    }
}

// 96 bytes, translation first: not the frame's memory image, which holds the rotation first.
TEST(vctDataFunctionsTransformations, BinaryFormPutsTheTranslationFirst)
{
    const Frame frame = MakeFrame();
    const std::string bytes = vctBinaryForm(frame);
    EXPECT_EQ(vctDoubleBytes(SerialOrder), bytes);
    // Because the orders differ, writing the frame as one block of memory would produce a form
    // that the reader takes apart wrongly. The two members have to be written one after the other.
    EXPECT_NE(std::string(reinterpret_cast<const char *>(&frame), sizeof(frame)), bytes);

    Frame read;
    std::istringstream stream(bytes);
    cmnDataDeSerializeBinary(stream, read, vctLocalFormat(), vctLocalFormat());
    EXPECT_EQ(SerialOrder, FrameValues(read));

    Frame swapped;
    std::istringstream swappedStream(vctSwappedDoubleBytes(SerialOrder));
    cmnDataDeSerializeBinary(swappedStream, swapped, vctOtherByteOrderFormat(), vctLocalFormat());
    EXPECT_EQ(SerialOrder, FrameValues(swapped));

    // A short stream: what was read keeps its new value, the rest its old one.
    Frame partial;
    // Five doubles cover the translation and the rotation elements (0, 0) and (0, 1). The read of
    // (0, 2) is the first to fail.
    std::istringstream shortStream(bytes.substr(0, 5 * sizeof(double)));
    vctExpectThrow<std::runtime_error>([&] { cmnDataDeSerializeBinary(shortStream, partial, vctLocalFormat(), vctLocalFormat()); },
                                       "cmnDataDeSerializeBinary(double): error occured with std::istream::read");
    // A default frame starts with the identity rotation. Its first row has become 1, 2, 0 and the
    // other rows are still 0, 1, 0 and 0, 0, 1, so a caller that catches the error holds a mixture
    // of old and new values.
    EXPECT_EQ((std::vector<double>{10, 20, 30, 1, 2, 0, 0, 1, 0, 0, 0, 1}), FrameValues(partial)) << "identity rotation after (0, 1)";
}

TEST(vctDataFunctionsTransformations, TextFormHasElevenDelimiters)
{
    const Frame frame = MakeFrame();
    // Twelve values need eleven delimiters: two within the translation, one written by the frame
    // between its parts, and eight within the rotation.
    EXPECT_EQ("10,20,30,1,2,3,4,5,6,7,8,9", vctTextForm(frame, ','));
    EXPECT_EQ("10 20 30 1 2 3 4 5 6 7 8 9", vctTextForm(frame, ' '));

    for (const char delimiter : {',', ' ', ';'}) {
        Frame read;
        std::istringstream stream(vctTextForm(frame, delimiter));
        cmnDataDeSerializeText(stream, read, delimiter);
        EXPECT_EQ(SerialOrder, FrameValues(read)) << delimiter;
    }

    // Each delimiter is named after the part that reads it.
    struct Case {
        std::string text, error;
    };
    // The wrong character follows 20, within the translation, then 30, between the parts, then 3,
    // where the rotation passes from row 0 to row 1. The last text ends after a complete
    // translation, so it is the frame's own delimiter that cannot be read.
    const Case cases[] = {
        {"10,20;30,1,2,3,4,5,6,7,8,9", "cmnDataDeSerializeTextDelimiter: vctFixedSizeVectorBase, expected delimiter ',', found ';'"},
        {"10,20,30;1,2,3,4,5,6,7,8,9", "cmnDataDeSerializeTextDelimiter: vctFrameBase, expected delimiter ',', found ';'"},
        {"10,20,30,1,2,3;4,5,6,7,8,9", "cmnDataDeSerializeTextDelimiter: vctFixedSizeMatrixBase, expected delimiter ',', found ';'"},
        {"10,20,30", "cmnDataDeSerializeTextDelimiter: vctFrameBase, error occured with std::istream::read"},
    };
    for (const Case & test : cases) {
        Frame read;
        std::istringstream stream(test.text);
        vctExpectThrow<std::runtime_error>([&] { cmnDataDeSerializeText(stream, read, ','); }, test.error);
    }
}

// A frame over a quaternion: the rotation part is its four elements X, Y, Z, R.
TEST(vctDataFunctionsTransformations, QuaternionFramesListTheirFourElements)
{
    vctFrameBase<vctQuaternionRotation3<double> > frame;
    frame.Translation().Assign(1.0, 2.0, 3.0);
    EXPECT_EQ(7u, cmnDataScalarNumber(frame));
    // The test sets the translation and leaves the rotation as constructed, so 0, 0, 0, 1 is the
    // quaternion's default: the identity, with R last.
    EXPECT_EQ((std::vector<double>{1, 2, 3, 0, 0, 0, 1}), vctScalars(frame));
    // Index 6 less the three translation scalars is 3, the last quaternion element. It has a
    // single index because the quaternion answers as a vector of four, which is also why the error
    // below names the vector type.
    EXPECT_EQ("f.Rotation[3]{d}", cmnDataScalarDescription(frame, 6, "f"));
    EXPECT_EQ("1,2,3,0,0,0,1", vctTextForm(frame, ','));
    vctExpectThrow<std::out_of_range>([&] { cmnDataScalar(frame, 7); },
                                      "cmnDataScalar: vctFixedSizeVector index out of range");
}
