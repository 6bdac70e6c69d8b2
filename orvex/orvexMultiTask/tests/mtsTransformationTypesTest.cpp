// Registered rotations and frames: every registered name a class of its own, with its default
// body, the text and column forms of each kind, and frames that send their translation first.

// Each name is a class, declared ahead of the header that defines it (a name that were only an
// alias of a template instance would not compile here).
class mtsDoubleQuat;
class mtsFloatQuat;
class mtsDoubleQuatRot3;
class mtsFloatQuatRot3;
class mtsDoubleAxAnRot3;
class mtsFloatAxAnRot3;
class mtsDoubleRodRot3;
class mtsFloatRodRot3;
class mtsDoubleMatRot3;
class mtsFloatMatRot3;
class mtsDoubleQuatFrm3;
class mtsFloatQuatFrm3;
class mtsDoubleMatFrm3;
class mtsFloatMatFrm3;
class mtsDoubleFrm4x4;
class mtsFloatFrm4x4;
class mtsDoubleAnRot2;
class mtsFloatAnRot2;
class mtsDoubleMatRot2;
class mtsFloatMatRot2;

#include "mtsRegisteredTypesTestHelpers.h"

#include <mtsTransformationTypes.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace {
    // Copies each number's bytes as they lie in memory, so the result follows the host's byte
    // order. The element type must be given explicitly: Hex<double>({1}) makes eight bytes, while
    // Hex({1}) would deduce int and make four.
    template <class _number>
    std::string Hex(std::initializer_list<_number> numbers)
    {
        std::string bytes;
        for (const _number number : numbers) {
            char image[sizeof(_number)];
            std::memcpy(image, &number, sizeof(_number));
            bytes.append(image, sizeof(_number));
        }
        return cmnTestHex(bytes);
    }

    // A space goes in front of a part when both it and the text so far are non-empty, so empty
    // parts leave no stray space: {"", "AA", "", "BB"} gives "AA BB".
    std::string Join(std::initializer_list<std::string> parts)
    {
        std::string result;
        for (const std::string & part : parts) {
            result += (result.empty() || part.empty() ? "" : " ") + part;
        }
        return result;
    }

    // A registered name with the class it names and that class's value of the rotation library.
    template <class _type, class _rotationType>
    struct transformationName {
        // The literal the class is looked up by; it is also what the services' type name is
        // compared with.
        const char * Name;
    };

    // The type pair comes from the entry's template arguments, so the base classes are checked
    // when this is compiled and the registration when it runs.
    template <class _type, class _rotationType>
    void ExpectAClassOfItsOwn(const transformationName<_type, _rotationType> & entry)
    {
        static_assert(std::is_base_of<mtsGenericObject, _type>::value, "a generic object");
        static_assert(std::is_base_of<_rotationType, _type>::value, "a value of the rotation library");
        SCOPED_TRACE(entry.Name);
        // The lookup uses the string alone, not the type. A failed ASSERT returns from this helper
        // but not from the test, so the entries after this one are still checked.
        const cmnClassServicesBase * services = cmnClassRegister::FindClassServices(entry.Name);
        ASSERT_NE(nullptr, services);
        // Compares addresses: the services found by name must be the very object the class
        // answers, not an equal one. Two names sharing one services object would fail here or at
        // the run-time type below.
        EXPECT_EQ(_type::ClassServices(), services);
        EXPECT_EQ(typeid(_type), *services->TypeInfo());
        EXPECT_EQ(entry.Name, services->GetTypeName());
        EXPECT_EQ(services, _type().Services());
        // The pointer from Create is owned here and freed at the end of the check. A null result
        // fails the next line too, since a dynamic_cast of null is null.
        std::unique_ptr<cmnGenericObject> created(services->Create());
        EXPECT_NE(nullptr, dynamic_cast<_type *>(created.get()));
    }

    // The entries are of different types and cannot share an array, so they come as a parameter
    // pack; the fold over the comma operator checks them one by one, left to right.
    template <class... _entries>
    void ExpectEachAClassOfItsOwn(const _entries &... entries)
    {
        (ExpectAClassOfItsOwn(entries), ...);
    }

    // Each number is padded to 12 characters, with one more space between columns. There is no
    // line end after the last row, so text that follows must bring its own.
    const std::string IdentityRows =
        "     1.00000      0.00000      0.00000\n"
        "     0.00000      1.00000      0.00000\n"
        "     0.00000      0.00000      1.00000";
}

