// Registered matrices of run-time size: a timestamped generic object that is itself a dynamic
// matrix ("mtsDoubleMat"), with its registered instances.
#ifndef _mtsMatrix_h
#define _mtsMatrix_h

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <vctDynamicMatrix.h>

#include <ostream>
#include <string>

// Every operation of the dynamic matrix applies to the object directly; it owns its elements, a
// default one is 0 x 0 and row-major, and a copy keeps the source's storage order. Forms: the
// header's text, a line end (flushed), then the rows in 12-character fields with a line end
// between two rows; the header's columns, then one column per element row by row ("-m0_0",
// "-m0_1", ... or the plain values); raw, the 10-byte header, rows and columns (8 bytes each) and
// the elements row by row whatever the storage order, which is not sent. Reading keeps this
// matrix's own storage order and refuses, before anything is allocated, sizes whose product
// overflows or needs more bytes than the stream holds. Only the header's three scalars are
// exposed and only the header is read back from the column form.
template <class _elementType>
class mtsMatrix: public mtsGenericObject, public vctDynamicMatrix<_elementType>
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctDynamicMatrix<_elementType> MatrixType;
    typedef typename MatrixType::size_type size_type;

    mtsMatrix(void) = default;
    // rows x cols elements, unset.
    mtsMatrix(size_type rows, size_type cols, bool rowMajor = VCT_ROW_MAJOR):
        MatrixType(rows, cols, rowMajor)
    {}
    mtsMatrix(const mtsMatrix & other) = default;
    // Header, sizes and elements; this matrix keeps its storage order.
    mtsMatrix & operator=(const mtsMatrix & other) = default;
    ~mtsMatrix() override = default;

    void ToStream(std::ostream & outputStream) const override {
        mtsGenericObject::ToStream(outputStream);
        outputStream << std::endl;
        MatrixType::ToStream(outputStream);
    }

    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                     bool headerOnly = false, const std::string & headerPrefix = "") const override {
        mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
        outputStream << delimiter;
        MatrixType::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    }

    void SerializeRaw(std::ostream & outputStream) const override {
        mtsGenericObject::SerializeRaw(outputStream);
        MatrixType::SerializeRaw(outputStream);
    }
    void DeSerializeRaw(std::istream & inputStream) override {
        mtsGenericObject::DeSerializeRaw(inputStream);
        MatrixType::DeSerializeRaw(inputStream);
    }
};

// Registered name and element type.
#define MTS_MATRIX_TYPES(action) \
    action(mtsDoubleMat, double) \
    action(mtsFloatMat, float) \
    action(mtsLongMat, long) \
    action(mtsULongMat, unsigned long) \
    action(mtsIntMat, int) \
    action(mtsUIntMat, unsigned int) \
    action(mtsShortMat, short) \
    action(mtsUShortMat, unsigned short) \
    action(mtsCharMat, char) \
    action(mtsUCharMat, unsigned char) \
    action(mtsBoolMat, bool)

// Each instance is compiled once, in the library.
#define MTS_MATRIX_DECLARE(name, type) \
    typedef mtsMatrix<type> name; \
    CMN_DECLARE_SERVICES_INSTANTIATION(name) \
    extern template class mtsMatrix<type>;
MTS_MATRIX_TYPES(MTS_MATRIX_DECLARE)
#undef MTS_MATRIX_DECLARE

#endif // _mtsMatrix_h
