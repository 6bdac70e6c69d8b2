// Dynamics: recursive Newton-Euler against closed forms (pendulum, two-link planar arm,
// slider, hinge-and-slider arm) under both Denavit-Hartenberg conventions, and against
// energy for a chain of every convention and joint kind.
#include <robManipulator.h>

#include "robTestHelpers.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
typedef vctFixedSizeVector<double, 3> Vector3;
typedef robManipulator::JointVector JointVector;
typedef robManipulator::Vector6 Vector6;

const double g = 9.81;
const Vector6 NoWrench(0.0);

// Two links in a vertical plane: lengths l1, l2, centres of mass lc1, lc2 from each joint,
// masses m1, m2, moments about the centre of mass (about the joint axis) I1, I2.
const double l1 = 1.0, l2 = 0.8, lc1 = 0.4, lc2 = 0.3, m1 = 2.0, m2 = 1.5, I1 = 0.05, I2 = 0.03;

// Standard links end at the next joint, so the centre lies behind the frame's origin;
// modified links start at their joint.
const char * const PlanarStandard =
    "2\n"
    "STANDARD 0 1.0 0 0 HINGE ACTIVE 0 -3 3 10 2.0 -0.6 0 0 0.01 0.02 0.05 1 0 0 0 1 0 0 0 1\n"
    "STANDARD 0 0.8 0 0 HINGE ACTIVE 0 -3 3 10 1.5 -0.5 0 0 0.01 0.02 0.03 1 0 0 0 1 0 0 0 1\n";
const char * const PlanarModified =
    "2\n"
    "MODIFIED 0 0   0 0 HINGE ACTIVE 0 -3 3 10 2.0 0.4 0 0 0.01 0.02 0.05 1 0 0 0 1 0 0 0 1\n"
    "MODIFIED 0 1.0 0 0 HINGE ACTIVE 0 -3 3 10 1.5 0.3 0 0 0.01 0.02 0.03 1 0 0 0 1 0 0 0 1\n";

struct Motion {
    double q1, q2, qd1, qd2, qdd1, qdd2;
};

const Motion Motions[] = {
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    {0.3, -0.7, 0.0, 0.0, 0.0, 0.0},
    {0.3, -0.7, 1.2, -0.8, 0.0, 0.0},
    {-1.1, 2.0, 0.5, 1.5, 2.0, -3.0},
    {2.5, 0.4, -2.0, 0.7, -1.0, 0.5},
};

// The textbook dynamics of the two-link planar arm, gravity along -y of its plane.
void PlanarTorques(const Motion & m, double & tau1, double & tau2, double M[2][2])
{
    const double c1 = std::cos(m.q1), c2 = std::cos(m.q2), s2 = std::sin(m.q2), c12 = std::cos(m.q1 + m.q2);
    M[0][0] = m1 * lc1 * lc1 + m2 * (l1 * l1 + lc2 * lc2 + 2.0 * l1 * lc2 * c2) + I1 + I2;
    M[0][1] = M[1][0] = m2 * (lc2 * lc2 + l1 * lc2 * c2) + I2;
    M[1][1] = m2 * lc2 * lc2 + I2;
    const double h = m2 * l1 * lc2 * s2;
    tau1 = M[0][0] * m.qdd1 + M[0][1] * m.qdd2 - h * (2.0 * m.qd1 * m.qd2 + m.qd2 * m.qd2)
        + (m1 * lc1 + m2 * l1) * g * c1 + m2 * lc2 * g * c12;
    tau2 = M[1][0] * m.qdd1 + M[1][1] * m.qdd2 + h * m.qd1 * m.qd1 + m2 * lc2 * g * c12;
}

