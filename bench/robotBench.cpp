// Cost of the model of a five-link arm: the pose of the end frame, the Jacobians, inverse
// kinematics from a nearby start, and the dynamics (joint torques by recursive Newton-Euler,
// the joint-space inertia). The anchor is the same arm as a chain of the kinematics and
// dynamics library a user would otherwise pick; each anchor first checks that it computes the
// same result as the model, so that the two are compared on the same work.
#include <cmnConstants.h>

#include <robManipulator.h>

#include <benchAnchorReporter.h>
#include <benchGoals.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {
typedef robManipulator::JointVector JointVector;
typedef robManipulator::Vector6 Vector6;

// A five-link arm of standard hinges (base turn, shoulder, elbow, two wrist joints).
struct ArmLink {
    double Alpha, A, D;            // theta is the joint value
    double Mass;
    double CenterOfMass[3];        // in the link's frame
    double Moments[3];             // principal moments about the centre of mass, along the frame's axes
};
const ArmLink ArmLinks[] = {
    {cmnPI_2, 0.0, 0.3, 2.0, {0.0, 0.0, -0.1}, {0.01, 0.01, 0.01}},
    {0.0, 0.4, 0.0, 3.0, {-0.2, 0.0, 0.0}, {0.01, 0.04, 0.04}},
    {0.0, 0.35, 0.0, 2.0, {-0.15, 0.0, 0.0}, {0.01, 0.03, 0.03}},
    {cmnPI_2, 0.0, 0.0, 1.0, {0.0, 0.0, 0.0}, {0.01, 0.01, 0.01}},
    {0.0, 0.0, 0.1, 0.5, {0.0, 0.0, -0.05}, {0.001, 0.001, 0.001}},
};
const std::size_t ArmLinkCount = sizeof(ArmLinks) / sizeof(ArmLinks[0]);
const double Gravity = 9.81;

// The arm as the model reads it from a robot file, made the first time it is needed. Right
// angles print as "1.5708", which robot files read as exact right angles.
robManipulator & FiveLinkArm()
{
    static std::unique_ptr<robManipulator> arm = []() {
        const std::string fileName = (std::filesystem::temp_directory_path() / "robotBench-five-link-arm.rob").string();
        {
            std::ofstream file(fileName.c_str());
            file << ArmLinkCount << "\n";
            for (const ArmLink & link : ArmLinks) {
                file << "STANDARD " << link.Alpha << " " << link.A << " 0 " << link.D
                     << " HINGE ACTIVE 0 -3.1 3.1 10 " << link.Mass;
                for (double value : link.CenterOfMass) {
                    file << " " << value;
                }
                for (double value : link.Moments) {
                    file << " " << value;
                }
                file << " 1 0 0 0 1 0 0 0 1\n";
            }
        }
        std::unique_ptr<robManipulator> manipulator(new robManipulator(fileName));
        std::remove(fileName.c_str());
        return manipulator;
    }();
    return *arm;
}

const JointVector & Pose()
{
    static const JointVector q(5, 0.3, -0.5, 0.8, 0.2, -0.4);
    return q;
}

const JointVector & Speeds()
{
    static const JointVector qd(5, 0.5, -0.2, 0.3, 1.0, -0.7);
    return qd;
}

const JointVector & Accelerations()
{
    static const JointVector qdd(5, -1.0, 0.4, 0.9, -0.3, 0.2);
    return qdd;
}

// Inverse kinematics starts each solve from the pose moved by 0.1 rad on every joint.
JointVector IkStart()
{
    JointVector q(Pose());
    for (std::size_t index = 0; index < q.size(); ++index) {
        q[index] += 0.1;
    }
    return q;
}

const Vector6 NoWrench(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
}

static void ForwardKinematicsFiveLinks(benchmark::State & state)
{
    robManipulator & arm = FiveLinkArm();
    JointVector q(Pose());
    for (auto _ : state) {
        benchmark::DoNotOptimize(q.Pointer());
        vctFrame4x4<double> end = arm.ForwardKinematics(q, -1);
        benchmark::DoNotOptimize(end.Pointer());
    }
}
BENCHMARK(ForwardKinematicsFiveLinks);

