/*
  Vector whose length is chosen at run time, owning one heap array of exactly size()
  elements (none when empty).  Class-type elements are constructed and destroyed with the
  array; arithmetic elements start at zero (false for bool).

  Every copy allocates its own array: the copy constructor and operator= take the source's
  size, then Assign.  SetSize keeps storage and contents only when the size is unchanged,
  so repeated transfers of same-length vectors never reallocate.  A constructor that fails
  after allocating releases the array before the exception leaves it.
*/
#pragma once

#include <istream>

#include <vctDynamicVectorBase.h>
#include <vctDynamicVectorOwner.h>

template <class _elementType>
class vctDynamicVector : public vctDynamicVectorBase<vctDynamicVectorOwner<_elementType>, _elementType> {
public:
    typedef vctDynamicVector<_elementType> ThisType;
    typedef vctDynamicVectorBase<vctDynamicVectorOwner<_elementType>, _elementType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    vctDynamicVector() {}

    explicit vctDynamicVector(size_type size) {
        SetSize(size);
    }

    vctDynamicVector(size_type size, const value_type & value) {
        SetSize(size);
        this->SetAll(value);
    }

    // (size, element0, element1, ...): exactly size values, at least two, each converted to
    // the element type and stored in order.
    template <class... _restTypes>
    vctDynamicVector(size_type size, const value_type & element0, const value_type & element1,
                     const _restTypes &... rest) {
        if (size < 2) {
            cmnThrow(std::runtime_error("vctDynamicVector: Constructor from va_list requires size >= 2"),
                     CMN_LOG_LEVEL_INIT_ERROR);
        }
        if (size != 2 + sizeof...(rest)) {
            cmnThrow(std::runtime_error("vctDynamicVector: Constructor from va_list requires one value per element"),
                     CMN_LOG_LEVEL_INIT_ERROR);
        }
        SetSize(size);
        this->at(0) = element0;
        this->at(1) = element1;
        size_type index = 2;
        ((this->at(index++) = static_cast<value_type>(rest)), ...);
        (void)index;
    }

    vctDynamicVector(const ThisType & other): BaseType() {
        SetSize(other.size());
        this->Assign(other);
    }

    // A copy of any dynamic vector or view of the same element type.
    template <class _otherVectorOwnerType>
    explicit vctDynamicVector(const vctDynamicConstVectorBase<_otherVectorOwnerType, value_type> & other) {
        SetSize(other.size());
        this->Assign(other);
    }

    ThisType & operator=(const ThisType & other) {
        SetSize(other.size());
        this->Assign(other);
        return *this;
    }

    template <class _otherVectorOwnerType>
    ThisType & operator=(const vctDynamicConstVectorBase<_otherVectorOwnerType, value_type> & other) {
        SetSize(other.size());
        this->Assign(other);
        return *this;
    }

    void SetSize(size_type size) {
        this->Vector.SetSize(size);
    }

    // Reads the count, takes it as the size (SetSize), then reads the elements.
    void DeSerializeRaw(std::istream & inputStream) {
        vctContainerRaw::DeSerializeDynamicVector(inputStream, *this);
    }
};
