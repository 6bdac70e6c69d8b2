// Fixed-size vectors and vector views: layout, construction, access, views, filling.
#include <vctFixedSizeVector.h>
#include <vctFixedSizeVectorRef.h>
#include <vctFixedSizeConstVectorRef.h>

#include "vctTestHelpers.h"

#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

// Containing types copy vectors bitwise and embed them in raw buffers: an owner must be its
// elements and nothing else, a view one pointer.
static_assert(sizeof(vctFixedSizeVector<double, 3>) == 3 * sizeof(double), "owner is its elements");
// Five chars expose what three doubles may hide: alignment padding, a stored length or a virtual
// table pointer would each push the size past 5.
static_assert(sizeof(vctFixedSizeVector<char, 5>) == 5, "owner is its elements");
static_assert(sizeof(vctFixedSizeVector<bool, 6>) == 6, "owner is its elements");
// Size and stride are template arguments, so a view has no need to store them; a member added for
// either would fail here.
static_assert(sizeof(vctFixedSizeVectorRef<double, 3, 4>) == sizeof(double *), "view is one pointer");
static_assert(sizeof(vctFixedSizeConstVectorRef<float, 2, 2>) == sizeof(float *), "view is one pointer");
// This fails as soon as the owner gets a hand-written copy constructor, copy assignment or
// destructor, even one that does the same element copy.
static_assert(std::is_trivially_copyable<vctFixedSizeVector<double, 4> >::value, "bitwise copies are valid");

TEST(vctFixedSizeVector, ElementZeroIsAtTheObjectAddress)
{
    vctFixedSizeVector<int, 4> owner;
    owner.Assign(1, 2, 3, 4);
    EXPECT_EQ(static_cast<const void *>(&owner), static_cast<const void *>(owner.Pointer()));
    // Pointer arithmetic and operator[] must agree, which holds only while the elements sit side
    // by side with stride 1.
    EXPECT_EQ(owner.Pointer(0) + 3, &owner[3]);
    EXPECT_EQ(4, owner[3]);
}

TEST(vctFixedSizeVector, ValueConstructorsStoreInIndexOrder)
{
    // Two arguments for a size of 2 are the elements themselves, not a value and a count.
    EXPECT_EQ((std::vector<int>{3, 4}), vctElements(vctFixedSizeVector<int, 2>(3, 4)));
    EXPECT_EQ((std::vector<unsigned int>{7, 9}), vctElements(vctFixedSizeVector<unsigned int, 2>(7, 9)));
    EXPECT_EQ((std::vector<double>{1.5, -2.0, 3.25}), vctElements(vctFixedSizeVector<double, 3>(1.5, -2.0, 3.25)));
    EXPECT_EQ((std::vector<float>{1.5f, -2.0f, 3.25f}), vctElements(vctFixedSizeVector<float, 3>(1.5f, -2.0f, 3.25f)));
    // A single argument fills the whole vector, so 0.5 appears three times rather than once
    // followed by zeros.
    EXPECT_EQ((std::vector<double>{0.5, 0.5, 0.5}), vctElements(vctFixedSizeVector<double, 3>(0.5)));
    // Beyond five values the rest follow in order, converted to the element type.
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, 6}), vctElements(vctFixedSizeVector<double, 6>(1.0, 2.0, 3.0, 4.0, 5.0, 6)));
    // The arguments are int literals while the elements are short, so the values before and after
    // the fifth position both go through a conversion.
    EXPECT_EQ((std::vector<short>{9, 8, 7, 6, 5, 4, 3, 2, 1}),
              vctElements(vctFixedSizeVector<short, 9>(9, 8, 7, 6, 5, 4, 3, 2, 1)));
    // Exactly five values is the boundary case: the list ends where the trailing arguments would
    // begin.
    EXPECT_EQ((std::vector<char>{'a', 'b', 'c', 'd', 'e'}),
              vctElements(vctFixedSizeVector<char, 5>('a', 'b', 'c', 'd', 'e')));
}