// The registered name is the class's own name and its run-time type name; the class is a generic
// object and a value of the rotation library, and what its name creates is an object of it.
TEST(mtsTransformationTypes, EveryNameIsAClassOfItsOwn)
{
    // A new registered name needs a row here and one in the table of default bodies below. The two
    // plane angles share the base vctAngleRotation2, which takes no element type; the other pairs
    // differ in theirs.
    ExpectEachAClassOfItsOwn(
        transformationName<mtsDoubleQuat, vctQuaternion<double> >{"mtsDoubleQuat"},
        transformationName<mtsFloatQuat, vctQuaternion<float> >{"mtsFloatQuat"},
        transformationName<mtsDoubleQuatRot3, vctQuaternionRotation3<double> >{"mtsDoubleQuatRot3"},
        transformationName<mtsFloatQuatRot3, vctQuaternionRotation3<float> >{"mtsFloatQuatRot3"},
        transformationName<mtsDoubleAxAnRot3, vctAxisAngleRotation3<double> >{"mtsDoubleAxAnRot3"},
        transformationName<mtsFloatAxAnRot3, vctAxisAngleRotation3<float> >{"mtsFloatAxAnRot3"},
        transformationName<mtsDoubleRodRot3, vctRodriguezRotation3<double> >{"mtsDoubleRodRot3"},
        transformationName<mtsFloatRodRot3, vctRodriguezRotation3<float> >{"mtsFloatRodRot3"},
        transformationName<mtsDoubleMatRot3, vctMatrixRotation3<double, VCT_ROW_MAJOR> >{"mtsDoubleMatRot3"},
        transformationName<mtsFloatMatRot3, vctMatrixRotation3<float, VCT_ROW_MAJOR> >{"mtsFloatMatRot3"},
        transformationName<mtsDoubleQuatFrm3, vctFrameBase<vctQuaternionRotation3<double> > >{"mtsDoubleQuatFrm3"},
        transformationName<mtsFloatQuatFrm3, vctFrameBase<vctQuaternionRotation3<float> > >{"mtsFloatQuatFrm3"},
        transformationName<mtsDoubleMatFrm3, vctFrameBase<vctMatrixRotation3<double, VCT_ROW_MAJOR> > >{
            "mtsDoubleMatFrm3"},
        transformationName<mtsFloatMatFrm3, vctFrameBase<vctMatrixRotation3<float, VCT_ROW_MAJOR> > >{
            "mtsFloatMatFrm3"},
        transformationName<mtsDoubleFrm4x4, vctFrame4x4<double, VCT_ROW_MAJOR> >{"mtsDoubleFrm4x4"},
        transformationName<mtsFloatFrm4x4, vctFrame4x4<float, VCT_ROW_MAJOR> >{"mtsFloatFrm4x4"},
        transformationName<mtsDoubleAnRot2, vctAngleRotation2>{"mtsDoubleAnRot2"},
        transformationName<mtsFloatAnRot2, vctAngleRotation2>{"mtsFloatAnRot2"},
        transformationName<mtsDoubleMatRot2, vctMatrixRotation2<double> >{"mtsDoubleMatRot2"},
        transformationName<mtsFloatMatRot2, vctMatrixRotation2<float> >{"mtsFloatMatRot2"});
}

