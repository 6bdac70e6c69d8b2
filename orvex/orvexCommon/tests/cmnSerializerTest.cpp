/*
 * Checks the byte form that cmnSerializer writes and cmnDeSerializer reads, mostly by comparing
 * exact bytes, stream positions and log texts. A class is introduced by a record of a zero id, its
 * name and the sender's id for it; an object then follows as that id and, if asked for, its body.
 * The receiver keeps a table from ids to classes, so a record has to be read before an object that
 * uses its id. Some tests join writer and reader over one stream; others feed the reader hand-made
 * records to reach repeated, unknown, refused and cut input.
 */
#include "cmnLogCapture.h"
#include "cmnSerializeTestHelpers.h"

#include <cmnClassRegisterMacros.h>
#include <cmnDeSerializer.h>
#include <cmnGenericObjectProxy.h>
#include <cmnSerializeRaw.h>
#include <cmnSerializer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>

// A small registered family for the reads that name the class they expect: a root, a class
// derived from it, and a class beside it. Each counts its constructions.
class serializerTestRoot: public cmnGenericObject
{
    // Dynamic creation lets the reader build an object from the class name in a record; without it
    // the read ends in an exception.
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    serializerTestRoot(void) {
        ++Constructed;
    }
    // Counts too, so that an object made by copying cannot slip past the check that a refused read
    // creates nothing.
    serializerTestRoot(const serializerTestRoot & other):
        cmnGenericObject(other),
        Value(other.Value)
    {
        ++Constructed;
    }
    void SerializeRaw(std::ostream & outputStream) const override {
        cmnSerializeRaw(outputStream, Value);
    }
    // Has to read exactly what SerializeRaw wrote, or the next class id would be taken from the
    // wrong place in the stream.
    void DeSerializeRaw(std::istream & inputStream) override {
        cmnDeSerializeRaw(inputStream, Value);
    }
    int Value = 0;
    // Shared with the derived classes, whose constructors run the root's. It only grows, so a test
    // compares it with a value noted earlier.
    static int Constructed;
};
int serializerTestRoot::Constructed = 0;
CMN_IMPLEMENT_SERVICES(serializerTestRoot)

class serializerTestDerived: public serializerTestRoot
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};
// Names the parent in the register; a read that expects serializerTestRoot then takes this class
// as well.
CMN_IMPLEMENT_SERVICES_DERIVED(serializerTestDerived, serializerTestRoot)

// Registered without a parent, though its C++ base is the root: the register decides.
class serializerTestBeside: public serializerTestRoot
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};
CMN_IMPLEMENT_SERVICES(serializerTestBeside)

namespace {
    // The 8 bytes of a class id as the sending process writes it.
    std::string ClassIdBytes(const cmnClassServicesBase * services)
    {
        // The id is the address of the class's services object, widened to 64 bits. It can change
        // from run to run, so expected bytes are computed and not written as constants.
        const long long id = static_cast<long long>(reinterpret_cast<intptr_t>(services));
        return std::string(reinterpret_cast<const char *>(&id), sizeof(id));
    }

    std::string Int64Bytes(long long value)
    {
        return std::string(reinterpret_cast<const char *>(&value), sizeof(value));
    }

    // A class record as a hand-made sender would write it.
    std::string ClassRecord(const std::string & name, long long id)
    {
        std::ostringstream record;
        // The zero id tells the reader that a record follows and not an object. The LL suffix
        // matters: the value must fill the same 8 bytes as a real id.
        cmnSerializeRaw(record, 0LL);
        // A string goes out as an 8-byte length and its characters, without a terminator: the
        // record for cmnShort takes 8 + 8 + 8 + 8 = 32 bytes, for cmnDouble 33.
        cmnSerializeRaw(record, name);
        // Any unused number will do for a hand-made id: the reader finds the class by name and
        // keeps the id as the key for later objects.
        cmnSerializeRaw(record, id);
        return record.str();
    }

    std::string ShortBytes(short value)
    {
        return std::string(reinterpret_cast<const char *>(&value), sizeof(value));
    }
}