TEST(vctFixedSizeVector, CopiesFromViewsOfAnyStride)
{
    double storage[12];
    for (int index = 0; index < 12; ++index) {
        // Each element holds its own offset, so the values read through a view tell directly which
        // offsets it visited.
        storage[index] = index;
    }
    // Start 1 with stride 4 visits offsets 1, 5 and 9, which is column 1 of a row-major 3x4
    // matrix.
    const vctFixedSizeConstVectorRef<double, 3, 4> column(storage + 1);
    const vctFixedSizeVector<double, 3> fromView(column);
    EXPECT_EQ((std::vector<double>{1, 5, 9}), vctElements(fromView));

    vctFixedSizeVector<double, 3> assigned(0.0);
    // Assignment has to follow the stride of its source as construction does: offsets 0, 4 and 8,
    // where a plain block copy would give 0, 1, 2.
    assigned = vctFixedSizeConstVectorRef<double, 3, 4>(storage);
    EXPECT_EQ((std::vector<double>{0, 4, 8}), vctElements(assigned));

    vctFixedSizeVector<double, 3> copy(assigned);
    EXPECT_EQ(vctElements(assigned), vctElements(copy));
}

TEST(vctFixedSizeVector, AtChecksTheIndexOthersDoNot)
{
    vctFixedSizeVector<double, 4> vector;
    vector.Assign(1.0, 2.0, 3.0, 4.0);
    EXPECT_EQ(4.0, vector.at(3));
    // The writable at() returns a reference, so the checked access can stand on the left of an
    // assignment.
    vector.at(3) = 40.0;
    EXPECT_EQ(40.0, vector[3]);
    // Index 4 equals the size and is the first one refused; the exception comes before the 0.0 can
    // be stored.
    vctExpectThrow<std::out_of_range>([&] { vector.at(4) = 0.0; }, "vctFixedSizeVector: Invalid index");
    const vctFixedSizeVector<double, 4> & constVector = vector;
    // The largest index is the case where a check written as index + 1 <= size would wrap to 0 and
    // pass.
    vctExpectThrow<std::out_of_range>([&] { (void)constVector.at(std::numeric_limits<std::size_t>::max()); },
                                      "vctFixedSizeVector: Invalid index");
    // Neither refused access changed an element; only the valid write of 40 shows.
    EXPECT_EQ((std::vector<double>{1, 2, 3, 40}), vctElements(vector));

    // Views check against their own size, not the storage they show.
    double storage[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Stride 3 puts the elements at offsets 0, 3 and 6, so at(2) reads 6.0. Index 3 would map to
    // offset 9, already past the array.
    vctFixedSizeVectorRef<double, 3, 3> column(storage);
    EXPECT_EQ(6.0, column.at(2));
    vctExpectThrow<std::out_of_range>([&] { column.at(3) = 0.0; }, "vctFixedSizeVector: Invalid index");
    // ValidIndex gives the same answer as at() without throwing, for callers that want to test an
    // index first.
    EXPECT_TRUE(column.ValidIndex(2));
    EXPECT_FALSE(column.ValidIndex(3));
}

TEST(vctFixedSizeVector, AssignValueListMustMatchTheSize)
{
    // The vector gets known contents from a matching call first, so the later comparison can show
    // that the refused call wrote nothing.
    vctFixedSizeVector<double, 3> three(0.0);
    three.Assign(1.0, 2.0, 3.0);
    EXPECT_EQ((std::vector<double>{1, 2, 3}), vctElements(three));
    // The count is compared before the first element is written. The text reports how many values
    // were passed, here 4, and not the size they should have matched.
    vctExpectThrow<std::runtime_error>([&] { three.Assign(7.0, 8.0, 9.0, 10.0); },
                                       "Mismatch between number of arguments assigned (4) and vector size");
    EXPECT_EQ((std::vector<double>{1, 2, 3}), vctElements(three));

    vctFixedSizeVector<float, 4> four(0.0f);
    // Assign returns the vector itself, so calls can be chained; SetAll differs and returns the
    // value.
    EXPECT_EQ(&four, &four.Assign(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), vctElements(four));
    // Too few values are refused just like too many; the remaining element is not filled with zero
    // or left as it was.
    vctExpectThrow<std::runtime_error>([&] { four.Assign(7.0f, 8.0f, 9.0f); },
                                       "Mismatch between number of arguments assigned (3) and vector size");
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), vctElements(four));

    // Here the size lies above the number of values by more than one. All six elements must still
    // be 5.0 afterwards, including the four that the list could have reached.
    vctFixedSizeVector<double, 6> six(5.0);
    vctExpectThrow<std::runtime_error>([&] { six.Assign(7.0, 8.0, 9.0, 10.0); },
                                       "Mismatch between number of arguments assigned (4) and vector size");
    EXPECT_EQ((std::vector<double>(6, 5.0)), vctElements(six));
}

