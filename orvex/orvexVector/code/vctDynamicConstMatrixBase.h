/*
  Read-only operations of every dynamic matrix and dynamic matrix view.

  The only member is the storage: a vctDynamicMatrixOwner (owned array, always compact) or
  a vctDynamicMatrixRefOwner (a block of storage that belongs to someone else).  Element
  (i, j) lies at Pointer() + i * row_stride() + j * col_stride(); every whole-matrix loop,
  text and raw form walks rows outer and columns inner, whatever the storage order.
  Nothing here checks an index or is virtual.

  The headers of the dynamic matrix family include one another so that any one of them
  brings the whole family.
*/
#pragma once

#include <ostream>
#include <string>

#include <vctContainerTraits.h>
#include <vctContainerRaw.h>
#include <vctContainerText.h>
#include <vctDynamicForwardDeclarations.h>
#include <vctDynamicMatrixLoopEngines.h>
#include <vctFixedSizeVector.h>

template <class _matrixOwnerType, class _elementType>
class vctDynamicConstMatrixBase {
public:
    typedef vctDynamicConstMatrixBase<_matrixOwnerType, _elementType> ThisType;
    typedef _matrixOwnerType OwnerType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef vctFixedSizeVector<size_type, 2> nsize_type;
    typedef vctFixedSizeVector<stride_type, 2> nstride_type;

protected:
    OwnerType Matrix;

public:
    size_type rows() const {
        return Matrix.rows();
    }

    size_type cols() const {
        return Matrix.cols();
    }

    size_type size() const {
        return Matrix.size();
    }

    const nsize_type & sizes() const {
        return Matrix.sizes();
    }

    const nstride_type & strides() const {
        return Matrix.strides();
    }

    stride_type row_stride() const {
        return Matrix.row_stride();
    }

    stride_type col_stride() const {
        return Matrix.col_stride();
    }

    // true: row-major.
    bool StorageOrder() const {
        return Matrix.StorageOrder();
    }

    bool IsCompact() const {
        return Matrix.IsCompact();
    }

    // True when rows startRow .. startRow + rows - 1 and columns startCol .. startCol +
    // cols - 1 all exist (an empty block may start just past the last row or column).
    bool ValidBlock(size_type startRow, size_type startCol, size_type rows, size_type cols) const {
        return (startRow <= this->rows()) && (rows <= this->rows() - startRow)
            && (startCol <= this->cols()) && (cols <= this->cols() - startCol);
    }

    const OwnerType & Owner() const {
        return Matrix;
    }

    const_pointer Pointer() const {
        return Matrix.Pointer();
    }

    const_pointer Pointer(size_type rowIndex, size_type colIndex) const {
        return Pointer() + static_cast<difference_type>(rowIndex) * row_stride()
            + static_cast<difference_type>(colIndex) * col_stride();
    }

    const_reference Element(size_type rowIndex, size_type colIndex) const {
        return *Pointer(rowIndex, colIndex);
    }

    // One line per row, each element right-aligned in 12 characters with precision 6 and
    // showpoint, one space between elements, std::endl between rows and none after the
    // last; the stream's width, precision and showpoint are restored afterwards.
    void ToStream(std::ostream & outputStream) const {
        vctContainerText::MatrixToStream(outputStream, *this);
    }

    // One delimited list in row order: values with the stream's format, or the column
    // names prefix-m0_0, prefix-m0_1, ...
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ', bool headerOnly = false,
                     const std::string & headerPrefix = "") const {
        vctContainerText::MatrixToStreamRaw(outputStream, *this, delimiter, headerOnly, headerPrefix);
    }

    // Rows and cols as 8 bytes each, then the elements' raw forms row by row; the storage
    // order is not written.
    void SerializeRaw(std::ostream & outputStream) const {
        vctContainerRaw::SerializeDynamicMatrix(outputStream, *this);
    }
};

template <class _matrixOwnerType, class _elementType>
inline std::ostream & operator<<(std::ostream & outputStream,
                                 const vctDynamicConstMatrixBase<_matrixOwnerType, _elementType> & matrix) {
    matrix.ToStream(outputStream);
    return outputStream;
}

#include <vctDynamicMatrixBase.h>