// One record serves both objects. It takes 33 bytes, and each object adds an 8-byte id and an
// 8-byte double: 33 + 16 + 16 = 65.
TEST(cmnSerializer, TwoObjectsOfOneClassThroughOneSerializer)
{
    cmnLogCapture capture;
    // The announcement is a run-verbose line, below the class's default mask.
    cmnSerializer::ClassServices()->SetLogLoD(CMN_LOG_ALLOW_ALL);
    std::ostringstream stream;
    cmnSerializer serializer(stream);
    serializer.Serialize(cmnDouble(1.0), true);
    serializer.Serialize(cmnDouble(-2.0), true);

    const std::string id = ClassIdBytes(cmnDouble::ClassServices());
    // The first id closes the record, the second opens the first object. The doubles are in
    // little-endian order: 1.0 is 3FF0000000000000, -2.0 is C000000000000000.
    const std::string expected = std::string(8, '\0') + cmnTestBytes("09 00 00 00 00 00 00 00") + "cmnDouble"
        + id + id + cmnTestBytes("00 00 00 00 00 00 F0 3F") + id + cmnTestBytes("00 00 00 00 00 00 00 C0");
    EXPECT_EQ(65u, stream.str().size());
    EXPECT_EQ(cmnTestHex(expected), cmnTestHex(stream.str()));
    EXPECT_EQ("-M Class cmnSerializer: Sending information related to class cmnDouble\n", capture.Text());
    // The mask belongs to the class, not to this serializer, so it has to go back; the
    // Registration test expects the default.
    cmnSerializer::ClassServices()->SetLogLoD(CMN_LOG_ALLOW_DEFAULT);

    // Another serializer describes the class again, under the same id.
    std::ostringstream second;
    cmnSerializer another(second);
    another.Serialize(cmnDouble(1.0), true);
    // 49 is the record of 33 bytes and the first object of 16.
    EXPECT_EQ(expected.substr(0, 49), second.str());

    // Without the body only the record (the first time) and the id are written.
    std::ostringstream idOnly;
    cmnSerializer third(idOnly);
    third.Serialize(cmnInt(5), false);
    third.Serialize(cmnInt(6), false);
    const std::string intId = ClassIdBytes(cmnInt::ClassServices());
    // The cut at 22 keeps the zero id, the length and the six characters of cmnInt and drops the
    // dummy id. Of the three ids, one ends the record and two stand for the objects.
    EXPECT_EQ(ClassRecord("cmnInt", 0).substr(0, 22) + intId + intId + intId, idOnly.str());
}

// Classes are mixed so that the second cmnDouble comes without a record: its id must still be
// known after cmnLong was introduced in between.
TEST(cmnSerializer, RoundTripThroughAFreshDeserializer)
{
    std::stringstream stream;
    cmnSerializer serializer(stream);
    serializer.Serialize(cmnDouble(3.25), true);
    serializer.Serialize(cmnLong(-7), true);
    serializer.Serialize(cmnDouble(-0.5), true);
    serializer.Serialize(cmnBool(true), true);

    cmnDeSerializer deSerializer(stream);
    std::unique_ptr<cmnGenericObject> first(deSerializer.DeSerialize(true));
    std::unique_ptr<cmnGenericObject> second(deSerializer.DeSerialize(true));
    std::unique_ptr<cmnGenericObject> third(deSerializer.DeSerialize(true));
    // Starts as false, so true must come from the stream. This form fills an existing object, and
    // it too reads past the record that introduces the class.
    cmnBool filled(false);
    deSerializer.DeSerialize(filled, true);

    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(cmnDouble::ClassServices(), first->Services());
    EXPECT_EQ(3.25, dynamic_cast<cmnDouble &>(*first).Data);
    EXPECT_EQ(-7L, dynamic_cast<cmnLong &>(*second).Data);
    EXPECT_EQ(-0.5, dynamic_cast<cmnDouble &>(*third).Data);
    EXPECT_TRUE(filled.Data);
    EXPECT_EQ(std::char_traits<char>::eof(), stream.peek());
}

