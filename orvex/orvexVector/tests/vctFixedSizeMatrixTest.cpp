// Fixed-size matrices and matrix views: layout, construction, views, products, identity.
#include <vctFixedSizeMatrix.h>
#include <vctFixedSizeMatrixRef.h>
#include <vctFixedSizeConstMatrixRef.h>

#include "vctTestHelpers.h"

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

namespace {
typedef vctFixedSizeMatrix<double, 3, 3, VCT_ROW_MAJOR> RowMajor3;
typedef vctFixedSizeMatrix<double, 3, 3, VCT_COL_MAJOR> ColMajor3;
typedef vctFixedSizeMatrix<double, 4, 4> Matrix4;
// The row stride of 4 steps over a whole row of a row-major 4x4, so this view covers offsets 0-2,
// 4-6 and 8-10 and leaves out the fourth column and fourth row.
typedef vctFixedSizeMatrixRef<double, 3, 3, 4, 1> Block3Of4;

// 0 .. SIZE - 1 in row order, whatever the storage.
template <class _matrixType>
void FillRowOrder(_matrixType & matrix, double first = 0.0)
{
    for (std::size_t row = 0; row < matrix.rows(); ++row) {
        for (std::size_t col = 0; col < matrix.cols(); ++col) {
            // Writing through Element keeps the fill independent of storage: (1, 2) of a 3x3 gets
            // first + 1 * 3 + 2 = first + 5, wherever that element lies in memory.
            matrix.Element(row, col) = first + static_cast<double>(row * matrix.cols() + col);
        }
    }
}

// Copies raw memory in address order, so strides show up in the result, while vctRowOrder gives
// the logical order. The result is a snapshot that later writes to the matrix do not change. At
// least count doubles must be readable from data.
std::vector<double> Storage(const double * data, std::size_t count)
{
    return std::vector<double>(data, data + count);
}
}

// The base class carries rows, columns, row stride and column stride as template arguments, so a
// wrong stride choice stops the build instead of failing a test at run time.
static_assert(std::is_base_of<vctFixedSizeMatrixBase<3, 3, 3, 1, double, double[9]>, RowMajor3>::value,
              "row-major strides (cols, 1)");
static_assert(std::is_base_of<vctFixedSizeMatrixBase<3, 3, 1, 3, double, double[9]>, ColMajor3>::value,
              "column-major strides (1, rows)");
static_assert(std::is_base_of<vctFixedSizeConstMatrixBase<2, 4, 1, 2, float, float[8]>,
                              vctFixedSizeMatrix<float, 2, 4, VCT_COL_MAJOR> >::value, "strides of a 2x4");
// With no padding or extra members, reading size() doubles from Pointer() covers the whole object,
// which the Storage checks below rely on.
static_assert(sizeof(Matrix4) == 16 * sizeof(double), "owner is its elements");
// The strides belong to the type, so a view holds nothing but the address of its first element. It
// does not own the elements, and the matrix must outlive it.
static_assert(sizeof(Block3Of4) == sizeof(double *), "view is one pointer");
static_assert(std::is_trivially_copyable<RowMajor3>::value, "bitwise copies are valid");
// A transposed view swaps the two strides and moves no element: (3, 1) becomes (1, 3) here, and
// (4, 1) becomes (1, 4) for the block below.
static_assert(std::is_same<RowMajor3::ConstTransposeRefType, vctFixedSizeConstMatrixRef<double, 3, 3, 1, 3> >::value,
              "transpose of a row-major 3x3");
static_assert(std::is_same<ColMajor3::ConstTransposeRefType, vctFixedSizeConstMatrixRef<double, 3, 3, 3, 1> >::value,
              "transpose of a column-major 3x3");
static_assert(std::is_same<Block3Of4::ConstTransposeRefType, vctFixedSizeConstMatrixRef<double, 3, 3, 1, 4> >::value,
              "transpose of the rotation block of a 4x4");

