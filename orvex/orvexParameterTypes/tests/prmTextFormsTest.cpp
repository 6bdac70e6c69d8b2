// Text and column forms of the robot payloads: labels, member orders and what each form leaves out.
#include "prmTestHelpers.h"

#include <prmActuatorParameters.h>
#include <prmActuatorState.h>
#include <prmEventButton.h>
#include <prmForceCartesianGet.h>
#include <prmForceCartesianSet.h>
#include <prmForceTorqueJointSet.h>
#include <prmGainParameters.h>
#include <prmMaskedVector.h>
#include <prmPositionCartesianGet.h>
#include <prmPositionCartesianSet.h>
#include <prmPositionJointGet.h>
#include <prmPositionJointSet.h>
#include <prmRobotState.h>
#include <prmVelocityCartesianGet.h>
#include <prmVelocityCartesianSet.h>
#include <prmVelocityJointGet.h>
#include <prmVelocityJointSet.h>

#include <gtest/gtest.h>

#include <iomanip>
#include <memory>

namespace {
    // What a member's own text operator writes.
    template <class _type>
    std::string Text(const _type & value)
    {
        // A fresh stream has default formatting, so the expected text does not depend on what an
        // earlier test set.
        std::ostringstream output;
        output << value;
        return output.str();
    }

    // How a pointer prints, null included, is up to the standard library. Building the expected
    // text with the same operator avoids a fixed spelling, and the void parameter makes null and
    // typed pointers print alike.
    std::string PointerText(const void * pointer)
    {
        return Text(pointer);
    }

    // Column names of the header alone, for rows asked for with the prefix "p"; tests using
    // another prefix spell the names out.
    const std::string GenericColumns = "p-timestamp,p-automatic-timestamp,p-valid";
}

TEST(prmTextForms, EventButtonTypes)
{
    // 7 and -1 lie on either side of the four named values and must give the same fallback text,
    // the only one here that ends with a line break.
    const struct {
        int32_t Type;
        std::string Text;
    } cases[] = {
        {0, " EventButton PRESSED"},
        {1, " EventButton RELEASED"},
        {2, " EventButton CLICKED"},
        {3, " EventButton DOUBLE_CLICKED"},
        {7, " EventButton of unknown type, probably not yet set.\n"},
        {-1, " EventButton of unknown type, probably not yet set.\n"},
    };
    for (const auto & entry : cases) {
        prmEventButton button;
        button.Type() = static_cast<prmEventButton::EventType>(entry.Type);
        EXPECT_EQ(mtsTestDefaultHeaderText + entry.Text, mtsTestText(button)) << entry.Type;
        // The row gives the type as its number, even when the text has no name for it: type 7
        // gives "0,1,0,7", after timestamp 0, automatic timestamp 1 and valid 0.
        EXPECT_EQ("0,1,0," + std::to_string(entry.Type), mtsTestRow(button, ',', false));
    }
    EXPECT_EQ("b-timestamp b-automatic-timestamp b-valid b-type", mtsTestRow(prmEventButton(), ' ', true, "b"));
}

// The integer setting, then eleven gains after ", ", in the stream's current format; no header.
TEST(prmTextForms, GainsLine)
{
    prmGainParameters gains;
    EXPECT_EQ("0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0", mtsTestText(gains));
    // Setting the first and the last gain pins both ends of the line; a gain dropped or moved
    // between them would shift or shorten it.
    gains.IntSetting() = 4;
    gains.Gain1() = 0.5;
    gains.Gain11() = -2.0;
    std::ostringstream output;
    // These manipulators affect floating-point output only, so the integer setting stays "4" while
    // an unset gain turns from "0" into "0.0".
    output << std::fixed << std::setprecision(1);
    gains.ToStream(output);
    EXPECT_EQ("4, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -2.0", output.str());
}