// What each side has learned lives in the serializer and deserializer, not in the streams. Both
// must outlast the single message, or later ones, which carry no record, could not be read.
TEST(cmnSerializer, OneMessageAtATimeOverReusedStreams)
{
    // As the proxies do: each side empties its stream before every message.
    std::stringstream sending, receiving;
    cmnSerializer serializer(sending);
    cmnDeSerializer deSerializer(receiving);
    const short values[] = {11, 22, 33};
    for (const short value : values) {
        sending.str("");
        serializer.Serialize(cmnShort(value), true);
        const std::string message = sending.str();
        // The record (32 bytes) travels with the first message only.
        EXPECT_EQ(value == 11 ? 32u + 10u : 10u, message.size());
        // str() replaces the bytes but leaves the state flags alone, so these are reset
        // separately.
        receiving.clear();
        receiving.str(message);
        std::unique_ptr<cmnGenericObject> object(deSerializer.DeSerialize(true));
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(value, dynamic_cast<cmnShort &>(*object).Data);
    }
}

// An unknown id is logged and gives a null pointer, while an unknown class name in a record
// throws.
TEST(cmnDeSerializer, UnknownIdAndUnknownName)
{
    cmnLogCapture capture;
    std::istringstream unknownId(Int64Bytes(12345) + ShortBytes(1));
    cmnDeSerializer deSerializer(unknownId);
    EXPECT_EQ(nullptr, deSerializer.DeSerialize(true));
    const std::string line = capture.Text();
    EXPECT_EQ(0u, line.find("-E Class cmnDeSerializer: File: cmnDeSerializer.cpp Line: ")) << line;
    EXPECT_NE(std::string::npos, line.find(" -  DeSerialize: Can't find corresponding class information\n")) << line;
    EXPECT_EQ(8, unknownId.tellg());

    // The name is appended right after the colon; the record's id is not read.
    const std::string record = ClassRecord("noSuchClass", 99);
    std::istringstream unknownName(record);
    cmnDeSerializer other(unknownName);
    EXPECT_EQ("cmnDeSerializer::DeSerializeServices: Class name doesn't match any existing one:noSuchClass",
              cmnTestRuntimeError([&] { other.DeSerialize(true); }));
    // The stream stops 8 bytes short of the record's end, so after this exception it does not
    // stand at the start of a record or object.
    EXPECT_EQ(static_cast<std::streamoff>(record.size() - 8), static_cast<std::streamoff>(unknownName.tellg()));
}

// One call that asks for the body reads through both records to the object behind them; the
// repeated record costs a warning, not the object.
TEST(cmnDeSerializer, RepeatedRecordOfTheSameClassKeepsTheFirstEntry)
{
    cmnLogCapture capture;
    std::istringstream stream(ClassRecord("cmnShort", 42) + ClassRecord("cmnShort", 42)
                              + Int64Bytes(42) + ShortBytes(-3));
    cmnDeSerializer deSerializer(stream);
    std::unique_ptr<cmnGenericObject> object(deSerializer.DeSerialize(true));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(-3, dynamic_cast<cmnShort &>(*object).Data);
    EXPECT_NE(std::string::npos, capture.Text().find(
        "-W Class cmnDeSerializer: Class information for cmnShort has already been received\n"));
}

TEST(cmnDeSerializer, RepeatedIdNamingAnotherClassIsRefused)
{
    // The second record would otherwise let the int body that follows be read as a short.
    std::istringstream stream(ClassRecord("cmnShort", 42) + ClassRecord("cmnInt", 42)
                              + Int64Bytes(42) + cmnTestBytes("01 02 03 04"));
    cmnDeSerializer deSerializer(stream);
    EXPECT_EQ("cmnDeSerializer::DeSerializeServices: Class information for cmnInt received with the id "
              "already given to class cmnShort",
              cmnTestRuntimeError([&] { deSerializer.DeSerialize(true); }));
    // The id still means the first class: the bytes that follow are read as a short.
    std::unique_ptr<cmnGenericObject> object(deSerializer.DeSerialize(true));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(cmnShort::ClassServices(), object->Services());
    // Little-endian 01 02 gives 0x0201 = 513; the bytes 03 and 04 stay unread.
    EXPECT_EQ(0x0201, dynamic_cast<cmnShort &>(*object).Data);
}

