// Raw bodies of the robot payloads: their lengths, where each member lies, and what reading does.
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

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {
    // Default length, and the length after sizing to 5 (0 where a payload has no size).
    struct LayoutCase {
        const char * Name;
        // Functions and not objects, so that one table can hold payloads of unrelated types; each
        // call makes its own object.
        std::function<std::string(void)> Default;
        // The body of a default object built in memory that was filled beforehand; it has to equal
        // Default's.
        std::function<std::string(void)> DefaultOverDirtyMemory;
        std::function<std::string(void)> SizedTo5;
        size_t DefaultLength;
        size_t SizedLength;
    };

    // A case for a payload without SetSize: SizedTo5 is left as an empty function, which the test
    // takes as nothing to size.
    template <class _type>
    LayoutCase Layout(const char * name, size_t defaultLength)
    {
        return {name, []() { return mtsTestRaw(_type()); }, mtsTestDefaultRawOverDirtyMemory<_type>, nullptr,
                defaultLength, 0};
    }

    // Adds to the plain case the body of an object after SetSize(5), so _type must have that
    // method. The expected length is written out by the caller, not computed from the type.
    template <class _type>
    LayoutCase SizedLayout(const char * name, size_t defaultLength, size_t sizedLength)
    {
        LayoutCase layout = Layout<_type>(name, defaultLength);
        layout.SizedTo5 = []() {
            _type object;
            object.SetSize(5);
            return mtsTestRaw(object);
        };
        layout.SizedLength = sizedLength;
        return layout;
    }
}

// A member added, dropped or given another width changes a length here; members that only change
// places do not, which is why the tests below look at offsets.
TEST(prmRawLayout, LengthsOfDefaultAndSizedBodies)
{
    // A count takes 8 bytes, a double 8 and a flag 1. A joint reading, for example, is 10 bytes of
    // header and a count, 18, and five doubles bring it to 58. The robot state grows by 6 * 40 =
    // 240 bytes, from 490 to 730, since its Cartesian vectors do not follow the size.
    const LayoutCase cases[] = {
        // 22 bytes of goal prefix, five counts; sized: a 5-byte mask and four vectors of 5 doubles.
        SizedLayout<prmPositionJointSet>("prmPositionJointSet", 62, 22 + 13 + 4 * 48),
        SizedLayout<prmPositionJointGet>("prmPositionJointGet", 18, 58),
        Layout<prmPositionCartesianGet>("prmPositionCartesianGet", 106),
        Layout<prmPositionCartesianSet>("prmPositionCartesianSet", 216),
        SizedLayout<prmVelocityJointSet>("prmVelocityJointSet", 63, 22 + 13 + 4 * 48 + 1),
        SizedLayout<prmVelocityJointGet>("prmVelocityJointGet", 18, 58),
        Layout<prmVelocityCartesianSet>("prmVelocityCartesianSet", 124),
        Layout<prmVelocityCartesianGet>("prmVelocityCartesianGet", 58),
        Layout<prmForceCartesianGet>("prmForceCartesianGet", 58),
        Layout<prmForceCartesianSet>("prmForceCartesianSet", 76),
        SizedLayout<prmForceTorqueJointSet>("prmForceTorqueJointSet", 38, 22 + 13 + 48),
        SizedLayout<prmRobotState>("prmRobotState", 490, 730),
        // Six registered vectors of 18 bytes, ten counts, the integer setting.
        SizedLayout<prmActuatorParameters>("prmActuatorParameters", 202, 10 + 6 * (18 + 20) + 10 * 48 + 4),
        SizedLayout<prmActuatorState>("prmActuatorState", 10 + 2 * 18 + 8 * 8 + 1, 10 + 2 * 58 + 8 * 13 + 1),
        Layout<prmGainParameters>("prmGainParameters", 102),
        Layout<prmEventButton>("prmEventButton", 14),
        Layout<prmMaskedShortVec>("prmMaskedShortVec", 26),
    };
    for (const LayoutCase & layout : cases) {
        SCOPED_TRACE(layout.Name);
        const std::string bytes = layout.Default();
        EXPECT_EQ(layout.DefaultLength, bytes.size());
        // Nothing of a default object depends on what its memory held before.
        EXPECT_EQ(bytes, layout.DefaultOverDirtyMemory());
        // Empty for the payloads made by Layout; calling an empty std::function would throw.
        if (layout.SizedTo5) {
            EXPECT_EQ(layout.SizedLength, layout.SizedTo5().size());
        }
    }
}

