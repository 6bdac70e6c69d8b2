/*
  Read-only operations of a 3-D rotation held as a 3x3 matrix.

  The class derives from its storage, a 3x3 fixed-size matrix or matrix view (an owning
  matrix of either storage order, or the rotation block of a 4x4 frame), and adds nothing
  to it: an owning rotation is exactly its nine elements.  The matrix rotates column
  vectors, v' = M v.

  Invariant: a rotation is normalised when each column has a norm within the tolerance
  of 1 and each pair of columns a dot product within the tolerance of 0.  Nothing keeps
  it so: element access, copies and the FromRaw conversions store whatever they are
  given, and only the checked operations (From, ThrowUnlessIsNormalized) test it.
  Every test passes a value equal to the tolerance; a not-a-number element fails.
*/
#pragma once

#include <cmath>
#include <type_traits>

#include <cmnAssert.h>
#include <cmnTypeTraits.h>

#include <vctFixedSizeMatrix.h>
#include <vctFixedSizeVector.h>
#include <vctRotationForwardDeclarations.h>
#include <vctRotationNormalization.h>

template <class _containerType>
class vctMatrixRotation3ConstBase : public _containerType {
public:
    typedef vctMatrixRotation3ConstBase<_containerType> ThisType;
    typedef _containerType BaseType;
    typedef _containerType ContainerType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(typename _containerType::value_type);
    static_assert((_containerType::ROWS == 3) && (_containerType::COLS == 3), "a 3-D rotation is a 3x3 matrix");

    // The owning row-major rotation: the type of the identity constant and of the
    // normalised and inverted copies, whatever this instance's storage.
    typedef vctMatrixRotation3<value_type, VCT_ROW_MAJOR> RotationValueType;

    // The owning matrix of this storage order; a view has no Eye of its own and takes the
    // one of its order.
    typedef vctFixedSizeMatrix<value_type, 3, 3, (_containerType::COLSTRIDE == 1)> StorageOwnerType;
    static constexpr bool OWNS_STORAGE = std::is_same<_containerType, StorageOwnerType>::value;

    // By-value compositions return this very type when it owns its elements; a view
    // (the rotation block of a frame) cannot hold a result, so its compositions return the
    // owning rotation.
    typedef std::conditional_t<OWNS_STORAGE, ThisType, RotationValueType> ProductValueType;

    // Orthonormal columns within the tolerance (vctRotationNormalization).
    bool IsNormalized(const value_type & tolerance = cmnTypeTraits<value_type>::Tolerance()) const {
        return vctRotationNormalization::ColumnsAreOrthonormal(*this, tolerance);
    }

    void ThrowUnlessIsNormalized() const {
        vctRotationNormalization::ThrowUnlessIsNormalized(*this, "vctMatrixRotation3ConstBase");
    }

    // One constant per instance, built on first use (thread-safe) from the identity
    // matrix of this storage order and only read afterwards.
    static const RotationValueType & Identity() {
        static const RotationValueType identity = []() {
            const StorageOwnerType & eye = StorageOwnerType::Eye();
            return RotationValueType(eye.Element(0, 0), eye.Element(0, 1), eye.Element(0, 2),
                                     eye.Element(1, 0), eye.Element(1, 1), eye.Element(1, 2),
                                     eye.Element(2, 0), eye.Element(2, 1), eye.Element(2, 2), false);
        }();
        return identity;
    }

    // output := this * input.  The input is copied first, so the output may be any other
    // 3-vector, e.g. the translation column of the frame that holds this rotation.
    template <stride_type _otherInputStride, class _otherInputDataPtrType, stride_type _otherOutputStride, class _otherOutputDataPtrType>
    void ApplyTo(const vctFixedSizeConstVectorBase<3, _otherInputStride, value_type, _otherInputDataPtrType> & input,
                 vctFixedSizeVectorBase<3, _otherOutputStride, value_type, _otherOutputDataPtrType> & output) const {
        CMN_ASSERT(input.Pointer() != output.Pointer());
        const vctFixedSizeVector<value_type, 3> inputCopy(input);
#pragma GCC unroll 3
        for (size_type row = 0; row < 3; ++row) {
            output[row] = this->Row(row).DotProduct(inputCopy);
        }
    }

