/*
  Read-only operations of every dynamic vector and dynamic vector view.

  The only member is the storage: a vctDynamicVectorOwner (owned contiguous array) or a
  vctDynamicVectorRefOwner (count, stride and address of storage that belongs to someone
  else).  Element i lies at Pointer(0) + i * stride().  Nothing here is virtual.

  Only at() checks its index; Pointer, Element and operator[] trust the caller.  Every
  whole-vector loop runs through vctDynamicVectorLoopEngines (ascending index order,
  reductions from the neutral element, one rounded partial result per element).

  The headers of the dynamic vector family include one another so that any one of them
  brings the whole family.
*/
#pragma once

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>

#include <cmnLogLoD.h>
#include <cmnThrow.h>

#include <vctContainerTraits.h>
#include <vctDynamicForwardDeclarations.h>
#include <vctDynamicVectorLoopEngines.h>
#include <vctContainerRaw.h>
#include <vctContainerText.h>
#include <vctOpAddition.h>
#include <vctOpIdentity.h>
#include <vctOpSquare.h>

template <class _vectorOwnerType, class _elementType>
class vctDynamicConstVectorBase {
public:
    typedef vctDynamicConstVectorBase<_vectorOwnerType, _elementType> ThisType;
    typedef _vectorOwnerType OwnerType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

protected:
    OwnerType Vector;

public:
    size_type size() const {
        return Vector.size();
    }

    stride_type stride() const {
        return Vector.stride();
    }

    bool empty() const {
        return size() == 0;
    }

    bool ValidIndex(size_type index) const {
        return index < size();
    }

    void ThrowUnlessValidIndex(size_type index) const {
        if (!ValidIndex(index)) {
            cmnThrow(std::out_of_range("vctDynamicVector: Invalid index"), CMN_LOG_LEVEL_INIT_ERROR);
        }
    }

    const OwnerType & Owner() const {
        return Vector;
    }

    const_pointer Pointer(size_type index = 0) const {
        return Vector.Pointer(index);
    }

    const_reference Element(size_type index) const {
        return *Pointer(index);
    }

    const_reference operator[](size_type index) const {
        return *Pointer(index);
    }

    const_reference at(size_type index) const {
        ThrowUnlessValidIndex(index);
        return *Pointer(index);
    }

    // ((0 + x0) + x1) + ...
    value_type SumOfElements() const {
        return vctDynamicVectorLoopEngines::Reduce<vctOpAddition<value_type>, vctOpIdentity<value_type> >(*this);
    }

    // ((0 + x0 x0) + x1 x1) + ...
    value_type NormSquare() const {
        return vctDynamicVectorLoopEngines::Reduce<vctOpAddition<value_type>, vctOpSquare<value_type> >(*this);
    }

    // The root is taken in double, then rounded to the element type.
    value_type Norm() const {
        return static_cast<value_type>(std::sqrt(static_cast<double>(NormSquare())));
    }

    // Each element right-aligned in 12 characters with precision 6 and showpoint, one space
    // between elements, no line end; the stream's width, precision and showpoint are
    // restored afterwards.
    void ToStream(std::ostream & outputStream) const {
        vctContainerText::VectorToStream(outputStream, *this);
    }

    // Delimited values with the stream's format, or the column names prefix-v0, ...
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ', bool headerOnly = false,
                     const std::string & headerPrefix = "") const {
        vctContainerText::VectorToStreamRaw(outputStream, *this, delimiter, headerOnly, headerPrefix);
    }

    // The element count as 8 bytes, then each element's raw form.
    void SerializeRaw(std::ostream & outputStream) const {
        vctContainerRaw::SerializeDynamicVector(outputStream, *this);
    }
};

template <class _vectorOwnerType, class _elementType>
inline std::ostream & operator<<(std::ostream & outputStream,
                                 const vctDynamicConstVectorBase<_vectorOwnerType, _elementType> & vector) {
    vector.ToStream(outputStream);
    return outputStream;
}

#include <vctDynamicVectorBase.h>
