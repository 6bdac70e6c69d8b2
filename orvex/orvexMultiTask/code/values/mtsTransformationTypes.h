// Registered rotations and frames: timestamped generic objects that are at the same time a
// rotation, a quaternion or a frame of the rotation library ("mtsDoubleMatFrm3" is a frame of a
// 3x3 rotation matrix and a translation).
#pragma once

#include <cmnClassRegisterMacros.h>
#include <mtsGenericObjectWithValue.h>

#include <vctAngleRotation2.h>
#include <vctAxisAngleRotation3.h>
#include <vctFrame4x4.h>
#include <vctFrameBase.h>
#include <vctMatrixRotation2.h>
#include <vctMatrixRotation3.h>
#include <vctQuaternion.h>
#include <vctQuaternionRotation3.h>
#include <vctRodriguezRotation3.h>

#include <type_traits>

// What the registered rotations and frames have in common; each registered name is a class of its
// own derived from one instance (MTS_DECLARE_TRANSFORMATION below), which gives the class services.
// Neither adds data. _elementType is the element type of the name: the two plane angles hold the
// same double angle. Text: the rotation library's own (rows, labelled members); columns: the
// rotation library's with the same prefix; raw: the stored numbers one by one in their own widths,
// no counts. A frame sends its translation before its rotation, although it holds the rotation
// first. Nothing is checked when an object is built, copied or read: a value read that is not a
// rotation stays as read. The default is the identity, except for the plain quaternions, which are
// not rotations and start at zero.
template <class _transformationType, class _elementType>
class mtsTransformation: public mtsGenericObjectWithValue<_transformationType>
{
public:
    typedef mtsGenericObjectWithValue<_transformationType> BaseType;

    mtsTransformation(void) {
        if constexpr (std::is_same<_transformationType, vctQuaternion<_elementType> >::value) {
            this->SetAll(_elementType(0));
        }
    }
    // Default header.
    explicit mtsTransformation(const _transformationType & value):
        BaseType(value)
    {}
};

// In the header, for each name: the class of that name, registered under it, with the
// constructors of its instance; the instance is compiled once, in the library's source.
#define MTS_DECLARE_TRANSFORMATION(name, ...) \
    extern template class __VA_ARGS__; \
    class name final: public __VA_ARGS__ \
    { \
        CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT); \
    public: \
        using __VA_ARGS__::mtsTransformation; \
    };

// In the library's source, for each name declared above.
#define MTS_IMPLEMENT_TRANSFORMATION(name, ...) \
    CMN_IMPLEMENT_SERVICES(name) \
    template class __VA_ARGS__;

#define MTS_TRANSFORMATION_TYPES(action) \
    action(mtsDoubleQuat, mtsTransformation<vctQuaternion<double>, double>) \
    action(mtsFloatQuat, mtsTransformation<vctQuaternion<float>, float>) \
    action(mtsDoubleQuatRot3, mtsTransformation<vctQuaternionRotation3<double>, double>) \
    action(mtsFloatQuatRot3, mtsTransformation<vctQuaternionRotation3<float>, float>) \
    action(mtsDoubleAxAnRot3, mtsTransformation<vctAxisAngleRotation3<double>, double>) \
    action(mtsFloatAxAnRot3, mtsTransformation<vctAxisAngleRotation3<float>, float>) \
    action(mtsDoubleRodRot3, mtsTransformation<vctRodriguezRotation3<double>, double>) \
    action(mtsFloatRodRot3, mtsTransformation<vctRodriguezRotation3<float>, float>) \
    action(mtsDoubleMatRot3, mtsTransformation<vctMatrixRotation3<double, VCT_ROW_MAJOR>, double>) \
    action(mtsFloatMatRot3, mtsTransformation<vctMatrixRotation3<float, VCT_ROW_MAJOR>, float>) \
    action(mtsDoubleQuatFrm3, mtsTransformation<vctFrameBase<vctQuaternionRotation3<double> >, double>) \
    action(mtsFloatQuatFrm3, mtsTransformation<vctFrameBase<vctQuaternionRotation3<float> >, float>) \
    action(mtsDoubleMatFrm3, mtsTransformation<vctFrameBase<vctMatrixRotation3<double, VCT_ROW_MAJOR> >, double>) \
    action(mtsFloatMatFrm3, mtsTransformation<vctFrameBase<vctMatrixRotation3<float, VCT_ROW_MAJOR> >, float>) \
    action(mtsDoubleFrm4x4, mtsTransformation<vctFrame4x4<double, VCT_ROW_MAJOR>, double>) \
    action(mtsFloatFrm4x4, mtsTransformation<vctFrame4x4<float, VCT_ROW_MAJOR>, float>) \
    action(mtsDoubleAnRot2, mtsTransformation<vctAngleRotation2, double>) \
    action(mtsFloatAnRot2, mtsTransformation<vctAngleRotation2, float>) \
    action(mtsDoubleMatRot2, mtsTransformation<vctMatrixRotation2<double>, double>) \
    action(mtsFloatMatRot2, mtsTransformation<vctMatrixRotation2<float>, float>)

MTS_TRANSFORMATION_TYPES(MTS_DECLARE_TRANSFORMATION)
