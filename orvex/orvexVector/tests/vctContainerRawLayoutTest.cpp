// The raw form does not depend on the layout: whether the elements go as one block (a
// contiguous vector, a matrix stored row by row without gaps) or one at a time (strided
// views, column storage, rows with gaps, elements whose wire image is not their memory
// image), the bytes are those of the element encoder applied in index or row order, and
// they read back into any layout.
#include <vctDynamicMatrix.h>
#include <vctDynamicMatrixRef.h>
#include <vctDynamicVector.h>
#include <vctDynamicVectorRef.h>
#include <vctFixedSizeMatrix.h>

#include <cmnSerializeRaw.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
template <class _elementType>
_elementType Value(std::size_t k)
{
    return static_cast<_elementType>((k * 37 + 11) % 101) - static_cast<_elementType>(k % 2);
}

template <class _elementType>
std::string ElementBytes(const std::vector<_elementType> & elements)
{
    std::ostringstream stream;
    for (const _elementType & element : elements) {
        cmnSerializeRaw(stream, element);
    }
    return stream.str();
}

template <class _containerType>
std::string RawText(const _containerType & container)
{
    std::ostringstream stream;
    container.SerializeRaw(stream);
    return stream.str();
}

std::string Size8Text(unsigned long long size)
{
    std::ostringstream stream;
    cmnSerializeRaw(stream, size);
    return stream.str();
}
}

template <class _elementType>
class vctContainerRawLayout : public ::testing::Test {};

typedef ::testing::Types<double, float, int, long, char, bool> LayoutElementTypes;
TYPED_TEST_SUITE(vctContainerRawLayout, LayoutElementTypes);

TYPED_TEST(vctContainerRawLayout, BytesAreTheElementsInOrderWhateverTheLayout)
{
    typedef TypeParam T;
    // 4 x 3 values in row order, held in storage wide enough for every view below.
    std::vector<T> rowOrder;
    for (std::size_t k = 0; k < 12; ++k) {
        rowOrder.push_back(Value<T>(k));
    }
    const std::string rowBytes = ElementBytes(rowOrder);
    const std::string sizes = Size8Text(4) + Size8Text(3);

    vctDynamicMatrix<T> rowMajor(4, 3, VCT_ROW_MAJOR);
    vctDynamicMatrix<T> columnMajor(4, 3, VCT_COL_MAJOR);
    vctFixedSizeMatrix<T, 4, 3> fixedRowMajor;
    vctFixedSizeMatrix<T, 4, 3, VCT_COL_MAJOR> fixedColumnMajor;
    vctDynamicVector<T> wide(4 * 5, T(0));  // rows of 5 with a gap of 2 after each
    vctDynamicMatrixRef<T> withGaps(4, 3, 5, 1, wide.Pointer());
    for (std::size_t k = 0; k < 12; ++k) {
        rowMajor.Element(k / 3, k % 3) = rowOrder[k];
        columnMajor.Element(k / 3, k % 3) = rowOrder[k];
        fixedRowMajor.Element(k / 3, k % 3) = rowOrder[k];
        fixedColumnMajor.Element(k / 3, k % 3) = rowOrder[k];
        withGaps.Element(k / 3, k % 3) = rowOrder[k];
    }
    EXPECT_EQ(sizes + rowBytes, RawText(rowMajor));
    EXPECT_EQ(sizes + rowBytes, RawText(columnMajor));
    EXPECT_EQ(sizes + rowBytes, RawText(withGaps));
    EXPECT_EQ(rowBytes, RawText(fixedRowMajor));
    EXPECT_EQ(rowBytes, RawText(fixedColumnMajor));

    // Every third element of the row-order values, through a strided view and as a copy.
    std::vector<T> everyThird;
    for (std::size_t k = 0; k < 12; k += 3) {
        everyThird.push_back(rowOrder[k]);
    }
    const vctDynamicVectorRef<T> strided(4, rowMajor.Pointer(), 3);
    const vctDynamicVector<T> contiguous(strided);
    EXPECT_EQ(Size8Text(4) + ElementBytes(everyThird), RawText(strided));
    EXPECT_EQ(Size8Text(4) + ElementBytes(everyThird), RawText(contiguous));

    // Read back into the layouts that take the element loop.
    std::istringstream twice(sizes + rowBytes + rowBytes);
    vctDynamicMatrix<T> columnMajorRead(1, 1, VCT_COL_MAJOR);
    columnMajorRead.DeSerializeRaw(twice);
    vctFixedSizeMatrix<T, 4, 3, VCT_COL_MAJOR> fixedRead;
    fixedRead.DeSerializeRaw(twice);
    for (std::size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(rowOrder[k], columnMajorRead.Element(k / 3, k % 3)) << k;
        EXPECT_EQ(rowOrder[k], fixedRead.Element(k / 3, k % 3)) << k;
    }
    vctDynamicVector<T> resized;
    std::istringstream intoOwner(Size8Text(4) + ElementBytes(everyThird));
    resized.DeSerializeRaw(intoOwner);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(everyThird[k], resized[k]) << k;
    }
}
