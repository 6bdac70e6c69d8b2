// Frames: the rotation-and-translation frame and the 4x4 homogeneous frame with views into
// itself; composition, inversion, aliasing, text and raw forms.
#include <vctFrame4x4.h>
#include <vctFrameBase.h>

#include "vctTestHelpers.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
const char * const RotationNotNormalized = "vctMatrixRotation3ConstBase: This rotation is not normalized";

typedef vctMatrixRotation3<double> Rotation;
typedef vctFrameBase<Rotation> Frame;
// The two frame types hold the same transformation differently: Frame keeps rotation and
// translation as separate members, while Frame4x4 is one matrix with views on its parts.
typedef vctFrame4x4<double> Frame4x4;
typedef vctFixedSizeVector<double, 3> Vector3;

// 90 degrees about z: x goes to y.
const Rotation & QuarterTurnZ()
{
    // The entries are only 0, 1 and -1, so products with the short decimal values used below are
    // exact and can be compared with EXPECT_EQ.
    static const Rotation rotation(0.0, -1.0, 0.0,
                                   1.0, 0.0, 0.0,
                                   0.0, 0.0, 1.0);
    return rotation;
}

// A rotation that mixes all three axes (about (1, 1, 1) by 120 degrees: x -> y -> z -> x).
const Rotation & AxisPermutation()
{
    // It takes (x, y, z) to (z, x, y). The matrix is not symmetric, so a transposed or wrongly
    // ordered copy cannot pass for the right one.
    static const Rotation rotation(0.0, 0.0, 1.0,
                                   1.0, 0.0, 0.0,
                                   0.0, 1.0, 0.0);
    return rotation;
}

typedef vctFixedSizeMatrix<double, 4, 4> Matrix4;

// The frame seen as its plain 4x4 matrix.
const Matrix4 & AsMatrix(const Matrix4 & matrix)
{
    // Seen through this reference type, operators such as * and - are those of the plain matrix,
    // giving the frame operations an independent result to match. Nothing is copied, so the result
    // lives only as long as the argument.
    return matrix;
}

template <class _frameType>
std::vector<double> RotationRows(const _frameType & frame)
{
    // Listing by row hides the storage order and the stride, so a rotation held as a member and
    // one seen through a view compare directly.
    return vctRowOrder(frame.Rotation());
}

std::string HexOf(const std::string & text)
{
    std::ostringstream hex;
    // The bytes are read as unsigned because a negative char would shift to a negative index into
    // the digits. A byte of 0x3F becomes the two characters 3F.
    for (unsigned char character : text) {
        static const char digits[] = "0123456789ABCDEF";
        hex << digits[character >> 4] << digits[character & 0x0F];
    }
    return hex.str();
}

std::string DoubleBytes(std::initializer_list<double> values)
{
    std::string bytes;
    for (double value : values) {
        char image[sizeof(double)];
        // The bytes are taken from memory as they are, so the expected text follows the byte order
        // of the machine running the test.
        std::memcpy(image, &value, sizeof(double));
        // The explicit length keeps zero bytes, which a double of 0.0 consists of entirely;
        // appending as a C string would stop at the first one.
        bytes.append(image, sizeof(double));
    }
    return bytes;
}
}

// Nine rotation elements and three translation elements make 12, which leaves no room for padding
// or cached values.
static_assert(sizeof(Frame) == 12 * sizeof(double), "a matrix frame is its rotation and translation");
static_assert(sizeof(vctFrameBase<vctQuaternionRotation3<float> >) == 7 * sizeof(float),
              "a quaternion frame is its rotation and translation");

TEST(vctFrameBase, DefaultIsIdentityAndMembersComeRotationFirst)
{
    const Frame frame;
    EXPECT_EQ((std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}), RotationRows(frame));
    EXPECT_EQ((std::vector<double>{0, 0, 0}), vctElements(frame.Translation()));
    EXPECT_EQ(static_cast<const void *>(&frame), static_cast<const void *>(frame.Rotation().Pointer()));
    // The translation follows directly after the nine rotation elements, so the frame is one run
    // of twelve doubles.
    EXPECT_EQ(frame.Rotation().Pointer() + 9, frame.Translation().Pointer());
    // Identity() hands out one shared object, so callers may keep a reference to it.
    EXPECT_EQ(&Frame::Identity(), &Frame::Identity());

    const vctFrameBase<vctQuaternionRotation3<double> > quaternionFrame;
    // The quaternion keeps its scalar part last, so the identity is 0, 0, 0, 1 and not 1, 0, 0, 0.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), vctElements(quaternionFrame.Rotation()));
    EXPECT_EQ((std::vector<double>{0, 0, 0}), vctElements(quaternionFrame.Translation()));
}

