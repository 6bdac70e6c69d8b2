// The vector library's containers as raw elements: one block per fixed-size container,
// the same bytes as the element-wise forms (except the frame, rotation first), the whole
// type named when a block is cut short, and dynamic vectors as count and elements.
#include <vctSerializeRaw.h>

#include <cmnClassServicesBase.h>

#include "vctTestHelpers.h"

#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <typeinfo>
#include <vector>

namespace {
typedef std::vector<unsigned char> Bytes;

template <class _valueType>
Bytes Encode(const _valueType & value)
{
    std::ostringstream stream;
    cmnSerializeRaw(stream, value);
    const std::string text = stream.str();
    return Bytes(text.begin(), text.end());
}

template <class _containerType>
Bytes ElementWise(const _containerType & container)
{
    std::ostringstream stream;
    container.SerializeRaw(stream);
    const std::string text = stream.str();
    return Bytes(text.begin(), text.end());
}

// Counts the blocks the stream hands it.
class CountingBuffer: public std::stringbuf
{
public:
    int Puts = 0;
protected:
    std::streamsize xsputn(const char * data, std::streamsize count) override {
        ++Puts;
        return std::stringbuf::xsputn(data, count);
    }
};

template <class _elementType>
_elementType BlockSample(int k)
{
    if constexpr (std::is_same<_elementType, bool>::value) {
        return (k % 2) != 0;
    } else if constexpr (std::is_signed<_elementType>::value) {
        return static_cast<_elementType>(k * 29 - 70);
    } else {
        return static_cast<_elementType>(k * 29 + 100);
    }
}

const std::string ReadError = "cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = ";
}

template <class _elementType>
class vctSerializeRawBlock : public ::testing::Test {};

typedef ::testing::Types<double, float, long, unsigned long, int, unsigned int, short, unsigned short,
                         char, unsigned char, bool> BlockElementTypes;
TYPED_TEST_SUITE(vctSerializeRawBlock, BlockElementTypes);

// Same bytes as the element-wise form, in one write; read back element for element; a block
// one byte short names the vector type.
TYPED_TEST(vctSerializeRawBlock, VectorIsOneBlockOfItsElements)
{
    typedef vctFixedSizeVector<TypeParam, 5> VectorType;
    VectorType vector;
    for (int index = 0; index < 5; ++index) {
        vector[index] = BlockSample<TypeParam>(index);
    }
    const Bytes bytes = Encode(vector);
    EXPECT_EQ(ElementWise(vector), bytes);

    CountingBuffer buffer;
    std::ostream counted(&buffer);
    cmnSerializeRaw(counted, vector);
    EXPECT_EQ(1, buffer.Puts);

    std::istringstream input(std::string(bytes.begin(), bytes.end()) + "tail");
    VectorType read(BlockSample<TypeParam>(9));
    cmnDeSerializeRaw(input, read);
    EXPECT_EQ(vctElements(vector), vctElements(read));
    EXPECT_EQ('t', input.peek());

    std::istringstream shortInput(std::string(bytes.begin(), bytes.end() - 1));
    vctExpectThrow<std::runtime_error>([&]() { cmnDeSerializeRaw(shortInput, read); },
                                       ReadError + cmnDemangle(typeid(VectorType)));
}

TEST(vctSerializeRaw, ShortBlockKeepsTheBytesThatArrived)
{
    // Memory image = wire image: the bytes that came lie over the old elements.
    vctFixedSizeVector<short, 3> shorts(7, 8, 9);
    std::istringstream input(std::string("\x01\x00\x02", 3));
    EXPECT_THROW(cmnDeSerializeRaw(input, shorts), std::runtime_error);
    EXPECT_EQ(1, shorts[0]);
    EXPECT_EQ(9, shorts[2]);

    // Converted image: nothing changes.
    vctFixedSizeVector<long, 2> longs(5L, 6L);
    std::istringstream longInput(std::string("\x01\x00\x00\x00\x02", 5));
    EXPECT_THROW(cmnDeSerializeRaw(longInput, longs), std::runtime_error);
    EXPECT_EQ((std::vector<long>{5, 6}), vctElements(longs));
}

