// Dynamic matrices and their block views: layouts in both storage orders, sizing, the
// content-keeping resize, views and their range checks.
#include <vctDynamicMatrix.h>
#include <vctDynamicMatrixRef.h>
#include <vctDynamicConstMatrixRef.h>

#include "vctDynamicTestHelpers.h"
#include "vctTestHelpers.h"

#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Casting both entries to long long lets sizes and strides compare with one literal type, whatever
// integer types they have. The cast must be explicit because a braced list refuses narrowing
// conversions.
template <class _pairType>
std::vector<long long> Pair(const _pairType & pair)
{
    return {static_cast<long long>(pair[0]), static_cast<long long>(pair[1])};
}

typedef std::vector<long long> Longs;
}

TEST(vctDynamicMatrix, DefaultIsAnEmptyRowMajorMatrix)
{
    const vctDynamicMatrix<double> matrix;
    // The extra parentheses around the braced list keep its comma from splitting the macro's
    // arguments.
    EXPECT_EQ((Longs{0, 0}), Pair(matrix.sizes()));
    // Row-major strides are (columns, 1), so zero columns give (0, 1).
    EXPECT_EQ((Longs{0, 1}), Pair(matrix.strides()));
    EXPECT_TRUE(matrix.StorageOrder());
    EXPECT_TRUE(matrix.IsCompact());
    EXPECT_EQ(nullptr, matrix.Pointer());
    EXPECT_EQ(0u, matrix.size());
    const vctDynamicMatrix<bool> flags;
    EXPECT_EQ((Longs{0, 1}), Pair(flags.strides()));
    EXPECT_EQ(nullptr, flags.Pointer());
}

TEST(vctDynamicMatrix, StridesFollowTheStorageOrder)
{
    vctDynamicMatrix<double> matrix;
    matrix.SetSize(2, 3, VCT_ROW_MAJOR);
    // The row stride is the column count, so element (1, 2) lies at 1 * 3 + 2 * 1 = 5.
    EXPECT_EQ((Longs{3, 1}), Pair(matrix.strides()));
    EXPECT_EQ(matrix.Pointer() + 5, &matrix.Element(1, 2));
    EXPECT_EQ(matrix.Pointer() + 3, &matrix.Element(1, 0));

    matrix.SetSize(2, 3, VCT_COL_MAJOR);
    EXPECT_FALSE(matrix.StorageOrder());
    // Now the column stride is the row count, and element (1, 2) lies at 1 * 1 + 2 * 2 = 5 again.
    // The last element has the same offset in both orders, so it is element (1, 0), at offset 3
    // before and 1 here, that tells the layouts apart.
    EXPECT_EQ((Longs{1, 2}), Pair(matrix.strides()));
    EXPECT_EQ(matrix.Pointer() + 5, &matrix.Element(1, 2));
    EXPECT_EQ(matrix.Pointer() + 1, &matrix.Element(1, 0));

    // The two-argument form keeps the order.
    matrix.SetSize(4, 2);
    EXPECT_FALSE(matrix.StorageOrder());
    EXPECT_EQ((Longs{1, 4}), Pair(matrix.strides()));

    // One zero size is enough to leave no storage, yet the other size is kept and still sets the
    // row stride.
    matrix.SetSize(0, 5, VCT_ROW_MAJOR);
    EXPECT_EQ((Longs{0, 5}), Pair(matrix.sizes()));
    EXPECT_EQ((Longs{5, 1}), Pair(matrix.strides()));
    EXPECT_EQ(nullptr, matrix.Pointer());

    // Emptied in column-major order: the strides of an empty column-major matrix.
    vctDynamicMatrix<float> columns(2, 3, VCT_COL_MAJOR);
    columns.SetSize(0, 0, VCT_COL_MAJOR);
    // Column-major strides are (1, rows), hence (1, 0) here where an empty row-major matrix has
    // (0, 1).
    EXPECT_EQ((Longs{1, 0}), Pair(columns.strides()));
    EXPECT_EQ(nullptr, columns.Pointer());
}