TEST(prmTextForms, PositionAndVelocityReadings)
{
    prmPositionJointGet joints;
    // With no position set, nothing follows the label. Once set, the vector's text comes straight
    // after the colon, without a space of its own.
    EXPECT_EQ("prmPositionJointGet\n" + mtsTestDefaultHeaderText + "  Desired position:", mtsTestText(joints));
    joints.SetPosition(prmTestVector<double>({1.0, 2.0}));
    EXPECT_EQ("prmPositionJointGet\n" + mtsTestDefaultHeaderText + "  Desired position:" + Text(joints.Position()),
              mtsTestText(joints));

    // Only the address of this frame matters, as the text shows pointers and not the frame's
    // contents. It is declared before the payloads that point to it and so outlives them.
    prmTransformationBase frame;
    prmPositionCartesianGet pose;
    pose.SetReferenceFrame(&frame);
    pose.Position().Translation()[2] = 3.0;
    // The moving frame comes first here and the reference frame second; the cartesian velocity
    // below prints them the other way round. Setting just one of the two pointers makes a swap
    // visible.
    EXPECT_EQ("prmPositionCartesianGet\n" + mtsTestDefaultHeaderText + "  Pointer to moving frame, unused:"
              + PointerText(nullptr) + "  Pointer to reference frame, unused:" + PointerText(&frame)
              + "  Desired position:" + Text(pose.Position()),
              mtsTestText(pose));

    prmVelocityJointGet jointVelocity;
    jointVelocity.Velocity() = prmTestVector<double>({0.5, -0.5});
    EXPECT_EQ(mtsTestDefaultHeaderText + " Velocity: " + Text(jointVelocity.Velocity()), mtsTestText(jointVelocity));
    // Joint elements add their index directly to the caller's prefix, while the cartesian velocity
    // puts "linear" or "angular" in between, which keeps its two sets of three columns apart.
    EXPECT_EQ(GenericColumns + ",p-v0,p-v1", mtsTestRow(jointVelocity, ',', true, "p"));
    EXPECT_EQ("0,1,0,0.5,-0.5", mtsTestRow(jointVelocity, ',', false));

    prmVelocityCartesianGet velocity;
    velocity.MovingFrame() = &frame;
    velocity.LinearVelocity()[0] = 1.0;
    velocity.AngularVelocity()[2] = 2.0;
    EXPECT_EQ(mtsTestDefaultHeaderText + "\nReference frame: " + PointerText(nullptr) + "\nMoving frame: "
              + PointerText(&frame) + "\nLinear velocity: " + Text(velocity.LinearVelocity())
              + "\nAngular velocity: " + Text(velocity.AngularVelocity()),
              mtsTestText(velocity));
    EXPECT_EQ("v-timestamp,v-automatic-timestamp,v-valid,v-linear-v0,v-linear-v1,v-linear-v2,"
              "v-angular-v0,v-angular-v1,v-angular-v2",
              mtsTestRow(velocity, ',', true, "v"));
    // After the three header values come linear 1,0,0 and then angular 0,0,2. The frame pointers
    // appear in the text only.
    EXPECT_EQ("0,1,0,1,0,0,0,0,2", mtsTestRow(velocity, ',', false));
}

TEST(prmTextForms, Forces)
{
    prmForceCartesianGet reading;
    reading.Force()[0] = 1.5;
    // The text of this reading has no header, though its columns below start with one. The mask is
    // the reverse: in the text, but not in the columns.
    EXPECT_EQ("Reference frame: " + PointerText(nullptr) + "\nMoving frame: " + PointerText(nullptr) + "\nForce: "
              + Text(reading.Force()) + "\nMask: " + Text(reading.Mask()),
              mtsTestText(reading));
    // All six force elements carry the "angular" label, so the index is what tells them apart.
    EXPECT_EQ("f-timestamp,f-automatic-timestamp,f-valid,f-angular-v0,f-angular-v1,f-angular-v2,f-angular-v3,"
              "f-angular-v4,f-angular-v5",
              mtsTestRow(reading, ',', true, "f"));
    EXPECT_EQ("0,1,0,1.5,0,0,0,0,0", mtsTestRow(reading, ',', false));

    // Force and mask columns carry the same names.
    prmForceCartesianSet goal;
    EXPECT_EQ(mtsTestDefaultHeaderText + "\nForce: " + Text(goal.Force()) + "\nMask: " + Text(goal.Mask()),
              mtsTestText(goal));
    // Since names repeat, a reader of these columns must go by position: three for the header, six
    // for the force, then six for the mask. In the default row below, the mask is the closing run
    // of ones.
    EXPECT_EQ("s-timestamp,s-automatic-timestamp,s-valid,s-v0,s-v1,s-v2,s-v3,s-v4,s-v5,s-v0,s-v1,s-v2,s-v3,s-v4,s-v5",
              mtsTestRow(goal, ',', true, "s"));
    EXPECT_EQ("0,1,0,0,0,0,0,0,0,1,1,1,1,1,1", mtsTestRow(goal, ',', false));
}