// Every convention and joint kind, with masses off the frame origins.
const char * const MixedChain =
    "5\n"
    "STANDARD 1.5708 0.1 0.2 0.3 HINGE ACTIVE 0 -3 3 10 2.0 -0.05 0.02 0.1 0.02 0.03 0.04 1 0 0 0 1 0 0 0 1\n"
    "MODIFIED -1.5708 0.4 0.1 0.2 SLIDER ACTIVE 0.1 -1 1 10 1.5 0.1 -0.03 0.05 0.01 0.02 0.03 0 1 0 -1 0 0 0 0 1\n"
    "HAYATI 0.3 0.05 0.2 0.35 HINGE ACTIVE 0 -3 3 10 1.2 -0.1 0.05 0.02 0.02 0.02 0.01 1 0 0 0 1 0 0 0 1\n"
    "STANDARD 0.4 0.2 0.1 0.1 SLIDER ACTIVE 0 -1 1 10 0.8 0.02 0.03 -0.04 0.01 0.01 0.02 1 0 0 0 1 0 0 0 1\n"
    "MODIFIED 0.7 0.3 -0.2 0.15 HINGE ACTIVE 0 -3 3 10 0.6 0.05 0.01 0.02 0.003 0.004 0.005 1 0 0 0 1 0 0 0 1\n";

vctFrame4x4<double> TiltedBase()
{
    const double c = std::cos(0.4), s = std::sin(0.4);
    return vctFrame4x4<double>(vctMatrixRotation3<double>(1.0, 0.0, 0.0,
                                                          0.0, c, -s,
                                                          0.0, s, c),
                               Vector3(0.2, -0.1, 0.5));
}

JointVector Vector(std::initializer_list<double> values)
{
    JointVector vector(values.size(), 0.0);
    std::size_t index = 0;
    for (double value : values) {
        vector[index++] = value;
    }
    return vector;
}

double Dot(const JointVector & a, const JointVector & b)
{
    double sum = 0.0;
    for (std::size_t index = 0; index < a.size(); ++index) {
        sum += a[index] * b[index];
    }
    return sum;
}

// Kinetic energy 1/2 qd^T M(q) qd.
double KineticEnergy(const robManipulator & manipulator, const JointVector & q, const JointVector & qd)
{
    const vctDynamicMatrix<double> M = manipulator.JSinertia(q);
    double energy = 0.0;
    for (std::size_t row = 0; row < q.size(); ++row) {
        for (std::size_t col = 0; col < q.size(); ++col) {
            energy += 0.5 * qd[row] * M.Element(row, col) * qd[col];
        }
    }
    return energy;
}

// Potential energy of the masses in the world, gravity along -z.
double PotentialEnergy(const robManipulator & manipulator, const std::vector<double> & masses,
                       const std::vector<Vector3> & centers, const JointVector & q)
{
    double energy = 0.0;
    for (std::size_t link = 0; link < masses.size(); ++link) {
        const vctFrame4x4<double> frame = manipulator.ForwardKinematics(q, static_cast<int>(link + 1));
        double height = frame.Element(2, 3);
        for (std::size_t index = 0; index < 3; ++index) {
            height += frame.Element(2, index) * centers[link][index];
        }
        energy += masses[link] * g * height;
    }
    return energy;
}
}

TEST(robDynamics, PendulumMatchesItsClosedForm)
{
    const std::unique_ptr<robManipulator> pendulum = robLoad(
        "1\nSTANDARD 0 1.0 0 0 HINGE ACTIVE 0 -3 3 10 2.0 -0.6 0 0 0.01 0.02 0.05 1 0 0 0 1 0 0 0 1\n",
        robVerticalPlaneBase());
    for (const Motion & m : Motions) {
        const double expected = (I1 + m1 * lc1 * lc1) * m.qdd1 + m1 * g * lc1 * std::cos(m.q1);
        const JointVector tau = pendulum->InverseDynamicsJoint(Vector({m.q1}), Vector({m.qd1}), Vector({m.qdd1}));
        ASSERT_EQ(1u, tau.size());
        EXPECT_NEAR(expected, tau[0], 1e-12) << m.q1 << " " << m.qdd1;
    }

    // A mass on a vertical hinge axis needs no torque to stay.
    const std::unique_ptr<robManipulator> vertical = robLoad(
        "1\nSTANDARD 0 0 0 0 HINGE ACTIVE 0 -3 3 10 1 1 0 0 0 0 0 1 0 0 0 1 0 0 0 1\n");
    EXPECT_EQ(0.0, vertical->CoriolisGravity(Vector({0.0}), Vector({0.0}))[0]);
}