// The expected payload also gives the size asked of each object, so a case needs no separate byte
// count.
TEST(mtsTransformationTypes, EveryNameIsCreatedByNameWithItsDefault)
{
    // Eight zero bytes, used wherever a double is sent, which includes two classes with Float in
    // their names: mtsFloatAxAnRot3 and mtsFloatAnRot2.
    const std::string d0 = Hex<double>({0.0});
    const std::string dIdentity3 = Hex<double>({1, 0, 0, 0, 1, 0, 0, 0, 1});
    const std::string fIdentity3 = Hex<float>({1, 0, 0, 0, 1, 0, 0, 0, 1});
    // Payload is what follows the header. The defaults are not all zeros: a plain quaternion is
    // 0,0,0,0, but a quaternion rotation is the identity 0,0,0,1 with its scalar part last, and
    // the default axis is 1,0,0 with angle 0.
    const struct {
        const char * Name;
        std::string Payload;
    } cases[] = {
        {"mtsDoubleQuat", Hex<double>({0, 0, 0, 0})},
        {"mtsFloatQuat", Hex<float>({0, 0, 0, 0})},
        {"mtsDoubleQuatRot3", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                              "00 00 00 00 00 00 F0 3F"},
        {"mtsFloatQuatRot3", Hex<float>({0, 0, 0, 1})},
        {"mtsDoubleAxAnRot3", Hex<double>({1, 0, 0, 0})},
        {"mtsFloatAxAnRot3", Join({Hex<float>({1, 0, 0}), d0})},
        {"mtsDoubleRodRot3", Hex<double>({0, 0, 0})},
        {"mtsFloatRodRot3", Hex<float>({0, 0, 0})},
        {"mtsDoubleMatRot3", dIdentity3},
        {"mtsFloatMatRot3", fIdentity3},
        {"mtsDoubleQuatFrm3", Hex<double>({0, 0, 0, 0, 0, 0, 1})},
        {"mtsFloatQuatFrm3", Hex<float>({0, 0, 0, 0, 0, 0, 1})},
        {"mtsDoubleMatFrm3", Join({Hex<double>({0, 0, 0}), dIdentity3})},
        {"mtsFloatMatFrm3", Join({Hex<float>({0, 0, 0}), fIdentity3})},
        {"mtsDoubleFrm4x4", Hex<double>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"mtsFloatFrm4x4", Hex<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"mtsDoubleAnRot2", d0},
        {"mtsFloatAnRot2", d0},
        {"mtsDoubleMatRot2", Hex<double>({1, 0, 0, 1})},
        {"mtsFloatMatRot2", Hex<float>({1, 0, 0, 1})},
    };
    for (const auto & entry : cases) {
        // For mtsFloatAxAnRot3 this is 20: three floats of 4 bytes for the axis and one double of
        // 8 for the angle.
        const size_t payloadBytes = cmnTestBytes(entry.Payload).size();
        std::unique_ptr<mtsGenericObject> created = mtsTestRegisteredByName(entry.Name, payloadBytes);
        ASSERT_NE(nullptr, created) << entry.Name;
        EXPECT_EQ(mtsTestDefaultHeaderBytes + " " + entry.Payload, mtsTestRawHex(*created)) << entry.Name;
        // The payload is not counted: mtsDoubleFrm4x4 sends sixteen numbers and still answers 3.
        EXPECT_EQ(3u, created->ScalarNumber()) << entry.Name;
    }
}

// Text after the header line and its line end; header row with ',' and an empty prefix after
// the header's three names; data row with ',' after the header's values.
TEST(mtsTransformationTypes, TextAndColumnsOfEachKind)
{
    // The translation gets three different values and the rotation keeps its default, so the
    // expected text and row show which member comes first.
    mtsDoubleQuatFrm3 quaternionFrame;
    quaternionFrame.Translation().Assign(1.0, 2.0, 3.0);
    // Names and Values hold what follows the header's three columns. Column names may repeat
    // within a row: the quaternion frame has -v0 to -v2 for its translation and again -v0 to -v3
    // for its rotation, so a reader has to go by position.
    const struct {
        std::shared_ptr<mtsGenericObject> Object;
        std::string Text;
        std::string Names;
        std::string Values;
    } cases[] = {
        {std::make_shared<mtsDoubleMatFrm3>(),
         "translation: \n     0.00000      0.00000      0.00000\nrotation: \n" + IdentityRows,
         "-v0,-v1,-v2,-m0_0,-m0_1,-m0_2,-m1_0,-m1_1,-m1_2,-m2_0,-m2_1,-m2_2", "0,0,0,1,0,0,0,1,0,0,0,1"},
        {std::make_shared<mtsDoubleQuatFrm3>(quaternionFrame),
         "translation: \n     1.00000      2.00000      3.00000\nrotation: \n"
         "     0.00000      0.00000      0.00000      1.00000",
         "-v0,-v1,-v2,-v0,-v1,-v2,-v3", "1,2,3,0,0,0,1"},
        {std::make_shared<mtsDoubleAxAnRot3>(), "axis: \n     1.00000      0.00000      0.00000\nangle: \n0",
         "axis--v0,axis--v1,axis--v2,angle", "1,0,0,0"},
        {std::make_shared<mtsFloatRodRot3>(), "     0.00000      0.00000      0.00000", "-v0,-v1,-v2", "0,0,0"},
        {std::make_shared<mtsFloatMatRot2>(), "     1.00000      0.00000\n     0.00000      1.00000",
         "-m0_0,-m0_1,-m1_0,-m1_1", "1,0,0,1"},
        // The angle takes the stream's format, which the header left at precision 5.
        {std::make_shared<mtsFloatAnRot2>(vctAngleRotation2(1.23456)), "Angle: \n1.2346", "angle", "1.23456"},
    };
    // The trace names the class in a failure message, as the three comparisons are the same for
    // each case.
    for (const auto & entry : cases) {
        SCOPED_TRACE(entry.Object->Services()->GetName());
        EXPECT_EQ(mtsTestDefaultHeaderText + "\n" + entry.Text, mtsTestText(*entry.Object));
        EXPECT_EQ("-timestamp,-automatic-timestamp,-valid," + entry.Names, mtsTestRow(*entry.Object, ',', true));
        // The default header's values are timestamp 0, automatic timestamp 1 and valid 0. The data
        // row does not share the text form's precision: the angle is 1.23456 here and 1.2346 in
        // the text.
        EXPECT_EQ("0,1,0," + entry.Values, mtsTestRow(*entry.Object, ',', false));
    }
    // The stream operator has to give the same text as the case above. It is compared with
    // cases[0], so the matrix frame must stay first in that table.
    std::ostringstream printed;
    printed << mtsDoubleMatFrm3();
    EXPECT_EQ(mtsTestDefaultHeaderText + "\n" + cases[0].Text, printed.str());
}

