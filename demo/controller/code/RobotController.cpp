/*
 * Steps the joints of an arm toward a goal, one period at a time. Queued commands change the goal,
 * the settings, the tool or the power; Move then advances Current toward Goal, Publish copies the
 * outcome for the reads, and SendToSimulator passes the position on. Once the task runs, commands
 * and motion share their state without a lock because both run in its thread, while the reads take
 * their answers from Published under SnapshotMutex. SetPositionJoint, SetPositionCartesian and
 * Home all end in SetGoal, which keeps Goal within the limits that Move relies on.
 */
#include <RobotController.h>

#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <robManipulator.h>

#include <cmnConstants.h>
#include <cmnUnits.h>

#include <algorithm>
#include <cmath>

CMN_IMPLEMENT_SERVICES_DERIVED(RobotController, mtsTaskPeriodic)

const double RobotController::HingeSpeed = 90.0;            // degrees per second
const double RobotController::HingeAcceleration = 360.0;    // degrees per second squared
const double RobotController::SliderSpeed = 200.0;          // millimetres per second
const double RobotController::SliderAcceleration = 1000.0;  // millimetres per second squared

// The model with the joints of its chain in view.
class RobotController::Model: public robManipulator
{
public:
    Model(const std::string & robotFile, const vctFrame4x4<double> & baseFrame):
        robManipulator(robotFile, baseFrame)
    {}
    // null for a link without kinematics
    const robJoint * Joint(std::size_t link) const {
        return chain[link].GetKinematics();
    }
};

namespace {

const std::size_t ToolDHCount = 4;

// a frame's rotation and translation, element by element
prmFrameType ToFrame(const vctFrame4x4<double> & frame)
{
    prmFrameType result;
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            result.Rotation().Element(row, column) = frame.Element(row, column);
        }
        result.Translation()[row] = frame.Element(row, 3);
    }
    return result;
}

// Gives right, which is expressed in left's frame, in the frame that left itself is expressed in.
// The order matters: the tool goes on the right, since it is fixed to the end of the chain.
prmFrameType Product(const prmFrameType & left, const prmFrameType & right)
{
    prmFrameType result;
    left.ApplyTo(right, result);
    return result;
}

// each value times (or divided by) its factor
RobotController::JointVector Scaled(const RobotController::JointVector & values,
                                    const RobotController::JointVector & factors, bool divide = false)
{
    // The factors must be at least as many as the values; the callers pass ToModel with one value
    // per joint.
    RobotController::JointVector result(values.size(), 0.0);
    for (std::size_t index = 0; index < values.size(); ++index) {
        result[index] = divide ? values[index] / factors[index] : values[index] * factors[index];
    }
    return result;
}

// An exact comparison without tolerance, which works because Move puts Goal itself into Current on
// the last step. The size test comes first so that std::equal cannot read past the shorter vector,
// and it makes an empty LastSent differ from a first position.
bool Same(const RobotController::JointVector & left, const RobotController::JointVector & right)
{
    return (left.size() == right.size()) && std::equal(left.Pointer(), left.Pointer() + left.size(), right.Pointer());
}

bool AllFinite(const prmFrameType & frame)
{
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            if (!std::isfinite(frame.Rotation().Element(row, column))) {
                return false;
            }
        }
        if (!std::isfinite(frame.Translation()[row])) {
            return false;
        }
    }
    return true;
}

} // namespace

