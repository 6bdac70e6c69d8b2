/*
  Element iterators of fixed-size matrices: they visit the elements in row order, (0, 0),
  (0, 1), ..., (0, NUM_COLUMNS - 1), (1, 0), ..., whatever the strides.  The state is the
  current element and its column; stepping past the last column moves to the first
  element of the next row.  Linear index k from begin() is therefore element
  (k / NUM_COLUMNS, k % NUM_COLUMNS) in every storage order, and begin() + size() == end().

  vctFixedStrideMatrixIterator only adds write access to the element; both live in this
  header because the checks of their shared constructor belong here.
*/
#pragma once

#include <iterator>

#include <cmnAssert.h>

#include <vctForwardDeclarations.h>

template <class _elementType, std::ptrdiff_t _colStride, std::size_t _numColumns, std::ptrdiff_t _rowStride>
class vctFixedStrideMatrixConstIterator {
public:
    typedef std::forward_iterator_tag iterator_category;
    typedef _elementType value_type;
    typedef std::ptrdiff_t difference_type;
    typedef const value_type * pointer;
    typedef const value_type & reference;

    static constexpr std::ptrdiff_t COL_STRIDE = _colStride;
    static constexpr std::size_t NUM_COLUMNS = _numColumns;
    static constexpr std::ptrdiff_t ROW_STRIDE = _rowStride;

protected:
    // Writable for the benefit of the derived iterator; this class only reads through it.
    value_type * CurrentPointer;
    int CurrentColumn;

    static constexpr difference_type COLUMNS = static_cast<difference_type>(_numColumns);

    // Moves by whole rows and by columns (|columns| < COLUMNS), wrapping into the next row
    // (forward) or the previous one (backward) when the column leaves the row.  The offset
    // is settled before the pointer moves, so no pointer outside the storage is formed.
    void Move(difference_type rows, difference_type columns) {
        difference_type offset = rows * ROW_STRIDE + columns * COL_STRIDE;
        difference_type column = CurrentColumn + columns;
        if (column >= COLUMNS) {
            offset += ROW_STRIDE - COLUMNS * COL_STRIDE;
            column -= COLUMNS;
        } else if (column < 0) {
            offset += COLUMNS * COL_STRIDE - ROW_STRIDE;
            column += COLUMNS;
        }
        CurrentPointer += offset;
        CurrentColumn = static_cast<int>(column);
    }

public:
    vctFixedStrideMatrixConstIterator():
        CurrentPointer(nullptr),
        CurrentColumn(0)
    {}

    // initialColumn is the column of the element dataPointer points to.
    vctFixedStrideMatrixConstIterator(value_type * dataPointer, std::size_t initialColumn):
        CurrentPointer(dataPointer),
        CurrentColumn(static_cast<int>(initialColumn))
    {
        CMN_ASSERT(ROW_STRIDE * COL_STRIDE > 0);
        CMN_ASSERT(initialColumn < NUM_COLUMNS);
    }

    vctFixedStrideMatrixConstIterator(const value_type * dataPointer, std::size_t initialColumn):
        vctFixedStrideMatrixConstIterator(const_cast<value_type *>(dataPointer), initialColumn)
    {}

    reference operator*() const {
        return *CurrentPointer;
    }

    pointer operator->() const {
        return CurrentPointer;
    }

    pointer Pointer() const {
        return CurrentPointer;
    }

    int Column() const {
        return CurrentColumn;
    }

    vctFixedStrideMatrixConstIterator & operator++() {
        Move(0, 1);
        return *this;
    }

    vctFixedStrideMatrixConstIterator operator++(int) {
        vctFixedStrideMatrixConstIterator previous(*this);
        ++(*this);
        return previous;
    }

    // Whole rows, then the remaining columns; division and remainder truncate toward zero.
    vctFixedStrideMatrixConstIterator & operator+=(difference_type difference) {
        Move(difference / COLUMNS, difference % COLUMNS);
        return *this;
    }

    vctFixedStrideMatrixConstIterator operator+(difference_type difference) const {
        vctFixedStrideMatrixConstIterator result(*this);
        result += difference;
        return result;
    }

    bool operator==(const vctFixedStrideMatrixConstIterator & other) const {
        return (CurrentPointer == other.CurrentPointer) && (CurrentColumn == other.CurrentColumn);
    }

    bool operator!=(const vctFixedStrideMatrixConstIterator & other) const {
        return !(*this == other);
    }
};


template <class _elementType, std::ptrdiff_t _colStride, std::size_t _numColumns, std::ptrdiff_t _rowStride>
class vctFixedStrideMatrixIterator
    : public vctFixedStrideMatrixConstIterator<_elementType, _colStride, _numColumns, _rowStride> {
public:
    typedef vctFixedStrideMatrixConstIterator<_elementType, _colStride, _numColumns, _rowStride> BaseType;
    typedef typename BaseType::value_type value_type;
    typedef typename BaseType::difference_type difference_type;
    typedef value_type * pointer;
    typedef value_type & reference;

    vctFixedStrideMatrixIterator() {}

    vctFixedStrideMatrixIterator(value_type * dataPointer, std::size_t initialColumn):
        BaseType(dataPointer, initialColumn)
    {}

    reference operator*() const {
        return *this->CurrentPointer;
    }

    pointer operator->() const {
        return this->CurrentPointer;
    }

    pointer Pointer() const {
        return this->CurrentPointer;
    }

    vctFixedStrideMatrixIterator & operator++() {
        BaseType::operator++();
        return *this;
    }

    vctFixedStrideMatrixIterator operator++(int) {
        vctFixedStrideMatrixIterator previous(*this);
        BaseType::operator++();
        return previous;
    }

    vctFixedStrideMatrixIterator & operator+=(difference_type difference) {
        BaseType::operator+=(difference);
        return *this;
    }

    vctFixedStrideMatrixIterator operator+(difference_type difference) const {
        vctFixedStrideMatrixIterator result(*this);
        result += difference;
        return result;
    }
};