// The two names are separate registrations, so their services differ, yet for the same angle their
// bytes and text are equal.
TEST(mtsTransformationTypes, PlaneAnglesOfBothNamesAreAlike)
{
    const mtsDoubleAnRot2 doubleAngle(vctAngleRotation2(0.75));
    const mtsFloatAnRot2 floatAngle(vctAngleRotation2(0.75));
    EXPECT_NE(doubleAngle.Services(), floatAngle.Services());
    EXPECT_EQ(mtsTestRaw(doubleAngle), mtsTestRaw(floatAngle));
    EXPECT_EQ(mtsTestText(doubleAngle), mtsTestText(floatAngle));
    // The float name sends its angle as an eight-byte double, not as a four-byte float.
    EXPECT_EQ(mtsTestDefaultHeaderBytes + " " + Hex<double>({0.75}), mtsTestRawHex(floatAngle));
}

// A frame sends its translation first and reads it back into the right member; nothing read is
// checked.
TEST(mtsTransformationTypes, FramesAndRotationsReadBackAsSent)
{
    // The rotation is a quarter turn about z. Its matrix is not symmetric, so rows and columns
    // exchanged on the way would show.
    mtsDoubleMatFrm3 frame;
    frame.Translation().Assign(1.0, 2.0, 3.0);
    frame.Rotation().Assign(0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    frame.SetTimestamp(3.5);
    frame.SetValid(true);
    const std::string body = mtsTestRaw(frame);
    // Skips the 10-byte header and takes five doubles, 5 * 8 = 40 bytes: the translation 1, 2, 3
    // and the first two rotation elements. The second being -1 shows that rows are sent in order;
    // by columns it would be 1.
    EXPECT_EQ(Hex<double>({1, 2, 3, 0, -1}), cmnTestHex(body.substr(10, 40)));

    // What arrives is held by its generic base, so the cast also proves that an object of the
    // frame's own class was made.
    std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(frame);
    const mtsDoubleMatFrm3 * read = dynamic_cast<const mtsDoubleMatFrm3 *>(received.get());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(frame.Translation(), read->Translation());
    // Equal bytes cover the rotation and the header as well, which the comparison of translations
    // does not.
    EXPECT_EQ(body, mtsTestRaw(*read));
    EXPECT_EQ(3.5, read->Timestamp());
    EXPECT_TRUE(read->Valid());

    // A quaternion of length 2 is kept as read, neither scaled to length 1 nor refused, and the
    // object is still valid. The 2 lands in X, so X is read first.
    mtsFloatQuatRot3 notNormalized;
    mtsTestDeSerialize(notNormalized, cmnTestBytes(mtsTestValidHeaderBytes + " " + Hex<float>({2, 0, 0, 0})));
    EXPECT_EQ(2.0f, notNormalized.X());
    EXPECT_TRUE(notNormalized.Valid());

    // The full body is 10 + 12 * 8 = 106 bytes; with 105 the last rotation element lacks one byte.
    const std::string shortBody = body.substr(0, body.size() - 1);
    mtsDoubleMatFrm3 target;
    EXPECT_EQ("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = double",
              cmnTestRuntimeError([&]() { mtsTestDeSerialize(target, shortBody); }));
    // A failed read is not undone: the translation came before the missing byte and stays in the
    // target, so after an error the object may hold a mix of new and old values.
    EXPECT_EQ(frame.Translation(), target.Translation());
}
