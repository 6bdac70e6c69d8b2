// Jacobians, parameter Jacobian and damped least-squares inverse kinematics.
#include <robManipulator.h>

#include "robTestHelpers.h"

#include <cmath>
#include <string>

namespace {
typedef vctFixedSizeVector<double, 3> Vector3;
typedef robManipulator::JointVector JointVector;

const char * const KinematicPlanarArm =
    "2\n"
    "STANDARD 0 1 0 0 HINGE ACTIVE 0 -3 3 10\n"
    "STANDARD 0 1 0 0 HINGE ACTIVE 0 -3 3 10\n";

// Every convention and both joint kinds in one chain.
const char * const KinematicMixedChain =
    "5\n"
    "STANDARD 1.5708 0.1 0.2 0.3 HINGE ACTIVE 0 -3 3 10\n"
    "MODIFIED -1.5708 0.4 0.1 0.2 SLIDER ACTIVE 0.1 -1 1 10\n"
    "HAYATI 0.3 0.05 0.2 0.35 HINGE ACTIVE 0 -3 3 10\n"
    "STANDARD 0.4 0.2 0.1 0.1 SLIDER ACTIVE 0 -1 1 10\n"
    "MODIFIED 0.7 0.3 -0.2 0.15 HINGE ACTIVE 0 -3 3 10\n";

vctFrame4x4<double> SomeBase()
{
    return vctFrame4x4<double>(vctMatrixRotation3<double>(0.0, 0.0, 1.0,
                                                          1.0, 0.0, 0.0,
                                                          0.0, 1.0, 0.0),
                               Vector3(0.5, -0.2, 1.0));
}

// Linear velocity of the end origin and angular velocity, in the world, for a unit speed
// of one joint, by central differences of the forward kinematics.
void NumericalVelocity(const robManipulator & manipulator, const JointVector & q, std::size_t joint,
                       Vector3 & linear, Vector3 & angular)
{
    const double h = 1e-6;
    JointVector plus(q), minus(q);
    plus[joint] += h;
    minus[joint] -= h;
    const vctFrame4x4<double> after = manipulator.ForwardKinematics(plus, -1);
    const vctFrame4x4<double> before = manipulator.ForwardKinematics(minus, -1);
    const vctFrame4x4<double> pose = manipulator.ForwardKinematics(q, -1);
    const vctFixedSizeMatrix<double, 4, 4> derivative = (after - before) / (2.0 * h);
    vctFixedSizeMatrix<double, 3, 3> rotationRate, rotation;
    for (std::size_t row = 0; row < 3; ++row) {
        linear[row] = derivative.Element(row, 3);
        for (std::size_t col = 0; col < 3; ++col) {
            rotationRate.Element(row, col) = derivative.Element(row, col);
            rotation.Element(row, col) = pose.Element(row, col);
        }
    }
    const vctFixedSizeMatrix<double, 3, 3> skew = rotationRate * rotation.Transpose();
    angular.Assign(skew.Element(2, 1), skew.Element(0, 2), skew.Element(1, 0));
}
}

TEST(robJacobian, BodyJacobianOfAPlanarArm)
{
    const std::unique_ptr<robManipulator> arm = robLoad(KinematicPlanarArm);
    arm->BodyJacobian(JointVector(2, 0.0));
    const double expected[2][6] = {{0, 2, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1}};
    for (std::size_t joint = 0; joint < 2; ++joint) {
        for (std::size_t row = 0; row < 6; ++row) {
            EXPECT_EQ(expected[joint][row], arm->BodyJacobianElement(row, joint)) << joint << ", " << row;
        }
    }
}

// Both Jacobians against differences of the forward kinematics, for every convention and
// joint kind, with a base frame that is not the identity.
TEST(robJacobian, JacobiansMatchTheForwardKinematics)
{
    const std::unique_ptr<robManipulator> chain = robLoad(KinematicMixedChain, SomeBase());
    const JointVector q(5, 0.3, 0.2, -0.7, 0.15, 1.1);
    chain->SpatialJacobian(q);
    const vctFrame4x4<double> pose = chain->ForwardKinematics(q, -1);
    const Vector3 p(pose.Translation());
    for (std::size_t joint = 0; joint < 5; ++joint) {
        Vector3 linear, angular;
        NumericalVelocity(*chain, q, joint, linear, angular);
        const Vector3 spatialLinear = linear - CrossProduct(angular, p);
        vctFixedSizeMatrix<double, 3, 3> rotation;
        rotation.Assign(pose.Rotation());
        const Vector3 bodyLinear = rotation.Transpose() * linear;
        const Vector3 bodyAngular = rotation.Transpose() * angular;
        for (std::size_t row = 0; row < 3; ++row) {
            EXPECT_NEAR(spatialLinear[row], chain->SpatialJacobianElement(row, joint), 1e-8) << joint;
            EXPECT_NEAR(angular[row], chain->SpatialJacobianElement(row + 3, joint), 1e-8) << joint;
            EXPECT_NEAR(bodyLinear[row], chain->BodyJacobianElement(row, joint), 1e-8) << joint;
            EXPECT_NEAR(bodyAngular[row], chain->BodyJacobianElement(row + 3, joint), 1e-8) << joint;
        }
    }

    // A q of the wrong size is refused before anything is read.
    cmnLogCapture log;
    chain->SpatialJacobian(JointVector(3, 0.0));
    EXPECT_NE(std::string::npos, log.Text().find(": Expected 5 values for q. Got 3."));
}