TEST(vctDynamicMatrix, SameSizesAndOrderKeepTheContents)
{
    vctDynamicMatrix<int> matrix(2, 3);
    vctFillWithPositions(matrix);
    // The address is remembered because equal contents alone would not show that the array was
    // left in place.
    const int * storage = matrix.Pointer();
    matrix.SetSize(2, 3, VCT_ROW_MAJOR);
    EXPECT_EQ(storage, matrix.Pointer());
    // The result is listed row by row whatever the storage order, so expected values here and
    // below read like the matrix on paper.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 10, 11, 12}), vctRowOrder(matrix));
    matrix.SetSize(2, 3);
    EXPECT_EQ(storage, matrix.Pointer());
    // Another order at the same sizes is a new layout, its elements zero.
    matrix.SetSize(2, 3, VCT_COL_MAJOR);
    EXPECT_EQ((Longs{1, 2}), Pair(matrix.strides()));
    EXPECT_EQ(std::vector<int>(6, 0), vctRowOrder(matrix));
    vctDynamicMatrix<bool> flags(3, 2);
    EXPECT_EQ(std::vector<bool>(6, false), vctRowOrder(flags));
}

TEST(vctDynamicMatrix, FailedAllocationLeavesTheMatrixFreed)
{
    // The matrix owns an array before the failing call, so the checks show that a failed SetSize
    // gives up the old contents instead of keeping them.
    vctDynamicMatrix<double> matrix(2, 2, 1.0, VCT_ROW_MAJOR);
    const std::size_t huge = std::numeric_limits<std::size_t>::max() / 2;
    // Here the element count itself overflows: with a 64-bit size_t, (2^63 - 1) * 3 does not fit.
    EXPECT_THROW(matrix.SetSize(huge, 3), std::bad_alloc);
    EXPECT_EQ((Longs{0, 0}), Pair(matrix.sizes()));
    EXPECT_EQ(nullptr, matrix.Pointer());
    // This time the count fits, 3 * (2^60 - 1) with a 64-bit size_t, but multiplying it by the 8
    // bytes of a double does not. Both products have to be guarded, or a wrapped one could ask for
    // a small block.
    EXPECT_THROW(matrix.SetSize(3, huge / 8), std::bad_alloc);
    EXPECT_EQ(nullptr, matrix.Pointer());
}

TEST(vctDynamicMatrix, ConstructorsAndCopies)
{
    const vctDynamicMatrix<double> filled(2, 3, 0.5, VCT_COL_MAJOR);
    EXPECT_FALSE(filled.StorageOrder());
    EXPECT_EQ((std::vector<double>(6, 0.5)), vctRowOrder(filled));

    vctDynamicMatrix<double> columnMajor(3, 2, VCT_COL_MAJOR);
    vctFillWithPositions(columnMajor);
    const vctDynamicMatrix<double> copy(columnMajor);
    // A copy takes over the storage order of its source, unlike the assignment at the end of this
    // test.
    EXPECT_FALSE(copy.StorageOrder());
    EXPECT_EQ((Longs{1, 3}), Pair(copy.strides()));
    EXPECT_EQ(vctRowOrder(columnMajor), vctRowOrder(copy));
    EXPECT_NE(columnMajor.Pointer(), copy.Pointer());
    // Writing to the source after the copy shows that the two share no elements; the copy still
    // holds the 0 that the fill put at (0, 0).
    columnMajor.Element(0, 0) = 99.0;
    EXPECT_EQ(0.0, copy.Element(0, 0));

    const vctDynamicMatrix<double> fromSizes(vctFixedSizeVector<std::size_t, 2>(2, 4));
    EXPECT_EQ((Longs{2, 4}), Pair(fromSizes.sizes()));
    EXPECT_TRUE(fromSizes.StorageOrder());

    // Assignment takes the sizes and keeps the destination's own order.
    vctDynamicMatrix<double> rowMajor(1, 1, VCT_ROW_MAJOR);
    rowMajor = copy;
    EXPECT_TRUE(rowMajor.StorageOrder());
    // The two matrices differ in order, so elements must be matched by row and column. Copying the
    // memory straight across would scramble them.
    EXPECT_EQ(vctRowOrder(copy), vctRowOrder(rowMajor));
}

