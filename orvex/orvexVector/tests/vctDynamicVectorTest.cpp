// Dynamic vectors and dynamic vector views: storage, construction, access, copies, and
// copies between fixed-size and dynamic vectors.
#include <vctDynamicVector.h>
#include <vctDynamicVectorRef.h>
#include <vctFixedSizeMatrix.h>
#include <vctFixedSizeVector.h>

#include "vctDynamicTestHelpers.h"
#include "vctTestHelpers.h"

#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// Dynamic vectors, views and fixed-size destinations are all expected to report a size mismatch
// with this same text.
const char * const SizeMismatch = "vctDynamicVectorLoopEngines: Sizes of vectors don't match";

// n, n + 1, ...
template <class _elementType>
vctDynamicVector<_elementType> Sequence(std::size_t size, _elementType first)
{
    // The cast of the index keeps the sum in the element type. Without it, a negative int start
    // such as -1 would be converted to unsigned before the addition. Sequence<int>(4, -1) gives
    // -1, 0, 1, 2.
    vctDynamicVector<_elementType> result(size);
    for (std::size_t index = 0; index < size; ++index) {
        result[index] = static_cast<_elementType>(first + static_cast<_elementType>(index));
    }
    return result;
}
}

TEST(vctDynamicVector, StartsEmptyAndSizeZeroFreesTheArray)
{
    vctDynamicVector<double> vector;
    EXPECT_EQ(0u, vector.size());
    EXPECT_EQ(1, vector.stride());
    EXPECT_EQ(nullptr, vector.Pointer());

    vector.SetSize(5);
    // ASSERT ends the test on a null pointer, since the next line would index into it.
    ASSERT_NE(nullptr, vector.Pointer());
    EXPECT_EQ(vector.Pointer() + 4, &vector[4]);
    vector.SetSize(0);
    EXPECT_EQ(0u, vector.size());
    EXPECT_EQ(nullptr, vector.Pointer());
    // Emptying an already empty vector must be harmless.
    vector.SetSize(0);
    EXPECT_EQ(nullptr, vector.Pointer());
}

TEST(vctDynamicVector, SetSizeKeepsStorageOnlyForTheSameSize)
{
    vctDynamicVector<double> vector = Sequence<double>(5, 1.0);
    const double * storage = vector.Pointer();
    vector.SetSize(5);
    EXPECT_EQ(storage, vector.Pointer());
    // The same size is a request for nothing new, so the elements survive along with the address.
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5}), vctElements(vector));
    vector.SetSize(6);
    EXPECT_EQ(6u, vector.size());
    // The new address is not compared with the old one, because the allocator is free to hand the
    // same block out again.
    ASSERT_NE(nullptr, vector.Pointer());
}

// Sized elements start at zero even where the allocator hands back a block that held other
// values: a bool element is never a byte other than 0 or 1.
TEST(vctDynamicVector, SizedElementsStartAtZero)
{
    for (std::size_t size : {1u, 5u, 64u, 1000u}) {
        SCOPED_TRACE(size);
        {
            // This vector takes as many bytes as the doubles below, for instance 5 * 8 = 40, and
            // fills them with a nonzero pattern. Its scope closes before the next allocation, so
            // the freed block is likely to be reused and would show up any element left unset.
            vctDynamicVector<unsigned char> dirty(size * sizeof(double));
            dirty.SetAll(0xBE);
        }
        vctDynamicVector<double> numbers(size);
        EXPECT_EQ(std::vector<double>(size, 0.0), vctElements(numbers));
        vctDynamicVector<bool> flags;
        // Here the array comes from SetSize on an empty vector and not from the sizing
        // constructor, so both ways in are covered.
        flags.SetSize(size);
        EXPECT_EQ(std::vector<bool>(size, false), vctElements(flags));
        flags.SetAll(true);
        // Going to another size does not carry the old values over: all size + 1 flags are false
        // although they were true just before.
        flags.SetSize(size + 1);
        EXPECT_EQ(std::vector<bool>(size + 1, false), vctElements(flags));
    }
}

TEST(vctDynamicVector, FailedAllocationLeavesTheVectorEmpty)
{
    vctDynamicVector<double> vector = Sequence<double>(5, 1.0);
    const std::size_t tooMany = std::numeric_limits<std::size_t>::max() / 2;
    // The count fits in size_t, but its product with the size of a double does not. The old five
    // elements are lost, and the vector is left in the valid empty state, not with a stale size or
    // pointer.
    EXPECT_THROW(vector.SetSize(tooMany), std::bad_alloc);
    EXPECT_EQ(0u, vector.size());
    EXPECT_EQ(nullptr, vector.Pointer());
    // The vector's storage escapes into a volatile, so that the optimiser cannot drop the
    // allocation of a vector nobody reads.
    const double * volatile escaped = nullptr;
    EXPECT_THROW({
        vctDynamicVector<double> tooLarge(tooMany);
        escaped = tooLarge.Pointer();
    }, std::bad_alloc);
    // The assignment inside the block is reached only if the constructor returns, so a null here
    // means that it threw first.
    EXPECT_EQ(nullptr, escaped);
}