    template <stride_type _otherStride, class _otherDataPtrType>
    vctFixedSizeVector<value_type, 3> ApplyTo(const vctFixedSizeConstVectorBase<3, _otherStride, value_type, _otherDataPtrType> & input) const {
        vctFixedSizeVector<value_type, 3> result;
        ApplyTo(input, result);
        return result;
    }

    template <stride_type _otherStride, class _otherDataPtrType>
    vctFixedSizeVector<value_type, 3> operator*(const vctFixedSizeConstVectorBase<3, _otherStride, value_type, _otherDataPtrType> & input) const {
        return ApplyTo(input);
    }

    // output := this * input through the matrix product, which refuses (std::runtime_error,
    // nothing written) an output that is this rotation.
    template <stride_type _otherInputRowStride, stride_type _otherInputColStride, class _otherInputDataPtrType,
              stride_type _otherOutputRowStride, stride_type _otherOutputColStride, class _otherOutputDataPtrType>
    void ApplyTo(const vctFixedSizeConstMatrixBase<3, 3, _otherInputRowStride, _otherInputColStride, value_type, _otherInputDataPtrType> & input,
                 vctFixedSizeMatrixBase<3, 3, _otherOutputRowStride, _otherOutputColStride, value_type, _otherOutputDataPtrType> & output) const {
        CMN_ASSERT(input.Pointer() != output.Pointer());
        output.ProductOf(*this, input);
    }

    // this * input: the input acts first.
    ProductValueType ApplyTo(const ThisType & input) const {
        CMN_ASSERT(input.Pointer() != this->Pointer());
        ProductValueType result;
        ApplyTo(input, result);
        return result;
    }

    ProductValueType operator*(const ThisType & input) const {
        return ApplyTo(input);
    }

    // output := transpose(this) * input, the transpose being a view of this rotation's
    // storage: an output that is this rotation is refused by the matrix product.
    template <stride_type _otherInputRowStride, stride_type _otherInputColStride, class _otherInputDataPtrType,
              stride_type _otherOutputRowStride, stride_type _otherOutputColStride, class _otherOutputDataPtrType>
    void ApplyInverseTo(const vctFixedSizeConstMatrixBase<3, 3, _otherInputRowStride, _otherInputColStride, value_type, _otherInputDataPtrType> & input,
                        vctFixedSizeMatrixBase<3, 3, _otherOutputRowStride, _otherOutputColStride, value_type, _otherOutputDataPtrType> & output) const {
        CMN_ASSERT(input.Pointer() != output.Pointer());
        output.ProductOf(this->TransposeRef(), input);
    }

    ProductValueType ApplyInverseTo(const ThisType & input) const {
        CMN_ASSERT(input.Pointer() != this->Pointer());
        ProductValueType result;
        ApplyInverseTo(input, result);
        return result;
    }

    RotationValueType Normalized() const {
        RotationValueType result;
        result.Assign(*this);
        result.NormalizedSelf();
        return result;
    }

    // The transpose, which is the inverse only of a normalised rotation; nothing is tested.
    RotationValueType Inverse() const {
        RotationValueType result;
        result.Assign(*this);
        result.InverseSelf();
        return result;
    }

    // A rotation has a single matrix, so equivalence is element-wise closeness: the largest
    // absolute element difference is at most the tolerance.
    bool AlmostEquivalent(const ThisType & other,
                          const value_type & tolerance = cmnTypeTraits<value_type>::Tolerance()) const {
        return this->AlmostEqual(other, tolerance);
    }
};

#include <vctMatrixRotation3.h>
