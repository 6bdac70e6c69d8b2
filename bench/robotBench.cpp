// Cost of the kinematics of a five-link arm: the pose of the end frame and the Jacobians.
#include <robManipulator.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {
typedef robManipulator::JointVector JointVector;

// A five-link arm of standard hinges (base turn, shoulder, elbow, two wrist joints), read
// from a robot file the first time it is needed.
robManipulator & FiveLinkArm()
{
    static std::unique_ptr<robManipulator> arm = []() {
        const std::string fileName = (std::filesystem::temp_directory_path() / "robotBench-five-link-arm.rob").string();
        {
            std::ofstream file(fileName.c_str());
            file << "5\n"
                    "STANDARD 1.5708 0    0 0.3 HINGE ACTIVE 0 -3.1 3.1 10 2 0 0 -0.1 0.01 0.01 0.01 1 0 0 0 1 0 0 0 1\n"
                    "STANDARD 0      0.4  0 0   HINGE ACTIVE 0 -3.1 3.1 10 3 -0.2 0 0 0.01 0.04 0.04 1 0 0 0 1 0 0 0 1\n"
                    "STANDARD 0      0.35 0 0   HINGE ACTIVE 0 -3.1 3.1 10 2 -0.15 0 0 0.01 0.03 0.03 1 0 0 0 1 0 0 0 1\n"
                    "STANDARD 1.5708 0    0 0   HINGE ACTIVE 0 -3.1 3.1 10 1 0 0 0 0.01 0.01 0.01 1 0 0 0 1 0 0 0 1\n"
                    "STANDARD 0      0    0 0.1 HINGE ACTIVE 0 -3.1 3.1 10 0.5 0 0 -0.05 0.001 0.001 0.001 1 0 0 0 1 0 0 0 1\n";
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