TEST(vctDynamicVector, ValueAndValueListConstructors)
{
    // A size and one value fill the vector; two or more values after the size are taken as a list
    // of elements. The fill form accepts size 0, while the list form rejects it below.
    EXPECT_EQ((std::vector<double>{0.5, 0.5, 0.5}), vctElements(vctDynamicVector<double>(3, 0.5)));
    EXPECT_EQ((std::vector<double>{}), vctElements(vctDynamicVector<double>(0, 0.5)));
    EXPECT_EQ((std::vector<double>{1, 2}), vctElements(vctDynamicVector<double>(2, 1.0, 2.0)));
    EXPECT_EQ((std::vector<double>{0.25, -1, 7}), vctElements(vctDynamicVector<double>(3, 0.25, -1.0, 7.0)));
    // Further values are converted to the element type.
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5}), vctElements(vctDynamicVector<double>(5, 1.0, 2.0, 3, 4.0f, 5)));

    const char * const tooShort = "vctDynamicVector: Constructor from va_list requires size >= 2";
    // The list form needs a size of at least 2, so 0 and 1 are refused even though values were
    // given.
    vctExpectThrow<std::runtime_error>([] { vctDynamicVector<double>(0, 1.0, 2.0); }, tooShort);
    vctExpectThrow<std::runtime_error>([] { vctDynamicVector<double>(1, 1.0, 2.0); }, tooShort);
    // Size 4 passes the minimum but comes with three values. That has its own message, and the
    // fourth element is not silently left at zero.
    vctExpectThrow<std::runtime_error>([] { vctDynamicVector<double>(4, 1.0, 2.0, 3.0); },
                                       "vctDynamicVector: Constructor from va_list requires one value per element");
}

TEST(vctDynamicVector, AtChecksTheIndexOthersDoNot)
{
    vctDynamicVector<double> vector(3, 1.0, 2.0, 3.0);
    EXPECT_EQ(3.0, vector.at(2));
    vector.at(2) = 30.0;
    EXPECT_EQ(30.0, vector[2]);
    const char * const invalid = "vctDynamicVector: Invalid index";
    // Index 3 is the first one past the end, the boundary where an off-by-one check would fail.
    vctExpectThrow<std::out_of_range>([&] { vector.at(3) = 0.0; }, invalid);
    const vctDynamicVector<double> & constVector = vector;
    // The const reference selects the const overload. The largest index is the one that would turn
    // into -1 if it were compared as a signed number.
    vctExpectThrow<std::out_of_range>([&] { (void)constVector.at(std::numeric_limits<std::size_t>::max()); }, invalid);
    vctDynamicVector<double> empty;
    vctExpectThrow<std::out_of_range>([&] { (void)empty.at(0); }, invalid);
    // The refused write left no trace; 30 comes from the valid write above.
    EXPECT_EQ((std::vector<double>{1, 2, 30}), vctElements(vector));
}

TEST(vctDynamicVector, AssignmentResizesAssignDoesNot)
{
    const vctDynamicVector<double> three(3, 1.0, 2.0, 3.0);
    vctDynamicVector<double> seven(7, 9.0);
    // Assign checks the sizes before it copies, so all seven nines are still there afterwards.
    vctExpectThrow<std::runtime_error>([&] { seven.Assign(three); }, SizeMismatch);
    EXPECT_EQ((std::vector<double>(7, 9.0)), vctElements(seven));

    // Assignment takes the source's size, here shrinking from 7 to 3, and returns the destination
    // itself so that it can be chained.
    EXPECT_EQ(&seven, &(seven = three));
    EXPECT_EQ((std::vector<double>{1, 2, 3}), vctElements(seven));
    // The elements are copied into an array of the destination's own; sharing one would have it
    // freed twice.
    EXPECT_NE(three.Pointer(), seven.Pointer());

    vctDynamicVector<double> empty, otherEmpty;
    // Two empty vectors have equal sizes, so copying between their null arrays is a valid no-op.
    empty.Assign(otherEmpty);
    empty = otherEmpty;
    EXPECT_EQ(0u, empty.size());

    // With source and destination the same object, freeing the array before reading it would lose
    // the elements. Both forms must leave them as they are.
    seven = seven;
    seven.Assign(seven);
    EXPECT_EQ((std::vector<double>{1, 2, 3}), vctElements(seven));
}

