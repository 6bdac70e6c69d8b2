/*
  Writing operations of dynamic vectors and writable dynamic vector views.

  Copies never resize: Assign needs a source of the same size (otherwise it throws and
  writes nothing).  It takes one raw memory copy when vctFastCopy allows it (block-copyable
  element type, equal sizes, unit strides) and the element loop of
  vctDynamicVectorLoopEngines otherwise, where each element is copied with its own
  assignment.
*/
#pragma once

#include <vctDynamicConstVectorBase.h>
#include <vctFastCopy.h>
#include <vctOpAssign.h>

template <class _vectorOwnerType, class _elementType>
class vctDynamicVectorBase : public vctDynamicConstVectorBase<_vectorOwnerType, _elementType> {
public:
    typedef vctDynamicVectorBase<_vectorOwnerType, _elementType> ThisType;
    typedef vctDynamicConstVectorBase<_vectorOwnerType, _elementType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    using BaseType::Pointer;
    using BaseType::Element;
    using BaseType::operator[];
    using BaseType::at;

    pointer Pointer(size_type index = 0) {
        return this->Vector.Pointer(index);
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

    template <class _otherVectorOwnerType>
    bool CanUseMemcpy(const vctDynamicConstVectorBase<_otherVectorOwnerType, value_type> & source) const {
        return vctFastCopy::CanUseMemcpy(*this, source);
    }

    template <class _otherVectorOwnerType>
    bool CopyVector(const vctDynamicConstVectorBase<_otherVectorOwnerType, value_type> & source, bool performChecks) {
        return vctFastCopy::CopyVector(*this, source, performChecks);
    }

    // Element-wise copy from a vector or view of the same size; std::runtime_error
    // "vctDynamicVectorLoopEngines: Sizes of vectors don't match" otherwise.
    template <class _otherVectorOwnerType>
    ThisType & Assign(const vctDynamicConstVectorBase<_otherVectorOwnerType, value_type> & other) {
        if constexpr (vctFastCopy::IsBlockCopyable<value_type>::value) {
            if (CanUseMemcpy(other)) {
                CopyVector(other, false);
                return *this;
            }
        }
        vctDynamicVectorLoopEngines::CopyElements<vctOpIdentity<value_type> >(*this, other);
        return *this;
    }

    // Every element := value; returns the value.
    value_type SetAll(const value_type & value) {
        vctDynamicVectorLoopEngines::AssignScalar<vctOpAssign<value_type> >(*this, value);
        return value;
    }
};

#include <vctDynamicVector.h>
#include <vctDynamicVectorRef.h>