namespace {
    // Each byte brings its own leading space, so the result can be joined to other hex text on
    // either side without a separator.
    std::string Zeros(size_t count)
    {
        std::string hex;
        for (size_t index = 0; index < count; ++index) {
            hex += " 00";
        }
        return hex;
    }

    // Reads the 8-byte count at offset in the machine's own byte order. It is copied out because
    // the offset, 35 for example, need not be aligned for a uint64_t. The caller has to make sure
    // that eight bytes are there.
    uint64_t Count(const std::string & bytes, size_t offset)
    {
        uint64_t count = 0;
        std::memcpy(&count, bytes.data() + offset, sizeof(count));
        return count;
    }
}

// The goal prefix: Flag1, Parameter, Flag2, Flag3, Flag4; the handle is copied, never sent.
TEST(prmRawLayout, GoalPrefixAndTheCountsOfAJointGoal)
{
    prmPositionJointSet goal;
    // The 10-byte header, then the prefix: Flag1 false, Parameter zero, Flag2 and Flag3 true,
    // Flag4 false. The 40 zero bytes are the five counts of empty vectors, which makes 62 in all.
    EXPECT_EQ(mtsTestDefaultHeaderBytes + " 00" + Zeros(8) + " 01 01 00" + Zeros(5 * 8), mtsTestRawHex(goal));

    // Each vector carries its own count: 5, 3, 5, 5, 5.
    goal.SetSize(5);
    goal.SetGoal(prmTestVector<double>({1.0, 2.0, 3.0}));
    // Flag1, Parameter, Flag3 and Flag4 are all moved away from their defaults, so that one left
    // out or written in another's place shows in the bytes.
    goal.Flag1() = true;
    goal.Parameter() = -2.0;
    goal.Flag3() = false;
    goal.Flag4() = true;
    int handle = 0;
    goal.Handle() = &handle;
    const std::string bytes = mtsTestRaw(goal);
    // The mask takes 8 + 5 bytes, the goal 8 + 24 and each auxiliary vector 8 + 40: 211 in all. An
    // assertion, because the reads at fixed offsets below rely on this length.
    ASSERT_EQ(22u + 13 + 32 + 3 * 48, bytes.size());
    // The twelve bytes after the header: Flag1, then -2.0 with its least significant byte first,
    // hence the C0 at the end, then Flag2, Flag3 and Flag4.
    EXPECT_EQ("01 00 00 00 00 00 00 00 C0 01 00 01", cmnTestHex(bytes.substr(10, 12)));
    // Each offset is the one before plus that vector's length: 22 + 13 = 35, 35 + 32 = 67, 67 + 48
    // = 115, 115 + 48 = 163.
    const size_t offsets[] = {22, 35, 67, 115, 163};
    const uint64_t counts[] = {5, 3, 5, 5, 5};
    for (size_t index = 0; index < 5; ++index) {
        EXPECT_EQ(counts[index], Count(bytes, offsets[index])) << "vector " << index;
    }
    // The goal's count is at 35, so its elements start at 43.
    EXPECT_EQ((std::vector<double>{1.0, 2.0, 3.0}), prmTestDoubles(bytes, 43, 3));

    prmPositionJointSet copy(goal);
    EXPECT_EQ(&handle, copy.Handle());
    EXPECT_EQ(bytes, mtsTestRaw(copy));
    // A copy keeps the handle, while an object rebuilt from the bytes has the default null one.
    std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(goal);
    ASSERT_NE(nullptr, received);
    // A cast to a reference throws std::bad_cast if an object of another class arrived, so the
    // checks below cannot run on the wrong type.
    const prmPositionJointSet & arrived = dynamic_cast<const prmPositionJointSet &>(*received);
    EXPECT_EQ(nullptr, arrived.Handle());
    EXPECT_EQ(3u, arrived.Goal().size());
    EXPECT_EQ(5u, arrived.Auxiliary3().size());
    EXPECT_EQ(-2.0, arrived.Parameter());
    EXPECT_TRUE(arrived.Flag4());
    EXPECT_FALSE(arrived.Flag3());
}