TEST(vctFixedSizeMatrix, ElementsLieAtTheirStrides)
{
    RowMajor3 rowMajor;
    ColMajor3 colMajor;
    // An element lies at row * row_stride + col * col_stride. For (1, 2) that is 1 * 3 + 2 * 1 = 5
    // in row-major order and 1 * 1 + 2 * 3 = 7 in column-major order.
    EXPECT_EQ(rowMajor.Pointer() + 5, rowMajor.Pointer(1, 2));
    EXPECT_EQ(colMajor.Pointer() + 7, colMajor.Pointer(1, 2));
    EXPECT_EQ(static_cast<const void *>(&rowMajor), static_cast<const void *>(rowMajor.Pointer()));
    EXPECT_EQ(3u, rowMajor.rows());
    EXPECT_EQ(3u, rowMajor.cols());
    EXPECT_EQ(9u, rowMajor.size());
    EXPECT_EQ(1, colMajor.row_stride());
    EXPECT_EQ(3, colMajor.col_stride());

    Matrix4 frame(0.0);
    Block3Of4 block(frame.Pointer());
    // The block uses the strides of the 4x4 and not its own width: 2 * 4 + 1 = 9, where a compact
    // 3x3 would give 7.
    EXPECT_EQ(frame.Pointer() + 9, block.Pointer(2, 1));
}

TEST(vctFixedSizeMatrix, ConstructorsFillInRowOrder)
{
    // The last value is an int among doubles, so the constructor has to convert it to the element
    // type.
    const RowMajor3 nine(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9);
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}), vctRowOrder(nine));
    const ColMajor3 nineColMajor(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0);
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}), vctRowOrder(nineColMajor));
    // The arguments are read row by row whatever the storage, so a column-major matrix has to
    // scatter them: its first three doubles are column 0, which is 1, 4, 7.
    EXPECT_EQ((std::vector<double>{1, 4, 7, 2, 5, 8, 3, 6, 9}), Storage(nineColMajor.Pointer(), 9));

    EXPECT_EQ(std::vector<double>(16, 0.5), vctRowOrder(Matrix4(0.5)));

    // From another storage order, a view or a transposed view: same logical elements.
    const RowMajor3 fromColMajor(nineColMajor);
    EXPECT_EQ(vctRowOrder(nineColMajor), vctRowOrder(fromColMajor));
    const RowMajor3 fromTranspose(nine.TransposeRef());
    // The view presents the elements of nine with rows and columns exchanged, and the new owner
    // copies what the view presents, not the memory order behind it.
    EXPECT_EQ((std::vector<double>{1, 4, 7, 2, 5, 8, 3, 6, 9}), vctRowOrder(fromTranspose));
    Matrix4 frame;
    FillRowOrder(frame);
    const RowMajor3 fromBlock(Block3Of4(frame.Pointer()));
    // Offsets 3, 7 and 11 of the frame are missing from the result, because the copy follows the
    // view's row stride of 4.
    EXPECT_EQ((std::vector<double>{0, 1, 2, 4, 5, 6, 8, 9, 10}), vctRowOrder(fromBlock));
}

TEST(vctFixedSizeMatrix, AssignmentAcrossStorageOrdersKeepsLogicalElements)
{
    ColMajor3 colMajor;
    colMajor.Assign(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0);
    // Starting from -1, which does not occur in the source, makes any element that the assignment
    // misses visible.
    RowMajor3 rowMajor(-1.0);
    rowMajor = colMajor;
    EXPECT_EQ(vctRowOrder(colMajor), vctRowOrder(rowMajor));
    EXPECT_EQ((std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8}), Storage(rowMajor.Pointer(), 9));
    EXPECT_EQ((std::vector<double>{0, 3, 6, 1, 4, 7, 2, 5, 8}), Storage(colMajor.Pointer(), 9));

    // The rotation block of a 4x4 as destination: only its nine elements change.
    Matrix4 frame(-1.0);
    Block3Of4 block(frame.Pointer());
    block = rowMajor;
    // The -1 entries at offsets 3, 7, 11 and 12 to 15 are the fourth column and fourth row. A copy
    // of nine consecutive doubles would have overwritten offsets 3 and 7.
    EXPECT_EQ((std::vector<double>{0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, -1, -1, -1, -1}),
              Storage(frame.Pointer(), 16));
}