TEST(robJacobian, ParameterJacobianColumns)
{
    const std::unique_ptr<robManipulator> arm = robLoad(KinematicPlanarArm);
    const JointVector q(2, 0.4, -0.3);
    const vctDynamicMatrix<double> J = arm->ParameterJacobian(q, 1e-7);
    ASSERT_EQ(6u, J.rows());
    ASSERT_EQ(8u, J.cols());
    arm->BodyJacobian(q);
    for (std::size_t row = 0; row < 6; ++row) {
        // Moving theta of a standard hinge is moving its joint.
        EXPECT_NEAR(arm->BodyJacobianElement(row, 0), J.Element(row, 2), 1e-6) << row;
        EXPECT_NEAR(arm->BodyJacobianElement(row, 1), J.Element(row, 6), 1e-6) << row;
        // a of the last link stretches the end frame along its own x axis.
        EXPECT_NEAR(row == 0 ? 1.0 : 0.0, J.Element(row, 5), 1e-6) << row;
    }

    // A Hayati slider adds alpha, beta and length; a Hayati universal joint adds nothing.
    const std::unique_ptr<robManipulator> hayati = robLoad(
        "3\n"
        "STANDARD 0 1 0 0 HINGE ACTIVE 0 -3 3 10\n"
        "HAYATI 0.1 0.2 0 0.3 SLIDER ACTIVE 0 -1 1 10\n"
        "HAYATI 0.1 0.2 0 0.3 UNIVERSAL ACTIVE 0 -1 1 10\n");
    const JointVector zero(3, 0.0);
    const vctFrame4x4<double> before = hayati->ForwardKinematics(zero, -1);
    cmnLogCapture log;
    const vctDynamicMatrix<double> hayatiJ = hayati->ParameterJacobian(zero, 1e-7);
    EXPECT_EQ(6u, hayatiJ.rows());
    EXPECT_EQ(7u, hayatiJ.cols());
    EXPECT_NE(std::string::npos, log.Text().find("Unsupported Hayati joint."));
    // Every parameter is put back exactly.
    EXPECT_TRUE(hayati->ForwardKinematics(zero, -1).AlmostEqual(before, 0.0));

    // The column appended holds the translation and the skew part of the matrix.
    vctDynamicMatrix<double> columns;
    vctFixedSizeMatrix<double, 4, 4> M(0.0);
    M.Element(0, 3) = 1.0;
    M.Element(1, 3) = 2.0;
    M.Element(2, 3) = 3.0;
    M.Element(2, 1) = 4.0;
    M.Element(1, 2) = -2.0;
    M.Element(0, 2) = 1.0;
    M.Element(1, 0) = 6.0;
    robManipulator::AddParameterColumn(columns, M);
    robManipulator::AddParameterColumn(columns, M);
    ASSERT_EQ(2u, columns.cols());
    const double expected[6] = {1, 2, 3, 3, 0.5, 3};
    for (std::size_t row = 0; row < 6; ++row) {
        EXPECT_EQ(expected[row], columns.Element(row, 0));
        EXPECT_EQ(expected[row], columns.Element(row, 1));
    }
}

TEST(robInverseKinematics, ConvergesOnAReachablePose)
{
    const std::unique_ptr<robManipulator> arm = robLoad(robFiveLinkArm(), SomeBase());
    const JointVector solution(5, 0.3, -0.5, 0.8, 0.2, -0.4);
    const vctFrame4x4<double> target = arm->ForwardKinematics(solution, -1);

    JointVector q(5, 0.45, -0.35, 0.65, 0.35, -0.25);
    EXPECT_EQ(robManipulator::SUCCESS, arm->InverseKinematics(q, target, 1e-10, 200, 0.001));
    const vctFrame4x4<double> reached = arm->ForwardKinematics(q, -1);
    EXPECT_TRUE(reached.AlmostEqual(target, 1e-8));

    // The rotation-and-translation form normalises the rotation first.
    robManipulator::FrameType frame;
    frame.From(target);
    frame.Rotation().Element(0, 0) *= 1.0 + 1e-7;
    JointVector fromFrame(5, 0.45, -0.35, 0.65, 0.35, -0.25);
    EXPECT_EQ(robManipulator::SUCCESS, arm->InverseKinematics(fromFrame, frame, 1e-10, 200));
    EXPECT_TRUE(arm->ForwardKinematics(fromFrame, -1).AlmostEqual(target, 1e-6));
}