// A measured pose sends its rotation first, a pose goal its translation first.
TEST(prmRawLayout, CartesianPosesOfReadingsAndGoals)
{
    prmFrameType pose;
    pose.Translation().Assign(1.0, 2.0, 3.0);
    // Makes the rotation differ from its transpose: row by row, 0.5 is the second number sent;
    // column by column it would be the fourth.
    pose.Rotation().Element(0, 1) = 0.5;
    const std::vector<double> rotation = {1.0, 0.5, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    const std::vector<double> translation = {1.0, 2.0, 3.0};

    prmPositionCartesianGet reading;
    reading.SetPosition(pose);
    const std::string readingBytes = mtsTestRaw(reading);
    // The rotation's nine doubles follow the 10-byte header and end at 10 + 72 = 82, where the
    // translation starts.
    EXPECT_EQ(rotation, prmTestDoubles(readingBytes, 10, 9));
    EXPECT_EQ(translation, prmTestDoubles(readingBytes, 82, 3));
    const std::string defaultReading = mtsTestRaw(prmPositionCartesianGet());
    EXPECT_EQ((std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}), prmTestDoubles(defaultReading, 10, 12));

    prmPositionCartesianSet goal;
    goal.SetGoal(pose);
    goal.Auxiliary4().Assign(7.0, 8.0, 9.0);
    goal.Mask() = prmPositionCartesianSet::MaskType(true, false);
    const std::string goalBytes = mtsTestRaw(goal);
    // After the 22-byte prefix the translation ends at 46 and the rotation at 118. Auxiliary4 lies
    // at 190 and ends at 214, where the two mask flags close the body of 216 bytes.
    EXPECT_EQ(translation, prmTestDoubles(goalBytes, 22, 3));
    EXPECT_EQ(rotation, prmTestDoubles(goalBytes, 46, 9));
    EXPECT_EQ((std::vector<double>{7.0, 8.0, 9.0}), prmTestDoubles(goalBytes, 190, 3));
    EXPECT_EQ("01 00", cmnTestHex(goalBytes.substr(214)));

    // Only the translation changes; the rotation stays.
    goal.SetGoalTranslation(prmPositionCartesianSet::VectorType(4.0, 5.0, 6.0));
    EXPECT_EQ((std::vector<double>{4.0, 5.0, 6.0}), prmTestDoubles(mtsTestRaw(goal), 22, 3));
    EXPECT_EQ(0.5, goal.Goal().Rotation().Element(0, 1));

    // The frame pointers are copied, never sent.
    prmTransformationBase frame;
    reading.SetMovingFrame(&frame);
    reading.ReferenceFrame() = &frame;
    // Both pointers hold the same address, one stored by the setter and one through the accessor;
    // the copy is read back in the same two ways.
    prmPositionCartesianGet copy(reading);
    prmTransformationBase * moving = nullptr;
    copy.GetMovingFrame(moving);
    EXPECT_EQ(&frame, moving);
    EXPECT_EQ(&frame, copy.ReferenceFrame());
    prmPositionCartesianGet fresh;
    mtsTestDeSerialize(fresh, mtsTestRaw(reading));
    EXPECT_EQ(nullptr, fresh.MovingFrame());
    EXPECT_EQ(nullptr, fresh.ReferenceFrame());
    prmFrameType arrived;
    fresh.GetPosition(arrived);
    // readingBytes was taken before the pointers were set, so this equality also shows that they
    // add nothing to the body.
    EXPECT_EQ(readingBytes, mtsTestRaw(fresh));
    EXPECT_EQ(2.0, arrived.Translation()[1]);
}

