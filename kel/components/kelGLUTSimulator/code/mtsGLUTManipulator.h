/*
  The simulator task: a periodic task that holds the drawn arm, takes joint goals on its provided
  interface "Input" (the queued write "SetPositionJoint") and offers on "Output" the reads
  "GetPositionCartesian" and "GetPositionJoint" of what it applied.

  Each period, in the task's thread: the queued goals are stored, the latest goal is applied to the
  arm, and the joint positions read back from the arm and the pose of the end of the chain at those
  positions are recorded in the state table, where the "Output" reads (in the callers' threads)
  find them. A goal of the wrong size is refused by the arm every period it stays the latest: the
  arm, the joint positions and the pose stay those of the last goal applied, so the two outputs
  always agree. The refusal is logged when it begins (by the arm and by the task, one line each),
  not every period it lasts.

  Built by code only (no creation by name), in the main thread before the window's main loop, which
  draws the arm's meshes.
*/
#pragma once

#include <osaGLUTManipulator.h>

#include <mtsTaskPeriodic.h>
#include <prmPositionCartesianGet.h>
#include <prmPositionJointGet.h>
#include <prmPositionJointSet.h>

#include <string>
#include <vector>

class mtsInterfaceProvided;

class mtsGLUTManipulator : public mtsTaskPeriodic {
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    // The arm as osaGLUTManipulator builds it; the initial joint positions are the first goal and
    // output. Not hard real time, 256 rows, a thread of its own.
    mtsGLUTManipulator(const std::string & name, double periodInSeconds, const std::vector<std::string> & linkMeshFiles,
                       const vctFrame4x4<double> & baseFrame, const std::string & robotFile,
                       const vctDynamicVector<double> & initialPositions, const std::string & baseMeshFile = "",
                       bool yUp = false);
    mtsGLUTManipulator(const std::string & name, double periodInSeconds, const std::vector<std::string> & linkMeshFiles,
                       const vctFrameBase<vctMatrixRotation3<double> > & baseFrame, const std::string & robotFile,
                       const vctDynamicVector<double> & initialPositions, const std::string & baseMeshFile = "",
                       bool yUp = false);
    ~mtsGLUTManipulator() override;

    void Configure(const std::string & = "") override {}
    void Startup(void) override {}
    void Cleanup(void) override {}
    void Run(void) override;

    const osaGLUTManipulator & GetManipulator(void) const {
        return Manipulator;
    }

protected:
    void SetupInterfaces(const vctDynamicVector<double> & initialPositions);

    osaGLUTManipulator Manipulator;
    prmPositionCartesianGet PositionCartesianOutput;
    prmPositionJointGet PositionJointOutput;
    prmPositionJointSet PositionJointInput;
    mtsInterfaceProvided * InterfaceInput;
    mtsInterfaceProvided * InterfaceOutput;
    // the last period's goal was refused (the task's thread only)
    bool GoalRefused;
};
