// Strided iterators: row-order stepping in every storage order and view.
#include <vctFixedSizeMatrix.h>
#include <vctFixedSizeMatrixRef.h>
#include <vctFixedSizeConstMatrixRef.h>
#include <vctFixedStrideMatrixIterator.h>

#include <gtest/gtest.h>

namespace {
// Each layout holds its own storage and presents a matrix whose element (i, j) is 10 i + j.
template <bool _rowMajor, std::size_t _rows, std::size_t _cols>
struct Owner {
    vctFixedSizeMatrix<double, _rows, _cols, _rowMajor> Storage;
    Owner() {
        for (std::size_t row = 0; row < _rows; ++row) {
            for (std::size_t col = 0; col < _cols; ++col) {
                // Writing by row and column gives both storage orders the same logical contents,
                // such as 12 at (1, 2), while their memory order differs. The tests can therefore
                // share one expected value.
                Storage.Element(row, col) = 10.0 * row + col;
            }
        }
    }
    const vctFixedSizeMatrix<double, _rows, _cols, _rowMajor> & Matrix() const {
        return Storage;
    }
};

// The rotation block (3, 3, 4, 1) of a row-major 4x4.
struct BlockOf4x4 {
    // Frame must stay declared before Block: members are initialised in declaration order, and
    // Block takes its pointer from Frame.
    Owner<VCT_ROW_MAJOR, 4, 4> Frame;
    vctFixedSizeMatrixRef<double, 3, 3, 4, 1> Block;
    // The view starts at element (0, 0). A row ends at offset 2 and the next starts at offset 4,
    // so an iterator has to skip the fourth column.
    BlockOf4x4(): Block(Frame.Storage.Pointer()) {}
    const vctFixedSizeMatrixRef<double, 3, 3, 4, 1> & Matrix() const {
        return Block;
    }
};

// The transposed view of a column-major 3x2, a 2x3 with strides (3, 1).
struct TransposedColumnMajor {
    vctFixedSizeMatrix<double, 3, 2, VCT_COL_MAJOR> Storage;
    vctFixedSizeConstMatrixRef<double, 2, 3, 3, 1> Transposed;
    // The view is bound before the elements are written, which works because it refers to Storage
    // and shows whatever is stored there later.
    TransposedColumnMajor(): Transposed(Storage.TransposeRef()) {
        for (std::size_t row = 0; row < 2; ++row) {
            for (std::size_t col = 0; col < 3; ++col) {
                // The indices are swapped so that the transposed view reads 10 row + col. Its
                // element (1, 2) is Storage(2, 1), offset 5 either way: 2 + 1 * 3 in Storage, 1 *
                // 3 + 2 * 1 in the view.
                Storage.Element(col, row) = 10.0 * row + col;
            }
        }
    }
    const vctFixedSizeConstMatrixRef<double, 2, 3, 3, 1> & Matrix() const {
        return Transposed;
    }
};

template <class _layoutType>
class vctFixedStrideMatrixIteratorTest : public ::testing::Test {
protected:
    // Each test gets a fresh fixture and so a freshly filled layout.
    _layoutType Layout;
};

// The list mixes square, wide and tall shapes, so swapping rows with columns shows up. In the
// column-major 2x3, the step from the end of row 0 goes from offset 4 back to offset 1.
typedef ::testing::Types<Owner<VCT_ROW_MAJOR, 3, 3>, Owner<VCT_COL_MAJOR, 3, 3>,
                         Owner<VCT_ROW_MAJOR, 2, 3>, Owner<VCT_COL_MAJOR, 2, 3>,
                         Owner<VCT_COL_MAJOR, 4, 2>, BlockOf4x4, TransposedColumnMajor> Layouts;
TYPED_TEST_SUITE(vctFixedStrideMatrixIteratorTest, Layouts);

double Expected(std::size_t index, std::size_t cols)
{
    // The integer division gives the row and the remainder the column: index 4 with 3 columns is
    // row 1, column 1, hence 11.
    return 10.0 * (index / cols) + (index % cols);
}
}

TYPED_TEST(vctFixedStrideMatrixIteratorTest, IncrementWalksRowsOuterColumnsInner)
{
    const auto & matrix = this->Layout.Matrix();
    const std::size_t cols = matrix.cols();
    std::size_t index = 0;
    for (auto iterator = matrix.begin(); iterator != matrix.end(); ++iterator, ++index) {
        // ASSERT stops the test before the dereference if the walk misses end(); with EXPECT the
        // loop would read on past the matrix.
        ASSERT_LT(index, matrix.size());
        EXPECT_EQ(Expected(index, cols), *iterator) << "step " << index;
        EXPECT_EQ(static_cast<int>(index % cols), iterator.Column());
    }
    // This catches a walk that meets end() too early, which the checks inside the loop would not
    // notice.
    EXPECT_EQ(matrix.size(), index);
}

