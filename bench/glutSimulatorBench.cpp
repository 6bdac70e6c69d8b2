// Cost of the simulator's drawing: one frame of the arm with its meshes in the world window, and
// placing the link meshes for a new pose.  The frame needs a display; run it by hand under a
// virtual X server, where OpenGL draws in software:
//
//   scripts/virtual-display.sh build/bin/glutSimulatorBench
//
// A frame should take well under the window's 30 ms idle sleep. Neither operation has an anchor,
// and the ratio lines say why.
#include <osaGLUTManipulator.h>
#include <osaGLUTWorldWindow.h>

#include <GL/gl.h>

#include <benchGoals.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
const bool Goals = benchGoals::SetWithoutAnchor("BM_DisplayArm",
                                                "nearly all of a frame is the OpenGL implementation drawing the "
                                                "meshes' triangles (Mesa's software one under a virtual display), "
                                                "so the goal is a time")
    && benchGoals::Set("BM_DisplayArm", 0.0, "goal: a frame well under the window's 30 ms idle sleep")
    && benchGoals::SetWithoutAnchor("BM_SetPositions",
                                    "the link poses are the robot model's forward kinematics, which robotBench "
                                    "compares with its anchor");

std::string Model(const std::string & name)
{
    return std::string(KEL_MODELS_DIR) + "/" + name;
}

std::vector<std::string> LinkMeshes()
{
    return {Model("l1.obj"), Model("l2.obj"), Model("l3.obj"), Model("l4.obj"), Model("l5_hip.obj")};
}

// The two poses the console sends, in radians and metres.
const vctDynamicVector<double> & Pose(int which)
{
    static const vctDynamicVector<double> poses[2] = {
        vctDynamicVector<double>(5, 0.6981317007977318, 0.6981317007977318, -0.15, -0.8726646259971648, 0.0),
        vctDynamicVector<double>(5, 1.5707963267948966, 0.0, -0.25, 0.0, -0.8726646259971648)};
    return poses[which];
}

vctFrame4x4<double> BaseFrame()
{
    vctFrame4x4<double> base;
    base.Translation().Assign(0.0, 0.0, 0.304);
    return base;
}

std::unique_ptr<osaGLUTManipulator> MakeArm()
{
    return std::unique_ptr<osaGLUTManipulator>(
        new osaGLUTManipulator(LinkMeshes(), BaseFrame(), Model("tavorindh.rob"), Pose(0), Model("l0.obj")));
}

void BM_DisplayArm(benchmark::State & state)
{
    const char * display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    static char name[] = "glutSimulatorBench";
    static char * argv[] = {name, nullptr};
    static int argc = 1;
    static osaGLUTWorldWindow window(argc, argv);
    static std::unique_ptr<osaGLUTManipulator> arm = MakeArm();
    arm->SetPositions(Pose(0));
    for (auto _ : state) {
        window.Display();
        glFinish();
    }
}
BENCHMARK(BM_DisplayArm)->Unit(benchmark::kMillisecond);

void BM_SetPositions(benchmark::State & state)
{
    std::unique_ptr<osaGLUTManipulator> arm = MakeArm();
    int pose = 0;
    for (auto _ : state) {
        pose = 1 - pose;
        benchmark::DoNotOptimize(arm->SetPositions(Pose(pose)));
    }
}
BENCHMARK(BM_SetPositions);
}