// The caller's object sets the class here. On a mismatch the result is false and the object keeps
// its value.
TEST(cmnDeSerializer, FillingFormChecksTheClass)
{
    cmnLogCapture capture;
    const std::string stream = ClassRecord("cmnDouble", 7) + Int64Bytes(7) + cmnTestBytes("00 00 00 00 00 00 F0 3F")
        + Int64Bytes(7) + cmnTestBytes("00 00 00 00 00 00 00 40");
    std::istringstream input(stream);
    cmnDeSerializer deSerializer(input);
    cmnInt wrongClass(5);
    EXPECT_FALSE(deSerializer.DeSerialize(wrongClass, true));
    EXPECT_EQ(5, wrongClass.Data);
    EXPECT_NE(std::string::npos, capture.Text().find(
        " -  DeSerialize: Object types don't match, local class = cmnDouble, object class = cmnInt\n"));
    // The body was left unread: it is taken for the next class id, which is unknown.
    EXPECT_EQ(static_cast<std::streamoff>(ClassRecord("cmnDouble", 7).size() + 8),
              static_cast<std::streamoff>(input.tellg()));

    std::istringstream secondInput(stream);
    cmnDeSerializer second(secondInput);
    cmnDouble value(0.0);
    EXPECT_TRUE(second.DeSerialize(value, true));
    EXPECT_EQ(1.0, value.Data);
    EXPECT_TRUE(second.DeSerialize(value, true));
    EXPECT_EQ(2.0, value.Data);

    // an id no record introduced is a failure too
    std::istringstream unknownId(Int64Bytes(8) + cmnTestBytes("00 00 00 00 00 00 F0 3F"));
    cmnDeSerializer third(unknownId);
    EXPECT_FALSE(third.DeSerialize(value, true));
    // Still 2.0 from the read before: the failed read left the object alone.
    EXPECT_EQ(2.0, value.Data);
}

// This form takes the expected class in place of the body flag and reads the body too. The third
// object comes without a record, so it depends on the table entry made for the first.
TEST(cmnDeSerializer, ExpectedClassOrOneDerivedFromIt)
{
    std::stringstream stream;
    cmnSerializer serializer(stream);
    serializerTestRoot root;
    root.Value = 3;
    serializerTestDerived derived;
    derived.Value = 4;
    serializer.Serialize(root, true);
    serializer.Serialize(derived, true);
    serializer.Serialize(root, true);

    cmnDeSerializer deSerializer(stream);
    for (const int value : {3, 4, 3}) {
        std::unique_ptr<cmnGenericObject> object(deSerializer.DeSerialize(*serializerTestRoot::ClassServices()));
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(value, dynamic_cast<serializerTestRoot &>(*object).Value);
    }
    EXPECT_EQ(std::char_traits<char>::eof(), stream.peek());
}

// A class can be refused in two places: at its record, when it is new, and at an object's id, when
// a plain read has already entered it in the table.
TEST(cmnDeSerializer, AnyOtherClassIsRefusedBeforeCreation)
{
    cmnLogCapture capture;
    const std::string refusal = " -  DeSerialize: received class serializerTestBeside is neither the expected class "
                                "serializerTestDerived nor derived from it\n";
    std::stringstream stream;
    cmnSerializer serializer(stream);
    // a parent where its child is expected, and a class the register does not list under it
    serializer.Serialize(serializerTestRoot(), true);
    serializer.Serialize(serializerTestBeside(), true);
    serializer.Serialize(serializerTestBeside(), true);
    // Noted after the temporaries above were built, so the difference counts just the objects
    // created by reading.
    const int constructed = serializerTestRoot::Constructed;

    cmnDeSerializer deSerializer(stream);
    EXPECT_EQ(nullptr, deSerializer.DeSerialize(*serializerTestDerived::ClassServices()));
    EXPECT_NE(std::string::npos, capture.Text().find(
        "-E Class cmnDeSerializer: File: cmnDeSerializer.cpp Line: ")) << capture.Text();
    EXPECT_NE(std::string::npos, capture.Text().find(
        " -  DeSerialize: received class serializerTestRoot is neither the expected class serializerTestDerived "
        "nor derived from it\n")) << capture.Text();
    // the refused record was read whole and left out of the table: its object's id is unknown
    capture.Clear();
    EXPECT_EQ(nullptr, deSerializer.DeSerialize(true));
    EXPECT_NE(std::string::npos, capture.Text().find("DeSerialize: Can't find corresponding class information"));
    // Steps over the Value of the refused object, still in the stream; otherwise its bytes would
    // be misread as part of the next id.
    stream.ignore(sizeof(int));

    // a record the plain read took in does not let the id through a read that expects another class
    std::unique_ptr<cmnGenericObject> beside(deSerializer.DeSerialize(true));
    ASSERT_NE(nullptr, beside);
    capture.Clear();
    EXPECT_EQ(nullptr, deSerializer.DeSerialize(*serializerTestDerived::ClassServices()));
    EXPECT_NE(std::string::npos, capture.Text().find(refusal)) << capture.Text();
    // The one new object is beside; the refused reads built none.
    EXPECT_EQ(constructed + 1, serializerTestRoot::Constructed);
}

