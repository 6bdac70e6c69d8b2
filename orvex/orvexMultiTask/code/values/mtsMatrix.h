// Registered matrices of run-time size: a timestamped generic object that is itself a dynamic
// matrix ("mtsDoubleMat"), with its registered instances.
#pragma once

#include <mtsGenericObjectWithValue.h>
#include <mtsRegisteredInstances.h>

#include <vctDynamicMatrix.h>

// The object owns its elements; a default one is 0 x 0 and row-major, and a copy keeps the
// source's storage order. Text: the rows in 12-character fields with a line end between two
// rows; columns: one per element row by row ("-m0_0", "-m0_1", ... or the plain values); raw:
// rows and columns (8 bytes each), then the elements row by row whatever the storage order, which
// is not sent. Reading keeps this matrix's own storage order and refuses, before anything is
// allocated, sizes whose product overflows or needs more bytes than the stream holds.
template <class _elementType>
class mtsMatrix: public mtsGenericObjectWithValue<vctDynamicMatrix<_elementType> >
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef typename vctDynamicMatrix<_elementType>::size_type size_type;

    mtsMatrix(void) = default;
    // rows x cols elements, unset.
    mtsMatrix(size_type rows, size_type cols, bool rowMajor = VCT_ROW_MAJOR) {
        this->SetSize(rows, cols, rowMajor);
    }
};

#define MTS_MATRIX_TYPES(action) \
    action(mtsDoubleMat, mtsMatrix<double>) \
    action(mtsFloatMat, mtsMatrix<float>) \
    action(mtsLongMat, mtsMatrix<long>) \
    action(mtsULongMat, mtsMatrix<unsigned long>) \
    action(mtsIntMat, mtsMatrix<int>) \
    action(mtsUIntMat, mtsMatrix<unsigned int>) \
    action(mtsShortMat, mtsMatrix<short>) \
    action(mtsUShortMat, mtsMatrix<unsigned short>) \
    action(mtsCharMat, mtsMatrix<char>) \
    action(mtsUCharMat, mtsMatrix<unsigned char>) \
    action(mtsBoolMat, mtsMatrix<bool>)

MTS_MATRIX_TYPES(MTS_DECLARE_REGISTERED_INSTANCE)