static void BodyJacobianFiveLinks(benchmark::State & state)
{
    robManipulator & arm = FiveLinkArm();
    JointVector q(Pose());
    for (auto _ : state) {
        benchmark::DoNotOptimize(q.Pointer());
        arm.BodyJacobian(q);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BodyJacobianFiveLinks);

static void SpatialJacobianFiveLinks(benchmark::State & state)
{
    robManipulator & arm = FiveLinkArm();
    JointVector q(Pose());
    for (auto _ : state) {
        benchmark::DoNotOptimize(q.Pointer());
        arm.SpatialJacobian(q);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(SpatialJacobianFiveLinks);

// Damped least squares to the pose's end frame, to a step of 1e-12, from the same start each time.
static void InverseKinematicsFiveLinks(benchmark::State & state)
{
    robManipulator & arm = FiveLinkArm();
    const vctFrame4x4<double> target = arm.ForwardKinematics(Pose(), -1);
    const JointVector start = IkStart();
    JointVector q(start);
    if (arm.InverseKinematics(q, target, 1e-12, 1000, 0.001) != robManipulator::SUCCESS) {
        state.SkipWithError("inverse kinematics does not reach the target");
        return;
    }
    for (auto _ : state) {
        q.Assign(start);
        benchmark::DoNotOptimize(arm.InverseKinematics(q, target, 1e-12, 1000, 0.001));
        benchmark::DoNotOptimize(q.Pointer());
    }
}
BENCHMARK(InverseKinematicsFiveLinks);

static void RecursiveNewtonEulerFiveLinks(benchmark::State & state)
{
    robManipulator & arm = FiveLinkArm();
    JointVector q(Pose()), qd(Speeds()), qdd(Accelerations());
    for (auto _ : state) {
        benchmark::DoNotOptimize(q.Pointer());
        JointVector torques = arm.RecursiveNewtonEuler(q, qd, qdd, NoWrench, Gravity);
        benchmark::DoNotOptimize(torques.Pointer());
    }
}
BENCHMARK(RecursiveNewtonEulerFiveLinks);

// Row i of the joint-space inertia is the recursive Newton-Euler torques of a unit acceleration
// of joint i, to the bit (a test pins it): one whole pass per joint. The anchor sums composite
// bodies instead, a fraction of that arithmetic, into a matrix it keeps.
const char * const JointSpaceInertiaRemains =
    "the specified method: row i is the recursive Newton-Euler torques of a unit acceleration of "
    "joint i, pinned to the bit by the tests, so 5 passes of the whole method (links placed once); "
    "the anchor's composite-body sums take a fraction of that arithmetic, into a matrix it keeps "
    "where ours returns a new one";

static const bool RobotGoals = [] {
    benchGoals::Set("JointSpaceInertiaFiveLinks", 1.0, JointSpaceInertiaRemains);
    return true;
}();

static void JointSpaceInertiaFiveLinks(benchmark::State & state)
{
    robManipulator & arm = FiveLinkArm();
    JointVector q(Pose());
    for (auto _ : state) {
        benchmark::DoNotOptimize(q.Pointer());
        vctDynamicMatrix<double> inertia = arm.JSinertia(q);
        benchmark::DoNotOptimize(inertia.Pointer());
    }
    state.SetLabel(JointSpaceInertiaRemains);
}
BENCHMARK(JointSpaceInertiaFiveLinks);

#ifdef ORVEX_BENCH_HAVE_KDL
#include <kdl/chain.hpp>
#include <kdl/chaindynparam.hpp>
#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainidsolver_recursive_newton_euler.hpp>
#include <kdl/chainiksolverpos_lma.hpp>
#include <kdl/chainjnttojacsolver.hpp>

namespace {
// The same arm: each segment turns about z, then the standard Denavit-Hartenberg transform.
const KDL::Chain & KdlArm()
{
    static const KDL::Chain chain = []() {
        KDL::Chain arm;
        for (const ArmLink & link : ArmLinks) {
            const KDL::RigidBodyInertia inertia(
                link.Mass, KDL::Vector(link.CenterOfMass[0], link.CenterOfMass[1], link.CenterOfMass[2]),
                KDL::RotationalInertia(link.Moments[0], link.Moments[1], link.Moments[2], 0.0, 0.0, 0.0));
            arm.addSegment(KDL::Segment(KDL::Joint(KDL::Joint::RotZ), KDL::Frame::DH(link.A, link.Alpha, link.D, 0.0),
                                        inertia));
        }
        return arm;
    }();
    return chain;
}

KDL::JntArray KdlJoints(const JointVector & values)
{
    KDL::JntArray joints(static_cast<unsigned int>(values.size()));
    for (std::size_t index = 0; index < values.size(); ++index) {
        joints(static_cast<unsigned int>(index)) = values[index];
    }
    return joints;
}

KDL::Frame KdlPose(const KDL::JntArray & q)
{
    KDL::ChainFkSolverPos_recursive solver(KdlArm());
    KDL::Frame end;
    solver.JntToCart(q, end);
    return end;
}

// Whether an anchor's value is the model's, to rounding (or to the tolerance of a search).
bool Close(double model, double anchor, double tolerance = 1e-9)
{
    return std::fabs(model - anchor) <= tolerance * (1.0 + std::fabs(model));
}

bool SamePose(const KDL::Frame & anchor, const vctFrame4x4<double> & model, double tolerance = 1e-9)
{
    for (unsigned int row = 0; row < 3; ++row) {
        if (!Close(model.Element(row, 3), anchor.p(row), tolerance)) {
            return false;
        }
        for (unsigned int column = 0; column < 3; ++column) {
            if (!Close(model.Element(row, column), anchor.M(row, column), tolerance)) {
                return false;
            }
        }
    }
    return true;
}
}

static void ForwardKinematicsKdl(benchmark::State & state)
{
    KDL::ChainFkSolverPos_recursive solver(KdlArm());
    KDL::JntArray q = KdlJoints(Pose());
    KDL::Frame end;
    if (!SamePose(KdlPose(q), FiveLinkArm().ForwardKinematics(Pose(), -1), 1e-6)) {
        state.SkipWithError("the anchor's arm has another end pose");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(q.data.data());
        solver.JntToCart(q, end);
        benchmark::DoNotOptimize(end);
    }
}
BENCHMARK(ForwardKinematicsKdl)->Name("ForwardKinematicsFiveLinks@KDL");

// The library has one Jacobian (reference point at the end frame, in base coordinates): the
// anchor of both of the model's.
static void JacobianKdl(benchmark::State & state)
{
    KDL::ChainJntToJacSolver solver(KdlArm());
    KDL::JntArray q = KdlJoints(Pose());
    KDL::Jacobian jacobian(KdlArm().getNrOfJoints());
    for (auto _ : state) {
        benchmark::DoNotOptimize(q.data.data());
        solver.JntToJac(q, jacobian);
        benchmark::DoNotOptimize(jacobian.data.data());
    }
}
BENCHMARK(JacobianKdl)->Name("BodyJacobianFiveLinks@KDL");
BENCHMARK(JacobianKdl)->Name("SpatialJacobianFiveLinks@KDL");

// Levenberg-Marquardt, the library's damped least-squares solver, to an error of 1e-12 with
// position and rotation weighted alike, as the model weighs them. Its end rotation stays some
// 1e-8 off the target's, whatever the error asked for: the check allows 1e-6.
static void InverseKinematicsKdl(benchmark::State & state)
{
    KDL::ChainIkSolverPos_LMA solver(KdlArm(), Eigen::Matrix<double, 6, 1>::Ones(), 1e-12, 1000);
    const KDL::JntArray start = KdlJoints(IkStart());
    const KDL::Frame target = KdlPose(KdlJoints(Pose()));
    KDL::JntArray q(start.rows());
    if (solver.CartToJnt(start, target, q) < 0 || !SamePose(KdlPose(q), FiveLinkArm().ForwardKinematics(Pose(), -1), 1e-6)) {
        state.SkipWithError("the anchor's inverse kinematics does not reach the target");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(solver.CartToJnt(start, target, q));
        benchmark::DoNotOptimize(q.data.data());
    }
}
BENCHMARK(InverseKinematicsKdl)->Name("InverseKinematicsFiveLinks@KDL");

static void RecursiveNewtonEulerKdl(benchmark::State & state)
{
    KDL::ChainIdSolver_RNE solver(KdlArm(), KDL::Vector(0.0, 0.0, -Gravity));
    KDL::JntArray q = KdlJoints(Pose()), qd = KdlJoints(Speeds()), qdd = KdlJoints(Accelerations());
    KDL::JntArray torques(q.rows());
    const KDL::Wrenches noWrenches(KdlArm().getNrOfSegments(), KDL::Wrench::Zero());
    solver.CartToJnt(q, qd, qdd, noWrenches, torques);
    const JointVector model =
        FiveLinkArm().RecursiveNewtonEuler(Pose(), Speeds(), Accelerations(), NoWrench, Gravity);
    for (unsigned int index = 0; index < model.size(); ++index) {
        if (!Close(model[index], torques(index))) {
            state.SkipWithError("the anchor's arm has other joint torques");
            return;
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(q.data.data());
        solver.CartToJnt(q, qd, qdd, noWrenches, torques);
        benchmark::DoNotOptimize(torques.data.data());
    }
}
BENCHMARK(RecursiveNewtonEulerKdl)->Name("RecursiveNewtonEulerFiveLinks@KDL");

static void JointSpaceInertiaKdl(benchmark::State & state)
{
    KDL::ChainDynParam solver(KdlArm(), KDL::Vector(0.0, 0.0, -Gravity));
    KDL::JntArray q = KdlJoints(Pose());
    KDL::JntSpaceInertiaMatrix inertia(q.rows());
    solver.JntToMass(q, inertia);
    const vctDynamicMatrix<double> model = FiveLinkArm().JSinertia(Pose());
    for (unsigned int row = 0; row < q.rows(); ++row) {
        for (unsigned int column = 0; column < q.rows(); ++column) {
            if (!Close(model.Element(row, column), inertia(row, column))) {
                state.SkipWithError("the anchor's arm has another joint-space inertia");
                return;
            }
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(q.data.data());
        solver.JntToMass(q, inertia);
        benchmark::DoNotOptimize(inertia.data.data());
    }
}
BENCHMARK(JointSpaceInertiaKdl)->Name("JointSpaceInertiaFiveLinks@KDL");
#endif