RobotController::RobotController(const std::string & name, double periodInSeconds, const std::string & robotFile,
                                 const vctFrame4x4<double> & baseFrame, CommandRecord * record):
    mtsTaskPeriodic(name, periodInSeconds, false, 256, true),
    Arm(new Model(robotFile, baseFrame)),
    Record(record),
    Power(false),
    ToolDH(ToolDHCount, 0.0)
{
    const std::size_t count = Arm->LinkCount();
    ToModel.SetSize(count);
    Lower.SetSize(count);
    Upper.SetSize(count);
    Speed.SetSize(count);
    Acceleration.SetSize(count);
    Current.SetSize(count);
    for (std::size_t joint = 0; joint < count; ++joint) {
        const robJoint * kinematics = Arm->Joint(joint);
        const bool slider = kinematics && (kinematics->Type() == robJoint::SLIDER);
        // Set before the limits below, which are divided by it: a hinge limit of pi/2 radians
        // becomes 90, a slider limit of -0.3 metres becomes -300.
        ToModel[joint] = slider ? cmnMillimeter : cmnDegreesToRadians;
        // A link without kinematics gets zero for both limits, which pins its position and its
        // goal to 0.
        Lower[joint] = kinematics ? kinematics->Minimum() / ToModel[joint] : 0.0;
        Upper[joint] = kinematics ? kinematics->Maximum() / ToModel[joint] : 0.0;
        Speed[joint] = slider ? SliderSpeed : HingeSpeed;
        Acceleration[joint] = slider ? SliderAcceleration : HingeAcceleration;
        // Zero may lie outside the range: with limits 10 to 50 the joint starts at 10.
        Current[joint] = std::min(std::max(0.0, Lower[joint]), Upper[joint]);
    }
    Deceleration = Acceleration;
    Goal = Current;
    Velocity.SetSize(count);
    Velocity.SetAll(0.0);
    SimulatorGoal.SetSize(count);
    SimulatorGoal.Valid() = true;
    // Fills the snapshot before the interfaces exist, so a read that comes ahead of the first
    // period already gets the start position. It needs Current, Goal, ToModel and the tool to be
    // set by now.
    Publish();
    SetupInterfaces();
}

RobotController::~RobotController()
{
    // the thread ends while the model and the payloads its periods use still exist
    EndThreadBeforeDestruction();
}

std::size_t RobotController::JointCount(void) const
{
    return Current.size();
}

bool RobotController::ModelReadWhole(void) const
{
    return Arm->LoadResult() == robManipulator::SUCCESS;
}

void RobotController::SetupInterfaces(void)
{
    mtsInterfaceRequired * simulator = AddInterfaceRequired("RobotSim", MTS_OPTIONAL);
    if (simulator) {
        simulator->AddFunction("SetPositionJoint", SimulatorSetPositionJoint);
    }
    // with the system events, which a user with the standard event handlers (the console) observes
    mtsInterfaceProvided * robot = AddInterfaceProvidedWithSystemEvents("prmRobot");
    if (!robot) {
        CMN_LOG_CLASS_INIT_ERROR << "Failed to create interface prmRobot for " << GetName() << std::endl;
        return;
    }
    // the console's order
    robot->AddCommandRead(&RobotController::GetPositionJoint, this, "GetPositionJoint", prmPositionJointGet());
    robot->AddCommandRead(&RobotController::GetPositionCartesian, this, "GetPositionCartesian",
                          prmPositionCartesianGet());
    robot->AddCommandWrite(&RobotController::SetPositionJoint, this, "SetPositionJoint", prmPositionJointSet());
    robot->AddCommandWrite(&RobotController::SetPositionCartesian, this, "SetPositionCartesian",
                           prmPositionCartesianSet());
    robot->AddCommandRead(&RobotController::GetForceSensor, this, "GetForceSensor", prmForceCartesianGet());
    robot->AddCommandRead(&RobotController::GetForceWorld, this, "GetForceWorld", prmForceCartesianGet());
    robot->AddCommandRead(&RobotController::IsMoving, this, "IsMoving", mtsBool());
    robot->AddCommandWrite(&RobotController::SetSpeed, this, "SetSpeed", mtsDoubleVec());
    robot->AddCommandWrite(&RobotController::SetAccel, this, "SetAccel", mtsDoubleVec());
    robot->AddCommandWrite(&RobotController::SetDecel, this, "SetDecel", mtsDoubleVec());
    robot->AddCommandVoid(&RobotController::PowerUp, this, "Startup");
    robot->AddCommandVoid(&RobotController::PowerDown, this, "Shutdown");
    robot->AddCommandRead(&RobotController::GetPowerStatus, this, "GetPowerStatus", mtsBool());
    robot->AddCommandVoid(&RobotController::Home, this, "Home");
    robot->AddCommandVoid(&RobotController::StopMove, this, "StopMove");
    robot->AddCommandVoid(&RobotController::BiasForces, this, "BiasForces");
    robot->AddCommandRead(&RobotController::GetToolDH, this, "GetToolDH", mtsDoubleVec());
    robot->AddCommandWrite(&RobotController::SetToolDH, this, "SetToolDH", mtsDoubleVec());
}

void RobotController::Run(void)
{
    // The commands come first so that a new goal or a stop takes effect in this same period.
    // Publish has to follow Move, or the reads would lag one period behind.
    ProcessQueuedCommands();
    Move();
    Publish();
    SendToSimulator();
}