TEST(vctFixedSizeMatrix, ValueListAssignmentConvertsEachValue)
{
    vctFixedSizeMatrix<float, 2, 2> single;
    single.Assign(0.1f, 0.2, 0.3, 0.4);
    // The float and double arguments are each rounded to float on their own, so the expected
    // values need the same casts: 0.2 as a double differs from 0.2 as a float.
    EXPECT_EQ((std::vector<float>{0.1f, static_cast<float>(0.2), static_cast<float>(0.3), static_cast<float>(0.4)}),
              vctRowOrder(single));
    vctFixedSizeMatrix<double, 2, 3, VCT_COL_MAJOR> wide;
    // Assign returns the matrix itself, so calls can be chained. The int arguments after the first
    // are converted to double.
    EXPECT_EQ(&wide, &wide.Assign(1.0, 2, 3, 4, 5, 6));
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, 6}), vctRowOrder(wide));
}

TEST(vctFixedSizeMatrix, AtTakesALinearIndexInRowOrder)
{
    RowMajor3 rowMajor;
    ColMajor3 colMajor;
    FillRowOrder(rowMajor);
    FillRowOrder(colMajor);
    Matrix4 frame(0.0);
    Block3Of4 block(frame.Pointer());
    FillRowOrder(block);
    // The linear index counts logical elements row by row and is not a memory offset. Index 5
    // means (1, 2) in each of the three, yet it lies at offset 7 in colMajor and at offset 6 in
    // the frame behind block.
    for (std::size_t index = 0; index < 9; ++index) {
        EXPECT_EQ(static_cast<double>(index), rowMajor.at(index));
        EXPECT_EQ(static_cast<double>(index), colMajor.at(index));
        EXPECT_EQ(static_cast<double>(index), block.at(index));
    }
    // Comparing addresses shows that at hands out the element itself and not a copy, so the write
    // on the next line reaches the matrix.
    EXPECT_EQ(&colMajor.Element(1, 2), &colMajor.at(5));
    colMajor.at(5) = 50.0;
    EXPECT_EQ(50.0, colMajor.Element(1, 2));

    const std::vector<double> before = Storage(colMajor.Pointer(), 9);
    // 9 is the first index past the end. The range check has to come before the element is
    // reached, so the attempted write leaves all nine values as they were in the snapshot.
    vctExpectThrow<std::out_of_range>([&] { colMajor.at(9) = 0.0; }, "vctFixedSizeMatrix: Invalid index");
    const ColMajor3 & constMatrix = colMajor;
    // Going through a const reference selects the const form of at, which must refuse a bad index
    // with the same exception and text.
    vctExpectThrow<std::out_of_range>([&] { (void)constMatrix.at(100); }, "vctFixedSizeMatrix: Invalid index");
    EXPECT_EQ(before, Storage(colMajor.Pointer(), 9));
}

TEST(vctFixedSizeMatrix, RowColumnDiagonalAndTransposeViews)
{
    RowMajor3 rowMajor;
    FillRowOrder(rowMajor);
    EXPECT_EQ((std::vector<double>{3, 4, 5}), vctElements(rowMajor.Row(1)));
    EXPECT_EQ((std::vector<double>{2, 5, 8}), vctElements(rowMajor.Column(2)));
    EXPECT_EQ((std::vector<double>{0, 4, 8}), vctElements(rowMajor.Diagonal()));
    // Walking down a column advances by the row stride, here 3. Walking the diagonal advances by
    // one row and one column at once, so its stride is the sum of both strides, 3 + 1 = 4.
    EXPECT_EQ(3, rowMajor.Column(0).stride());
    EXPECT_EQ(4, rowMajor.Diagonal().stride());

    ColMajor3 colMajor(rowMajor);
    // In column-major storage a column is contiguous: column 2 begins after two full columns of
    // three, at offset 6, and has stride 1.
    EXPECT_EQ(colMajor.Pointer() + 6, colMajor.Column(2).Pointer());
    EXPECT_EQ(1, colMajor.Column(2).stride());
    EXPECT_EQ(4, colMajor.Diagonal().stride());
    EXPECT_EQ((std::vector<double>{0, 3, 6, 1, 4, 7, 2, 5, 8}), vctRowOrder(colMajor.TransposeRef()));
    // The same sum of strides for a 4x4 is 4 + 1 = 5, available as a constant of the type.
    EXPECT_EQ(5, Matrix4::DIAGONAL_STRIDE);

    // Writable views write into the matrix; the diagonal touches nothing else.
    rowMajor.Row(0) = vctFixedSizeVector<double, 3>(10.0, 11.0, 12.0);
    // This runs after the row was written, so (0, 1), where both views meet, ends as -1 and not as
    // 11.
    rowMajor.Column(1).SetAll(-1.0);
    EXPECT_EQ((std::vector<double>{10, -1, 12, 3, -1, 5, 6, -1, 8}), vctRowOrder(rowMajor));
    // SetAll returns the value it stored, not the view.
    EXPECT_EQ(7.0, rowMajor.Diagonal().SetAll(7.0));
    EXPECT_EQ((std::vector<double>{7, -1, 12, 3, 7, 5, 6, -1, 7}), vctRowOrder(rowMajor));

    vctFixedSizeMatrix<float, 2, 2> plane;
    plane.Assign(1.0f, 2.0, 3.0, 4.0);
    EXPECT_EQ((std::vector<float>{2, 4}), vctElements(plane.Column(1)));
    EXPECT_EQ(3, plane.Diagonal().stride());
}