TEST(vctFixedSizeVector, SetAllReturnsTheValue)
{
    vctFixedSizeVector<unsigned int, 2> sizes;
    // The result is the value and not the vector, so it can be passed on to another assignment.
    EXPECT_EQ(7u, sizes.SetAll(7u));
    EXPECT_EQ((std::vector<unsigned int>{7, 7}), vctElements(sizes));

    // With bool elements the returned value is itself a truth value; it is the fill value, not a
    // sign of success.
    vctFixedSizeVector<bool, 6> mask;
    EXPECT_TRUE(mask.SetAll(true));
    EXPECT_EQ((std::vector<bool>(6, true)), vctElements(mask));
}

TEST(vctFixedSizeVector, ZeroFillIsOneMemoryFillOnlyWhenCompact)
{
    vctFixedSizeVector<double, 3> owner(5.0);
    // The result tells whether the elements were contiguous enough for a single fill. It is not a
    // success flag: a strided view is zeroed as well and returns false.
    EXPECT_TRUE(owner.ZeroFill());
    EXPECT_EQ((std::vector<double>{0, 0, 0}), vctElements(owner));

    // For char the zero is the null character and not the digit '0', and all six elements are
    // overwritten.
    vctFixedSizeVector<char, 6> characters('x');
    EXPECT_TRUE(characters.ZeroFill());
    EXPECT_EQ((std::vector<char>(6, '\0')), vctElements(characters));

    // A strided view writes its own elements and leaves the ones between them alone.
    double storage[12];
    for (int index = 0; index < 12; ++index) {
        // Offset k holds k + 1, so no element starts at zero and every zero found later was
        // written by the fill.
        storage[index] = 1.0 + index;
    }
    vctFixedSizeVectorRef<double, 3, 4> view(storage + 1);
    EXPECT_FALSE(view.ZeroFill());
    // The view starts at 1 with stride 4, so the zeros belong at offsets 1, 5 and 9. A single fill
    // of three doubles would have cleared offsets 1, 2 and 3 instead.
    const double expected[12] = {1, 0, 3, 4, 5, 0, 7, 8, 9, 0, 11, 12};
    for (int index = 0; index < 12; ++index) {
        EXPECT_EQ(expected[index], storage[index]) << "storage element " << index;
    }
}

TEST(vctFixedSizeVector, StrideAndCompactness)
{
    // The array only gives the views something to point at; size, stride and compactness follow
    // from the types.
    double storage[16] = {};
    EXPECT_TRUE((vctFixedSizeVector<double, 5>::IsCompact()));
    EXPECT_EQ(1, (vctFixedSizeVector<double, 5>::stride()));
    EXPECT_EQ(5u, (vctFixedSizeVector<double, 5>::size()));
    // A view with stride 1 counts as compact just like an owner, so compactness depends on the
    // stride and not on who holds the storage.
    EXPECT_TRUE((vctFixedSizeConstVectorRef<double, 3, 1>(storage).IsCompact()));
    EXPECT_FALSE((vctFixedSizeConstVectorRef<double, 2, 2>(storage).IsCompact()));
    EXPECT_FALSE((vctFixedSizeVectorRef<double, 3, 3>(storage).IsCompact()));
    EXPECT_FALSE((vctFixedSizeVectorRef<double, 3, 4>(storage).IsCompact()));
    EXPECT_EQ(4, (vctFixedSizeVectorRef<double, 3, 4>::stride()));
}

