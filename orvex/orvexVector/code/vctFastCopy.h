/*
  Raw memory copies between dynamic vectors and matrices, and the tests that say when such
  a copy may replace the element loop.  Destination first, source second.

  Only element types whose values may be copied as bytes qualify (IsBlockCopyable, a
  compile-time property; long and unsigned long are left to the element loop on purpose,
  like every class type).  Vectors need equal sizes and unit strides on both sides;
  matrices equal size pairs and a layout in which whole blocks, rows or columns are
  contiguous on both sides (CompatibleLayouts).  Copying a container onto itself copies
  nothing; other overlapping operands are outside the contract.
*/
#pragma once

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include <cmnLogLoD.h>
#include <cmnThrow.h>

#include <vctDynamicForwardDeclarations.h>

class vctFastCopy {
    // One block of count elements; nothing to do for an empty block or a block onto itself.
    template <class _elementType>
    static void CopyBlock(_elementType * destination, const _elementType * source, std::size_t count) {
        if ((count != 0) && (destination != source)) {
            std::memcpy(static_cast<void *>(destination), static_cast<const void *>(source), count * sizeof(_elementType));
        }
    }

public:
    // Specialise to true_type or false_type for other element types.
    template <class _elementType>
    struct IsBlockCopyable
        : std::integral_constant<bool, std::is_arithmetic<_elementType>::value
                                           && !std::is_same<_elementType, long>::value
                                           && !std::is_same<_elementType, unsigned long>::value> {};

    template <class _destinationOwnerType, class _sourceOwnerType, class _elementType>
    static bool BothStridesOne(const vctDynamicConstVectorBase<_destinationOwnerType, _elementType> & destination,
                               const vctDynamicConstVectorBase<_sourceOwnerType, _elementType> & source) {
        return (destination.stride() == 1) && (source.stride() == 1);
    }

    // Tested in this order: both compact with equal stride pairs, both column strides 1
    // (rows contiguous), both row strides 1 (columns contiguous).
    template <class _destinationOwnerType, class _sourceOwnerType, class _elementType>
    static bool CompatibleLayouts(const vctDynamicConstMatrixBase<_destinationOwnerType, _elementType> & destination,
                                  const vctDynamicConstMatrixBase<_sourceOwnerType, _elementType> & source) {
        if (destination.IsCompact() && source.IsCompact() && destination.strides().Equal(source.strides())) {
            return true;
        }
        if ((destination.col_stride() == 1) && (source.col_stride() == 1)) {
            return true;
        }
        return (destination.row_stride() == 1) && (source.row_stride() == 1);
    }

    template <class _sourceOwnerType, class _destinationOwnerType, class _elementType>
    static bool CheckSizes(const vctDynamicConstVectorBase<_sourceOwnerType, _elementType> & source,
                           const vctDynamicConstVectorBase<_destinationOwnerType, _elementType> & destination) {
        if (source.size() != destination.size()) {
            cmnThrow(std::runtime_error("vctFastCopy: Vector sizes mismatch"), CMN_LOG_LEVEL_INIT_ERROR);
        }
        return true;
    }

    template <class _sourceOwnerType, class _destinationOwnerType, class _elementType>
    static bool CheckSizes(const vctDynamicConstMatrixBase<_sourceOwnerType, _elementType> & source,
                           const vctDynamicConstMatrixBase<_destinationOwnerType, _elementType> & destination) {
        if (!source.sizes().Equal(destination.sizes())) {
            cmnThrow(std::runtime_error("vctFastCopy: Container sizes mismatch"), CMN_LOG_LEVEL_INIT_ERROR);
        }
        return true;
    }

    template <class _destinationOwnerType, class _sourceOwnerType, class _elementType>
    static bool CanUseMemcpy(const vctDynamicConstVectorBase<_destinationOwnerType, _elementType> & destination,
                             const vctDynamicConstVectorBase<_sourceOwnerType, _elementType> & source) {
        return IsBlockCopyable<_elementType>::value
            && (destination.size() == source.size())
            && BothStridesOne(destination, source);
    }

    template <class _destinationOwnerType, class _sourceOwnerType, class _elementType>
    static bool CanUseMemcpy(const vctDynamicConstMatrixBase<_destinationOwnerType, _elementType> & destination,
                             const vctDynamicConstMatrixBase<_sourceOwnerType, _elementType> & source) {
        return IsBlockCopyable<_elementType>::value
            && destination.sizes().Equal(source.sizes())
            && CompatibleLayouts(destination, source);
    }

    // One copy of size() elements.  With performChecks, unequal sizes throw and strides
    // other than 1 return false without copying; without, the caller has made sure of both.
    template <class _destinationOwnerType, class _sourceOwnerType, class _elementType>
    static bool CopyVector(vctDynamicVectorBase<_destinationOwnerType, _elementType> & destination,
                           const vctDynamicConstVectorBase<_sourceOwnerType, _elementType> & source,
                           bool performChecks) {
        static_assert(IsBlockCopyable<_elementType>::value, "raw copies only of block-copyable elements");
        if (performChecks) {
            CheckSizes(source, destination);
            if (!BothStridesOne(destination, source)) {
                return false;
            }
        }
        CopyBlock(destination.Pointer(), source.Pointer(), source.size());
        return true;
    }

    // One copy of the whole matrix when both are compact, else one per row (both column
    // strides 1) or one per column (both row strides 1).  With performChecks, unequal size
    // pairs throw and layouts no raw copy serves return false without copying.
    template <class _destinationOwnerType, class _sourceOwnerType, class _elementType>
    static bool CopyMatrix(vctDynamicMatrixBase<_destinationOwnerType, _elementType> & destination,
                           const vctDynamicConstMatrixBase<_sourceOwnerType, _elementType> & source,
                           bool performChecks) {
        static_assert(IsBlockCopyable<_elementType>::value, "raw copies only of block-copyable elements");
        if (performChecks) {
            CheckSizes(source, destination);
            if (!CompatibleLayouts(destination, source)) {
                return false;
            }
        }
        const std::size_t rows = destination.rows();
        const std::size_t cols = destination.cols();
        _elementType * destinationPointer = destination.Pointer();
        const _elementType * sourcePointer = source.Pointer();
        if (destination.IsCompact() && source.IsCompact()) {
            CopyBlock(destinationPointer, sourcePointer, source.size());
        } else if ((destination.col_stride() == 1) && (source.col_stride() == 1)) {
            for (std::size_t row = 0; row < rows; ++row) {
                const std::ptrdiff_t index = static_cast<std::ptrdiff_t>(row);
                CopyBlock(destinationPointer + index * destination.row_stride(),
                          sourcePointer + index * source.row_stride(), cols);
            }
        } else {
            for (std::size_t col = 0; col < cols; ++col) {
                const std::ptrdiff_t index = static_cast<std::ptrdiff_t>(col);
                CopyBlock(destinationPointer + index * destination.col_stride(),
                          sourcePointer + index * source.col_stride(), rows);
            }
        }
        return true;
    }
};
