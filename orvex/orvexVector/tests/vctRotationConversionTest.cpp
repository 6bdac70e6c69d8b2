// The rotation forms agree: for a table of axis-angle pairs, the matrix, the quaternion and
// the Rodrigues vector built from the pair (directly and through each other) describe the
// same rotation, in double and in float.
#include <vctMatrixRotation3.h>
#include <vctQuaternionRotation3.h>
#include <vctQuaternion.h>
#include <vctAxisAngleRotation3.h>
#include <vctRodriguezRotation3.h>

#include "vctTestHelpers.h"

#include <cmath>
#include <vector>

namespace {
struct PairCase {
    double axis[3];
    double angle;
};

// Axes along and across the coordinate axes; angles from none to several turns, half turns
// (where the quaternion's scalar part vanishes) and negative ones.
std::vector<PairCase> PairCases()
{
    const double axes[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, -1, 2}, {0.6, 0, -0.8}, {-1, -1, -1}, {1, 1, 0}};
    const double angles[] = {0.0, 1e-8, 0.3, cmnPI_2, cmnPI, -cmnPI_2, 1.5 * cmnPI, 2.0 * cmnPI - 1e-6, 5.0, -7.0};
    std::vector<PairCase> cases;
    for (const auto & axis : axes) {
        for (double angle : angles) {
            cases.push_back(PairCase{{axis[0], axis[1], axis[2]}, angle});
        }
    }
    return cases;
}

// Rotates v by q as q (v, 0) conjugate(q): an independent check of the matrix convention.
template <class _elementType>
vctFixedSizeVector<_elementType, 3> RotateByQuaternion(const vctQuaternionRotation3<_elementType> & rotation,
                                                       const vctFixedSizeVector<_elementType, 3> & v)
{
    const vctQuaternion<_elementType> pure(v[0], v[1], v[2], _elementType(0));
    vctQuaternion<_elementType> left, rotated;
    left.ProductOf(rotation, pure);
    rotated.ProductOf(left, rotation.Conjugate());
    return vctFixedSizeVector<_elementType, 3>(rotated.X(), rotated.Y(), rotated.Z());
}

template <class _elementType>
void ExpectFormsAgree(_elementType tolerance)
{
    typedef vctFixedSizeVector<_elementType, 3> Vector3;
    const Vector3 probe(_elementType(0.3), _elementType(-1.2), _elementType(2.5));
    for (const PairCase & pairCase : PairCases()) {
        SCOPED_TRACE(testing::Message() << "axis (" << pairCase.axis[0] << ", " << pairCase.axis[1] << ", "
                     << pairCase.axis[2] << "), angle " << pairCase.angle);
        Vector3 axis(static_cast<_elementType>(pairCase.axis[0]), static_cast<_elementType>(pairCase.axis[1]),
                     static_cast<_elementType>(pairCase.axis[2]));
        axis.NormalizedSelf();
        const vctAxisAngleRotation3<_elementType> pair(axis, pairCase.angle);

        const vctMatrixRotation3<_elementType> matrix(vctMatrixRotation3<_elementType>().From(pair));
        const vctQuaternionRotation3<_elementType> quaternion(pair);
        EXPECT_TRUE(matrix.IsNormalized());
        EXPECT_TRUE(quaternion.IsNormalized());

        // Quaternion to matrix.
        vctMatrixRotation3<_elementType> fromQuaternion;
        fromQuaternion.From(quaternion);
        EXPECT_TRUE(fromQuaternion.AlmostEquivalent(matrix, tolerance));

        // Matrix to quaternion (q or -q), and back to the matrix.
        vctQuaternionRotation3<_elementType> fromMatrix;
        fromMatrix.FromRaw(matrix).NormalizedSelf();
        EXPECT_TRUE(fromMatrix.AlmostEquivalent(quaternion, tolerance));
        vctMatrixRotation3<_elementType> roundTrip;
        roundTrip.From(fromMatrix);
        EXPECT_TRUE(roundTrip.AlmostEquivalent(matrix, tolerance));

        // Both rotate a vector the same way.
        const Vector3 byMatrix = matrix * probe;
        const Vector3 byQuaternion = RotateByQuaternion(quaternion, probe);
        for (std::size_t index = 0; index < 3; ++index) {
            EXPECT_NEAR(byMatrix[index], byQuaternion[index], 4 * tolerance);
        }

        // The normalised pair (angle in one turn) is the same rotation.
        EXPECT_TRUE(vctMatrixRotation3<_elementType>(pair.Normalized()).AlmostEquivalent(matrix, tolerance));

        // Rodrigues: axis times angle; read back as a pair it gives the same quaternion.
        vctRodriguezRotation3<_elementType> rodriguez;
        rodriguez.From(pair);
        const _elementType length = rodriguez.Norm();
        EXPECT_NEAR(std::fabs(pairCase.angle), length, 4 * tolerance * (1 + std::fabs(pairCase.angle)));
        vctQuaternionRotation3<_elementType> fromRodriguez;
        if (length > 0) {
            fromRodriguez.From(vctAxisAngleRotation3<_elementType>(Vector3(rodriguez * (_elementType(1) / length)), length));
        }
        EXPECT_TRUE(fromRodriguez.AlmostEquivalent(quaternion, 4 * tolerance));
        EXPECT_TRUE(rodriguez.AlmostEquivalent(rodriguez.Normalized(), tolerance));
    }
}
}

TEST(vctRotationConversion, FormsOfOneRotationAgreeInDouble)
{
    ExpectFormsAgree<double>(1e-14);
}

TEST(vctRotationConversion, FormsOfOneRotationAgreeInFloat)
{
    ExpectFormsAgree<float>(2e-6f);
}

// Re-normalisation goes through the quaternion, so it must not move a matrix that is already
// a rotation, whatever its storage.
TEST(vctRotationConversion, RenormalisingARotationKeepsIt)
{
    for (const PairCase & pairCase : PairCases()) {
        vctFixedSizeVector<double, 3> axis(pairCase.axis[0], pairCase.axis[1], pairCase.axis[2]);
        axis.NormalizedSelf();
        const vctMatrixRotation3<double> rotation(vctAxisAngleRotation3<double>(axis, pairCase.angle));
        vctMatrixRotation3<double, VCT_COL_MAJOR> columnMajor;
        columnMajor.Assign(rotation);
        EXPECT_TRUE(rotation.Normalized().AlmostEquivalent(rotation, 1e-15));
        EXPECT_TRUE(columnMajor.Normalized().AlmostEquivalent(rotation, 1e-15));
    }
}
