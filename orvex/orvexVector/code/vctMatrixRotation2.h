/*
  Owning rotation in the plane: four elements of T inline, row-major, nothing else (copied
  bitwise or element by element).  Starts as the identity.  The operations are those of
  vctMatrixRotation2Base; this class adds the constructors and the identity constant.
*/
#pragma once

#include <vctMatrixRotation2Base.h>

template <class _elementType>
class vctMatrixRotation2 : public vctMatrixRotation2Base<vctFixedSizeMatrix<_elementType, 2, 2, VCT_ROW_MAJOR> > {
public:
    typedef vctMatrixRotation2<_elementType> ThisType;
    typedef vctFixedSizeMatrix<_elementType, 2, 2, VCT_ROW_MAJOR> ContainerType;
    typedef vctMatrixRotation2Base<ContainerType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    vctMatrixRotation2() : BaseType(Identity()) {}

    vctMatrixRotation2(const ThisType & other) = default;

    // The four elements as they are, no test.
    explicit vctMatrixRotation2(const ContainerType & matrix) : BaseType(matrix) {}

    // Throws std::runtime_error when the four elements are not a normalised rotation.
    vctMatrixRotation2(const value_type & element00, const value_type & element01,
                       const value_type & element10, const value_type & element11) {
        this->From(element00, element01, element10, element11);
    }

    // normalizeInput true: rebuilt from the angle of the first row; false: stored as given.
    vctMatrixRotation2(const value_type & element00, const value_type & element01,
                       const value_type & element10, const value_type & element11,
                       bool normalizeInput) {
        if (normalizeInput) {
            this->FromNormalized(element00, element01, element10, element11);
        } else {
            this->FromRaw(element00, element01, element10, element11);
        }
    }

    explicit vctMatrixRotation2(const vctAngleRotation2 & angleRotation) {
        this->From(angleRotation);
    }

    // normalizeInput true: the angle is first brought into [0, 2 pi); false: used as given.
    vctMatrixRotation2(const vctAngleRotation2 & angleRotation, bool normalizeInput) {
        if (normalizeInput) {
            this->FromNormalized(angleRotation);
        } else {
            this->FromRaw(angleRotation);
        }
    }

    ThisType & operator=(const ThisType & other) = default;

    // Built once, on first use, from the identity matrix; one thread-safe constant per
    // element type, never changed afterwards.
    static const ThisType & Identity() {
        static const ThisType identity(ContainerType::Eye());
        return identity;
    }
};