TEST(vctFixedSizeMatrix, TransposeSelfExchangesOnlyTheViewedElements)
{
    RowMajor3 matrix;
    FillRowOrder(matrix);
    const std::vector<double> original = vctRowOrder(matrix);
    // Works in place by exchanging mirrored elements, so a second call restores the start. It
    // returns the matrix, which the next check uses directly.
    matrix.TransposeSelf();
    EXPECT_EQ((std::vector<double>{0, 3, 6, 1, 4, 7, 2, 5, 8}), vctRowOrder(matrix));
    EXPECT_EQ(original, vctRowOrder(matrix.TransposeSelf()));

    // Unlike TransposeSelf, this builds a new owner and leaves its source alone, as the check
    // against original confirms.
    const RowMajor3 transposed = matrix.Transpose();
    EXPECT_EQ((std::vector<double>{0, 3, 6, 1, 4, 7, 2, 5, 8}), vctRowOrder(transposed));
    EXPECT_EQ(original, vctRowOrder(matrix));
    // The result type exchanges rows and columns, 2x3 to 3x2, and keeps the storage order.
    const vctFixedSizeMatrix<double, 3, 2, VCT_COL_MAJOR> tall =
        vctFixedSizeMatrix<double, 2, 3, VCT_COL_MAJOR>(1.0, 2.0, 3.0, 4.0, 5.0, 6.0).Transpose();
    EXPECT_EQ((std::vector<double>{1, 4, 2, 5, 3, 6}), vctRowOrder(tall));

    Matrix4 frame;
    FillRowOrder(frame);
    // The temporary view writes through to the frame. Offsets 1 and 4, 2 and 8, and 6 and 9 trade
    // places, while the fourth row and column keep their values.
    Block3Of4(frame.Pointer()).TransposeSelf();
    EXPECT_EQ((std::vector<double>{0, 4, 8, 3, 1, 5, 9, 7, 2, 6, 10, 11, 12, 13, 14, 15}),
              Storage(frame.Pointer(), 16));
}