bool RobotController::PowerOn(const char * command) const
{
    if (!Power) {
        CMN_LOG_CLASS_RUN_WARNING << command << ": the power is off, command ignored" << std::endl;
    }
    return Power;
}

bool RobotController::HasValues(const char * command, const JointVector & values, std::size_t count) const
{
    if (values.size() != count) {
        CMN_LOG_CLASS_RUN_ERROR << command << ": expected " << count << " values, got " << values.size()
                                << "; command ignored" << std::endl;
        return false;
    }
    // The size was checked above, so every index up to count is valid here.
    for (std::size_t index = 0; index < count; ++index) {
        if (!std::isfinite(values[index])) {
            CMN_LOG_CLASS_RUN_ERROR << command << ": value " << index << " is not a number; command ignored"
                                    << std::endl;
            return false;
        }
    }
    return true;
}

// Expects one finite value per joint. A NaN would pass through both std::max and std::min
// unchanged and end up in Goal, so the callers check for it beforehand.
void RobotController::SetGoal(const JointVector & goal)
{
    for (std::size_t joint = 0; joint < goal.size(); ++joint) {
        // Each joint is clamped on its own: with limits -170 to 170 a goal of 200 becomes 170, and
        // the other joints keep the goals asked for.
        const double clamped = std::min(std::max(goal[joint], Lower[joint]), Upper[joint]);
        if (clamped != goal[joint]) {
            CMN_LOG_CLASS_RUN_WARNING << "goal of joint " << joint << " (" << goal[joint]
                                      << ") is beyond its limits, set to " << clamped << std::endl;
        }
        Goal[joint] = clamped;
    }
}

void RobotController::SetPositionJoint(const prmPositionJointSet & goal)
{
    // Recorded before the checks, so a refused command leaves a line as well.
    Note("SetPositionJoint", goal.Goal());
    // The power is tested first, so a malformed goal sent while it is off logs only the power
    // warning.
    if (PowerOn("SetPositionJoint") && HasValues("SetPositionJoint", goal.Goal(), JointCount())) {
        SetGoal(goal.Goal());
    }
}

void RobotController::SetPositionCartesian(const prmPositionCartesianSet & goal)
{
    Note("SetPositionCartesian", goal.Goal());
    if (!PowerOn("SetPositionCartesian")) {
        return;
    }
    if (!AllFinite(goal.Goal())) {
        CMN_LOG_CLASS_RUN_ERROR << "SetPositionCartesian: the goal holds values that are not numbers; command ignored"
                                << std::endl;
        return;
    }
    // the pose of the end of the chain that puts the tool point on the goal, in metres
    prmFrameType target = goal.Goal();
    // The translation must be in metres before the product below, because Tool is kept in metres.
    for (std::size_t index = 0; index < 3; ++index) {
        target.Translation()[index] *= cmnMillimeter;
    }
    // The tool point is the end of the chain times Tool, so the end of the chain is the goal times
    // the inverse of Tool. With a tool of 100 mm along z, the target lies 100 mm back along the
    // goal's z axis.
    target = Product(target, Tool.Inverse());
    // q goes in as the current position in the model's units, where the search starts, and comes
    // back as the solution.
    JointVector q = Scaled(Current, ToModel);
    bool reached = (Arm->InverseKinematics(q, target) == robManipulator::SUCCESS);
    // Success alone is not enough: one value that is not finite also counts as not reached, since
    // the clamp in SetGoal would let a NaN through.
    for (std::size_t joint = 0; reached && (joint < q.size()); ++joint) {
        reached = std::isfinite(q[joint]);
    }
    if (!reached) {
        CMN_LOG_CLASS_RUN_ERROR << "SetPositionCartesian: no joint positions reach the goal, the goal stays "
                                << Goal << std::endl;
        return;
    }
    // Divides by ToModel to get back to console units; SetGoal then applies the joint limits to
    // the solution.
    SetGoal(Scaled(q, ToModel, true));
}

// Checks all values before it assigns any, so a refused command leaves the whole setting as it
// was. The power flag plays no part, so the settings can be changed while the arm is off.
void RobotController::SetPerJoint(const char * command, const mtsDoubleVec & values, JointVector & setting)
{
    Note(command, values);
    if (!HasValues(command, values, JointCount())) {
        return;
    }
    for (std::size_t joint = 0; joint < values.size(); ++joint) {
        // Zero is refused along with negative values: a speed bound or an acceleration of zero
        // would keep a resting joint from ever reaching its goal, and IsMoving would stay true.
        if (!(values[joint] > 0.0)) {
            CMN_LOG_CLASS_RUN_ERROR << command << ": value " << joint << " is not positive; command ignored"
                                    << std::endl;
            return;
        }
    }
    setting.Assign(values);
}