TEST(vctFixedSizeVector, SetRefAcceptsOnlyRangesInsideTheSource)
{
    vctFixedSizeVector<double, 4> source;
    source.Assign(10.0, 11.0, 12.0, 13.0);

    // A view of 3 elements fits into a source of 4 at start 0 or 1 only, because start + 3 must
    // not exceed 4.
    vctFixedSizeConstVectorRef<double, 3, 1> readOnly(source, 0);
    // SetRef moves the view to other elements and copies nothing, unlike assignment to a writable
    // view.
    readOnly.SetRef(source, 1);
    EXPECT_EQ((std::vector<double>{11, 12, 13}), vctElements(readOnly));
    vctExpectThrow<std::out_of_range>([&] { readOnly.SetRef(source, 2); },
                                      "vctFixedSizeConstVectorRef SetRef out of range");
    // The largest start makes start + 3 wrap around to 2, which a check on the plain sum would
    // accept as being within 4.
    vctExpectThrow<std::out_of_range>([&] { readOnly.SetRef(source, std::numeric_limits<std::size_t>::max()); },
                                      "vctFixedSizeConstVectorRef SetRef out of range");
    // Both refused calls left the view where the last valid one had put it, at element 1.
    EXPECT_EQ(source.Pointer(1), readOnly.Pointer());

    vctFixedSizeVectorRef<double, 3, 1> writable(source, 1);
    // The writable view reports the same text as the read-only one, so the class named in the
    // message does not tell which of them failed.
    vctExpectThrow<std::out_of_range>([&] { writable.SetRef(source, 2); },
                                      "vctFixedSizeConstVectorRef SetRef out of range");
    EXPECT_EQ(source.Pointer(1), writable.Pointer());
    // Constructing from a vector and a start applies the same range rule, so no view comes into
    // being that reaches past its source.
    vctExpectThrow<std::out_of_range>([&] { vctFixedSizeVectorRef<double, 3, 1> tooFar(source, 2); },
                                      "vctFixedSizeConstVectorRef SetRef out of range");
}

TEST(vctFixedSizeVector, ViewsShowTheStorageTheyPointInto)
{
    double storage[12] = {};
    // Start 3 with stride 4 touches offsets 3, 7 and 11, the last of which is the final element of
    // the array.
    vctFixedSizeVectorRef<double, 3, 4> view(storage + 3);
    view.Assign(vctFixedSizeVector<double, 3>(1.0, 2.0, 3.0));
    EXPECT_EQ(1.0, storage[3]);
    EXPECT_EQ(2.0, storage[7]);
    EXPECT_EQ(3.0, storage[11]);

    // Copy construction shares the elements; assignment writes them.
    vctFixedSizeVectorRef<double, 3, 4> copy(view);
    EXPECT_EQ(view.Pointer(), copy.Pointer());
    vctFixedSizeVectorRef<double, 3, 4> other(storage);
    other = view;
    // After the assignment the view still points to its old place; the values moved, not the
    // pointer. Rebinding is left to SetRef.
    EXPECT_EQ(storage, other.Pointer());
    EXPECT_EQ((std::vector<double>{1, 2, 3}), vctElements(other));
    EXPECT_EQ(1.0, storage[0]);

    // The read-only view shares the elements and makes no copy, so it is valid only as long as the
    // storage is.
    const vctFixedSizeConstVectorRef<double, 3, 4> constView = view.AsConstRef();
    EXPECT_EQ(view.Pointer(), constView.Pointer());
    EXPECT_TRUE(constView.Equal(view));
}

TEST(vctFixedSizeVector, EqualComparesEveryEntryByIndex)
{
    const vctFixedSizeVector<int, 2> strides(3, 4);
    EXPECT_TRUE(strides.Equal(vctFixedSizeVector<int, 2>(3, 4)));
    // The same two values in swapped places must differ, which rules out a comparison by sum or by
    // content regardless of order.
    EXPECT_FALSE(strides.Equal(vctFixedSizeVector<int, 2>(4, 3)));
    // The first entries agree, so this is false only if the comparison goes on to the last one.
    EXPECT_FALSE(strides.Equal(vctFixedSizeVector<int, 2>(3, 5)));
    const vctFixedSizeVector<unsigned int, 2> sizes(3u, 4u);
    EXPECT_TRUE(sizes == (vctFixedSizeVector<unsigned int, 2>(3u, 4u)));
    EXPECT_TRUE(sizes != (vctFixedSizeVector<unsigned int, 2>(4u, 3u)));
}

