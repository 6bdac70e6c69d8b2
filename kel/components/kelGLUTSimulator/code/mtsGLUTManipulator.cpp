/*
 * Runs a simulated arm as a periodic task. Each cycle offers the current joint goal to
 * Manipulator, reads back the joint positions it holds and computes the Cartesian pose from them.
 * Goals arrive through the state-table element behind "Input" and results leave through the two
 * elements behind "Output", so clients exchange data with the table and not with the arm.
 */
#include <mtsGLUTManipulator.h>

#include <mtsInterfaceProvided.h>

CMN_IMPLEMENT_SERVICES_DERIVED(mtsGLUTManipulator, mtsTaskPeriodic)

mtsGLUTManipulator::mtsGLUTManipulator(const std::string & name, double periodInSeconds,
                                       const std::vector<std::string> & linkMeshFiles,
                                       const vctFrame4x4<double> & baseFrame, const std::string & robotFile,
                                       const vctDynamicVector<double> & initialPositions,
                                       const std::string & baseMeshFile, bool yUp) :
    mtsTaskPeriodic(name, periodInSeconds, false, 256, true),
    Manipulator(linkMeshFiles, baseFrame, robotFile, initialPositions, baseMeshFile, yUp),
    PositionJointOutput(initialPositions.size()),
    PositionJointInput(initialPositions.size()),
    InterfaceInput(nullptr),
    InterfaceOutput(nullptr),
    GoalRefused(false)
{
    SetupInterfaces(initialPositions);
}

// Only converts the base frame to a 4x4 matrix and delegates, so the interfaces are set up once,
// by the other constructor.
mtsGLUTManipulator::mtsGLUTManipulator(const std::string & name, double periodInSeconds,
                                       const std::vector<std::string> & linkMeshFiles,
                                       const vctFrameBase<vctMatrixRotation3<double> > & baseFrame,
                                       const std::string & robotFile,
                                       const vctDynamicVector<double> & initialPositions,
                                       const std::string & baseMeshFile, bool yUp) :
    mtsGLUTManipulator(name, periodInSeconds, linkMeshFiles, osaGLUTManipulator::ToFrame4x4(baseFrame), robotFile,
                       initialPositions, baseMeshFile, yUp)
{
}

mtsGLUTManipulator::~mtsGLUTManipulator()
{
    // the thread ends while the arm and the payloads its cycles use still exist
    EndThreadBeforeDestruction();
}

void mtsGLUTManipulator::SetupInterfaces(const vctDynamicVector<double> & initialPositions)
{
    // Cycles that run before the first SetPositionJoint use this goal: built at {0.1, 0.2}, the
    // arm is asked for {0.1, 0.2} and not for values nobody set.
    PositionJointInput.SetGoal(initialPositions);
    PositionJointOutput.SetPosition(initialPositions);

    InterfaceInput = AddInterfaceProvidedWithSystemEvents("Input");
    // A null interface is logged and construction goes on; Run then keeps offering the initial
    // goal, as no command can replace it.
    if (InterfaceInput) {
        StateTable.AddElement(PositionJointInput, "PositionJointInput");
        InterfaceInput->AddCommandWriteState(StateTable, PositionJointInput, "SetPositionJoint");
    } else {
        CMN_LOG_CLASS_RUN_ERROR << "Failed to create interface Input for " << GetName() << std::endl;
    }

    InterfaceOutput = AddInterfaceProvidedWithSystemEvents("Output");
    if (InterfaceOutput) {
        StateTable.AddElement(PositionJointOutput, "PositionJointOutput");
        StateTable.AddElement(PositionCartesianOutput, "PositionCartesianOutput");
        InterfaceOutput->AddCommandReadState(StateTable, PositionCartesianOutput, "GetPositionCartesian");
        InterfaceOutput->AddCommandReadState(StateTable, PositionJointOutput, "GetPositionJoint");
    } else {
        CMN_LOG_CLASS_RUN_ERROR << "Failed to create interface Output for " << GetName() << std::endl;
    }
}

void mtsGLUTManipulator::Run(void)
{
    // Comes before Goal() is read, so a goal waiting in the queue takes effect in this cycle.
    ProcessQueuedCommands();
    // said when the goals start to be refused, not again every period while they are
    const bool refused = !Manipulator.SetPositions(PositionJointInput.Goal());
    // Logs only the change from accepted to refused: for refused, refused, accepted, refused, the
    // first and fourth cycles write a line.
    if (refused && !GoalRefused) {
        CMN_LOG_CLASS_RUN_ERROR << "Run: " << GetName() << " failed to set the joint positions of the arm" << std::endl;
    }
    GoalRefused = refused;
    // Read from the arm, not copied from the goal, since the two differ after a refusal. A failure
    // is logged every cycle, and the pose is still computed from what PositionJointOutput
    // contains.
    if (!Manipulator.GetPositions(PositionJointOutput.Position())) {
        CMN_LOG_CLASS_RUN_ERROR << "Failed to get position for " << GetName() << std::endl;
    }
    // The pose of the positions the arm holds, which a refused goal leaves as they were.
    const vctFrame4x4<double> end = Manipulator.ForwardKinematics(PositionJointOutput.Position(), -1);
    // A reference into the state-table element, so the loops fill the published pose in place.
    prmFrameType & position = PositionCartesianOutput.Position();
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            position.Rotation().Element(row, column) = end.Element(row, column);
        }
        // Column 3 of the 4x4 matrix holds the translation: row 0 gives x from Element(0, 3).
        position.Translation()[row] = end.Element(row, 3);
    }
}