void RobotController::SetSpeed(const mtsDoubleVec & values)
{
    SetPerJoint("SetSpeed", values, Speed);
}

void RobotController::SetAccel(const mtsDoubleVec & values)
{
    SetPerJoint("SetAccel", values, Acceleration);
}

void RobotController::SetDecel(const mtsDoubleVec & values)
{
    SetPerJoint("SetDecel", values, Deceleration);
}

void RobotController::SetToolDH(const mtsDoubleVec & values)
{
    Note("SetToolDH", values);
    if (!HasValues("SetToolDH", values, ToolDHCount)) {
        return;
    }
    // standard DH: rotation about z by theta, shift d along z, shift a along x, rotation about x by alpha
    const double alpha = values[0] * cmnDegreesToRadians, a = values[1] * cmnMillimeter;
    const double theta = values[2] * cmnDegreesToRadians, d = values[3] * cmnMillimeter;
    const double ct = std::cos(theta), st = std::sin(theta), ca = std::cos(alpha), sa = std::sin(alpha);
    // The product of the turn about z by theta and the turn about x by alpha. With theta 0 and
    // alpha 90 degrees the rows are, up to rounding, 1 0 0, then 0 0 -1, then 0 1 0.
    const double rotation[3][3] = {{ct, -st * ca, st * sa}, {st, ct * ca, -ct * sa}, {0.0, sa, ca}};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            Tool.Rotation().Element(row, column) = rotation[row][column];
        }
    }
    // The shift a runs along the x axis already turned by theta, hence its cosine and sine parts;
    // d stays on z. The values 0, 0, 0, 100 give a translation of 0, 0, 0.1 metres.
    Tool.Translation().Assign(a * ct, a * st, d);
    // Keeps the values as they were given, so GetToolDH returns them without a round trip through
    // radians and metres.
    ToolDH.Assign(values);
}

void RobotController::PowerUp(void)
{
    Note("Startup");
    // Causes no motion by itself: Goal equals Current from construction or from the last Shutdown,
    // and no motion command changes it while the power is off.
    Power = true;
}

void RobotController::PowerDown(void)
{
    Note("Shutdown");
    // without power the arm holds where it is
    Power = false;
    // Move then finds no distance left and sets the velocity to zero, so the joints stop at once,
    // without a deceleration ramp.
    Goal = Current;
}

void RobotController::Home(void)
{
    Note("Home");
    if (PowerOn("Home")) {
        // SetGoal clamps the zeros too, so a joint whose range excludes zero goes to its nearest
        // limit.
        SetGoal(JointVector(JointCount(), 0.0));
    }
}

void RobotController::StopMove(void)
{
    Note("StopMove");
    if (PowerOn("StopMove")) {
        // Stops at once, as PowerDown does, but leaves the power on for the next goal.
        Goal = Current;
    }
}

void RobotController::BiasForces(void)
{
    // The simulated arm has no force sensor: its readings are zero, with nothing to bias.
    Note("BiasForces");
}

// Moves each joint independently, so joints with different distances may arrive in different
// periods. It changes only Current and Velocity.
void RobotController::Move(void)
{
    const double period = GetPeriodicity();
    for (std::size_t joint = 0; joint < Current.size(); ++joint) {
        const double distance = Goal[joint] - Current[joint];
        if (distance == 0.0) {
            Velocity[joint] = 0.0;
            continue;
        }
        // Velocity is signed: a goal on the other side starts the joint again from rest.
        const double direction = (distance > 0.0) ? 1.0 : -1.0;
        // Speed counts only when it is toward the goal. A joint going at 50 in the positive
        // direction whose goal is now behind it starts from 0.
        const double before = (Velocity[joint] * direction > 0.0) ? std::fabs(Velocity[joint]) : 0.0;
        // The smallest of three bounds: the set speed, what the acceleration allows after one
        // period, and the speed from which the joint can still stop in the distance left. For a
        // hinge at the starting settings with a period of 0.01 s, the first period from rest gives
        // 3.6 degrees per second; with 5 degrees left the last bound is the root of 2 * 360 * 5,
        // which is 60.
        const double speed = std::min({Speed[joint], before + Acceleration[joint] * period,
                                       std::sqrt(2.0 * Deceleration[joint] * std::fabs(distance))});
        const double step = speed * period;
        // A step that would reach or pass the goal lands on it exactly. This prevents overshoot
        // and gives the equality that the zero distance test and Same depend on.
        double next = (step >= std::fabs(distance)) ? Goal[joint] : Current[joint] + direction * step;
        next = std::min(std::max(next, Lower[joint]), Upper[joint]);
        // Taken from the step really made, not from the speed planned: a last step of 0.3 degrees
        // in 0.01 s leaves 30 degrees per second.
        Velocity[joint] = (next - Current[joint]) / period;
        Current[joint] = next;
    }
}