TEST(vctFixedSizeMatrix, ProductOfRowsAndColumns)
{
    const RowMajor3 a(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0);
    const ColMajor3 b(9.0, 8.0, 7.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0);
    // The first entry is row 0 of a times column 0 of b: 1 * 9 + 2 * 6 + 3 * 3 = 30. Every
    // combination of storage orders below must give these same logical values.
    const std::vector<double> expected = {30, 24, 18, 84, 69, 54, 138, 114, 90};
    RowMajor3 product;
    EXPECT_EQ(&product, &product.ProductOf(a, b));
    EXPECT_EQ(expected, vctRowOrder(product));
    EXPECT_EQ(expected, vctRowOrder(a * b));
    ColMajor3 colMajorProduct;
    colMajorProduct.ProductOf(a, b);
    EXPECT_EQ(expected, vctRowOrder(colMajorProduct));

    // A transposed first operand, and the rotation block of a 4x4 as output.
    RowMajor3 aTransposed(a.TransposeRef());
    Matrix4 frame(-1.0);
    Block3Of4 block(frame.Pointer());
    // Transposing the transposed copy gives back the elements of a, but with strides (1, 3), so
    // the expected product is unchanged while the engine walks its operands differently.
    block.ProductOf(aTransposed.TransposeRef(), b);
    EXPECT_EQ(expected, vctRowOrder(block));
    EXPECT_EQ(-1.0, frame.Element(0, 3));
    EXPECT_EQ(-1.0, frame.Element(3, 0));

    // Non-square operands, and each element summed from 0 in index order.
    const vctFixedSizeMatrix<double, 2, 3> wide(1e17, 1.0, -1e17, 1.0, 2.0, 3.0);
    const vctFixedSizeMatrix<double, 3, 2> tall(1.0, 0.0, 1.0, 1.0, 1.0, 0.0);
    // The first entry is ((0 + 1e17) + 1) - 1e17, which is 0 because 1e17 + 1 rounds back to 1e17.
    // Cancelling the large terms first would give 1.
    EXPECT_EQ((std::vector<double>{0, 1, 6, 2}), vctRowOrder(wide * tall));

    Matrix4 left, right;
    FillRowOrder(left);
    // Copies the shared identity, so the next line changes only this copy and not the constant
    // that other callers see.
    right = Matrix4::Eye();
    right.Element(0, 3) = 1.0;
    Matrix4 fourProduct;
    fourProduct.ProductOf(left, right);
    // The extra 1 at (0, 3) adds column 0 of left to its column 3: 3 + 0 = 3, 7 + 4 = 11, 11 + 8 =
    // 19 and 15 + 12 = 27.
    EXPECT_EQ((std::vector<double>{0, 1, 2, 3, 4, 5, 6, 11, 8, 9, 10, 19, 12, 13, 14, 27}), vctRowOrder(fourProduct));
}

TEST(vctFixedSizeMatrix, ProductRefusesAnOutputThatIsAnInput)
{
    RowMajor3 a(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0);
    RowMajor3 b(2.0);
    const std::vector<double> aBefore = vctRowOrder(a), bBefore = vctRowOrder(b);
    // A product reads each input element several times, so writing into an input would destroy
    // values still needed. The call is refused instead of using a temporary.
    vctExpectThrow<std::runtime_error>([&] { a.ProductOf(a, b); }, vctAliasingText);
    vctExpectThrow<std::runtime_error>([&] { b.ProductOf(a, b); }, vctAliasingText);
    // A transposed view shares its base pointer with the matrix.
    vctExpectThrow<std::runtime_error>([&] { a.ProductOf(a.TransposeRef(), b); }, vctAliasingText);
    // The unchanged operands show that the aliasing check runs before the first element is
    // written.
    EXPECT_EQ(aBefore, vctRowOrder(a));
    EXPECT_EQ(bBefore, vctRowOrder(b));

    vctFixedSizeVector<double, 3> v(1.0, 1.0, 1.0);
    vctExpectThrow<std::runtime_error>([&] { v.ProductOf(a, v); }, vctAliasingText);
    EXPECT_EQ((std::vector<double>{1, 1, 1}), vctElements(v));
}

TEST(vctFixedSizeMatrix, MatrixTimesVector)
{
    const RowMajor3 m(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0);
    const vctFixedSizeVector<double, 3> v(1.0, 0.0, -1.0);
    vctFixedSizeVector<double, 3> result;
    EXPECT_EQ(&result, &result.ProductOf(m, v));
    EXPECT_EQ((std::vector<double>{-2, -2, -2}), vctElements(result));
    EXPECT_EQ((std::vector<double>{-2, -2, -2}), vctElements(ColMajor3(m) * v));

    // Strided input and output: the translation column of a 4x4 and a column view.
    Matrix4 frame(0.0);
    vctFixedSizeVectorRef<double, 3, 4> translation(frame.Pointer(0, 3));
    // Column 0 of m is 1, 4, 7 at stride 3, so the first result is 1 * 1 + 2 * 4 + 3 * 7 = 30. It
    // is written to offsets 3, 7 and 11 of the frame.
    translation.ProductOf(m, m.Column(0));
    EXPECT_EQ((std::vector<double>{30, 66, 102}), vctElements(translation));
    // The view has three elements, so the bottom right corner at offset 15, one more stride along,
    // must stay 0.
    EXPECT_EQ(0.0, frame.Element(3, 3));
}

