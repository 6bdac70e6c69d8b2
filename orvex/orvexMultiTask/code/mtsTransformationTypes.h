// Registered rotations and frames: timestamped generic objects that are at the same time a
// rotation, a quaternion or a frame of the rotation library ("mtsDoubleMatFrm3" is a frame of a
// 3x3 rotation matrix and a translation).
#ifndef _mtsTransformationTypes_h
#define _mtsTransformationTypes_h

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <vctAngleRotation2.h>
#include <vctAxisAngleRotation3.h>
#include <vctFrame4x4.h>
#include <vctFrameBase.h>
#include <vctMatrixRotation2.h>
#include <vctMatrixRotation3.h>
#include <vctQuaternion.h>
#include <vctQuaternionRotation3.h>
#include <vctRodriguezRotation3.h>

#include <ostream>
#include <string>
#include <type_traits>

// Every operation of the rotation library applies to the object directly; this class adds no
// data. _elementType names the instance: the two plane angles share one base (a double angle)
// and are told apart by it alone. Forms, each after the header's:
// - text: a line end, then the rotation library's own text (rows, labelled members);
// - columns: the delimiter, then the rotation library's columns with the same prefix;
// - raw: the stored numbers one by one in their own widths, no counts. A frame sends its
//   translation before its rotation, although it holds the rotation first.
// Nothing is checked when an object is built, copied or read: a value read that is not a
// rotation stays as read. The default is the identity, except for the plain quaternions, which
// are not rotations and start at zero.
template <class _transformationType, class _elementType>
class mtsTransformation: public mtsGenericObject, public _transformationType
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef _transformationType TransformationType;

    mtsTransformation(void) {
        if constexpr (std::is_same<TransformationType, vctQuaternion<_elementType> >::value) {
            this->SetAll(_elementType(0));
        }
    }
    // Default header.
    explicit mtsTransformation(const TransformationType & value):
        TransformationType(value)
    {}
    mtsTransformation(const mtsTransformation & other) = default;
    mtsTransformation & operator=(const mtsTransformation & other) = default;
    ~mtsTransformation() override = default;

    void ToStream(std::ostream & outputStream) const override {
        mtsGenericObject::ToStream(outputStream);
        outputStream << std::endl;
        TransformationType::ToStream(outputStream);
    }

    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                     bool headerOnly = false, const std::string & headerPrefix = "") const override {
        mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
        outputStream << delimiter;
        TransformationType::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    }

    void SerializeRaw(std::ostream & outputStream) const override {
        mtsGenericObject::SerializeRaw(outputStream);
        TransformationType::SerializeRaw(outputStream);
    }
    void DeSerializeRaw(std::istream & inputStream) override {
        mtsGenericObject::DeSerializeRaw(inputStream);
        TransformationType::DeSerializeRaw(inputStream);
    }
};

// Registered name, element type, rotation-library type.
#define MTS_TRANSFORMATION_TYPES(action) \
    action(mtsDoubleQuat, double, vctQuaternion<double>) \
    action(mtsFloatQuat, float, vctQuaternion<float>) \
    action(mtsDoubleQuatRot3, double, vctQuaternionRotation3<double>) \
    action(mtsFloatQuatRot3, float, vctQuaternionRotation3<float>) \
    action(mtsDoubleAxAnRot3, double, vctAxisAngleRotation3<double>) \
    action(mtsFloatAxAnRot3, float, vctAxisAngleRotation3<float>) \
    action(mtsDoubleRodRot3, double, vctRodriguezRotation3<double>) \
    action(mtsFloatRodRot3, float, vctRodriguezRotation3<float>) \
    action(mtsDoubleMatRot3, double, vctMatrixRotation3<double, VCT_ROW_MAJOR>) \
    action(mtsFloatMatRot3, float, vctMatrixRotation3<float, VCT_ROW_MAJOR>) \
    action(mtsDoubleQuatFrm3, double, vctFrameBase<vctQuaternionRotation3<double> >) \
    action(mtsFloatQuatFrm3, float, vctFrameBase<vctQuaternionRotation3<float> >) \
    action(mtsDoubleMatFrm3, double, vctFrameBase<vctMatrixRotation3<double, VCT_ROW_MAJOR> >) \
    action(mtsFloatMatFrm3, float, vctFrameBase<vctMatrixRotation3<float, VCT_ROW_MAJOR> >) \
    action(mtsDoubleFrm4x4, double, vctFrame4x4<double, VCT_ROW_MAJOR>) \
    action(mtsFloatFrm4x4, float, vctFrame4x4<float, VCT_ROW_MAJOR>) \
    action(mtsDoubleAnRot2, double, vctAngleRotation2) \
    action(mtsFloatAnRot2, float, vctAngleRotation2) \
    action(mtsDoubleMatRot2, double, vctMatrixRotation2<double>) \
    action(mtsFloatMatRot2, float, vctMatrixRotation2<float>)

// Each instance is compiled once, in the library.
#define MTS_TRANSFORMATION_DECLARE(name, elementType, ...) \
    typedef mtsTransformation<__VA_ARGS__, elementType> name; \
    CMN_DECLARE_SERVICES_INSTANTIATION(name) \
    extern template class mtsTransformation<__VA_ARGS__, elementType>;
MTS_TRANSFORMATION_TYPES(MTS_TRANSFORMATION_DECLARE)
#undef MTS_TRANSFORMATION_DECLARE

#endif // _mtsTransformationTypes_h