TEST(vctDynamicMatrix, AssignNeedsBothSizesEqual)
{
    vctDynamicMatrix<double> twoByThree(2, 3, 1.0, VCT_ROW_MAJOR);
    const vctDynamicMatrix<double> threeByTwo(3, 2, 2.0, VCT_ROW_MAJOR);
    // Both matrices hold six elements, so comparing the totals would let this through; rows and
    // columns are compared separately. The check comes before the first write, which is why the
    // destination still holds its ones afterwards.
    vctExpectThrow<std::runtime_error>([&] { twoByThree.Assign(threeByTwo); },
                                       "vctDynamicMatrixLoopEngines: Sizes of matrices don't match");
    EXPECT_EQ((std::vector<double>(6, 1.0)), vctRowOrder(twoByThree));
}

TEST(vctDynamicMatrix, ResizeKeepsTheTopLeftBlockAndZeroesTheRest)
{
    vctDynamicMatrix<double> matrix(2, 2, VCT_ROW_MAJOR);
    vctFillWithPositions(matrix);
    // The fill leaves 0 at (0, 0), which could not be told from a zeroed element, so it gets a
    // value of its own.
    matrix.Element(0, 0) = 5.0;
    matrix.resize(3, 1);
    EXPECT_EQ((Longs{3, 1}), Pair(matrix.sizes()));
    EXPECT_EQ((Longs{1, 1}), Pair(matrix.strides()));
    // Of the rows {5, 1} and {10, 11}, column 0 survives as 5 and 10, and the added third row is
    // zero.
    EXPECT_EQ((std::vector<double>{5, 10, 0}), vctRowOrder(matrix));

    const double * storage = matrix.Pointer();
    matrix.resize(3, 1);
    // Resizing to the current sizes leaves the array where it is, so pointers into it stay valid.
    EXPECT_EQ(storage, matrix.Pointer());

    vctDynamicMatrix<int> columnMajor(2, 3, VCT_COL_MAJOR);
    vctFillWithPositions(columnMajor);
    columnMajor.resize(3, 4);
    EXPECT_FALSE(columnMajor.StorageOrder());
    EXPECT_EQ((Longs{1, 3}), Pair(columnMajor.strides()));
    // The column stride grows from 2 to 3, so kept elements change their offsets: (0, 1) moves
    // from 2 to 3. They have to be carried over by index, not as one block of memory.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 10, 11, 12, 0, 0, 0, 0, 0}), vctRowOrder(columnMajor));
    columnMajor.resize(1, 2);
    EXPECT_EQ((std::vector<int>{0, 1}), vctRowOrder(columnMajor));
    columnMajor.resize(0, 0);
    EXPECT_EQ(nullptr, columnMajor.Pointer());
    columnMajor.resize(2, 2);
    // Passing through 0 x 0 drops the old elements for good, so growing again brings back zeros
    // and not the earlier 0 and 1.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), vctRowOrder(columnMajor));
}

TEST(vctDynamicMatrix, RowIsAStridedVectorView)
{
    vctDynamicMatrix<double> matrix(3, 2, VCT_COL_MAJOR);
    vctFillWithPositions(matrix);
    vctDynamicVectorRef<double> row = matrix.Row(1);
    EXPECT_EQ(2u, row.size());
    // In a 3-row column-major matrix, neighbours in a row are 3 elements apart: row 1 sits at
    // offsets 1 and 4.
    EXPECT_EQ(3, row.stride());
    EXPECT_EQ((std::vector<double>{10, 11}), vctElements(row));
    // The view owns nothing, so this writes into the matrix, and rows 0 and 2 must stay untouched.
    row.SetAll(-1.0);
    EXPECT_EQ((std::vector<double>{0, 1, -1, -1, 20, 21}), vctRowOrder(matrix));
}