TEST(vctSerializeRaw, ConvertedElements)
{
    // Any non-zero byte reads as true.
    vctFixedSizeVector<bool, 3> flags(false, false, true);
    std::istringstream input(std::string("\x02\x00\xff", 3));
    cmnDeSerializeRaw(input, flags);
    EXPECT_EQ((std::vector<bool>{true, false, true}), vctElements(flags));

    EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80}),
              Encode(vctFixedSizeVector<long, 2>(-1L, static_cast<long>(std::numeric_limits<int32_t>::min()))));
    if (sizeof(long) > 4) {
        std::ostringstream output;
        const vctFixedSizeVector<long, 2> tooWide(1L, static_cast<long>(std::numeric_limits<int32_t>::max()) + 1);
        EXPECT_THROW(cmnSerializeRaw(output, tooWide), std::runtime_error);
    }
}

TEST(vctSerializeRaw, MatricesRotationAndFrame)
{
    const vctFixedSizeMatrix<double, 2, 2> matrix(1.0, 2.0, 3.0, 4.0);
    EXPECT_EQ(ElementWise(matrix), Encode(matrix));
    EXPECT_EQ(128u, Encode(vctFixedSizeMatrix<double, 4, 4>(0.0)).size());

    // A rotation is taken as read, orthonormal or not.
    vctMatrixRotation3<double> rotation;
    const vctFixedSizeMatrix<double, 3, 3> notARotation(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0);
    const Bytes rotationBytes = Encode(notARotation);
    std::istringstream rotationInput(std::string(rotationBytes.begin(), rotationBytes.end()));
    cmnDeSerializeRaw(rotationInput, rotation);
    EXPECT_EQ(vctRowOrder(notARotation), vctRowOrder(rotation));

    // The frame's block is rotation first; its own element-wise form is translation first.
    vctFrameBase<vctMatrixRotation3<double> > frame;
    frame.Translation().Assign(vctFixedSizeVector<double, 3>(1.0, 2.0, 3.0));
    Bytes expected = Encode(vctMatrixRotation3<double>::Identity());
    const Bytes translation = Encode(vctFixedSizeVector<double, 3>(1.0, 2.0, 3.0));
    expected.insert(expected.end(), translation.begin(), translation.end());
    const Bytes bytes = Encode(frame);
    ASSERT_EQ(96u, bytes.size());
    EXPECT_EQ(expected, bytes);
    const Bytes elementWise = ElementWise(frame);
    EXPECT_EQ(translation, Bytes(elementWise.begin(), elementWise.begin() + 24));

    vctFrameBase<vctMatrixRotation3<double> > read;
    std::istringstream input(std::string(bytes.begin(), bytes.end()));
    cmnDeSerializeRaw(input, read);
    EXPECT_EQ(vctElements(frame.Translation()), vctElements(read.Translation()));
    EXPECT_EQ(vctRowOrder(frame.Rotation()), vctRowOrder(read.Rotation()));
}

TEST(vctSerializeRaw, DynamicVectorIsCountThenElements)
{
    vctDynamicVector<short> shorts(3, 1, 2, 3);
    const Bytes bytes{3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0};
    EXPECT_EQ(bytes, Encode(shorts));

    vctDynamicVector<short> read;
    std::istringstream input(std::string(bytes.begin(), bytes.end()));
    cmnDeSerializeRaw(input, read);
    EXPECT_EQ(vctElements(shorts), vctElements(read));

    // A count beyond the bytes left is refused before the vector is touched.
    std::istringstream tooMany(std::string("\x09\x00\x00\x00\x00\x00\x00\x00\x01\x00", 10));
    vctExpectThrow<std::runtime_error>([&]() { cmnDeSerializeRaw(tooMany, read); },
                                       "cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration");
    EXPECT_EQ(3u, read.size());
}