// The force goal sends its mask and the force reading does not, although both have one; the joint
// goal sends mask and values as two counted vectors.
TEST(prmRawLayout, ForceGoalsAndReadings)
{
    // After the header and the prefix come six zero doubles and six flags, all true by default,
    // whereas the mask of a Cartesian velocity goal is false by default. The total is 22 + 48 + 6
    // = 76.
    EXPECT_EQ(mtsTestDefaultHeaderBytes + " 00" + Zeros(8) + " 01 01 00" + Zeros(48) + " 01 01 01 01 01 01",
              mtsTestRawHex(prmForceCartesianSet()));

    // The reading does not send its mask: reading a body keeps the mask the object had.
    prmForceCartesianGet sent;
    sent.Force()[5] = 2.5;
    prmForceCartesianGet target;
    target.Mask() = prmForceCartesianGet::MaskType(true);
    mtsTestDeSerialize(target, mtsTestRaw(sent));
    EXPECT_EQ(2.5, target.Force()[5]);
    // Looks at the mask's six one-byte flags in memory, since the raw body does not show them.
    EXPECT_EQ("01 01 01 01 01 01", cmnTestHex(std::string(reinterpret_cast<const char *>(target.Mask().Pointer()), 6)));
    // The mask is left out of the raw body only; copying the object carries it over.
    prmForceCartesianGet copy(target);
    EXPECT_TRUE(copy.Mask()[0] && copy.Mask()[5]);

    prmForceTorqueJointSet joints;
    joints.Mask() = prmTestVector<bool>({true, false});
    joints.ForceTorque() = prmTestVector<double>({1.0, -1.0});
    const std::string bytes = mtsTestRaw(joints);
    // From the end of the prefix: the mask's count 2, its flags 01 00, then the count 2 of the
    // values. These 18 bytes put the first value at 22 + 18 = 40.
    EXPECT_EQ("02 00 00 00 00 00 00 00 01 00 02 00 00 00 00 00 00 00", cmnTestHex(bytes.substr(22, 18)));
    EXPECT_EQ((std::vector<double>{1.0, -1.0}), prmTestDoubles(bytes, 40, 2));
}

// Cartesian errors travel velocity first; the end-effector frame translation first.
TEST(prmRawLayout, RobotStateOrder)
{
    prmRobotState state(2);
    state.JointPosition() = prmTestVector<double>({0.25, 0.5});
    // Positions get 1 to 6 and velocities 7 to 12, so the bytes tell which error was sent first;
    // equal values would hide an exchange.
    for (size_t index = 0; index < 6; ++index) {
        state.CartesianPositionError()[index] = 1.0 + index;
        state.CartesianVelocityError()[index] = 7.0 + index;
    }
    state.EndEffectorFrame().Translation().Assign(4.0, 5.0, 6.0);
    const std::string bytes = mtsTestRaw(state);
    // With two joints a joint vector takes 8 + 16 = 24 bytes, a Cartesian one 8 + 48 = 56 and the
    // frame 96: 586 in all.
    ASSERT_EQ(10u + 6 * 24 + 6 * 56 + 96, bytes.size());
    EXPECT_EQ((std::vector<double>{0.25, 0.5}), prmTestDoubles(bytes, 18, 2));
    // Skips the header, the six joint vectors and four Cartesian ones: 378. From there the
    // velocity error's elements start at + 8, the position error's at 56 + 8 = + 64, and the frame
    // at 2 * 56 = + 112.
    const size_t velocityError = 10 + 6 * 24 + 4 * 56;
    EXPECT_EQ(6u, Count(bytes, velocityError));
    EXPECT_EQ((std::vector<double>{7, 8, 9, 10, 11, 12}), prmTestDoubles(bytes, velocityError + 8, 6));
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, 6}), prmTestDoubles(bytes, velocityError + 64, 6));
    // Three translation elements and the first row of an identity rotation; with the rotation
    // first these six would be 1, 0, 0, 0, 1, 0.
    EXPECT_EQ((std::vector<double>{4, 5, 6, 1, 0, 0}), prmTestDoubles(bytes, velocityError + 112, 6));

    // Starts with empty joint vectors, so the counts in the body have to size them to two.
    prmRobotState arrived;
    mtsTestDeSerialize(arrived, bytes);
    EXPECT_EQ(bytes, mtsTestRaw(arrived));
    EXPECT_EQ(12.0, arrived.CartesianVelocityError()[5]);
}