TEST(vctFixedSizeMatrix, SumsDifferencesAndScalarsReturnRowMajorOwners)
{
    const ColMajor3 a(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0);
    const RowMajor3 b(1.0);
    // The operators return a row-major owner whatever the storage of the operands, so code that
    // needs column-major storage has to convert the result.
    static_assert(std::is_same<decltype(a + a), RowMajor3>::value, "sum of column-major operands");
    static_assert(std::is_same<decltype(a - a.TransposeRef()), RowMajor3>::value, "difference with a view");
    EXPECT_EQ((std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9, 10}), vctRowOrder(a + b));
    EXPECT_EQ((std::vector<double>{0, -2, -4, 2, 0, -2, 4, 2, 0}), vctRowOrder(a - a.TransposeRef()));
    EXPECT_EQ((std::vector<double>{2, 4, 6, 8, 10, 12, 14, 16, 18}), vctRowOrder(2.0 * a));
    EXPECT_EQ((std::vector<double>{-1, -2, -3, -4, -5, -6, -7, -8, -9}), vctRowOrder(a * -1.0));

    Matrix4 frame;
    // Values 1 to 16 leave no zero in the matrix, so the division by zero below gives infinity and
    // not a not-a-number (0 / 0).
    FillRowOrder(frame, 1.0);
    const Matrix4 half = frame / 2.0;
    EXPECT_EQ(0.5, half.Element(0, 0));
    EXPECT_EQ(8.0, half.Element(3, 3));
    Matrix4 ratio;
    ratio.RatioOf(frame, 0.0);
    EXPECT_TRUE(std::isinf(ratio.Element(0, 0)));

    RowMajor3 sum(a);
    // The output may be an operand here, unlike in ProductOf, since each result element depends
    // only on the operands' elements at the same position.
    sum.SumOf(sum, b);
    EXPECT_EQ(vctRowOrder(a + b), vctRowOrder(sum));
    sum.DifferenceOf(sum, b);
    EXPECT_EQ(vctRowOrder(a), vctRowOrder(sum));
}

TEST(vctFixedSizeMatrix, MaxAbsElementAndAlmostEqual)
{
    EXPECT_EQ(0.0, RowMajor3(0.0).MaxAbsElement());
    EXPECT_EQ(7.0, RowMajor3(1.0, -2.0, 3.0, -7.0, 5.0, 6.0, 0.0, 0.0, 0.0).MaxAbsElement());
    EXPECT_EQ(7.5f, (vctFixedSizeMatrix<float, 2, 2>(1.0f, -7.5f, 3.0f, 7.0f).MaxAbsElement()));

    const RowMajor3 a(1.0);
    RowMajor3 b(1.0);
    // 1.5 - 1.0 is exactly 0.5, so the two checks below sit precisely at the tolerance and one
    // representable step under it.
    b.Element(2, 1) = 1.5;
    EXPECT_TRUE(a.AlmostEqual(b, 0.5));                        // a difference equal to the tolerance passes
    EXPECT_FALSE(a.AlmostEqual(b, std::nextafter(0.5, 0.0)));
    EXPECT_TRUE(a.AlmostEqual(ColMajor3(a)));
    EXPECT_FALSE(a.AlmostEqual(ColMajor3(b)));

    const vctFixedSizeMatrix<float, 3, 3> f(1.0f);
    vctFixedSizeMatrix<float, 3, 3, VCT_COL_MAJOR> g(1.0f);
    // The default tolerance for float lies between these two differences: about 5e-6 passes, and
    // about 2e-5 further down does not.
    g.Element(0, 0) = 1.0f + 5e-6f;
    EXPECT_TRUE(f.AlmostEqual(g));
    g.Element(0, 0) = 1.0f + 2e-5f;
    EXPECT_FALSE(f.AlmostEqual(g));
}

