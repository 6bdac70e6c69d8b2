/*
  The unit-norm checks of the rotation forms.  Each fails through cmnThrow with a
  std::runtime_error whose text names the checking class first: "<class>: Input is not
  normalized" for a rejected argument, "<class>: This rotation is not normalized" for a
  rejected rotation.  The test itself is the checked object's IsNormalized with its
  default tolerance.
*/
#ifndef _vctRotationNormalization_h
#define _vctRotationNormalization_h

#include <stdexcept>
#include <string>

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

    template <class _rotationType>
    static void ThrowUnlessIsNormalized(const _rotationType & rotation, const char * className) {
        ThrowUnless(rotation.IsNormalized(), className, ": This rotation is not normalized");
    }
};

#endif // _vctRotationNormalization_h
