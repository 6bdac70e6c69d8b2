/*
  Owning 3-D rotation matrix: exactly nine elements inline, row-major (the default) or
  column-major, copied element by element or bitwise.  A default-constructed rotation is
  the identity; copies and assignments store the elements without a test.
*/
#pragma once

#include <vctMatrixRotation3Base.h>

template <class _elementType, bool _rowMajor>
class vctMatrixRotation3 : public vctMatrixRotation3Base<vctFixedSizeMatrix<_elementType, 3, 3, _rowMajor> > {
public:
    typedef vctMatrixRotation3<_elementType, _rowMajor> ThisType;
    typedef vctFixedSizeMatrix<_elementType, 3, 3, _rowMajor> ContainerType;
    typedef vctMatrixRotation3Base<ContainerType> BaseType;
    typedef vctMatrixRotation3ConstBase<ContainerType> ConstBaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    vctMatrixRotation3() {
        this->Assign(BaseType::Identity());
    }

    vctMatrixRotation3(const ThisType & other) = default;

    ThisType & operator=(const ThisType & other) = default;

    // The by-value compositions of this storage return the read-only layer; taking it
    // back is a plain copy, like the copy constructor.
    vctMatrixRotation3(const ConstBaseType & other) {
        this->Assign(other);
    }

    ThisType & operator=(const ConstBaseType & other) {
        this->Assign(other);
        return *this;
    }

    // The nine elements in row order; throws when they are not a rotation.
    vctMatrixRotation3(const value_type & element00, const value_type & element01, const value_type & element02,
                       const value_type & element10, const value_type & element11, const value_type & element12,
                       const value_type & element20, const value_type & element21, const value_type & element22) {
        this->From(element00, element01, element02, element10, element11, element12, element20, element21, element22);
    }

    // normalizeInput true stores the nearest rotation, false the elements as given.
    vctMatrixRotation3(const value_type & element00, const value_type & element01, const value_type & element02,
                       const value_type & element10, const value_type & element11, const value_type & element12,
                       const value_type & element20, const value_type & element21, const value_type & element22,
                       bool normalizeInput) {
        if (normalizeInput) {
            this->FromNormalized(element00, element01, element02, element10, element11, element12,
                                 element20, element21, element22);
        } else {
            this->FromRaw(element00, element01, element02, element10, element11, element12,
                          element20, element21, element22);
        }
    }

    // Three vectors of three elements, the columns (vectorsAreColumns) or the rows;
    // normalizeInput true stores the nearest rotation, false the elements as given.
    template <class _otherVectorOwnerType1, class _otherVectorOwnerType2, class _otherVectorOwnerType3>
    vctMatrixRotation3(const vctDynamicConstVectorBase<_otherVectorOwnerType1, value_type> & v1,
                       const vctDynamicConstVectorBase<_otherVectorOwnerType2, value_type> & v2,
                       const vctDynamicConstVectorBase<_otherVectorOwnerType3, value_type> & v3,
                       bool vectorsAreColumns, bool normalizeInput) {
        if (normalizeInput) {
            this->FromNormalized(v1, v2, v3, vectorsAreColumns);
        } else {
            this->FromRaw(v1, v2, v3, vectorsAreColumns);
        }
    }

    // Throws when the axis is not of unit norm.
    explicit vctMatrixRotation3(const vctAxisAngleRotation3<value_type> & axisAngle) {
        this->From(axisAngle);
    }
};