namespace {
template <class _matrixType>
void ExpectIdentity(const _matrixType & matrix)
{
    for (std::size_t row = 0; row < matrix.rows(); ++row) {
        for (std::size_t col = 0; col < matrix.cols(); ++col) {
            EXPECT_EQ((row == col) ? 1 : 0, matrix.Element(row, col)) << "element (" << row << ", " << col << ")";
        }
    }
}

template <class _matrixType>
void ExpectSharedIdentity()
{
    const _matrixType & first = _matrixType::Eye();
    // Eye returns a reference, and equal addresses mean that both calls reach the same object.
    EXPECT_EQ(&first, &_matrixType::Eye());
    ExpectIdentity(first);
}
}

TEST(vctFixedSizeMatrix, EyeIsOneSharedIdentityPerInstance)
{
    ExpectSharedIdentity<vctFixedSizeMatrix<double, 2, 2> >();
    ExpectSharedIdentity<vctFixedSizeMatrix<float, 2, 2> >();
    ExpectSharedIdentity<RowMajor3>();
    ExpectSharedIdentity<ColMajor3>();
    ExpectSharedIdentity<vctFixedSizeMatrix<float, 3, 3, VCT_COL_MAJOR> >();
    ExpectSharedIdentity<Matrix4>();
    ExpectSharedIdentity<vctFixedSizeMatrix<float, 4, 4> >();
    // A non-square instance has ones where row equals column and zeros elsewhere, so its third
    // column is all zero.
    ExpectSharedIdentity<vctFixedSizeMatrix<double, 2, 3> >();
}

namespace {
// Many threads make the very first call of Eye() at once; each must get the one fully built
// identity. The instances are used nowhere else, so their constants do not exist yet.
template <class _matrixType>
void ExpectIdentityFromConcurrentFirstCalls()
{
    const int threadCount = 16;
    // The threads spin on this flag until all have been created. Without it the first thread could
    // finish building the identity before the last one starts, and the calls would not overlap.
    std::atomic<bool> start(false);
    std::vector<const _matrixType *> seen(threadCount, nullptr);
    // Each thread writes only its own slot, so no lock is needed. The element type is int because
    // std::vector<bool> packs several flags into one word, and neighbouring writes would then
    // race.
    std::vector<int> complete(threadCount, 0);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which holds because every thread is joined before these locals go
        // away.
        threads.emplace_back([&, index] {
            while (!start.load()) {
                std::this_thread::yield();
            }
            const _matrixType & eye = _matrixType::Eye();
            seen[index] = &eye;
            // Tested inside the thread, right after the call, since a look after the join would
            // find a finished matrix in any case. For a 5x5 identity the diagonal product is 1,
            // the largest magnitude 1 and the sum of squares 5. A diagonal element still 0 fails
            // the first term.
            complete[index] = (eye.Diagonal().ProductOfElements() == 1)
                && (eye.MaxAbsElement() == 1) && (eye.Diagonal().NormSquare() == static_cast<double>(eye.rows()));
        });
    }
    start.store(true);
    for (std::thread & thread : threads) {
        // Joining also makes the writes to seen and complete visible here, so they may be read
        // without atomics.
        thread.join();
    }
    for (int index = 0; index < threadCount; ++index) {
        EXPECT_EQ(&_matrixType::Eye(), seen[index]);
        EXPECT_EQ(1, complete[index]) << "thread " << index << " saw a partly built identity";
    }
    ExpectIdentity(_matrixType::Eye());
}
}

TEST(vctFixedSizeMatrix, EyeIsBuiltOnceForConcurrentFirstCallers)
{
    // A type can have its first call only once per process, so each line needs an instance of its
    // own.
    ExpectIdentityFromConcurrentFirstCalls<vctFixedSizeMatrix<double, 5, 5, VCT_COL_MAJOR> >();
    ExpectIdentityFromConcurrentFirstCalls<vctFixedSizeMatrix<double, 6, 6, VCT_COL_MAJOR> >();
    ExpectIdentityFromConcurrentFirstCalls<vctFixedSizeMatrix<float, 7, 7, VCT_COL_MAJOR> >();
    ExpectIdentityFromConcurrentFirstCalls<vctFixedSizeMatrix<float, 8, 8, VCT_COL_MAJOR> >();
}
