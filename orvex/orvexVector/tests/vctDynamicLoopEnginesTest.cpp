// Copy dispatch, raw copies and element loops of dynamic vectors and matrices.
#include <vctDynamicMatrix.h>
#include <vctDynamicMatrixRef.h>
#include <vctDynamicConstMatrixRef.h>
#include <vctDynamicVector.h>
#include <vctDynamicVectorRef.h>
#include <vctFastCopy.h>

#include "vctDynamicTestHelpers.h"
#include "vctTestHelpers.h"

#include <string>
#include <vector>

namespace {
// Row and column pairs for the block references below: the first pair gives the block's top left
// position, the second its size in rows and columns.
typedef vctFixedSizeVector<std::size_t, 2> Pair2;
}

// Checked while compiling, so a change to the set of block-copyable types stops the build before a
// test can run.
static_assert(vctFastCopy::IsBlockCopyable<double>::value && vctFastCopy::IsBlockCopyable<float>::value
              && vctFastCopy::IsBlockCopyable<int>::value && vctFastCopy::IsBlockCopyable<unsigned int>::value
              && vctFastCopy::IsBlockCopyable<short>::value && vctFastCopy::IsBlockCopyable<unsigned short>::value
              && vctFastCopy::IsBlockCopyable<char>::value && vctFastCopy::IsBlockCopyable<unsigned char>::value
              && vctFastCopy::IsBlockCopyable<bool>::value,
              "arithmetic elements are copied as bytes");
// The tests below use long elements to reach the element loops even where the layout would permit
// a raw copy.
static_assert(!vctFastCopy::IsBlockCopyable<long>::value && !vctFastCopy::IsBlockCopyable<unsigned long>::value
              && !vctFastCopy::IsBlockCopyable<std::string>::value
              && !vctFastCopy::IsBlockCopyable<vctTestElement>::value,
              "long, unsigned long and objects are copied element by element");

TEST(vctFastCopy, VectorDecisions)
{
    vctDynamicVector<float> floats(5, 1.5f), otherFloats(5, 0.0f), shortFloats(4, 0.0f);
    EXPECT_TRUE(otherFloats.CanUseMemcpy(floats));
    // Unequal sizes make the query answer false; it does not throw.
    EXPECT_FALSE(shortFloats.CanUseMemcpy(floats));
    vctDynamicVector<long> longs(5, 1L), otherLongs(5, 0L);
    EXPECT_FALSE(otherLongs.CanUseMemcpy(longs));
    // Assign must give the same result when no raw copy is possible: it then goes through the
    // loop, one element at a time.
    otherLongs.Assign(longs);
    EXPECT_EQ((std::vector<long>(5, 1L)), vctElements(otherLongs));

    double storage[9] = {};
    // Three elements at a stride of 3 are the first column of a 3 x 3 block stored by rows:
    // positions 0, 3 and 6. One raw copy would write positions 0, 1 and 2 instead.
    vctDynamicVectorRef<double> column(3, storage, 3);
    const vctDynamicVector<double> values(3, 1.0, 2.0, 3.0);
    EXPECT_FALSE(column.CanUseMemcpy(values));
    column.Assign(values);
    EXPECT_EQ((std::vector<double>{1, 0, 0, 2, 0, 0, 3, 0, 0}), (std::vector<double>(storage, storage + 9)));
}

TEST(vctFastCopy, CheckedVectorCopy)
{
    vctDynamicVector<double> two(2, 7.0), three(3, 1.0, 2.0, 3.0);
    // With the second argument true the sizes are compared before anything is written, so the two
    // 7s survive the exception.
    vctExpectThrow<std::runtime_error>([&] { two.CopyVector(three, true); }, "vctFastCopy: Vector sizes mismatch");
    EXPECT_EQ((std::vector<double>{7, 7}), vctElements(two));

    double storage[9] = {};
    vctDynamicVectorRef<double> strided(3, storage, 3);
    // A stride other than 1 is no error: the function returns false and copies nothing. A caller
    // that ignores the result would leave its destination unchanged without notice.
    EXPECT_FALSE(strided.CopyVector(three, true));
    EXPECT_EQ((std::vector<double>(9, 0.0)), (std::vector<double>(storage, storage + 9)));

    // Without a stride argument the elements are adjacent. The reference covers the last three of
    // the nine values, and the six before it must stay 0.
    vctDynamicVectorRef<double> contiguous(3, storage + 6);
    EXPECT_TRUE(contiguous.CopyVector(three, true));
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0, 0, 0, 1, 2, 3}), (std::vector<double>(storage, storage + 9)));
}

