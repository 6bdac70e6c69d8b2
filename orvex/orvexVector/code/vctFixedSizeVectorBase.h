/*
  Writing operations of fixed-size vectors and writable views.

  The destination is the object the member is called on; members that write return it,
  except SetAll (the value stored) and CrossProductOf (nothing).  Element-wise members
  write in ascending index order and read only element i of their operands before writing
  element i, so the destination may also be one of the operands (v.SumOf(v, w)), except
  for CrossProductOf and the matrix product, which say so.
*/
#pragma once

#include <cstring>
#include <istream>
#include <string>

#include <vctDynamicForwardDeclarations.h>
#include <vctFixedSizeConstVectorBase.h>
#include <vctOpAbsSelf.h>
#include <vctOpDivisionAssign.h>
#include <vctOpMinimum.h>
#include <vctOpMultiplicationAssign.h>
#include <vctOpNegation.h>
#include <vctOpNegationSelf.h>
#include <vctOpSecondOperand.h>
#include <vctOpSubtraction.h>

template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
class vctFixedSizeVectorBase : public vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> {
public:
    typedef vctFixedSizeVectorBase<_size, _stride, _elementType, _dataPtrType> ThisType;
    typedef vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef typename BaseType::Engines Engines;

    using BaseType::Pointer;
    using BaseType::Element;
    using BaseType::operator[];
    using BaseType::at;
    using BaseType::X;
    using BaseType::Y;
    using BaseType::Z;

    pointer Pointer(size_type index = 0) {
        return this->Data + static_cast<difference_type>(index) * _stride;
    }

    reference Element(size_type index) {
        return *Pointer(index);
    }

    reference operator[](size_type index) {
        return *Pointer(index);
    }

    reference at(size_type index) {
        this->ThrowUnlessValidIndex(index);
        return *Pointer(index);
    }

    reference X() {
        static_assert(_size > 0, "_size > 0");
        return *Pointer(0);
    }

    reference Y() {
        static_assert(_size > 1, "_size > 1");
        return *Pointer(1);
    }

    reference Z() {
        static_assert(_size > 2, "_size > 2");
        return *Pointer(2);
    }

    // Element-wise copy from a vector or view of any stride.
    template <stride_type _otherStride, class _otherDataPtrType>
    ThisType & Assign(const vctFixedSizeConstVectorBase<_size, _otherStride, value_type, _otherDataPtrType> & other) {
        Engines::template VectorFromVector<vctOpIdentity<value_type> >::Run(*this, other);
        return *this;
    }

    // Element-wise copy from a dynamic vector or view, through a dynamic view of this vector:
    // the sizes must be equal (std::runtime_error "vctDynamicVectorLoopEngines: Sizes of
    // vectors don't match", nothing written, otherwise).
    template <class _otherVectorOwnerType>
    ThisType & Assign(const vctDynamicConstVectorBase<_otherVectorOwnerType, value_type> & other) {
        vctDynamicVectorRef<value_type> reference(*this, 0);
        reference.Assign(other);
        return *this;
    }

    // Assign(e0, e1, e2, ...): the number of values must equal the size, otherwise
    // nothing is written and a std::runtime_error names the count.
    template <class... _restTypes>
    ThisType & Assign(const value_type & element0, const value_type & element1, const value_type & element2,
                      const _restTypes &... rest) {
        constexpr size_type count = 3 + sizeof...(rest);
        if constexpr (count != _size) {
            cmnThrow(std::runtime_error("Mismatch between number of arguments assigned ("
                                        + std::to_string(count) + ") and vector size"),
                     CMN_LOG_LEVEL_INIT_ERROR);
        } else {
            Element(0) = element0;
            Element(1) = element1;
            Element(2) = element2;
            size_type index = 3;
            ((Element(index++) = static_cast<value_type>(rest)), ...);
            (void)index;
        }
        return *this;
    }

    // Every element := value; returns the value, not the vector.
    value_type SetAll(const value_type & value) {
        return Engines::template AssignScalar<vctOpSecondOperand<value_type> >::Run(*this, value);
    }

    // One memory fill when the elements are contiguous (returns true), otherwise an element
    // loop that leaves the storage between the viewed elements alone (returns false).
    bool ZeroFill() {
        if (this->IsCompact()) {
            std::memset(static_cast<void *>(Pointer()), 0, _size * sizeof(value_type));
            return true;
        }
        SetAll(value_type(0));
        return false;
    }

    template <stride_type _otherStride1, class _otherDataPtrType1, stride_type _otherStride2, class _otherDataPtrType2>
    ThisType & SumOf(const vctFixedSizeConstVectorBase<_size, _otherStride1, value_type, _otherDataPtrType1> & input1,
                     const vctFixedSizeConstVectorBase<_size, _otherStride2, value_type, _otherDataPtrType2> & input2) {
        Engines::template VectorFromVectors<vctOpAddition<value_type> >::Run(*this, input1, input2);
        return *this;
    }

    template <stride_type _otherStride1, class _otherDataPtrType1, stride_type _otherStride2, class _otherDataPtrType2>
    ThisType & DifferenceOf(const vctFixedSizeConstVectorBase<_size, _otherStride1, value_type, _otherDataPtrType1> & input1,
                            const vctFixedSizeConstVectorBase<_size, _otherStride2, value_type, _otherDataPtrType2> & input2) {
        Engines::template VectorFromVectors<vctOpSubtraction<value_type> >::Run(*this, input1, input2);
        return *this;
    }