TEST(robDynamics, TwoLinkPlanarArmMatchesItsClosedForm)
{
    for (const char * file : {PlanarStandard, PlanarModified}) {
        const std::unique_ptr<robManipulator> arm = robLoad(file, robVerticalPlaneBase());
        for (const Motion & m : Motions) {
            double tau1, tau2, M[2][2];
            PlanarTorques(m, tau1, tau2, M);
            const JointVector q = Vector({m.q1, m.q2}), qd = Vector({m.qd1, m.qd2}), qdd = Vector({m.qdd1, m.qdd2});
            const JointVector rne = arm->RecursiveNewtonEuler(q, qd, qdd, NoWrench, g);
            const JointVector joint = arm->InverseDynamicsJoint(q, qd, qdd);
            EXPECT_NEAR(tau1, rne[0], 1e-11) << file << m.q1;
            EXPECT_NEAR(tau2, rne[1], 1e-11) << file << m.q1;
            EXPECT_NEAR(tau1, joint[0], 1e-11) << file << m.q1;
            EXPECT_NEAR(tau2, joint[1], 1e-11) << file << m.q1;

            const vctDynamicMatrix<double> inertia = arm->JSinertia(q);
            for (std::size_t row = 0; row < 2; ++row) {
                for (std::size_t col = 0; col < 2; ++col) {
                    EXPECT_NEAR(M[row][col], inertia.Element(row, col), 1e-12);
                }
            }
        }
    }
}

TEST(robDynamics, SliderTakesItsForceFromTheForceBalance)
{
    // A vertical slider: m (qdd + g), whatever its position and speed.
    for (const char * file : {"1\nSTANDARD 0 0 0 0 SLIDER ACTIVE 0 -1 1 10 3 0.1 0.2 0 0.1 0.1 0.1 1 0 0 0 1 0 0 0 1\n",
                              "1\nMODIFIED 0 0 0 0 SLIDER ACTIVE 0 -1 1 10 3 0.1 0.2 0 0.1 0.1 0.1 1 0 0 0 1 0 0 0 1\n"}) {
        const std::unique_ptr<robManipulator> slider = robLoad(file);
        for (const Motion & m : Motions) {
            const JointVector tau = slider->InverseDynamicsJoint(Vector({m.q1}), Vector({m.qd1}), Vector({m.qdd1}));
            EXPECT_NEAR(3.0 * (m.qdd1 + g), tau[0], 1e-12) << file;
        }
    }

    // A hinge turning a slider in a horizontal plane: the slider's speed adds the Coriolis
    // torque 2 m r rd thd on the hinge and the slider feels the centripetal -m r thd^2.
    const double hingeInertia = 0.2, mass = 1.5;
    for (const char * file : {"2\n"
                              "STANDARD 1.5708 0 0 0 HINGE ACTIVE 0 -3 3 10 2 0 0 0 0.2 0.2 0.2 1 0 0 0 1 0 0 0 1\n"
                              "STANDARD 0 0 0 0 SLIDER ACTIVE 0 0 1 10 1.5 0 0 0 0 0 0 1 0 0 0 1 0 0 0 1\n",
                              "2\n"
                              "MODIFIED 0 0 0 0 HINGE ACTIVE 0 -3 3 10 2 0 0 0 0.2 0.2 0.2 1 0 0 0 1 0 0 0 1\n"
                              "MODIFIED -1.5708 0 0 0 SLIDER ACTIVE 0 0 1 10 1.5 0 0 0 0 0 0 1 0 0 0 1 0 0 0 1\n"}) {
        const std::unique_ptr<robManipulator> arm = robLoad(file);
        for (const Motion & m : Motions) {
            const double r = m.q2 + 1.0;
            const JointVector q = Vector({m.q1, r}), qd = Vector({m.qd1, m.qd2}), qdd = Vector({m.qdd1, m.qdd2});
            const JointVector tau = arm->RecursiveNewtonEuler(q, qd, qdd, NoWrench, g);
            EXPECT_NEAR((hingeInertia + mass * r * r) * m.qdd1 + 2.0 * mass * r * m.qd2 * m.qd1, tau[0], 1e-12) << file;
            EXPECT_NEAR(mass * (m.qdd2 - r * m.qd1 * m.qd1), tau[1], 1e-12) << file;
        }
    }
}