TEST(vctFastCopy, MatrixDecisions)
{
    struct Case {
        const char * name;
        std::size_t rows, cols;
        bool destinationRowMajor, sourceRowMajor, block;
    };
    // With a single row or a single column both storage orders put the elements in the same
    // sequence, so differing orders still permit a raw copy. In the 3 x 4 case they do not: the
    // second value in memory is (0, 1) in one matrix and (1, 0) in the other.
    const Case cases[] = {
        {"same order", 3, 4, VCT_ROW_MAJOR, VCT_ROW_MAJOR, true},
        {"both column-major", 3, 4, VCT_COL_MAJOR, VCT_COL_MAJOR, true},
        {"other order", 3, 4, VCT_ROW_MAJOR, VCT_COL_MAJOR, false},
        {"one column, either order", 3, 1, VCT_ROW_MAJOR, VCT_COL_MAJOR, true},
        {"one row, either order", 1, 4, VCT_COL_MAJOR, VCT_ROW_MAJOR, true},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(test.name);
        vctDynamicMatrix<float> source(test.rows, test.cols, test.sourceRowMajor);
        // The fill stores 10 * row + column, so a value tells where it came from: 12 belongs to
        // row 1, column 2.
        vctFillWithPositions(source);
        vctDynamicMatrix<float> destination(test.rows, test.cols, 0.0f, test.destinationRowMajor);
        EXPECT_EQ(test.block, destination.CanUseMemcpy(source));
        // Whichever way it is copied, (i, j) receives (i, j): nothing is transposed.
        destination.Assign(source);
        EXPECT_EQ(vctRowOrder(source), vctRowOrder(destination));
    }

    vctDynamicMatrix<long> longs(2, 2, VCT_ROW_MAJOR), otherLongs(2, 2, VCT_ROW_MAJOR);
    vctFillWithPositions(longs);
    EXPECT_FALSE(otherLongs.CanUseMemcpy(longs));
    otherLongs.Assign(longs);
    EXPECT_EQ((std::vector<long>{0, 1, 10, 11}), vctRowOrder(otherLongs));
}

TEST(vctFastCopy, RowByRowBetweenBlocks)
{
    // A 3 x 4 block of a 3 x 10 matrix (rows of 4 contiguous elements, 10 apart) into a
    // 3 x 4 block of a 3 x 6 matrix: one copy per row, nothing outside the block touched.
    vctDynamicMatrix<double> wide(3, 10, VCT_ROW_MAJOR);
    vctFillWithPositions(wide);
    vctDynamicMatrix<double> target(3, 6, -1.0, VCT_ROW_MAJOR);
    const vctDynamicConstMatrixRef<double> source(wide, Pair2(0, 2), Pair2(3, 4));
    vctDynamicMatrixRef<double> destination(target, Pair2(0, 1), Pair2(3, 4));
    // The source rows start 10 elements apart but hold 4, so 6 foreign elements lie between them.
    // That excludes a single copy of the whole block, yet not one copy per row, which is why the
    // next answer is true.
    EXPECT_FALSE(source.IsCompact());
    EXPECT_TRUE(destination.CanUseMemcpy(source));
    EXPECT_TRUE(destination.CopyMatrix(source, true));
    // Source columns 2 to 5 arrive in target columns 1 to 4. The -1 on both sides would be
    // overwritten if a copy ran past its row or stepped by the source's row distance of 10 instead
    // of the target's 6.
    EXPECT_EQ((std::vector<double>{-1, 2, 3, 4, 5, -1,
                                   -1, 12, 13, 14, 15, -1,
                                   -1, 22, 23, 24, 25, -1}), vctRowOrder(target));

    // The same source into a whole compact 3 x 4 matrix.
    vctDynamicMatrix<double> compact(3, 4, 0.0, VCT_ROW_MAJOR);
    vctDynamicMatrixRef<double> whole(compact, Pair2(0, 0), Pair2(3, 4));
    EXPECT_TRUE(whole.IsCompact());
    // The destination has no gaps but the source still has, so this also needs one copy per row. A
    // single copy of 12 elements would bring in columns outside the source block.
    whole.Assign(source);
    EXPECT_EQ(vctRowOrder(source), vctRowOrder(compact));
}