TEST(vctDynamicVector, CopiesAreIndependent)
{
    // Strings own memory themselves, so a bytewise copy would leave two elements holding the same
    // buffer. They have to be copied element by element.
    vctDynamicVector<std::string> words(2, std::string("left"));
    words[1] = "right";
    vctDynamicVector<std::string> copy(words);
    words[0] = "changed";
    EXPECT_EQ((std::vector<std::string>{"left", "right"}), vctElements(copy));

    vctDynamicVector<int> numbers = Sequence<int>(4, -1);
    const vctDynamicVector<int> numbersCopy(numbers);
    numbers[0] = 100;
    EXPECT_EQ((std::vector<int>{-1, 0, 1, 2}), vctElements(numbersCopy));

    // A copy of a strided view is a contiguous owner of the viewed elements.
    int storage[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Three elements from position 1 in steps of 3 are positions 1, 4 and 7, the last still inside
    // the array of nine.
    const vctDynamicVectorRef<int> column(3, storage + 1, 3);
    const vctDynamicVector<int> fromView(column);
    EXPECT_EQ((std::vector<int>{1, 4, 7}), vctElements(fromView));
    EXPECT_EQ(1, fromView.stride());
}

TEST(vctDynamicVector, ObjectElementsLiveAndDieWithTheArray)
{
    // The counter is shared by the whole process and ResetCounters leaves it alone, so the test
    // measures differences from this starting value.
    const int liveBefore = vctTestElement::Live;
    {
        vctDynamicVector<vctTestElement> elements(4);
        EXPECT_EQ(liveBefore + 4, vctTestElement::Live);
        elements.SetSize(2);
        // Shrinking from 4 to 2 must run the destructors of the old elements; releasing the memory
        // alone would leave the count too high.
        EXPECT_EQ(liveBefore + 2, vctTestElement::Live);
        elements[0].Value = 1.5;
        elements[1].Value = -2.0;

        // The reset comes right before the copy so that the count below covers the copy alone.
        vctTestElement::ResetCounters();
        vctDynamicVector<vctTestElement> copy(elements);
        // Each element: a temporary copy of the source element assigned to the destination.
        EXPECT_EQ(2, vctTestElement::Assignments);
        EXPECT_EQ(-2.0, copy[1].Value);
        // Two elements in the source and two in the copy: the temporaries used while copying are
        // gone again.
        EXPECT_EQ(liveBefore + 4, vctTestElement::Live);
    }
    EXPECT_EQ(liveBefore, vctTestElement::Live);
}

TEST(vctDynamicVector, FailingConstructorReleasesWhatItBuilt)
{
    const int liveBefore = vctTestElement::Live;
    {
        vctDynamicVector<vctTestElement> source(3);
        // The last element refuses, so the failure comes after the first two have already been
        // copied.
        source[2].RefuseCopy = true;
        EXPECT_THROW(vctDynamicVector<vctTestElement> copy(source), std::runtime_error);
        // The destructor of an object whose constructor threw does not run, so the constructor
        // must release its array itself. Only the source's three elements may remain alive.
        EXPECT_EQ(liveBefore + 3, vctTestElement::Live);
    }
    EXPECT_EQ(liveBefore, vctTestElement::Live);
}

TEST(vctDynamicVector, NormAndSumOfElements)
{
    // The norm is the square root of the sum of squares: 9 + 16 = 25, giving 5.
    EXPECT_EQ(5.0, vctDynamicVector<double>(2, 3.0, 4.0).Norm());
    EXPECT_EQ(25.0, vctDynamicVector<double>(2, 3.0, 4.0).NormSquare());
    EXPECT_EQ(4.0, vctDynamicVector<double>(3, 0.5, 1.5, 2.0).SumOfElements());
    EXPECT_EQ(0.0, vctDynamicVector<double>().SumOfElements());
    EXPECT_EQ(0.0, vctDynamicVector<double>().Norm());
    // Left to right, every partial sum rounded: (1e16 + 1) + 1 loses both ones.
    EXPECT_EQ(1e16, vctDynamicVector<double>(3, 1e16, 1.0, 1.0).SumOfElements());

    double storage[6] = {3, 100, 4, 100, 12, 100};
    // With a stride of 2 the view sees 3, 4 and 12 and skips the hundreds. Its squares add up to 9
    // + 16 + 144 = 169, hence the norm 13.
    const vctDynamicVectorRef<double> everyOther(3, storage, 2);
    EXPECT_EQ(13.0, everyOther.Norm());
    EXPECT_EQ(19.0, everyOther.SumOfElements());
}

TEST(vctDynamicVectorRef, DefaultViewShowsNothing)
{
    const vctDynamicVectorRef<double> view;
    EXPECT_EQ(0u, view.size());
    EXPECT_EQ(1, view.stride());
    EXPECT_EQ(nullptr, view.Pointer());
}

TEST(vctDynamicVectorRef, ColumnOfAFixedSizeMatrix)
{
    vctFixedSizeMatrix<double, 3, 3> matrix(0.0);
    vctDynamicVectorRef<double> column(matrix.Column(1));
    EXPECT_EQ(3u, column.size());
    // The fixed-size matrix is stored by rows, so stepping down a column skips 3 elements.
    EXPECT_EQ(3, column.stride());
    EXPECT_EQ(&matrix.Element(2, 1), column.Pointer(2));

    // The view passes the values on to the matrix: they land at positions 1, 4 and 7, and the
    // zeros between them must survive.
    column.Assign(vctDynamicVector<double>(3, 1.0, 2.0, 3.0));
    EXPECT_EQ((std::vector<double>{0, 1, 0, 0, 2, 0, 0, 3, 0}), vctRowOrder(matrix));

    vctExpectThrow<std::runtime_error>([&] { column.Assign(vctDynamicVector<double>(4, 9.0)); }, SizeMismatch);
    EXPECT_EQ((std::vector<double>{0, 1, 0, 0, 2, 0, 0, 3, 0}), vctRowOrder(matrix));

    // A row view over a fixed-size vector from a start position.
    vctFixedSizeVector<double, 4> vector(0.0);
    // The view runs from position 1 to the end, so it has 4 - 1 = 3 elements.
    vctDynamicVectorRef<double> tail(vector, 1);
    EXPECT_EQ(3u, tail.size());
    // Assigning to a view writes through it and does not rebind it, which is why the values turn
    // up in the fixed-size vector.
    tail = vctDynamicVector<double>(3, 5.0, 6.0, 7.0);
    EXPECT_EQ((std::vector<double>{0, 5, 6, 7}), vctElements(vector));
    // A start equal to the size is allowed and gives an empty view; 5 is one beyond that and is
    // refused.
    EXPECT_EQ(0u, vctDynamicVectorRef<double>(vector, 4).size());
    vctExpectThrow<std::out_of_range>([&] { tail.SetRef(vector, 5); }, "vctDynamicVectorRef SetRef out of range");
    // A refused SetRef leaves the view bound where it was, at position 1.
    EXPECT_EQ(&vector[1], tail.Pointer());
}

TEST(vctDynamicVectorRef, CopyingAViewBindsAssigningWrites)
{
    double storage[4] = {1, 2, 3, 4};
    double other[2] = {8, 9};
    vctDynamicVectorRef<double> first(2, storage);
    // Copy construction binds the new view to the same elements and copies none of them.
    const vctDynamicVectorRef<double> second(first);
    EXPECT_EQ(storage, second.Pointer());
    // Assignment between views copies elements: 8 and 9 go into the first two places of storage,
    // and the view still points there and not to the temporary's array.
    first = vctDynamicVectorRef<double>(2, other);
    EXPECT_EQ(storage, first.Pointer());
    EXPECT_EQ((std::vector<double>{8, 9, 3, 4}), (std::vector<double>(storage, storage + 4)));
    first.SetAll(0.5);
    EXPECT_EQ((std::vector<double>{0.5, 0.5, 3, 4}), (std::vector<double>(storage, storage + 4)));
}

TEST(vctFixedSizeVector, AssignFromADynamicVectorNeedsTheSameSize)
{
    vctFixedSizeVector<double, 3> fixed(0.0);
    fixed.Assign(vctDynamicVector<double>(3, 1.0, 2.0, 3.0));
    EXPECT_EQ((std::vector<double>{1, 2, 3}), vctElements(fixed));
    // The size of a dynamic vector is known only at run time, so the mismatch shows up as an
    // exception. It is thrown before any element of the destination changes.
    vctExpectThrow<std::runtime_error>([&] { fixed.Assign(vctDynamicVector<double>(2, 7.0, 8.0)); }, SizeMismatch);
    EXPECT_EQ((std::vector<double>{1, 2, 3}), vctElements(fixed));

    // Rows and columns of a fixed-size matrix as destinations.
    vctFixedSizeMatrix<double, 3, 3> matrix(0.0);
    matrix.Row(2).Assign(vctDynamicVector<double>(3, 4.0, 5.0, 6.0));
    // Row 2 and column 0 cross at (2, 0). The column is written second, so its 3 replaces the 4
    // from the row, and the last row reads 3, 5, 6.
    matrix.Column(0).Assign(vctDynamicVector<double>(3, 1.0, 2.0, 3.0));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 2, 0, 0, 3, 5, 6}), vctRowOrder(matrix));
}