// The integer setting comes last; the registered vectors carry their own headers.
TEST(prmRawLayout, ActuatorParametersAndState)
{
    prmActuatorParameters parameters;
    // Four different bytes, so that their order in the body shows: the least significant comes
    // first.
    parameters.IntSetting() = 0x01020304;
    parameters.LongSetting6().SetSize(1);
    parameters.LongSetting6()[0] = -2;
    parameters.LongSetting6().SetTimestamp(1.0);
    const std::string bytes = mtsTestRaw(parameters);
    // The 202 bytes of a default object and one 4-byte element. An empty registered vector takes
    // 18 bytes, its header and a count, so the sixth starts at 10 + 5 * 18 = 100, and the added
    // element moves the integer from 198 to 202.
    ASSERT_EQ(206u, bytes.size());
    EXPECT_EQ("04 03 02 01", cmnTestHex(bytes.substr(202)));
    // The sixth registered vector: its header (timestamp 1.0), count 1, one 4-byte element.
    EXPECT_EQ("00 00 00 00 00 00 F0 3F 01 00 01 00 00 00 00 00 00 00 FE FF FF FF", cmnTestHex(bytes.substr(100, 22)));
    prmActuatorParameters arrived;
    mtsTestDeSerialize(arrived, bytes);
    EXPECT_EQ(bytes, mtsTestRaw(arrived));
    // The vector's timestamp is its own, apart from the header of the payload that holds it.
    EXPECT_EQ(1.0, arrived.LongSetting6().Timestamp());

    prmActuatorState state(1);
    state.Position()[0] = 0.5;
    state.IsHomed()[0] = true;
    state.EStopON() = true;
    const std::string stateBytes = mtsTestRaw(state);
    // The last ten bytes are the count and the single flag of IsHomed, then EStopON, which has no
    // count.
    EXPECT_EQ("01 00 00 00 00 00 00 00 01 01", cmnTestHex(stateBytes.substr(stateBytes.size() - 10)));
    // Position is the first registered vector: its element lies behind the payload's header, 10
    // bytes, and the vector's own header and count, 18.
    EXPECT_EQ((std::vector<double>{0.5}), prmTestDoubles(stateBytes, 10 + 18, 1));
}

