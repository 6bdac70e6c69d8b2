/*
  Writable view of size() elements lying stride() elements apart inside storage that
  belongs to someone else (a row or column of a fixed-size matrix, a row of a dynamic
  matrix).  It never allocates or frees, and the viewed storage must outlive it.  A
  default-constructed view shows nothing (size 0, stride 1, no data).

  Copy construction copies the binding (a second view of the same elements); assignment
  to a view writes the viewed elements and never changes the binding.
*/
#ifndef _vctDynamicVectorRef_h
#define _vctDynamicVectorRef_h

#include <stdexcept>

#include <cmnLogLoD.h>
#include <cmnThrow.h>

#include <vctDynamicVectorBase.h>
#include <vctDynamicVectorRefOwner.h>
#include <vctForwardDeclarations.h>

template <class _elementType>
class vctDynamicVectorRef : public vctDynamicVectorBase<vctDynamicVectorRefOwner<_elementType>, _elementType> {
public:
    typedef vctDynamicVectorRef<_elementType> ThisType;
    typedef vctDynamicVectorBase<vctDynamicVectorRefOwner<_elementType>, _elementType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    vctDynamicVectorRef() {}

    vctDynamicVectorRef(const ThisType & other) = default;

    vctDynamicVectorRef(size_type size, pointer data, stride_type stride = 1) {
        SetRef(size, data, stride);
    }

    // Elements startPosition .. N - 1 of a fixed-size vector or view of N elements, with
    // its stride; std::out_of_range when startPosition is beyond N.
    template <std::size_t __size, std::ptrdiff_t __stride, class __dataPtrType>
    vctDynamicVectorRef(vctFixedSizeVectorBase<__size, __stride, value_type, __dataPtrType> & vector,
                        size_type startPosition = 0) {
        SetRef(vector, startPosition);
    }

    // The same over a fixed-size writable view, which may be a temporary (m.Column(1)):
    // the elements it designates stay writable whatever the constness of the view object.
    template <std::size_t __size, std::ptrdiff_t __stride>
    vctDynamicVectorRef(const vctFixedSizeVectorRef<value_type, __size, __stride> & view,
                        size_type startPosition = 0) {
        SetRef(view, startPosition);
    }

    void SetRef(size_type size, pointer data, stride_type stride = 1) {
        this->Vector.SetRef(size, data, stride);
    }

    template <std::size_t __size, std::ptrdiff_t __stride, class __dataPtrType>
    void SetRef(vctFixedSizeVectorBase<__size, __stride, value_type, __dataPtrType> & vector,
                size_type startPosition = 0) {
        SetFixedSizeRef(__size, vector.Pointer(), __stride, startPosition);
    }

    template <std::size_t __size, std::ptrdiff_t __stride>
    void SetRef(const vctFixedSizeVectorRef<value_type, __size, __stride> & view, size_type startPosition = 0) {
        SetFixedSizeRef(__size, const_cast<pointer>(view.Pointer()), __stride, startPosition);
    }

private:
    void SetFixedSizeRef(size_type fixedSize, pointer data, stride_type stride, size_type startPosition) {
        if (startPosition > fixedSize) {
            cmnThrow(std::out_of_range("vctDynamicVectorRef SetRef out of range"), CMN_LOG_LEVEL_INIT_ERROR);
        }
        const size_type size = fixedSize - startPosition;
        SetRef(size, (size == 0) ? nullptr : data + static_cast<difference_type>(startPosition) * stride, stride);
    }

public:
    ThisType & operator=(const ThisType & other) {
        this->Assign(other);
        return *this;
    }

    template <class __vectorOwnerType>
    ThisType & operator=(const vctDynamicConstVectorBase<__vectorOwnerType, value_type> & other) {
        this->Assign(other);
        return *this;
    }
};

#endif // _vctDynamicVectorRef_h