TEST(vctFixedSizeVector, NamedAccessorsReachTheFirstThreeElements)
{
    vctFixedSizeVector<double, 4> quaternion;
    quaternion.Assign(1.0, 2.0, 3.0, 4.0);
    // The named accessor returns a reference into the vector, so the write shows when read through
    // the const overloads below.
    quaternion.Y() = 20.0;
    const vctFixedSizeVector<double, 4> & constQuaternion = quaternion;
    EXPECT_EQ(1.0, constQuaternion.X());
    EXPECT_EQ(20.0, constQuaternion.Y());
    EXPECT_EQ(3.0, constQuaternion.Z());
    EXPECT_EQ(&quaternion[2], &quaternion.Z());
}

namespace {
// Every element type the system stores in fixed-size vectors, each in every size 1 to 9.
template <class _elementType>
class vctFixedSizeVectorElementTypeTest : public ::testing::Test {
protected:
    // A value per index that differs between neighbours for every element type (bool too).
    static _elementType Value(std::size_t index) {
        // Indices 0, 1, 2, 3, 4 give 1, 0, 2, 0, 3: even indices are nonzero and odd ones zero, so
        // neighbours still differ after conversion to bool.
        return static_cast<_elementType>((index % 2 == 0) ? (index / 2 + 1) : 0);
    }

    // Fills from a stride-2 view, copies, assigns and compares a vector of _size elements.
    template <std::size_t _size>
    static void CheckSize() {
        _elementType storage[2 * _size];
        for (std::size_t index = 0; index < 2 * _size; ++index) {
            // Odd offsets repeat the value of the next even one. For size 3 the storage is 1, 2,
            // 2, 3, 3, 4: the view shows 1, 2, 3, while a read that ignored the stride would get
            // 1, 2, 2.
            storage[index] = Value(index + (index % 2));
        }
        const vctFixedSizeConstVectorRef<_elementType, _size, 2> view(storage);
        vctFixedSizeVector<_elementType, _size> vector(view);
        for (std::size_t index = 0; index < _size; ++index) {
            EXPECT_EQ(Value(2 * index), vector[index]) << "size " << _size << ", element " << index;
        }
        vctFixedSizeVector<_elementType, _size> copy;
        copy = vector;
        // One side is compact and the other has stride 2, so equality must compare by index and
        // cannot compare memory blocks.
        EXPECT_TRUE(copy.Equal(view)) << "size " << _size;
        // Value(1) is zero while every element copied from the view is nonzero, so the vectors now
        // differ in the last element, for bool too. That proves the comparison reaches the end for
        // each size.
        copy.Element(_size - 1) = Value(1);
        EXPECT_FALSE(copy.Equal(vector)) << "size " << _size;
        // Value(2) is nonzero, so the ZeroFill that follows has something to clear.
        EXPECT_EQ(Value(2), copy.SetAll(Value(2)));
        EXPECT_TRUE(copy.ZeroFill());
        EXPECT_EQ(std::vector<_elementType>(_size, _elementType(0)), vctElements(copy));
    }

    template <std::size_t... _sizes>
    static void CheckSizes(std::index_sequence<_sizes...>) {
        (CheckSize<_sizes + 1>(), ...);
    }
};

typedef ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int,
                         long, unsigned long, float, double, bool> VectorElementTypes;
TYPED_TEST_SUITE(vctFixedSizeVectorElementTypeTest, VectorElementTypes);
}

TYPED_TEST(vctFixedSizeVectorElementTypeTest, CopyFillAndCompareInEverySize)
{
    // The sequence 0 to 8 becomes the sizes 1 to 9 inside CheckSizes. The call goes through
    // TestFixture because the base class depends on the type parameter.
    TestFixture::CheckSizes(std::make_index_sequence<9>());
}