// Covers three small layouts: gains that start with their integer, an event whose type is sent as
// a number, and vectors sent after their mask.
TEST(prmRawLayout, GainsEventsAndMaskedVectors)
{
    prmGainParameters gains;
    // Past the header a default object is 92 zero bytes: every gain and the integer start at zero.
    EXPECT_EQ(std::string(92, '\0'), mtsTestRaw(gains).substr(10));
    gains.IntSetting() = 3;
    gains.Gain11() = 1.0;
    const std::string gainBytes = mtsTestRaw(gains);
    EXPECT_EQ("03 00 00 00", cmnTestHex(gainBytes.substr(10, 4)));
    // Gain11 fills the last eight bytes of the body, 94 to 101.
    EXPECT_EQ((std::vector<double>{1.0}), prmTestDoubles(gainBytes, 94, 1));

    // Any 32-bit type is read back as it came.
    for (int32_t type : {2, 7, -1}) {
        prmEventButton button;
        // The cast lets a value reach the event type as a plain number, -1 included; what is
        // tested is that reading neither refuses nor changes it.
        button.Type() = static_cast<prmEventButton::EventType>(type);
        prmEventButton arrived;
        mtsTestDeSerialize(arrived, mtsTestRaw(button));
        EXPECT_EQ(type, static_cast<int32_t>(arrived.Type()));
    }

    // The mask comes first; long elements are 4 bytes on the wire.
    prmMaskedShortVec shorts;
    shorts.Vector() = prmTestVector<short>({1, 2, 3});
    shorts.Mask() = prmTestVector<bool>({true, false, true});
    // Mask and elements each have a count of 3; the flags take one byte each and the shorts two,
    // so the body is 10 + 11 + 14 = 35 bytes.
    EXPECT_EQ(mtsTestDefaultHeaderBytes + " 03 00 00 00 00 00 00 00 01 00 01 03 00 00 00 00 00 00 00 01 00 02 00 03 00",
              mtsTestRawHex(shorts));
    prmMaskedLongVec longs;
    longs.Vector() = prmTestVector<long>({-1});
    // The mask was left empty and sends just a zero count, the eight zero bytes, although the
    // vector has one element: the two sizes are independent.
    EXPECT_EQ(mtsTestDefaultHeaderBytes + Zeros(8) + " 01 00 00 00 00 00 00 00 FF FF FF FF", mtsTestRawHex(longs));
    std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(shorts);
    ASSERT_NE(nullptr, received);
    const prmMaskedShortVec & arrived = dynamic_cast<const prmMaskedShortVec &>(*received);
    EXPECT_EQ(3, arrived.Vector()[2]);
    EXPECT_FALSE(arrived.Mask()[1]);
}

// Every count read from a stream is bounded by the bytes left before anything is allocated, wherever
// the vector lies in a payload.
TEST(prmRawLayout, CountsBeyondTheStreamAreRefused)
{
    // The whole message is compared, so a failure for another reason, such as a failed allocation,
    // does not pass for the refusal.
    const std::string tooLarge = "cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration";
    // CountOffset is where the count to spoil begins. In the goal for two joints it follows the
    // prefix, 22, the mask, 8 + 2, and the goal vector, 8 + 16, so it is the count of Auxiliary1
    // at 56. In the default robot state the six empty joint vectors take 48 bytes, which puts the
    // first Cartesian count at 58.
    const struct {
        const char * Name;
        std::shared_ptr<cmnGenericObject> Object;
        size_t CountOffset;
    } cases[] = {
        {"joint goal, third vector", std::make_shared<prmPositionJointSet>(2), 22 + 10 + 24},
        {"joint reading", std::make_shared<prmPositionJointGet>(2), 10},
        {"actuator parameters, registered vector", std::make_shared<prmActuatorParameters>(), 10 + 10},
        {"robot state, Cartesian vector", std::make_shared<prmRobotState>(), 10 + 6 * 8},
        {"masked vector, elements after the mask", std::make_shared<prmMaskedDoubleVec>(), 18},
    };
    for (const auto & entry : cases) {
        SCOPED_TRACE(entry.Name);
        // Starts from a valid body and changes one byte of it, the highest of the chosen count, so
        // that reading gets through everything before that count.
        std::string bytes = mtsTestRaw(*entry.Object);
        // A count of 2^56: far more than the stream holds, and more than memory would.
        bytes[entry.CountOffset + 7] = '\x01';
        // Creates an object of the entry's own class through its registration, so the loop needs
        // no type; the unique_ptr owns it.
        std::unique_ptr<cmnGenericObject> target(entry.Object->Services()->Create());
        EXPECT_EQ(tooLarge, cmnTestRuntimeError([&]() { mtsTestDeSerialize(*target, bytes); }));
    }
}