// Row i of the joint-space inertia is, to the last bit, what the recursive Newton-Euler
// method gives for a unit acceleration of joint i alone, at rest and without gravity, in both
// forms of the matrix, for chains of every joint kind (a universal joint has no torque).
TEST(robDynamics, InertiaRowsAreTheTorquesOfUnitAccelerations)
{
    const struct {
        const char * file;
        JointVector q;
    } chains[] = {
        {MixedChain, Vector({0.3, 0.2, -0.7, 0.15, 1.1})},
        {"3\n"
         "STANDARD 0.3 0.2 0.1 0 HINGE ACTIVE 0 -3 3 10 1.0 0.1 0 0 0.01 0.02 0.03 1 0 0 0 1 0 0 0 1\n"
         "STANDARD 0.5 0.3 0 0 UNIVERSAL ACTIVE 0 -3 3 10 0.7 0 0.1 0 0.01 0.01 0.01 1 0 0 0 1 0 0 0 1\n"
         "MODIFIED 0.2 0.1 0.3 0 HINGE ACTIVE 0 -3 3 10 0.4 0 0 0.1 0.01 0.01 0.02 1 0 0 0 1 0 0 0 1\n",
         Vector({0.4, -0.6, 0.9})},
    };
    for (const auto & chain : chains) {
        const std::unique_ptr<robManipulator> arm = robLoad(chain.file, TiltedBase());
        const std::size_t links = chain.q.size();
        const vctDynamicMatrix<double> M = arm->JSinertia(chain.q);
        const robScratchMatrix A(links, links);
        arm->JSinertia(A.Rows(), chain.q);
        ASSERT_EQ(links, M.rows());
        for (std::size_t row = 0; row < links; ++row) {
            JointVector unit(links, 0.0);
            unit[row] = 1.0;
            const JointVector tau = arm->RecursiveNewtonEuler(chain.q, JointVector(links, 0.0), unit, NoWrench, 0.0);
            for (std::size_t col = 0; col < links; ++col) {
                EXPECT_EQ(tau[col], M.Element(row, col)) << chain.file << row << ", " << col;
                EXPECT_EQ(tau[col], A.Rows()[row][col]) << chain.file << row << ", " << col;
            }
        }
    }
}