TEST(vctFastCopy, ColumnByColumnBetweenBlocks)
{
    vctDynamicMatrix<int> tall(10, 3, VCT_COL_MAJOR);
    vctFillWithPositions(tall);
    vctDynamicMatrix<int> target(6, 3, -1, VCT_COL_MAJOR);
    // The same situation turned by a quarter: columns of 4 adjacent elements, 10 apart in the
    // source and 6 apart in the target.
    const vctDynamicConstMatrixRef<int> source(tall, Pair2(1, 0), Pair2(4, 3));
    vctDynamicMatrixRef<int> destination(target, Pair2(2, 0), Pair2(4, 3));
    EXPECT_TRUE(destination.CanUseMemcpy(source));
    destination.Assign(source);
    // Source row 1 lands in target row 2, so the first row written is 10, 11, 12. The two rows
    // above belong to the target alone and keep their -1.
    EXPECT_EQ((std::vector<int>{-1, -1, -1,
                                -1, -1, -1,
                                10, 11, 12,
                                20, 21, 22,
                                30, 31, 32,
                                40, 41, 42}), vctRowOrder(target));
}

TEST(vctFastCopy, CheckedMatrixCopy)
{
    vctDynamicMatrix<double> twoByThree(2, 3, 1.0, VCT_ROW_MAJOR);
    const vctDynamicMatrix<double> threeByTwo(3, 2, 2.0, VCT_ROW_MAJOR);
    // Both matrices have six elements, so comparing the total count would let this pass. Rows and
    // columns have to be compared separately.
    vctExpectThrow<std::runtime_error>([&] { twoByThree.CopyMatrix(threeByTwo, true); },
                                       "vctFastCopy: Container sizes mismatch");
    // Layouts no raw copy serves: nothing copied, false returned.
    vctDynamicMatrix<double> rowMajor(2, 2, 0.0, VCT_ROW_MAJOR);
    vctDynamicMatrix<double> columnMajor(2, 2, VCT_COL_MAJOR);
    vctFillWithPositions(columnMajor);
    EXPECT_FALSE(rowMajor.CopyMatrix(columnMajor, true));
    EXPECT_EQ((std::vector<double>(4, 0.0)), vctRowOrder(rowMajor));
}

TEST(vctDynamicMatrixLoopEngines, StridedCopiesAndFills)
{
    // Neither layout allows a raw copy: a 2 x 2 block of a column-major matrix into a 2 x 2
    // block of a row-major one.
    vctDynamicMatrix<long> columnMajor(3, 3, VCT_COL_MAJOR);
    vctFillWithPositions(columnMajor);
    vctDynamicMatrix<long> rowMajor(3, 3, 0L, VCT_ROW_MAJOR);
    vctDynamicMatrixRef<long> destination(rowMajor, Pair2(1, 0), Pair2(2, 2));
    // Source (0, 1), which holds 1, goes to (1, 0) of the destination matrix, and source (1, 2),
    // which holds 12, goes to (2, 1).
    destination.Assign(vctDynamicConstMatrixRef<long>(columnMajor, Pair2(0, 1), Pair2(2, 2)));
    EXPECT_EQ((std::vector<long>{0, 0, 0, 1, 2, 0, 11, 12, 0}), vctRowOrder(rowMajor));

    destination.SetAll(7L);
    EXPECT_EQ((std::vector<long>{0, 0, 0, 7, 7, 0, 7, 7, 0}), vctRowOrder(rowMajor));
    // The whole 3 x 3 matrix does not fit the 2 x 2 reference. A reference cannot grow to the
    // source's size, so the assignment is refused before any element changes.
    vctExpectThrow<std::runtime_error>([&] { destination.Assign(columnMajor); },
                                       "vctDynamicMatrixLoopEngines: Sizes of matrices don't match");
    EXPECT_EQ((std::vector<long>{0, 0, 0, 7, 7, 0, 7, 7, 0}), vctRowOrder(rowMajor));

    // The walk follows the destination's storage order (down its columns here, whole or a
    // block of a larger matrix); element (i, j) still receives element (i, j).
    vctDynamicMatrix<double> byRows(2, 3, VCT_ROW_MAJOR);
    vctFillWithPositions(byRows);
    vctDynamicMatrix<double> byColumns(2, 3, -1.0, VCT_COL_MAJOR);
    byColumns.Assign(byRows);
    EXPECT_EQ((std::vector<double>{0, 1, 2, 10, 11, 12}), vctRowOrder(byColumns));
    vctDynamicMatrix<double> largerByColumns(3, 4, -1.0, VCT_COL_MAJOR);
    vctDynamicMatrixRef<double> block(largerByColumns, Pair2(1, 1), Pair2(2, 3));
    block.Assign(byRows);
    EXPECT_EQ((std::vector<double>{-1, -1, -1, -1, -1, 0, 1, 2, -1, 10, 11, 12}), vctRowOrder(largerByColumns));
    // The old values are wiped first, so the next comparison holds only if the copy back from the
    // column-major block really took place.
    byRows.SetAll(-1.0);
    byRows.Assign(vctDynamicConstMatrixRef<double>(largerByColumns, Pair2(1, 1), Pair2(2, 3)));
    EXPECT_EQ((std::vector<double>{0, 1, 2, 10, 11, 12}), vctRowOrder(byRows));

    rowMajor.Assign(rowMajor);
    EXPECT_EQ((std::vector<long>{0, 0, 0, 7, 7, 0, 7, 7, 0}), vctRowOrder(rowMajor));
    // Self-assignment is repeated with doubles because they are block-copyable and longs are not.
    // The contents must survive for both kinds of element.
    vctDynamicMatrix<double> self(2, 2, VCT_ROW_MAJOR);
    vctFillWithPositions(self);
    self.Assign(self);
    EXPECT_EQ((std::vector<double>{0, 1, 10, 11}), vctRowOrder(self));
}