// With the body switched off, a record alone ends the call with a null result, and a second call
// is needed for the object. The positions are 32 after the record and 40 after the id.
TEST(cmnDeSerializer, WithoutBodyARecordEndsTheCall)
{
    const std::string record = ClassRecord("cmnShort", 3);
    std::istringstream input(record + Int64Bytes(3) + ShortBytes(4));
    cmnDeSerializer deSerializer(input);
    EXPECT_EQ(nullptr, deSerializer.DeSerialize(false));
    EXPECT_EQ(static_cast<std::streamoff>(record.size()), static_cast<std::streamoff>(input.tellg()));
    // The object that follows is created without reading its body.
    std::unique_ptr<cmnGenericObject> object(deSerializer.DeSerialize(false));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(cmnShort::ClassServices(), object->Services());
    EXPECT_EQ(static_cast<std::streamoff>(record.size() + 8), static_cast<std::streamoff>(input.tellg()));
}

TEST(cmnDeSerializer, FailuresOfCreationAndOfTheBody)
{
    // The serializer itself is registered without dynamic creation.
    std::istringstream notCreatable(ClassRecord("cmnSerializer", 5) + Int64Bytes(5));
    cmnDeSerializer deSerializer(notCreatable);
    EXPECT_EQ("cmnDeSerialize::DeSerialize: Dynamic creation failed",
              cmnTestRuntimeError([&] { deSerializer.DeSerialize(true); }));

    std::istringstream shortBody(ClassRecord("cmnInt", 5) + Int64Bytes(5) + cmnTestBytes("01 02 03"));
    cmnDeSerializer another(shortBody);
    EXPECT_EQ("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = int",
              cmnTestRuntimeError([&] { another.DeSerialize(true); }));

    // 20 bytes hold the zero id, the length 6 and four of the six characters. The error is that of
    // the size check, not of a short read.
    std::istringstream cutRecord(ClassRecord("cmnInt", 5).substr(0, 20));
    cmnDeSerializer third(cutRecord);
    EXPECT_EQ("cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration",
              cmnTestRuntimeError([&] { third.DeSerialize(true); }));
}

// Constructing on a failed stream logs an error but does not throw; the exception comes with the
// first use.
TEST(cmnSerializer, StreamsAlreadyFailedAreLoggedAndKept)
{
    cmnLogCapture capture;
    std::ostringstream output;
    output.setstate(std::ios_base::failbit);
    cmnSerializer serializer(output);
    std::istringstream input;
    input.setstate(std::ios_base::badbit);
    cmnDeSerializer deSerializer(input);
    EXPECT_NE(std::string::npos, capture.Text().find("E- Class cmnSerializer: File: cmnSerializer.cpp Line: "));
    EXPECT_NE(std::string::npos, capture.Text().find(" -  Output stream provided is not valid\n"));
    EXPECT_NE(std::string::npos, capture.Text().find(" -  Input stream provided is not valid\n"));
    EXPECT_EQ("cmnSerializeRaw(_elementType): Error occured with std::ostream::write",
              cmnTestRuntimeError([&] { serializer.Serialize(cmnInt(1), true); }));
    EXPECT_EQ("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = long long",
              cmnTestRuntimeError([&] { deSerializer.DeSerialize(true); }));
}

// Looks the classes up by name. Their lack of dynamic creation is what makes the cmnSerializer
// record fail in the creation test above.
TEST(cmnSerializer, Registration)
{
    const char * names[] = {"cmnSerializer", "cmnDeSerializer"};
    for (const char * name : names) {
        const cmnClassServicesBase * services = cmnClassRegister::FindClassServices(name);
        ASSERT_NE(nullptr, services) << name;
        EXPECT_EQ("orvexCommon", services->GetLibraryName());
        EXPECT_FALSE(services->HasDynamicCreation());
        EXPECT_EQ(CMN_LOG_ALLOW_DEFAULT, services->GetLogLoD());
    }
}