TEST(vctFrameBase, ConstructionStoresRotationUnchecked)
{
    Rotation skewed;
    // FromRaw stores the values without a check, which is how the test gets hold of a rotation
    // whose first row has length 2.
    skewed.FromRaw(2.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    const Frame frame(skewed, Vector3(1.0, 2.0, 3.0));
    EXPECT_EQ((std::vector<double>{2, 0, 0, 0, 1, 0, 0, 0, 1}), RotationRows(frame));
    EXPECT_EQ((std::vector<double>{1, 2, 3}), vctElements(frame.Translation()));

    // The 4x4 frame tests the rotation block once the nine elements are in.
    vctExpectThrow<std::runtime_error>([&]() { Frame4x4 frame4x4(skewed, Vector3(1.0, 2.0, 3.0)); },
                                       RotationNotNormalized);
}

TEST(vctFrameBase, CompositionAndInverse)
{
    const Frame a(QuarterTurnZ(), Vector3(1.0, 2.0, 3.0));
    const Frame b(AxisPermutation(), Vector3(-1.0, 0.5, 2.0));

    // (Ra Rb, Ra tb + ta); Ra (-1, 0.5, 2) = (-0.5, -1, 2).
    const Frame product = a * b;
    // The entries are whole numbers, so the rotation part must match the plain rotation product
    // exactly, without a tolerance.
    EXPECT_EQ(vctRowOrder(QuarterTurnZ() * AxisPermutation()), RotationRows(product));
    EXPECT_EQ((std::vector<double>{0.5, 1.0, 5.0}), vctElements(product.Translation()));

    // R^T and -R^T t = (-2, 1, -3).
    const Frame inverse = a.Inverse();
    EXPECT_EQ((std::vector<double>{0, 1, 0, -1, 0, 0, 0, 0, 1}), RotationRows(inverse));
    EXPECT_EQ((std::vector<double>{-2, 1, -3}), vctElements(inverse.Translation()));
    Frame inPlace(a);
    // InverseSelf overwrites the values it computes from, so it must give exactly what the version
    // with a separate result gives.
    inPlace.InverseSelf();
    EXPECT_EQ(RotationRows(inverse), RotationRows(inPlace));
    EXPECT_EQ(vctElements(inverse.Translation()), vctElements(inPlace.Translation()));

    const Frame identity = a * inverse;
    EXPECT_TRUE(identity.Rotation().AlmostEqual(Rotation::Identity(), 1e-15));
    // The translation cancels exactly: the quarter turn takes (-2, 1, -3) to (-1, -2, -3), and
    // adding (1, 2, 3) gives zero.
    EXPECT_TRUE(identity.Translation().Equal(Vector3(0.0)));

    // From a 4x4 frame: rotation block and translation column.
    const Frame4x4 frame4x4(AxisPermutation(), Vector3(4.0, 5.0, 6.0));
    Frame converted;
    converted.From(frame4x4);
    EXPECT_EQ(vctRowOrder(AxisPermutation()), RotationRows(converted));
    EXPECT_EQ((std::vector<double>{4, 5, 6}), vctElements(converted.Translation()));
}

TEST(vctFrameBase, FromRefusesSkewedBlockKeepingTheTranslation)
{
    Frame4x4 skewed;
    // Writing a single element bypasses the rotation check, so the frame can hold a stretched
    // first axis.
    skewed.Element(0, 0) = 2.0;
    // The 7 marks the source translation; it would show up in the target if From copied the
    // translation before testing the rotation.
    skewed.Element(0, 3) = 7.0;
    Frame frame(QuarterTurnZ(), Vector3(1.0, 2.0, 3.0));
    vctExpectThrow<std::runtime_error>([&]() { frame.From(skewed); }, RotationNotNormalized);
    // The rotation is already overwritten when the test throws, so after a failure the frame pairs
    // the refused rotation with its old translation. A caller that catches the exception cannot
    // count on the former frame.
    EXPECT_EQ((std::vector<double>{2, 0, 0, 0, 1, 0, 0, 0, 1}), RotationRows(frame));
    EXPECT_EQ((std::vector<double>{1, 2, 3}), vctElements(frame.Translation()));
}

// The output must be a third frame; composing into an operand fails before it is written.
TEST(vctFrameBase, ApplyToIntoAnOperandThrowsAndWritesNothing)
{
    Frame a(QuarterTurnZ(), Vector3(1.0, 2.0, 3.0));
    Frame b(AxisPermutation(), Vector3(-1.0, 0.5, 2.0));
    // Separate copies are needed as a reference, since the operands themselves are what a failed
    // call might have changed.
    const Frame aBefore(a), bBefore(b);
    // With the output in a, storing Ra Rb would destroy Ra before Ra tb is computed; with the
    // output in b, the operand Rb or tb would be lost in the same way.
    vctExpectThrow<std::runtime_error>([&]() { a.ApplyTo(b, a); }, vctAliasingText);
    vctExpectThrow<std::runtime_error>([&]() { a.ApplyTo(b, b); }, vctAliasingText);
    EXPECT_EQ(RotationRows(aBefore), RotationRows(a));
    EXPECT_EQ(vctElements(aBefore.Translation()), vctElements(a.Translation()));
    EXPECT_EQ(RotationRows(bBefore), RotationRows(b));
    EXPECT_EQ(vctElements(bBefore.Translation()), vctElements(b.Translation()));

    Frame4x4 a4(QuarterTurnZ(), Vector3(1.0, 2.0, 3.0));
    Frame4x4 b4(AxisPermutation(), Vector3(-1.0, 0.5, 2.0));
    const Frame4x4 a4Before(a4), b4Before(b4);
    // The 4x4 frame follows the same rule, and the comparison below covers all sixteen elements,
    // including the last row.
    vctExpectThrow<std::runtime_error>([&]() { a4.ApplyTo(b4, a4); }, vctAliasingText);
    vctExpectThrow<std::runtime_error>([&]() { a4.ApplyTo(b4, b4); }, vctAliasingText);
    EXPECT_EQ(vctRowOrder(a4Before), vctRowOrder(a4));
    EXPECT_EQ(vctRowOrder(b4Before), vctRowOrder(b4));
}

TEST(vctFrameBase, TextForms)
{
    const Frame frame(QuarterTurnZ(), Vector3(1.0, 2.5, -3.0));
    std::ostringstream text;
    text << frame;
    // Numbers take 12 characters with five decimals and are separated by one space. Rows end with
    // a line break except the last, so the caller adds its own after the frame.
    EXPECT_EQ("translation: \n"
              "     1.00000      2.50000     -3.00000\n"
              "rotation: \n"
              "     0.00000     -1.00000      0.00000\n"
              "     1.00000      0.00000      0.00000\n"
              "     0.00000      0.00000      1.00000",
              text.str());

    std::ostringstream header;
    // With the flag set only the column names are written, in the same order as the values:
    // translation first, then the rotation by rows.
    frame.ToStreamRaw(header, ',', true, "F");
    EXPECT_EQ("F-v0,F-v1,F-v2,F-m0_0,F-m0_1,F-m0_2,F-m1_0,F-m1_1,F-m1_2,F-m2_0,F-m2_1,F-m2_2", header.str());
    std::ostringstream values;
    frame.ToStreamRaw(values, ' ');
    // Values use the short default format, without padding or fixed decimals.
    EXPECT_EQ("1 2.5 -3 0 -1 0 1 0 0 0 0 1", values.str());

    // A quaternion rotation repeats the vector names.
    std::ostringstream quaternionHeader;
    vctFrameBase<vctQuaternionRotation3<double> >().ToStreamRaw(quaternionHeader, ' ', true, "q");
    // The names v0 to v2 therefore occur twice in one header; a reader has to go by position and
    // not by name.
    EXPECT_EQ("q-v0 q-v1 q-v2 q-v0 q-v1 q-v2 q-v3", quaternionHeader.str());
}

// The frame's own raw form is translation first; its memory image is rotation first.
TEST(vctFrameBase, RawFormWritesTranslationFirst)
{
    std::ostringstream identityBytes;
    Frame::Identity().SerializeRaw(identityBytes);
    EXPECT_EQ(HexOf(DoubleBytes({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1})), HexOf(identityBytes.str()));

    const Frame frame(AxisPermutation(), Vector3(1.0, 2.5, -3.0));
    std::ostringstream bytes;
    frame.SerializeRaw(bytes);
    // Twelve doubles of eight bytes each make 96, with no length or type information in front.
    EXPECT_EQ(96u, bytes.str().size());
    EXPECT_EQ(HexOf(DoubleBytes({1, 2.5, -3, 0, 0, 1, 1, 0, 0, 0, 1, 0})), HexOf(bytes.str()));
    // This is why a frame must not be written by copying its memory: the bytes would have the
    // right length but the wrong order.
    EXPECT_NE(HexOf(std::string(reinterpret_cast<const char *>(&frame), sizeof(frame))), HexOf(bytes.str()));

    Frame readBack;
    std::istringstream input(bytes.str());
    readBack.DeSerializeRaw(input);
    EXPECT_EQ(RotationRows(frame), RotationRows(readBack));
    EXPECT_EQ(vctElements(frame.Translation()), vctElements(readBack.Translation()));

    // A short stream fails; what was read before stays.
    Frame partial;
    // Forty bytes are five doubles: the three of the translation and two of the rotation. The
    // translation is complete and stored before the rotation runs out of input.
    std::istringstream shortInput(bytes.str().substr(0, 40));
    EXPECT_THROW(partial.DeSerializeRaw(shortInput), std::runtime_error);
    EXPECT_EQ((std::vector<double>{1, 2.5, -3}), vctElements(partial.Translation()));
}

TEST(vctFrame4x4, DefaultIsIdentityWithViewsIntoItself)
{
    const Frame4x4 frame;
    EXPECT_EQ(vctRowOrder(vctFixedSizeMatrix<double, 4, 4>::Eye()), vctRowOrder(frame));
    EXPECT_EQ(frame.Pointer(), frame.Rotation().Pointer());
    EXPECT_EQ(frame.Pointer(0, 3), frame.Translation().Pointer());
    EXPECT_EQ(frame.Pointer(3, 0), frame.Perspective().Pointer());
    // In row-major order the translation is a column of the matrix, so its elements lie four
    // apart.
    EXPECT_EQ(4, frame.Translation().stride());
    EXPECT_EQ(&Frame4x4::Identity(), &Frame4x4::Identity());

    // Column-major: same binding, the strides of that order.
    const vctFrame4x4<double, VCT_COL_MAJOR> columnMajor;
    // Element (0, 3) is at offset 3 * 4 = 12 in column-major order, and the translation is
    // contiguous there, which swaps its stride with that of the perspective row.
    EXPECT_EQ(columnMajor.Pointer() + 12, columnMajor.Translation().Pointer());
    EXPECT_EQ(1, columnMajor.Translation().stride());
    EXPECT_EQ(columnMajor.Pointer() + 3, columnMajor.Perspective().Pointer());
    EXPECT_EQ(vctRowOrder(vctFixedSizeMatrix<double, 4, 4>::Eye()), vctRowOrder(columnMajor));

    const vctFrame4x4<float> floatFrame;
    EXPECT_EQ(vctRowOrder(vctFixedSizeMatrix<float, 4, 4>::Eye()), vctRowOrder(floatFrame));
}

TEST(vctFrame4x4, CopiesBindTheirOwnViews)
{
    const Frame4x4 original(QuarterTurnZ(), Vector3(1.0, 2.0, 3.0));
    EXPECT_EQ((std::vector<double>{0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}), vctRowOrder(original));

    // The views hold pointers, so a memberwise copy would leave the views of the copy on the
    // elements of the original. Copy construction and assignment must both end with views on their
    // own matrix.
    Frame4x4 copy(original);
    Frame4x4 assigned;
    assigned = original;
    for (Frame4x4 * frame : {&copy, &assigned}) {
        EXPECT_EQ(frame->Pointer(), frame->Rotation().Pointer());
        EXPECT_EQ(frame->Pointer(0, 3), frame->Translation().Pointer());
        frame->Translation().Assign(7.0, 8.0, 9.0);
        // Writing through the view is not checked, so this may turn the block into something that
        // is no rotation.
        frame->Rotation().Element(2, 2) = -1.0;
        EXPECT_EQ(8.0, frame->Element(1, 3));
        EXPECT_EQ(-1.0, frame->Element(2, 2));
    }
    // The writes went through the views of the two copies; had one been bound to the original,
    // they would show here.
    EXPECT_EQ((std::vector<double>{0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}), vctRowOrder(original));

    // Element and views see the same storage.
    Frame4x4 frame;
    frame.Element(0, 3) = 5.0;
    EXPECT_EQ(5.0, frame.Translation()[0]);
    frame.Translation()[2] = -4.0;
    EXPECT_EQ(-4.0, frame.Element(2, 3));

    // From any 4x4 matrix, unchecked; the last row comes with it.
    vctFixedSizeMatrix<double, 4, 4> matrix(2.0);
    // A matrix filled with 2 is no rotation and has no 0, 0, 0, 1 row, yet it is taken over as it
    // is; the caller answers for its contents.
    const Frame4x4 fromMatrix(matrix);
    EXPECT_EQ(vctRowOrder(matrix), vctRowOrder(fromMatrix));
    EXPECT_EQ(fromMatrix.Pointer(0, 3), fromMatrix.Translation().Pointer());
}

TEST(vctFrame4x4, CompositionInverseAndDifference)
{
    const Frame4x4 a(QuarterTurnZ(), Vector3(1.0, 2.0, 3.0));
    const Frame4x4 b(AxisPermutation(), Vector3(-1.0, 0.5, 2.0));
    const Frame4x4 product = a * b;
    // The frame product matches the full matrix product because both last rows are 0, 0, 0, 1.
    EXPECT_EQ(vctRowOrder(AsMatrix(a) * AsMatrix(b)), vctRowOrder(product));
    // The product is returned by value, so its views must point into the returned object and not
    // into a temporary.
    EXPECT_EQ(product.Pointer(0, 3), product.Translation().Pointer());

    Frame4x4 inverse(a);
    inverse.InverseSelf();
    EXPECT_EQ((std::vector<double>{0, 1, 0, -2, -1, 0, 0, 1, 0, 0, 1, -3, 0, 0, 0, 1}), vctRowOrder(inverse));
    EXPECT_TRUE((a * inverse).AlmostEqual(Frame4x4::Identity(), 1e-15));

    // Inversion and composition leave the last row alone.
    Frame4x4 odd(a);
    // Values that differ from 0, 0, 0, 1 show whether the last row is kept or rebuilt.
    odd.Perspective().Assign(0.5, 0.25, 0.125);
    odd.Element(3, 3) = 2.0;
    odd.InverseSelf();
    EXPECT_EQ((std::vector<double>{0.5, 0.25, 0.125}), vctElements(odd.Perspective()));
    EXPECT_EQ(2.0, odd.Element(3, 3));
    // The output is a third frame, as ApplyTo requires, and brings its own last row. That row
    // stays, although both operands end in 0, 0, 0, 1.
    Frame4x4 output(odd);
    a.ApplyTo(b, output);
    EXPECT_EQ((std::vector<double>{0.5, 0.25, 0.125}), vctElements(output.Perspective()));

    // The element-wise difference of two frames, as the parameter Jacobian of a robot uses it.
    vctFixedSizeMatrix<double, 4, 4> difference;
    // The order matters: the first argument is the minuend, so this is b - a. The result is a
    // plain matrix, as a difference of frames is not a frame.
    difference.DifferenceOf(b, a);
    EXPECT_EQ(vctRowOrder(AsMatrix(b) - AsMatrix(a)), vctRowOrder(difference));
    EXPECT_EQ(vctRowOrder(difference), vctRowOrder(b - a));
}

TEST(vctFrame4x4, TextAndRawFormsAreThoseOfTheMatrix)
{
    const Frame4x4 frame(QuarterTurnZ(), Vector3(1.0, 2.0, 3.0));
    std::ostringstream frameText, matrixText;
    frame.ToStream(frameText);
    AsMatrix(frame).ToStream(matrixText);
    EXPECT_EQ(matrixText.str(), frameText.str());

    std::ostringstream bytes;
    frame.SerializeRaw(bytes);
    // The raw form is the whole matrix by rows, sixteen doubles with the translation at the end of
    // each row. It cannot be exchanged with the twelve doubles, translation first, that
    // vctFrameBase writes.
    EXPECT_EQ(HexOf(DoubleBytes({0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1})), HexOf(bytes.str()));
    Frame4x4 readBack;
    std::istringstream input(bytes.str());
    readBack.DeSerializeRaw(input);
    EXPECT_EQ(vctRowOrder(frame), vctRowOrder(readBack));
}