TYPED_TEST(vctFixedStrideMatrixIteratorTest, JumpsLandOnTheLinearIndex)
{
    const auto & matrix = this->Layout.Matrix();
    // Signed types are needed because index - size below is negative; in std::size_t it would
    // wrap.
    const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(matrix.size());
    const std::ptrdiff_t cols = static_cast<std::ptrdiff_t>(matrix.cols());
    for (std::ptrdiff_t index = 0; index < size; ++index) {
        EXPECT_EQ(Expected(index, cols), *(matrix.begin() + index)) << "begin + " << index;
        EXPECT_EQ(Expected(index, cols), matrix.at(index));
        // Backward from the end, across row boundaries.
        EXPECT_EQ(Expected(index, cols), *(matrix.end() + (index - size))) << "end - " << (size - index);
    }
    EXPECT_TRUE(matrix.begin() + size == matrix.end());
    // One step short must not compare equal, so end() is a single position and not just any place
    // in the last row.
    EXPECT_FALSE(matrix.begin() + (size - 1) == matrix.end());

    // The last element of the first row steps to the first of the second.
    auto iterator = matrix.begin() + (cols - 1);
    ++iterator;
    EXPECT_EQ(10.0, *iterator);
    EXPECT_EQ(0, iterator.Column());
    // From the first element of the last row back to the last element of the row above.
    iterator = matrix.begin() + (size - cols);
    // Stepping back from column 0 must borrow from the row. In C++ -1 / 3 is 0, so plain division
    // of the column offset would stay in the same row. For a 3x3 the step leads from index 6 to 5,
    // value 12.
    iterator += -1;
    EXPECT_EQ(Expected(size - cols - 1, cols), *iterator);
    EXPECT_EQ(static_cast<int>(cols - 1), iterator.Column());
}

TEST(vctFixedStrideMatrixIterator, StepsOfAThreeByThree)
{
    vctFixedSizeMatrix<double, 3, 3, VCT_ROW_MAJOR> rowMajor;
    vctFixedSizeMatrix<double, 3, 3, VCT_COL_MAJOR> matrix;
    // Assign takes its values in row order whatever the storage order, so at(5) is 5.0 in both
    // matrices, although it lies at offset 5 in one and 7 in the other.
    rowMajor.Assign(0.0, 1, 2, 3, 4, 5, 6, 7, 8);
    matrix.Assign(0.0, 1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(rowMajor.Pointer(1, 2), &rowMajor.at(5));
    EXPECT_EQ(matrix.Pointer(1, 2), &matrix.at(5));
    EXPECT_EQ(5.0, matrix.at(5));

    auto iterator = matrix.begin() + 2;
    EXPECT_EQ(matrix.Pointer(0, 2), iterator.Pointer());
    // In column-major storage this step moves the pointer backward, from offset 6 to offset 1,
    // although the linear index grows from 2 to 3.
    ++iterator;
    EXPECT_EQ(matrix.Pointer(1, 0), iterator.Pointer());
    iterator = matrix.begin() + 6;
    // The jump from index 6 to index 2 crosses two row boundaries: four columns back from (2, 0)
    // is two rows up and column 2.
    iterator += -4;
    EXPECT_EQ(matrix.Pointer(0, 2), iterator.Pointer());
    EXPECT_EQ(2, iterator.Column());
    EXPECT_TRUE(matrix.begin() + 9 == matrix.end());

    // Writable iterators write the element they stand on.
    *(matrix.begin() + 7) = 70.0;
    // Linear index 7 is 2 * 3 + 1, hence row 2, column 1.
    EXPECT_EQ(70.0, matrix.Element(2, 1));
}

TEST(vctFixedStrideMatrixIteratorDeathTest, StartColumnMustLieInTheRow)
{
    // In this style the death test starts the test program anew for the dying statement instead of
    // only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    double storage[9] = {};
    // Column 3 equals the number of columns and is the first refused. The extra parentheses keep
    // the commas of the template arguments from splitting the macro argument.
    EXPECT_DEATH((vctFixedStrideMatrixConstIterator<double, 1, 3, 3>(storage, 3)),
                 "Assertion 'initialColumn < NUM_COLUMNS' failed");
    // The cast turns -1 into the largest std::size_t, so the one upper bound also catches negative
    // columns.
    EXPECT_DEATH((vctFixedStrideMatrixConstIterator<double, 1, 3, 3>(storage, static_cast<std::size_t>(-1))),
                 "Assertion 'initialColumn < NUM_COLUMNS' failed");
    // Start column 0 is valid, so only the stride check can fail: the product with a zero stride
    // is 0. The expected text is a regular expression, hence the escaped asterisk.
    EXPECT_DEATH((vctFixedStrideMatrixIterator<double, 0, 3, 3>(storage, 0)),
                 "Assertion 'ROW_STRIDE \\* COL_STRIDE > 0' failed");
}
