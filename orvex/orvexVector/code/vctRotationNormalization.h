/*
  The unit-norm checks of the rotation forms.  Each fails through cmnThrow with a
  std::runtime_error whose text names the checking class first: "<class>: Input is not
  normalized" for a rejected argument, "<class>: This rotation is not normalized" for a
  rejected rotation.  The test itself is the checked object's IsNormalized with its
  default tolerance.  Also the orthonormality test of the rotation matrices (plane and
  3-D) and the wrap of an angle into one turn, shared by the angle forms.
*/
#pragma once

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include <cmnConstants.h>
#include <cmnLogLoD.h>
#include <cmnThrow.h>

#include <vctAbsolute.h>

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

    // Every column of unit norm (its distance from 1 taken in double) and every pair of
    // columns orthogonal, each within the tolerance; the column norms are tested first,
    // then the pairs (0, 1), (0, 2), (1, 2), stopping at the first failure.  A value equal
    // to the tolerance passes; each test reads "not (value <= tolerance)" so that a
    // not-a-number element fails it.
    template <class _matrixType>
    static bool ColumnsAreOrthonormal(const _matrixType & matrix, const typename _matrixType::value_type & tolerance) {
        typedef typename _matrixType::value_type value_type;
        const std::size_t columns = _matrixType::COLS;
        for (std::size_t column = 0; column < columns; ++column) {
            const double normError = std::fabs(static_cast<double>(matrix.Column(column).Norm()) - 1.0);
            if (!(normError <= static_cast<double>(tolerance))) {
                return false;
            }
        }
        for (std::size_t first = 0; first < columns; ++first) {
            for (std::size_t second = first + 1; second < columns; ++second) {
                const value_type dotProduct = matrix.Column(first).DotProduct(matrix.Column(second));
                if (!(vctAbsolute<value_type>::Operate(dotProduct) <= tolerance)) {
                    return false;
                }
            }
        }
        return true;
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