TEST(vctDynamicMatrixRef, BlocksMustLieInsideTheMatrix)
{
    vctDynamicMatrix<double> matrix(3, 3, VCT_ROW_MAJOR);
    vctFillWithPositions(matrix);
    typedef vctFixedSizeVector<std::size_t, 2> Pair2;

    // The first pair is the start position and the second the sizes, so this block covers rows 1
    // to 2 and columns 1 to 2.
    vctDynamicMatrixRef<double> block(matrix, Pair2(1, 1), Pair2(2, 2));
    EXPECT_EQ((std::vector<double>{11, 12, 21, 22}), vctRowOrder(block));
    // A block inherits the strides of its matrix. With 2 columns and a row stride of 3 there is a
    // gap between its rows, so it is not compact.
    EXPECT_EQ((Longs{3, 1}), Pair(block.strides()));
    EXPECT_FALSE(block.IsCompact());
    block.SetAll(0.0);
    EXPECT_EQ((std::vector<double>{0, 1, 2, 10, 0, 0, 20, 0, 0}), vctRowOrder(matrix));

    const vctDynamicConstMatrixRef<double> constBlock(matrix, Pair2(1, 0), Pair2(2, 3));
    EXPECT_EQ((std::vector<double>{10, 0, 0, 20, 0, 0}), vctRowOrder(constBlock));

    // Start 2 plus size 2 reaches 4, past the 3 rows and 3 columns.
    vctExpectThrow<std::out_of_range>([&] { vctDynamicConstMatrixRef<double>(matrix, Pair2(2, 2), Pair2(2, 2)); },
                                      "vctDynamicConstMatrixRef SetRef out of range");
    vctExpectThrow<std::out_of_range>([&] { vctDynamicMatrixRef<double>(matrix, Pair2(2, 2), Pair2(2, 2)); },
                                      "vctDynamicMatrixRef SetRef out of range");
    // Sums that wrap around are refused too, and a refused SetRef keeps the binding.
    vctExpectThrow<std::out_of_range>([&] { block.SetRef(matrix, 1, 1, std::numeric_limits<std::size_t>::max(), 1); },
                                      "vctDynamicMatrixRef SetRef out of range");
    // In the refused call, 1 + max wraps to 0, which a plain test of the sum would accept. The
    // address shows that the block still starts at (1, 1), where it was first bound.
    EXPECT_EQ(&matrix.Element(1, 1), block.Pointer());
    // An empty block may start just past the end.
    block.SetRef(matrix, 3, 3, 0, 0);
    EXPECT_EQ(0u, block.size());
}

TEST(vctDynamicMatrixRef, CompactFlag)
{
    typedef vctFixedSizeVector<std::size_t, 2> Pair2;
    vctDynamicMatrix<float> rowMajor(3, 3, VCT_ROW_MAJOR);
    vctDynamicMatrix<float> columnMajor(3, 4, VCT_COL_MAJOR);
    EXPECT_TRUE(vctDynamicConstMatrixRef<float>(rowMajor).IsCompact());
    EXPECT_TRUE(vctDynamicConstMatrixRef<float>(columnMajor).IsCompact());
    // Whole columns of a column-major matrix follow each other without gaps: columns 1 and 2 fill
    // offsets 3 to 8.
    EXPECT_TRUE(vctDynamicMatrixRef<float>(columnMajor, Pair2(0, 1), Pair2(3, 2)).IsCompact());
    // Two of three columns leave one element skipped between the rows.
    EXPECT_FALSE(vctDynamicMatrixRef<float>(rowMajor, Pair2(0, 0), Pair2(2, 2)).IsCompact());
    // A view bound to nothing reports false, whereas a default-constructed matrix, just as empty,
    // reports true. Code that branches on the flag must not treat the two alike.
    EXPECT_FALSE(vctDynamicMatrixRef<float>().IsCompact());
    const vctDynamicMatrixRef<float> empty;
    EXPECT_EQ((Longs{0, 0}), Pair(empty.sizes()));
    EXPECT_EQ((Longs{1, 1}), Pair(empty.strides()));
    EXPECT_EQ(nullptr, empty.Pointer());
}