// For a chain of every kind: the inertia matrix is symmetric, the torques at rest are the
// gradient of the potential energy, and the power qd^T tau is the rate of change of the
// kinetic energy.
TEST(robDynamics, MixedChainAgreesWithItsEnergy)
{
    const std::unique_ptr<robManipulator> chain = robLoad(MixedChain, TiltedBase());
    const std::vector<double> masses = {2.0, 1.5, 1.2, 0.8, 0.6};
    const std::vector<Vector3> centers = {Vector3(-0.05, 0.02, 0.1), Vector3(0.1, -0.03, 0.05),
                                          Vector3(-0.1, 0.05, 0.02), Vector3(0.02, 0.03, -0.04),
                                          Vector3(0.05, 0.01, 0.02)};
    const JointVector q = Vector({0.3, 0.2, -0.7, 0.15, 1.1});
    const JointVector qd = Vector({0.4, -0.3, 0.8, 0.2, -0.6});
    const JointVector qdd = Vector({-0.5, 0.7, 0.3, -0.2, 0.9});

    const vctDynamicMatrix<double> M = chain->JSinertia(q);
    for (std::size_t row = 0; row < 5; ++row) {
        EXPECT_GT(M.Element(row, row), 0.0);
        for (std::size_t col = 0; col < row; ++col) {
            EXPECT_NEAR(M.Element(row, col), M.Element(col, row), 1e-12) << row << ", " << col;
        }
    }

    const JointVector gravity = chain->CoriolisGravity(q, JointVector(5, 0.0));
    const double h = 1e-6;
    for (std::size_t joint = 0; joint < 5; ++joint) {
        JointVector plus(q), minus(q);
        plus[joint] += h;
        minus[joint] -= h;
        const double gradient = (PotentialEnergy(*chain, masses, centers, plus)
                                 - PotentialEnergy(*chain, masses, centers, minus)) / (2.0 * h);
        EXPECT_NEAR(gradient, gravity[joint], 1e-7) << joint;
    }

    // Along q(t) = q + qd t + qdd t^2 / 2, without gravity.
    const JointVector tau = chain->RecursiveNewtonEuler(q, qd, qdd, NoWrench, 0.0);
    const double step = 1e-5;
    JointVector qAfter(q), qBefore(q), qdAfter(qd), qdBefore(qd);
    for (std::size_t joint = 0; joint < 5; ++joint) {
        qAfter[joint] += qd[joint] * step + 0.5 * qdd[joint] * step * step;
        qBefore[joint] += -qd[joint] * step + 0.5 * qdd[joint] * step * step;
        qdAfter[joint] += qdd[joint] * step;
        qdBefore[joint] -= qdd[joint] * step;
    }
    const double energyRate = (KineticEnergy(*chain, qAfter, qdAfter) - KineticEnergy(*chain, qBefore, qdBefore))
        / (2.0 * step);
    EXPECT_NEAR(energyRate, Dot(qd, tau), 1e-8);
}

// The bias acceleration is the acceleration of the end frame, in that frame, when the
// joints move at constant speed.
TEST(robDynamics, BiasAccelerationOfTheEndFrame)
{
    const std::unique_ptr<robManipulator> chain = robLoad(MixedChain, TiltedBase());
    const JointVector q = Vector({0.3, 0.2, -0.7, 0.15, 1.1});
    const JointVector qd = Vector({0.4, -0.3, 0.8, 0.2, -0.6});
    const Vector6 bias = chain->BiasAcceleration(q, qd);

    // World velocity of the end origin and angular velocity from the spatial Jacobian.
    auto velocities = [&](double t, Vector3 & linear, Vector3 & angular) {
        JointVector position(q);
        for (std::size_t joint = 0; joint < 5; ++joint) {
            position[joint] += qd[joint] * t;
        }
        chain->SpatialJacobian(position);
        const vctFrame4x4<double> pose = chain->ForwardKinematics(position, -1);
        Vector3 spatial(0.0);
        angular.SetAll(0.0);
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t joint = 0; joint < 5; ++joint) {
                spatial[row] += chain->SpatialJacobianElement(row, joint) * qd[joint];
                angular[row] += chain->SpatialJacobianElement(row + 3, joint) * qd[joint];
            }
        }
        linear = spatial + CrossProduct(angular, Vector3(pose.Translation()));
    };
    const double step = 1e-5;
    Vector3 linearAfter, angularAfter, linearBefore, angularBefore;
    velocities(step, linearAfter, angularAfter);
    velocities(-step, linearBefore, angularBefore);
    vctFixedSizeMatrix<double, 3, 3> rotation;
    rotation.Assign(chain->ForwardKinematics(q, -1).Rotation());
    const Vector3 linear = rotation.Transpose() * ((1.0 / (2.0 * step)) * (linearAfter - linearBefore));
    const Vector3 angular = rotation.Transpose() * ((1.0 / (2.0 * step)) * (angularAfter - angularBefore));
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_NEAR(linear[row], bias[row], 1e-7) << row;
        EXPECT_NEAR(angular[row], bias[row + 3], 1e-7) << row;
    }
}