// Cartesian errors print velocity first; the actuator flags in their own order, without the header.
TEST(prmTextForms, RobotAndActuatorStates)
{
    prmRobotState robot(1);
    robot.JointPosition()[0] = 0.25;
    // The position errors become 1 to 6 and the velocity errors 7 to 12. With equal values, a swap
    // of the two labels' contents would go unnoticed.
    for (size_t index = 0; index < 6; ++index) {
        robot.CartesianPositionError()[index] = 1.0 + index;
        robot.CartesianVelocityError()[index] = 7.0 + index;
    }
    const prmRobotState::VectorType zero6(6, 0.0);
    const prmRobotState::VectorType zero1(1, 0.0);
    // The joint vectors are set to zero explicitly, whereas the cartesian ones are expected to be
    // six zeros straight from construction.
    robot.JointVelocity() = zero1;
    robot.JointPositionGoal() = zero1;
    robot.JointVelocityGoal() = zero1;
    robot.JointPositionError() = zero1;
    robot.JointVelocityError() = zero1;
    EXPECT_EQ("JointPosition: " + Text(robot.JointPosition()) + "\nJointVelocity : " + Text(zero1)
              + "\nJointPositionGoal: " + Text(zero1) + "\nJointVelocityGoal: " + Text(zero1)
              + "\nJointPositionError: " + Text(zero1) + "\nJointVelocityError: " + Text(zero1)
              + "\nCartesianPosition: " + Text(zero6) + "\nCartesianVelocity : " + Text(zero6)
              + "\nCartesianPositionGoal: " + Text(zero6) + "\nCartesianVelocityGoal: " + Text(zero6)
              + "\nCartesianVelocityError: " + Text(robot.CartesianVelocityError())
              + "\nCartesianPositionError: " + Text(robot.CartesianPositionError())
              + "\nEndEffectorFrame: " + Text(robot.EndEffectorFrame()),
              mtsTestText(robot));

    // Position and Velocity are payloads with a text form of their own, hence mtsTestText for them
    // below; the flags are plain vectors written by their operator. One filled flag vector among
    // empty ones shows that its value lands under the right label.
    prmActuatorState actuators;
    actuators.Position().SetSize(1);
    actuators.Position()[0] = 0.5;
    actuators.SoftRevLimitHit() = prmTestVector<bool>({true});
    actuators.EStopON() = true;
    const std::string empty = Text(prmActuatorState::FlagsType());
    EXPECT_EQ("Position: " + mtsTestText(actuators.Position()) + "\nVelocity : " + mtsTestText(actuators.Velocity())
              + "\nInMotion: " + empty + "\nMotorOffMember: " + empty + "\nSoftFwdLimitHit: " + empty
              + "\nSoftRevLimitHit: " + Text(actuators.SoftRevLimitHit()) + "\nHardFwdLimitHit: " + empty
              + "\nHardRevLimitHit: " + empty + "\nHomeSwitchOn: " + empty + "\nEStopON: 1\nIsHomed: " + empty,
              mtsTestText(actuators));
}

TEST(prmTextForms, MaskedVectors)
{
    prmMaskedCharVec characters;
    characters.Vector() = prmTestVector<char>({'a', 'b'});
    characters.Mask() = prmTestVector<bool>({false, true});
    const std::string text = mtsTestDefaultHeaderText + " , " + Text(characters.Vector()) + " , " + Text(characters.Mask());
    EXPECT_EQ(text, mtsTestText(characters));
    EXPECT_EQ(text, characters.ToString());
    // Called through the template type, ToString must give the same text as through the registered
    // name's type.
    const prmMaskedVector<char> & asTemplate = characters;
    EXPECT_EQ(text, asTemplate.ToString());
    // Both vectors hold two elements, yet the row stops after the header's three values.
    EXPECT_EQ("0,1,0", mtsTestRow(characters, ',', false));
}

// The goals, the joint torques and the actuator parameters show their header only, in text and in
// columns; the generic columns are all the other payloads give.
TEST(prmTextForms, PayloadsShowingTheirHeaderOnly)
{
    // The joint goal is built with three elements, so the check shows that existing elements are
    // left out, not just that an empty goal prints nothing.
    const std::shared_ptr<cmnGenericObject> headerText[] = {
        std::make_shared<prmPositionJointSet>(3), std::make_shared<prmPositionCartesianSet>(),
        std::make_shared<prmVelocityJointSet>(), std::make_shared<prmVelocityCartesianSet>(),
        std::make_shared<prmForceTorqueJointSet>(), std::make_shared<prmActuatorParameters>(),
    };
    for (const auto & object : headerText) {
        SCOPED_TRACE(object->Services()->GetName());
        EXPECT_EQ(mtsTestDefaultHeaderText, mtsTestText(*object));
    }
    // The first six objects are shared with the array above. The last four have a text form that
    // shows more than the header, or other than it, and are limited to the header in columns only.
    const std::shared_ptr<cmnGenericObject> headerColumns[] = {
        headerText[0], headerText[1], headerText[2], headerText[3], headerText[4], headerText[5],
        std::make_shared<prmRobotState>(2), std::make_shared<prmActuatorState>(2),
        std::make_shared<prmGainParameters>(), std::make_shared<prmMaskedDoubleVec>(),
    };
    for (const auto & object : headerColumns) {
        SCOPED_TRACE(object->Services()->GetName());
        EXPECT_EQ(GenericColumns, mtsTestRow(*object, ',', true, "p"));
        // The scalar count must match the three generic column names, even for robot and actuator
        // states built for two joints.
        EXPECT_EQ(3u, object->ScalarNumber());
    }
}
