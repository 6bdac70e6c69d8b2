/*
  Owning vector of _size elements stored inline: the object is exactly its elements
  (_size * sizeof(_elementType) bytes, element 0 at its address), with no header and no
  virtual table, so containing types may copy it bitwise and embed it in raw buffers.

  The default constructor writes nothing: the elements are indeterminate until written.
  The value-list constructors take exactly _size values; passing another count does not
  compile.
*/
#pragma once

#include <vctFixedSizeVectorBase.h>

template <class _elementType, std::size_t _size>
class vctFixedSizeVector : public vctFixedSizeVectorBase<_size, 1, _elementType, _elementType[_size]> {
public:
    typedef vctFixedSizeVector<_elementType, _size> ThisType;
    typedef vctFixedSizeVectorBase<_size, 1, _elementType, _elementType[_size]> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    vctFixedSizeVector() {}

    vctFixedSizeVector(const ThisType & other) = default;

    // Every element := value.
    explicit vctFixedSizeVector(const value_type & value) {
        this->SetAll(value);
    }

    vctFixedSizeVector(const value_type & element0, const value_type & element1) {
        static_assert(_size == 2, "_size == 2");
        this->Element(0) = element0;
        this->Element(1) = element1;
    }

    vctFixedSizeVector(const value_type & element0, const value_type & element1, const value_type & element2) {
        static_assert(_size == 3, "_size == 3");
        this->Element(0) = element0;
        this->Element(1) = element1;
        this->Element(2) = element2;
    }

    // Five values, then exactly _size - 5 more, each converted to the element type and
    // stored in order.
    template <class... _restTypes>
    vctFixedSizeVector(const value_type & element0, const value_type & element1, const value_type & element2,
                       const value_type & element3, const value_type & element4, const _restTypes &... rest) {
        static_assert(_size > 4, "_size > 4");
        static_assert(sizeof...(rest) == _size - 5, "one value per element");
        this->Element(0) = element0;
        this->Element(1) = element1;
        this->Element(2) = element2;
        this->Element(3) = element3;
        this->Element(4) = element4;
        size_type index = 5;
        ((this->at(index++) = static_cast<value_type>(rest)), ...);
        (void)index;
    }

    // Element-wise copy of any vector or view of the same size and element type.
    template <stride_type _otherStride, class _otherDataPtrType>
    vctFixedSizeVector(const vctFixedSizeConstVectorBase<_size, _otherStride, value_type, _otherDataPtrType> & other) {
        this->Assign(other);
    }

    ThisType & operator=(const ThisType & other) = default;

    template <stride_type _otherStride, class _otherDataPtrType>
    ThisType & operator=(const vctFixedSizeConstVectorBase<_size, _otherStride, value_type, _otherDataPtrType> & other) {
        this->Assign(other);
        return *this;
    }
};


// Free operators: each fills a default-constructed local vector through the member of the
// same meaning and returns a copy of it.

template <std::size_t _size, std::ptrdiff_t _stride1, class _elementType, class _dataPtrType1,
          std::ptrdiff_t _stride2, class _dataPtrType2>
inline vctFixedSizeVector<_elementType, _size>
operator+(const vctFixedSizeConstVectorBase<_size, _stride1, _elementType, _dataPtrType1> & input1,
          const vctFixedSizeConstVectorBase<_size, _stride2, _elementType, _dataPtrType2> & input2) {
    vctFixedSizeVector<_elementType, _size> result;
    result.SumOf(input1, input2);
    return result;
}

template <std::size_t _size, std::ptrdiff_t _stride1, class _elementType, class _dataPtrType1,
          std::ptrdiff_t _stride2, class _dataPtrType2>
inline vctFixedSizeVector<_elementType, _size>
operator-(const vctFixedSizeConstVectorBase<_size, _stride1, _elementType, _dataPtrType1> & input1,
          const vctFixedSizeConstVectorBase<_size, _stride2, _elementType, _dataPtrType2> & input2) {
    vctFixedSizeVector<_elementType, _size> result;
    result.DifferenceOf(input1, input2);
    return result;
}

template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
inline vctFixedSizeVector<_elementType, _size>
operator-(const vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> & input) {
    vctFixedSizeVector<_elementType, _size> result;
    result.NegationOf(input);
    return result;
}

template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
inline vctFixedSizeVector<_elementType, _size>
operator*(const typename vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType>::value_type & scalar,
          const vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> & input) {
    vctFixedSizeVector<_elementType, _size> result;
    result.ProductOf(scalar, input);
    return result;
}

template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
inline vctFixedSizeVector<_elementType, _size>
operator*(const vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> & input,
          const typename vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType>::value_type & scalar) {
    vctFixedSizeVector<_elementType, _size> result;
    result.ProductOf(input, scalar);
    return result;
}

// The local result is distinct from both inputs, as CrossProductOf requires.
template <std::size_t _size, std::ptrdiff_t _stride1, class _elementType, class _dataPtrType1,
          std::ptrdiff_t _stride2, class _dataPtrType2>
inline vctFixedSizeVector<_elementType, _size>
CrossProduct(const vctFixedSizeConstVectorBase<_size, _stride1, _elementType, _dataPtrType1> & input1,
             const vctFixedSizeConstVectorBase<_size, _stride2, _elementType, _dataPtrType2> & input2) {
    vctFixedSizeVector<_elementType, _size> result;
    result.CrossProductOf(input1, input2);
    return result;
}