TEST(robDynamics, InverseDynamicsEntryPointsAgree)
{
    const std::unique_ptr<robManipulator> arm = robLoad(robFiveLinkArm(), TiltedBase());
    const JointVector q = Vector({0.3, -0.5, 0.8, 0.2, -0.4});
    const JointVector qd = Vector({0.4, -0.3, 0.8, 0.2, -0.6});
    const JointVector qdd = Vector({-0.5, 0.7, 0.3, -0.2, 0.9});
    const JointVector coriolisGravity = arm->CoriolisGravity(q, qd);

    // Without acceleration both give the Coriolis and gravity torques.
    const JointVector joint = arm->InverseDynamicsJoint(q, qd, JointVector(5, 0.0));
    const JointVector cartesian = arm->InverseDynamicsCartesian(q, qd, Vector6(0.0));
    for (std::size_t index = 0; index < 5; ++index) {
        EXPECT_EQ(coriolisGravity[index], joint[index]);
        EXPECT_EQ(coriolisGravity[index], cartesian[index]);
    }

    // The end-frame acceleration that qdd causes gives back the torques of qdd.
    arm->BodyJacobian(q);
    const Vector6 bias = arm->BiasAcceleration(q, qd);
    Vector6 xdd(bias);
    for (std::size_t row = 0; row < 6; ++row) {
        for (std::size_t index = 0; index < 5; ++index) {
            xdd[row] += arm->BodyJacobianElement(row, index) * qdd[index];
        }
    }
    const JointVector fromJoint = arm->InverseDynamicsJoint(q, qd, qdd);
    const JointVector fromCartesian = arm->InverseDynamicsCartesian(q, qd, xdd);
    for (std::size_t index = 0; index < 5; ++index) {
        EXPECT_NEAR(fromJoint[index], fromCartesian[index], 1e-9) << index;
    }

    // The operational-space inertia is symmetric.
    double Lambda[6][6];
    arm->OperationalSpaceInertia(Lambda, q);
    for (std::size_t row = 0; row < 6; ++row) {
        for (std::size_t col = 0; col < row; ++col) {
            EXPECT_NEAR(Lambda[row][col], Lambda[col][row], 1e-9);
        }
    }
}

TEST(robDynamics, WrongSizesAreRefused)
{
    const std::unique_ptr<robManipulator> arm = robLoad(PlanarStandard);
    const JointVector two(2, 0.1), three(3, 0.1);
    cmnLogCapture log;
    EXPECT_EQ(0u, arm->CoriolisGravity(two, three).size());
    EXPECT_NE(std::string::npos, log.Text().find(": Size of q and qd do not match."));
    EXPECT_EQ(0u, arm->RecursiveNewtonEuler(three, three, three, NoWrench, g).size());
    EXPECT_EQ(0u, arm->InverseDynamicsJoint(two, two, three).size());
    EXPECT_EQ(0u, arm->InverseDynamicsCartesian(three, two, Vector6(1.0)).size());
    const vctDynamicMatrix<double> none = arm->JSinertia(three);
    EXPECT_EQ(0u, none.rows());
    EXPECT_NE(std::string::npos, log.Text().find(": Expected 2 values. Got 3"));

    // The external wrench the last link exerts is carried back to every joint.
    const JointVector pushed = arm->RecursiveNewtonEuler(JointVector(2, 0.0), JointVector(2, 0.0),
                                                         JointVector(2, 0.0), Vector6(0.0, 1.0, 0.0, 0.0, 0.0, 0.0), 0.0);
    EXPECT_NEAR(1.8, pushed[0], 1e-15);
    EXPECT_NEAR(0.8, pushed[1], 1e-15);
}

// What LAPACK reports on a matrix it can not factor is logged, and the computation still
// ends with every element of Lambda written.
TEST(robDynamics, LapackFailuresAreLogged)
{
    const std::unique_ptr<robManipulator> arm = robLoad(PlanarStandard);
    const JointVector notANumber(2, std::nan(""));
    double Lambda[6][6];
    cmnLogCapture log;
    arm->OperationalSpaceInertia(Lambda, notANumber);
    EXPECT_NE(std::string::npos, log.Text().find(": The matrix for potrf is not positive definite.")) << log.Text();
    EXPECT_NE(std::string::npos,
              log.Text().find(": The singular values of the matrix passed to gelss did not converge."))
        << log.Text();
}