TEST(robInverseKinematics, FailsCleanlyOnAnUnreachablePose)
{
    const std::unique_ptr<robManipulator> arm = robLoad(robFiveLinkArm());
    vctFrame4x4<double> target;
    target.Translation().Assign(5.0, 5.0, 5.0);
    JointVector q(5, 0.1);
    EXPECT_EQ(robManipulator::FAILURE, arm->InverseKinematics(q, target, 1e-10, 100, 0.001));
    for (std::size_t joint = 0; joint < 5; ++joint) {
        EXPECT_TRUE(std::isfinite(q[joint]));
        EXPECT_LE(std::fabs(q[joint]), cmnPI);
    }

    cmnLogCapture log;
    JointVector wrongSize(4, 0.0);
    EXPECT_EQ(robManipulator::FAILURE, arm->InverseKinematics(wrongSize, target, 1e-10, 100, 0.001));
    EXPECT_NE(std::string::npos, log.Text().find(": Expected 5 joints values.  Got 4"));
    EXPECT_EQ(0.0, wrongSize[0]);
    robManipulator empty;
    JointVector none;
    EXPECT_EQ(robManipulator::FAILURE, empty.InverseKinematics(none, target, 1e-10, 100, 0.001));
    EXPECT_NE(std::string::npos, log.Text().find(": The manipulator has no links."));

    // A target whose rotation can not be normalised is refused, not thrown.
    robManipulator::FrameType broken;
    broken.Rotation().Element(0, 0) = std::nan("");
    JointVector start(5, 0.1);
    EXPECT_EQ(robManipulator::FAILURE, arm->InverseKinematics(start, broken, 1e-10, 100));
}

// Without damping, the system of a planar arm is singular (it can not move along z nor
// turn about x or y): the search stops with a failure instead of stepping along the
// unsolved error.
TEST(robInverseKinematics, SingularDampedSystemIsAFailure)
{
    const std::unique_ptr<robManipulator> arm = robLoad(KinematicPlanarArm);
    vctFrame4x4<double> target;
    target.Translation().Assign(1.0, 1.0, 0.0);
    JointVector q(2, 0.3, 0.4);
    cmnLogCapture log;
    EXPECT_EQ(robManipulator::FAILURE, arm->InverseKinematics(q, target, 1e-10, 100, 0.0));
    EXPECT_NE(std::string::npos, log.Text().find(": The damped system is singular (dgesv info "));
    EXPECT_NE(std::string::npos, log.Text().find("the damping factor must be above 0, got 0."));
    EXPECT_EQ(0.3, q[0]);
    EXPECT_EQ(0.4, q[1]);

    // The same target with damping is reached.
    EXPECT_EQ(robManipulator::SUCCESS, arm->InverseKinematics(q, target, 1e-10, 1000, 0.001));
    EXPECT_NEAR(1.0, arm->ForwardKinematics(q, -1).Element(0, 3), 1e-8);
    EXPECT_NEAR(1.0, arm->ForwardKinematics(q, -1).Element(1, 3), 1e-8);
}

// The tolerance met on the last allowed step is a success.
TEST(robInverseKinematics, SuccessWhenTheToleranceIsMet)
{
    const std::unique_ptr<robManipulator> arm = robLoad(robFiveLinkArm());
    JointVector q(5, 0.3, -0.5, 0.8, 0.2, -0.4);
    const vctFrame4x4<double> here = arm->ForwardKinematics(q, -1);
    EXPECT_EQ(robManipulator::SUCCESS, arm->InverseKinematics(q, here, 1e-12, 1, 0.001));
    EXPECT_EQ(0.3, q[0]);
    EXPECT_EQ(robManipulator::SUCCESS, arm->InverseKinematics(q, here, 1e-12, 2, 0.001));
    EXPECT_EQ(robManipulator::FAILURE, arm->InverseKinematics(q, here, 1e-12, 0, 0.001));
}

// With a tolerance of 1 or more no step is taken: the joints are only wrapped into
// [-pi, pi], the same way on both sides.
TEST(robInverseKinematics, WrapsBothSidesAlike)
{
    const std::unique_ptr<robManipulator> arm = robLoad(robFiveLinkArm());
    const vctFrame4x4<double> target;
    const double values[5] = {7.0, -7.0, 4.0, -4.0, 0.5};
    const double fullTurn = 2.0 * cmnPI;
    const double wrapped[5] = {7.0 - fullTurn, -7.0 + fullTurn, 4.0 - fullTurn, -4.0 + fullTurn, 0.5};
    JointVector q(5, 0.0);
    for (std::size_t joint = 0; joint < 5; ++joint) {
        q[joint] = values[joint];
    }
    EXPECT_EQ(robManipulator::SUCCESS, arm->InverseKinematics(q, target, 1.0, 1, 0.001));
    for (std::size_t joint = 0; joint < 5; ++joint) {
        EXPECT_DOUBLE_EQ(wrapped[joint], q[joint]) << joint;
    }
    EXPECT_DOUBLE_EQ(-q[0], q[1]);
    EXPECT_DOUBLE_EQ(-q[2], q[3]);
}