    // element i := input1[i] when input1[i] < input2[i], else input2[i]
    template <stride_type _otherStride1, class _otherDataPtrType1, stride_type _otherStride2, class _otherDataPtrType2>
    ThisType & ElementwiseMinOf(const vctFixedSizeConstVectorBase<_size, _otherStride1, value_type, _otherDataPtrType1> & input1,
                                const vctFixedSizeConstVectorBase<_size, _otherStride2, value_type, _otherDataPtrType2> & input2) {
        Engines::template VectorFromVectors<vctOpMinimum<value_type> >::Run(*this, input1, input2);
        return *this;
    }

    template <stride_type _otherStride, class _otherDataPtrType>
    ThisType & NegationOf(const vctFixedSizeConstVectorBase<_size, _otherStride, value_type, _otherDataPtrType> & input) {
        Engines::template VectorFromVector<vctOpNegation<value_type> >::Run(*this, input);
        return *this;
    }

    ThisType & NegationSelf() {
        Engines::template VectorInPlace<vctOpNegationSelf<value_type> >::Run(*this);
        return *this;
    }

    ThisType & AbsSelf() {
        Engines::template VectorInPlace<vctOpAbsSelf<value_type> >::Run(*this);
        return *this;
    }

    // element i := scalar * input[i]
    template <stride_type _otherStride, class _otherDataPtrType>
    ThisType & ProductOf(const value_type & scalar,
                         const vctFixedSizeConstVectorBase<_size, _otherStride, value_type, _otherDataPtrType> & input) {
        Engines::template VectorFromScalarVector<vctOpMultiplication<value_type> >::Run(*this, scalar, input);
        return *this;
    }

    // element i := input[i] * scalar
    template <stride_type _otherStride, class _otherDataPtrType>
    ThisType & ProductOf(const vctFixedSizeConstVectorBase<_size, _otherStride, value_type, _otherDataPtrType> & input,
                         const value_type & scalar) {
        Engines::template VectorFromVectorScalar<vctOpMultiplication<value_type> >::Run(*this, input, scalar);
        return *this;
    }

    // this := matrix * input, through the matrix product engine with this vector and input
    // seen as one-column matrices.  The engine refuses (std::runtime_error, nothing written)
    // a destination that shares its first element with the matrix or with input.  Defined
    // with the matrices, in vctFixedSizeMatrixBase.h.
    template <std::size_t _otherCols, std::ptrdiff_t _otherMatrixRowStride, std::ptrdiff_t _otherMatrixColStride,
              class _otherMatrixDataPtrType, std::ptrdiff_t _otherInputStride, class _otherInputDataPtrType>
    ThisType & ProductOf(const vctFixedSizeConstMatrixBase<_size, _otherCols, _otherMatrixRowStride, _otherMatrixColStride,
                                                           _elementType, _otherMatrixDataPtrType> & matrix,
                         const vctFixedSizeConstVectorBase<_otherCols, _otherInputStride, _elementType, _otherInputDataPtrType> & input);

    ThisType & operator*=(const value_type & scalar) {
        Engines::template VectorInPlaceScalar<vctOpMultiplicationAssign<value_type> >::Run(*this, scalar);
        return *this;
    }

    ThisType & operator/=(const value_type & scalar) {
        Engines::template VectorInPlaceScalar<vctOpDivisionAssign<value_type> >::Run(*this, scalar);
        return *this;
    }

    // Divides by the norm unless it is below the element type's tolerance (or not a
    // number): then throws std::runtime_error and leaves every element as it was.
    ThisType & NormalizedSelf() {
        const value_type norm = this->Norm();
        const value_type tolerance = cmnTypeTraits<value_type>::Tolerance();
        if (!(tolerance <= norm)) {
            cmnThrow(std::runtime_error("Division by quasi zero detected in vctFixedSizeVector NormalizedSelf()"),
                     CMN_LOG_LEVEL_INIT_ERROR);
        }
        return *this /= norm;
    }

    // this := input1 x input2.  Each element is computed from the inputs as they are when it
    // is written, so the destination must be neither input (CrossProduct() copes with that).
    template <stride_type _otherStride1, class _otherDataPtrType1, stride_type _otherStride2, class _otherDataPtrType2>
    void CrossProductOf(const vctFixedSizeConstVectorBase<_size, _otherStride1, value_type, _otherDataPtrType1> & input1,
                        const vctFixedSizeConstVectorBase<_size, _otherStride2, value_type, _otherDataPtrType2> & input2) {
        static_assert(_size == 3, "SIZE == 3");
        Element(0) = input1[1] * input2[2] - input1[2] * input2[1];
        Element(1) = input1[2] * input2[0] - input1[0] * input2[2];
        Element(2) = input1[0] * input2[1] - input1[1] * input2[0];
    }

    // Reads the elements' raw forms in index order; after a failure the elements before
    // the failing one hold the values read.
    void DeSerializeRaw(std::istream & inputStream) {
        vctContainerRaw::DeSerializeVectorElements(inputStream, *this);
    }
};