TEST(vctDynamicVectorLoopEngines, ObjectsAreCopiedOneAssignmentPerElement)
{
    vctDynamicVector<vctTestElement> source(3), destination(3);
    for (std::size_t index = 0; index < 3; ++index) {
        source[index].Value = 1.0 + static_cast<double>(index);
    }
    // Filling the source and constructing the vectors may count as well, so the counters are
    // cleared just before the call being measured.
    vctTestElement::ResetCounters();
    destination.Assign(source);
    EXPECT_EQ(3, vctTestElement::Assignments);
    EXPECT_EQ(3.0, destination[2].Value);

    // A size mismatch is found before any element is touched.
    vctDynamicVector<vctTestElement> four(4);
    vctTestElement::ResetCounters();
    vctExpectThrow<std::runtime_error>([&] { four.Assign(source); },
                                       "vctDynamicVectorLoopEngines: Sizes of vectors don't match");
    EXPECT_EQ(0, vctTestElement::Assignments);
    EXPECT_EQ(0, vctTestElement::CopyConstructions);
}

TEST(vctDynamicVectorLoopEngines, AFailingElementCopyStopsTheLoop)
{
    vctDynamicVector<vctTestElement> source(4), destination(4);
    for (std::size_t index = 0; index < 4; ++index) {
        source[index].Value = 1.0 + static_cast<double>(index);
        destination[index].Value = -1.0;
    }
    // The third of four elements throws when it is copied, so the loop has two finished elements
    // behind it and two ahead.
    source[2].RefuseCopy = true;
    const int liveBefore = vctTestElement::Live;
    EXPECT_THROW(destination.Assign(source), std::runtime_error);
    // An unchanged number of live objects shows that the interrupted copy left no temporary
    // element behind.
    EXPECT_EQ(liveBefore, vctTestElement::Live);
    std::vector<double> values;
    for (std::size_t index = 0; index < 4; ++index) {
        values.push_back(destination[index].Value);
    }
    // There is no rollback: elements 0 and 1 have their new values, while 2 and 3 keep -1. After
    // an exception the destination must be taken as partly assigned.
    EXPECT_EQ((std::vector<double>{1, 2, -1, -1}), values);
}

TEST(vctDynamicVectorLoopEngines, StringsAreCopiedIndependently)
{
    vctDynamicVector<std::string> source(3, std::string("x")), destination(3);
    source[2] = "a longer string than fits in the small buffer";
    destination.Assign(source);
    // Changing the source after the copy shows that the two strings share no characters. Copying
    // the string objects as bytes would leave both pointing to the same buffer.
    source[2][0] = 'A';
    EXPECT_EQ("a longer string than fits in the small buffer", destination[2]);

    std::string storage[6];
    vctDynamicVectorRef<std::string> everyOther(3, storage, 2);
    everyOther.Assign(source);
    // The sum is a new string built before SetAll starts, so overwriting element 0 cannot change
    // the value still to be stored in the others. With a stride of 2 the strings at positions 1, 3
    // and 5 stay empty.
    everyOther.SetAll(everyOther[0] + "!");
    EXPECT_EQ((std::vector<std::string>{"x!", "", "x!", "", "x!", ""}), (std::vector<std::string>(storage, storage + 6)));
}