// The counterpart of SetPositionCartesian: the forward kinematics and Tool are combined in metres,
// and only the finished translation is turned into millimetres, 0.1 becoming 100.
prmFrameType RobotController::Pose(const JointVector & console) const
{
    prmFrameType pose = Product(ToFrame(Arm->ForwardKinematics(Scaled(console, ToModel))), Tool);
    for (std::size_t index = 0; index < 3; ++index) {
        pose.Translation()[index] /= cmnMillimeter;
    }
    return pose;
}

void RobotController::Publish(void)
{
    // Computed before the lock is taken, so readers do not wait for the forward kinematics.
    const prmFrameType pose = Pose(Current);
    std::lock_guard<std::mutex> lock(SnapshotMutex);
    Published.Joints = Current;
    Published.Pose = pose;
    Published.Power = Power;
    // Depends on position alone, so it turns false in the very period in which the last joint
    // lands on its goal.
    Published.Moving = !Same(Current, Goal);
    Published.ToolDH = ToolDH;
}

void RobotController::SendToSimulator(void)
{
    // Without a connected simulator LastSent stays as it is, which is why the position goes out
    // once a connection is made.
    if (!SimulatorSetPositionJoint.IsValid()) {
        return;
    }
    // A reference into the payload, so the assignment below fills what is sent.
    JointVector & goal = SimulatorGoal.Goal();
    goal = Scaled(Current, ToModel);
    if (Same(LastSent, goal)) {
        return;
    }
    // LastSent changes only when the send was accepted. After a failure it still differs from the
    // position, so the next period tries again even if the arm stands still.
    if (SimulatorSetPositionJoint(SimulatorGoal).IsOK()) {
        LastSent = goal;
        Note("RobotSim", goal);
    }
}

void RobotController::GetPositionJoint(prmPositionJointGet & position) const
{
    Note("GetPositionJoint");
    // Reads run in the caller's thread. The record line above is written before this lock is
    // taken, so a slow file does not hold up Publish here.
    std::lock_guard<std::mutex> lock(SnapshotMutex);
    position.SetPosition(Published.Joints);
    position.Valid() = true;
}

void RobotController::GetPositionCartesian(prmPositionCartesianGet & position) const
{
    Note("GetPositionCartesian");
    std::lock_guard<std::mutex> lock(SnapshotMutex);
    position.SetPosition(Published.Pose);
    position.Valid() = true;
}

void RobotController::GetForceSensor(prmForceCartesianGet & force) const
{
    Note("GetForceSensor");
    // no sensor: zero force, marked as no measurement
    force.Force().SetAll(0.0);
    force.Valid() = false;
}

void RobotController::GetForceWorld(prmForceCartesianGet & force) const
{
    Note("GetForceWorld");
    force.Force().SetAll(0.0);
    force.Valid() = false;
}

void RobotController::IsMoving(mtsBool & moving) const
{
    Note("IsMoving");
    std::lock_guard<std::mutex> lock(SnapshotMutex);
    // Tells the state at the end of the last period: right after a goal is queued it can still be
    // false, until the task has run the command.
    moving = Published.Moving;
}

void RobotController::GetPowerStatus(mtsBool & power) const
{
    Note("GetPowerStatus");
    std::lock_guard<std::mutex> lock(SnapshotMutex);
    power = Published.Power;
}

void RobotController::GetToolDH(mtsDoubleVec & values) const
{
    Note("GetToolDH");
    std::lock_guard<std::mutex> lock(SnapshotMutex);
    // The caller's vector can arrive empty, so it gets its size before the values are assigned.
    values.SetSize(ToolDHCount);
    values.Assign(Published.ToolDH);
    values.Valid() = true;
}
