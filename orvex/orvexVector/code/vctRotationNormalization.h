/*
  The unit-norm checks of the rotation forms.  Each fails through cmnThrow with a
  std::runtime_error whose text names the checking class first: "<class>: Input is not
  normalized" for a rejected argument, "<class>: This rotation is not normalized" for a
  rejected rotation.  The test itself is the checked object's IsNormalized with its
  default tolerance.  Also the wrap of an angle into one turn, shared by the angle forms.
*/
#ifndef _vctRotationNormalization_h
#define _vctRotationNormalization_h

#include <cmath>
#include <stdexcept>
#include <string>

#include <cmnConstants.h>
#include <cmnLogLoD.h>
#include <cmnThrow.h>

class vctRotationNormalization {
    static void ThrowUnless(bool normalized, const char * className, const char * what) {
        if (!normalized) {
            cmnThrow(std::runtime_error(std::string(className) + what), CMN_LOG_LEVEL_INIT_ERROR);
        }
    }

public:
    template <class _inputType>
    static void ThrowUnlessInputIsNormalized(const _inputType & input, const char * className) {
        ThrowUnless(input.IsNormalized(), className, ": Input is not normalized");
    }

    // The angle in [0, 2 pi): the remainder keeps its sign, a negative one is brought up by a
    // full turn, and when it is so small that the sum rounds to a full turn the angle is 0, the
    // in-range value it stands for. A NaN stays NaN.
    static double NormalizedAngle(double angle) {
        const double fullTurn = 2.0 * cmnPI;
        angle = std::fmod(angle, fullTurn);
        if (angle < 0.0) {
            angle += fullTurn;
            if (angle >= fullTurn) {
                angle = 0.0;
            }
        }
        return angle;
    }

    template <class _rotationType>
    static void ThrowUnlessIsNormalized(const _rotationType & rotation, const char * className) {
        ThrowUnless(rotation.IsNormalized(), className, ": This rotation is not normalized");
    }
};

#endif // _vctRotationNormalization_h
