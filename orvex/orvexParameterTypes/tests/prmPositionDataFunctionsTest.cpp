// Data functions of the two position readings: scalars and their names, descriptions and the
// binary and text forms built from the header's and the position's.
#include "prmTestHelpers.h"

#include <prmPositionCartesianGet.h>
#include <prmPositionJointGet.h>

#include <cmnDataFormat.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
    // Runs call and returns the message of the std::out_of_range it throws, or a fixed text when
    // it throws nothing, so that one string comparison covers both outcomes. An exception of
    // another type passes through.
    template <class _call>
    std::string OutOfRange(_call call)
    {
        try {
            call();
        } catch (const std::out_of_range & error) {
            return error.what();
        }
        return "no exception";
    }

    // A reading with positions 10 to 14 and timestamp 2.5: the values differ, so a scalar taken
    // from a wrong index shows.
    prmPositionJointGet FiveJoints(void)
    {
        prmPositionJointGet joints(5);
        for (size_t index = 0; index < 5; ++index) {
            joints.Position()[index] = 10.0 + index;
        }
        joints.SetTimestamp(2.5);
        return joints;
    }
}

// The header's three scalars, then the position's; the count is checked here, before the member.
TEST(prmPositionDataFunctions, ScalarsAndTheirNames)
{
    const prmPositionJointGet joints = FiveJoints();
    // Three header scalars and five positions make 8: scalar 3 is the first position, 10, and
    // scalar 7 the last, 14.
    EXPECT_EQ(8u, joints.ScalarNumber());
    EXPECT_EQ(8u, cmnDataScalarNumber(joints));
    // The count follows the number of joints, whereas the pose below has the same count in every
    // object.
    EXPECT_FALSE(joints.ScalarNumberIsFixed());
    EXPECT_EQ(2.5, joints.Scalar(0));
    EXPECT_EQ(10.0, joints.Scalar(3));
    EXPECT_EQ(14.0, joints.Scalar(7));
    EXPECT_EQ("Timestamp", joints.ScalarDescription(0));
    EXPECT_EQ("j.Valid", joints.ScalarDescription(2, "j"));
    // The expected name comes from the position's own description, so what is tested is the shift
    // by the three header scalars and the prefix passed down.
    EXPECT_EQ(cmnDataScalarDescription(joints.Position(), 0, "j.Position"), joints.ScalarDescription(3, "j"));
    EXPECT_EQ(cmnDataScalarDescription(joints.Position(), 4, "Position"), joints.ScalarDescription(7));

    prmPositionCartesianGet pose;
    pose.Position().Translation()[1] = 4.0;
    // Three header scalars and the twelve numbers of a frame.
    EXPECT_EQ(15u, pose.ScalarNumber());
    EXPECT_TRUE(pose.ScalarNumberIsFixed());
    // Scalars take the frame translation first, unlike the raw body of this reading: index 4 is 4
    // - 3 = 1, the second translation element, and index 6 is the first rotation element, 1 in the
    // identity.
    EXPECT_EQ(4.0, pose.Scalar(4));
    EXPECT_EQ(1.0, pose.Scalar(6));
    EXPECT_EQ(cmnDataScalarDescription(pose.Position(), 11, "p.Position"), pose.ScalarDescription(14, "p"));

    // Each index is the first one past the end: 8 for five joints, 3 for a reading without joints,
    // which has the header's scalars only, and 15 for the pose. The temporary reading bound to
    // Object in the braces lives as long as the array.
    const struct {
        const cmnGenericObject & Object;
        size_t Index;
        std::string Name;
    } outOfRange[] = {
        {joints, 8, "prmPositionJointGet"},
        {prmPositionJointGet(), 3, "prmPositionJointGet"},
        {pose, 15, "prmPositionCartesianGet"},
    };
    for (const auto & entry : outOfRange) {
        EXPECT_EQ("cmnDataScalar: " + entry.Name + " index out of range",
                  OutOfRange([&]() { entry.Object.Scalar(entry.Index); }));
        EXPECT_EQ("cmnDataScalarDescription: " + entry.Name + " index out of range",
                  OutOfRange([&]() { entry.Object.ScalarDescription(entry.Index); }));
    }
}

// Header mode names the columns as the description does; data mode writes the text form.
TEST(prmPositionDataFunctions, DescriptionsAndColumns)
{
    const prmPositionJointGet joints = FiveJoints();
    const std::string jointNames = "p.Timestamp,p.AutomaticTimestamp,p.Valid,"
        + cmnDataSerializeDescription(joints.Position(), ',', "p.Position");
    EXPECT_EQ(jointNames, cmnDataSerializeDescription(joints, ',', "p"));
    EXPECT_EQ(jointNames, mtsTestRow(joints, ',', true, "p"));
    // Without a prefix the names start bare, with no leading dot.
    EXPECT_EQ("Timestamp AutomaticTimestamp Valid " + cmnDataSerializeDescription(joints.Position(), ' ', "Position"),
              mtsTestRow(joints, ' ', true));

    std::ostringstream text;
    cmnDataSerializeText(text, joints, ',');
    EXPECT_EQ(text.str(), mtsTestRow(joints, ',', false));

    prmPositionCartesianGet pose;
    EXPECT_EQ("Timestamp,AutomaticTimestamp,Valid," + cmnDataSerializeDescription(pose.Position(), ',', "Position"),
              mtsTestRow(pose, ',', true));
}

// Text and binary forms read back into the same values; a wrong delimiter after the header names
// the payload.
TEST(prmPositionDataFunctions, TextAndBinaryFormsReadBack)
{
    const prmPositionJointGet joints = FiveJoints();
    std::stringstream text;
    cmnDataSerializeText(text, joints, ',');
    prmPositionJointGet fromText;
    cmnDataDeSerializeText(text, fromText, ',');
    // fromText starts without joints, so equal bodies also show that reading the text sized its
    // vector to five.
    EXPECT_EQ(mtsTestRaw(joints), mtsTestRaw(fromText));

    prmPositionCartesianGet pose;
    pose.Position().Translation()[0] = -1.5;
    pose.SetValid(true);
    std::stringstream binary;
    cmnDataSerializeBinary(binary, pose);
    prmPositionCartesianGet fromBinary;
    cmnDataDeSerializeBinary(binary, fromBinary, cmnDataFormat(), cmnDataFormat());
    EXPECT_EQ(mtsTestRaw(pose), mtsTestRaw(fromBinary));
    // As an element of a raw body, the payload is its own raw body.
    std::ostringstream element;
    cmnSerializeRaw(element, pose);
    EXPECT_EQ(mtsTestRaw(pose), element.str());

    // Each entry hides its payload type behind one signature, so that a single loop can test both.
    const struct {
        std::function<void(std::istream &)> Read;
        std::string Name;
    } wrongDelimiter[] = {
        {[](std::istream & input) { prmPositionJointGet target; cmnDataDeSerializeText(input, target, ','); },
         "prmPositionJointGet"},
        {[](std::istream & input) { prmPositionCartesianGet target; cmnDataDeSerializeText(input, target, ','); },
         "prmPositionCartesianGet"},
    };
    for (const auto & entry : wrongDelimiter) {
        // The header's three scalars are read with the right delimiter; the ';' stands where the
        // one before the position is due, so the payload and not its header reports it. Each entry
        // needs a new stream, as the read before has consumed its own.
        std::istringstream input("0,1,0;5");
        EXPECT_EQ("cmnDataDeSerializeTextDelimiter: " + entry.Name + ", expected delimiter ',', found ';'",
                  cmnTestRuntimeError([&]() { entry.Read(input); }));
    }
}
