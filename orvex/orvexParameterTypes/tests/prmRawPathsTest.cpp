// Robot payloads write and read their runs of fixed-width members (the header, the goal prefix,
// frames, fixed-size vectors) and their vectors as blocks straight into or out of a string or
// text buffer when they can. On every buffer, whole or cut anywhere, the bodies, the errors, the
// members changed and the bytes left must be those of the members one by one.
#include "prmTestHelpers.h"

#include "cmnLogCapture.h"
#include "cmnRawPathsTestHelpers.h"

#include <prmPositionCartesianSet.h>
#include <prmPositionJointSet.h>
#include <prmRobotState.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>

namespace {
    template <class _payload>
    void ExpectSameOnEveryBuffer(const _payload & source, const std::function<_payload(void)> & makeTarget)
    {
        const cmnTestWriteOutcome written = cmnTestExpectSameWrites([&](std::ostream & output) {
            source.SerializeRaw(output);
        });
        ASSERT_EQ("no exception", written.Error);
        ASSERT_EQ(mtsTestRaw(source), written.Bytes);
        cmnTestExpectSameReads<_payload>(written.Bytes, makeTarget,
                                         [](std::istream & input, _payload & target) { target.DeSerializeRaw(input); },
                                         [](const _payload & target) { return mtsTestRawHex(target); });
    }

    prmPositionJointSet JointGoal(size_t size, double value)
    {
        prmPositionJointSet goal(size);
        for (size_t index = 0; index < size; ++index) {
            goal.Mask()[index] = (index % 2) == 0;
            goal.Goal()[index] = value + static_cast<double>(index);
            goal.Auxiliary2()[index] = -value;
        }
        goal.Flag1() = true;
        goal.Parameter() = value / 4.0;
        goal.Flag3() = false;
        goal.SetTimestamp(value * 10.0);
        goal.SetValid(true);
        return goal;
    }
}

// The joint goal of the proxies' messages, read into goals of its size (each vector in one block
// with its count) and of others (count, then elements).
TEST(prmRawPaths, JointGoalOnEveryBuffer)
{
    cmnLogCapture capture;
    const prmPositionJointSet goal = JointGoal(5, 1.5);
    for (const size_t targetSize : {size_t(5), size_t(3), size_t(0)}) {
        SCOPED_TRACE("target of " + std::to_string(targetSize));
        ExpectSameOnEveryBuffer<prmPositionJointSet>(goal, [targetSize] { return JointGoal(targetSize, -8.0); });
    }
}

// Cut inside the goal prefix, the body fails at the member the cut falls in, with its text: the
// header and the members before it read, the bytes that arrived over the start of the Parameter,
// the flags after it untouched.
TEST(prmRawPaths, JointGoalCutInsideItsPrefix)
{
    cmnLogCapture capture;
    prmPositionJointSet source = JointGoal(5, 1.5);
    source.Parameter() = 0.1;
    const std::string bytes = mtsTestRaw(source);
    prmPositionJointSet target = JointGoal(2, -8.0);
    target.Flag1() = false;
    target.Flag2() = false;
    const double oldParameter = target.Parameter();
    std::istringstream input(bytes.substr(0, 10 + 1 + 3));
    EXPECT_EQ("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = double",
              cmnTestRuntimeError([&] { target.DeSerializeRaw(input); }));
    EXPECT_EQ(15.0, target.Timestamp());
    EXPECT_TRUE(target.Valid());
    EXPECT_TRUE(target.Flag1());
    double expectedParameter = oldParameter;
    std::memcpy(&expectedParameter, bytes.data() + 11, 3);
    ASSERT_NE(oldParameter, expectedParameter);
    EXPECT_EQ(expectedParameter, target.Parameter());
    EXPECT_FALSE(target.Flag2());
    EXPECT_EQ(2u, target.Goal().size());
}

// Frames in both forms, fixed-size vectors and a mask; and a payload of many vectors.
TEST(prmRawPaths, CartesianGoalAndRobotStateOnEveryBuffer)
{
    cmnLogCapture capture;
    prmPositionCartesianSet goal;
    goal.Goal().Translation().Assign(1.0, 2.0, 3.0);
    goal.Goal().Rotation().Element(0, 1) = 0.5;
    goal.Auxiliary4().Assign(7.0, 8.0, 9.0);
    goal.Mask() = prmPositionCartesianSet::MaskType(true, false);
    goal.SetTimestamp(4.0);
    ExpectSameOnEveryBuffer<prmPositionCartesianSet>(goal, [] {
        prmPositionCartesianSet target;
        target.Goal().Translation().Assign(-1.0, -1.0, -1.0);
        target.Mask() = prmPositionCartesianSet::MaskType(false, true);
        return target;
    });

    prmRobotState state(2);
    state.JointPosition() = prmTestVector<double>({0.25, 0.5});
    state.EndEffectorFrame().Translation().Assign(4.0, 5.0, 6.0);
    for (size_t index = 0; index < 6; ++index) {
        state.CartesianVelocityError()[index] = 7.0 + static_cast<double>(index);
    }
    ExpectSameOnEveryBuffer<prmRobotState>(state, [] { return prmRobotState(2); });
}
