// Value proxies over vectors, matrices, the rotation and the frame: every registered name of the
// families, the forms of known values, and how reading and assigning treat the containers.
#include "mtsRegisteredTypesTestHelpers.h"

#include <mtsVctTypes.h>

#include <cmnClassServicesBase.h>

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {
    // Name word of the fixed-size vectors (none for double) and of the dynamic vectors, bytes per
    // element on the wire.
    struct ElementFamily {
        const char * FixedWord;
        const char * DynamicWord;
        size_t Width;
    };
    const ElementFamily ElementFamilies[] = {
        {"", "Double", 8}, {"Float", "Float", 4}, {"Long", "Long", 4}, {"ULong", "ULong", 4},
        {"Int", "Int", 4}, {"UInt", "UInt", 4}, {"Short", "Short", 2}, {"UShort", "UShort", 2},
        {"Char", "Char", 1}, {"UChar", "UChar", 1}, {"Bool", "Bool", 1},
    };

    std::string Spaces(size_t count)
    {
        return std::string(count, ' ');
    }
}

TEST(mtsVctTypes, EveryNameIsCreatedByNameWithItsDefaultBody)
{
    for (const ElementFamily & family : ElementFamilies) {
        for (size_t size = 1; size <= 9; ++size) {
            const std::string name = std::string("mtsVct") + family.FixedWord + std::to_string(size);
            std::unique_ptr<mtsGenericObject> created = mtsTestRegisteredByName(name, size * family.Width);
            ASSERT_NE(nullptr, created) << name;
            // Unset elements are zero.
            EXPECT_EQ(std::string(size * family.Width, '\0'), mtsTestRaw(*created).substr(10)) << name;
        }
        const std::string name = std::string("mtsVct") + family.DynamicWord + "Vec";
        std::unique_ptr<mtsGenericObject> created = mtsTestRegisteredByName(name, 8);
        ASSERT_NE(nullptr, created) << name;
        EXPECT_EQ(std::string(8, '\0'), mtsTestRaw(*created).substr(10)) << name;
    }
    const struct {
        const char * Name;
        size_t PayloadBytes;
    } others[] = {{"mtsVct2x2", 32}, {"mtsVct3x3", 72}, {"mtsVct4x4", 128}, {"mtsVctMatRot3", 72}, {"mtsVctFrm3", 96}};
    for (const auto & other : others) {
        ASSERT_NE(nullptr, mtsTestRegisteredByName(other.Name, other.PayloadBytes));
    }
}

// The default value does not depend on what the memory held before.
TEST(mtsVctTypes, DefaultElementsAreZeroWhateverTheMemoryHeld)
{
    const std::string header = cmnTestBytes(mtsTestDefaultHeaderBytes);
    EXPECT_EQ(header + std::string(24, '\0'), mtsTestDefaultRawOverDirtyMemory<mtsVct3>());
    EXPECT_EQ(header + std::string(2, '\0'), mtsTestDefaultRawOverDirtyMemory<mtsVctBool2>());
    EXPECT_EQ(header + std::string(36, '\0'), mtsTestDefaultRawOverDirtyMemory<mtsVctLong9>());
    EXPECT_EQ(header + std::string(128, '\0'), mtsTestDefaultRawOverDirtyMemory<mtsVct4x4>());
}

// Known values in every form: text, header row and data row (delimiter ',' and prefix p), payload
// after the 10-byte header.
TEST(mtsVctTypes, FormsOfKnownValues)
{
    const std::string identityRows =
        "     1.00000      0.00000      0.00000\n"
        "     0.00000      1.00000      0.00000\n"
        "     0.00000      0.00000      1.00000";
    const std::string identityBytes =
        "00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 00 00 "
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 F0 3F";
    vctFrameBase<vctMatrixRotation3<double> > frame;
    frame.Translation().Assign(vctFixedSizeVector<double, 3>(1.0, 2.0, 3.0));

    const struct {
        std::shared_ptr<mtsGenericObject> Object;
        std::string Text;     // after the header and " Value: "
        std::string Payload;  // hexadecimal, after the header
    } cases[] = {
        {std::make_shared<mtsVctInt2>(vctFixedSizeVector<int, 2>(3, -4)),
         Spaces(11) + "3 " + Spaces(10) + "-4", "03 00 00 00 FC FF FF FF"},
        {std::make_shared<mtsVct3>(vctFixedSizeVector<double, 3>(1.5, 2.0, -3.0)),
         "     1.50000      2.00000     -3.00000",
         "00 00 00 00 00 00 F8 3F 00 00 00 00 00 00 00 40 00 00 00 00 00 00 08 C0"},
        {std::make_shared<mtsVctFloat3>(vctFixedSizeVector<float, 3>(1.5f, -2.0f, 0.25f)),
         "     1.50000     -2.00000     0.250000", "00 00 C0 3F 00 00 00 C0 00 00 80 3E"},
        {std::make_shared<mtsVctBool1>(vctFixedSizeVector<bool, 1>(true)), Spaces(11) + "1", "01"},
        {std::make_shared<mtsVctChar2>(vctFixedSizeVector<char, 2>('A', '\0')),
         Spaces(11) + "A " + Spaces(11) + std::string(1, '\0'), "41 00"},
        {std::make_shared<mtsVctULong2>(vctFixedSizeVector<unsigned long, 2>(4000000000ul, 7ul)),
         "  4000000000            7", "00 28 6B EE 07 00 00 00"},
        {std::make_shared<mtsVct2x2>(vctFixedSizeMatrix<double, 2, 2>(1.0, 2.0, 3.0, 4.0)),
         "     1.00000      2.00000\n     3.00000      4.00000",
         "00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 00 40 00 00 00 00 00 00 08 40 00 00 00 00 00 00 10 40"},
        {std::make_shared<mtsVctMatRot3>(vctMatrixRotation3<double>()), identityRows, identityBytes},
        {std::make_shared<mtsVctFrm3>(frame),
         "translation: \n     1.00000      2.00000      3.00000\nrotation: \n" + identityRows,
         identityBytes + " 00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 00 40 00 00 00 00 00 00 08 40"},
        {std::make_shared<mtsVctShortVec>(vctDynamicVector<short>(3, 1, 2, 3)),
         Spaces(11) + "1 " + Spaces(11) + "2 " + Spaces(11) + "3",
         "03 00 00 00 00 00 00 00 01 00 02 00 03 00"},
        {std::make_shared<mtsVctCharVec>(vctDynamicVector<char>(2, 'a', 'b')),
         Spaces(11) + "a " + Spaces(11) + "b", "02 00 00 00 00 00 00 00 61 62"},
        {std::make_shared<mtsVctDoubleVec>(vctDynamicVector<double>()), "", "00 00 00 00 00 00 00 00"},
    };
    for (const auto & entry : cases) {
        const std::string name = entry.Object->Services()->GetName();
        SCOPED_TRACE(name);
        EXPECT_EQ(mtsTestValidHeaderText + " Value: " + entry.Text, mtsTestText(*entry.Object));
        EXPECT_EQ("p-timestamp,p-automatic-timestamp,p-valid,p-data", mtsTestRow(*entry.Object, ',', true, "p"));
        EXPECT_EQ("0,1,1," + entry.Text, mtsTestRow(*entry.Object, ',', false, "p"));
        EXPECT_EQ(mtsTestValidHeaderBytes + (entry.Payload.empty() ? "" : " ") + entry.Payload,
                  mtsTestRawHex(*entry.Object));

        // Created by name on the other side with the same value.
        std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(*entry.Object);
        ASSERT_NE(nullptr, received);
        EXPECT_EQ(name, received->Services()->GetName());
        EXPECT_EQ(mtsTestText(*entry.Object), mtsTestText(*received));
    }
}

// The elements are one column: a reader splitting the space-delimited row on white space finds
// 3 + N values under 4 names.
TEST(mtsVctTypes, VectorIsOneColumn)
{
    const mtsVctInt3 vector(vctFixedSizeVector<int, 3>(1, 2, 3));
    const auto fields = [](const std::string & row) {
        std::istringstream input(row);
        return std::vector<std::string>(std::istream_iterator<std::string>(input), std::istream_iterator<std::string>());
    };
    EXPECT_EQ(4u, fields(mtsTestRow(vector, ' ', true)).size());
    EXPECT_EQ((std::vector<std::string>{"0", "1", "1", "1", "2", "3"}), fields(mtsTestRow(vector, ' ', false)));

    // The header's columns are read back; the vector never is.
    mtsVctInt3 target(vctFixedSizeVector<int, 3>(7, 8, 9));
    std::istringstream input("1.5 0 1 4 5 6");
    EXPECT_FALSE(target.FromStreamRaw(input, ' '));
    EXPECT_EQ(1.5, target.Timestamp());
    EXPECT_FALSE(target.AutomaticTimestamp());
    EXPECT_EQ((vctFixedSizeVector<int, 3>(7, 8, 9)), target.Value);
}

TEST(mtsVctTypes, ReadingFixedSizeValues)
{
    const mtsVct3 source(vctFixedSizeVector<double, 3>(1.0, 2.0, 3.0));
    const std::string body = mtsTestRaw(source);

    // Bytes after a complete body stay for the next read.
    mtsVct3 target;
    std::istringstream input(body + "next");
    target.DeSerializeRaw(input);
    EXPECT_EQ(source.Value, target.Value);
    EXPECT_TRUE(target.Valid());
    std::string rest;
    input >> rest;
    EXPECT_EQ("next", rest);

    // One byte short: the whole vector type is named; the header is read.
    mtsVct3 shortTarget;
    EXPECT_EQ("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = "
              + cmnDemangle(typeid(vctFixedSizeVector<double, 3>)),
              cmnTestRuntimeError([&]() { mtsTestDeSerialize(shortTarget, body.substr(0, body.size() - 1)); }));
    EXPECT_TRUE(shortTarget.Valid());

    // A rotation is held as read, orthonormal or not.
    const mtsVct3x3 notARotation(vctFixedSizeMatrix<double, 3, 3>(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0));
    mtsVctMatRot3 rotation;
    mtsTestDeSerialize(rotation, mtsTestRaw(notARotation));
    EXPECT_EQ(mtsTestRaw(notARotation), mtsTestRaw(rotation));
}

TEST(mtsVctTypes, ReadingDynamicVectors)
{
    mtsVctDoubleVec target(vctDynamicVector<double>(4, 0.0));
    const double * storage = target.Value.Pointer();

    mtsTestDeSerialize(target, mtsTestRaw(mtsVctDoubleVec(vctDynamicVector<double>(4, 1.0, 2.0, 3.0, 4.0))));
    EXPECT_EQ(storage, target.Value.Pointer());
    EXPECT_EQ(4.0, target.Value[3]);

    mtsTestDeSerialize(target, mtsTestRaw(mtsVctDoubleVec(vctDynamicVector<double>(2, 5.0, 6.0))));
    ASSERT_EQ(2u, target.Value.size());
    EXPECT_EQ(6.0, target.Value[1]);

    // A count the stream cannot hold is refused before anything is allocated.
    std::string body = mtsTestRaw(mtsVctDoubleVec(vctDynamicVector<double>(1, 5.0)));
    body[10] = '\x40';
    EXPECT_EQ("cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration",
              cmnTestRuntimeError([&]() { mtsTestDeSerialize(target, body); }));
    EXPECT_EQ(2u, target.Value.size());
}

TEST(mtsVctTypes, AssignAndCopies)
{
    mtsVctIntVec source(vctDynamicVector<int>(5, 1, 2, 3, 4, 5));
    source.SetTimestamp(4.5);
    mtsVctIntVec target(vctDynamicVector<int>(2, 9, 9));
    target.SetValid(false);
    target.AutomaticTimestamp() = false;
    target.Assign(source);
    EXPECT_EQ(mtsTestRaw(source).substr(10), mtsTestRaw(target).substr(10));
    EXPECT_TRUE(target.Valid());
    EXPECT_EQ(4.5, target.Timestamp());
    EXPECT_FALSE(target.AutomaticTimestamp());

    // A copy by the class services from a reference proxy holds the referred value, valid, with
    // a default time.
    vctFixedSizeVector<double, 3> variable(1.0, 2.0, 3.0);
    mtsGenericObjectProxyRef<vctFixedSizeVector<double, 3> > reference(variable);
    reference.SetTimestamp(8.0);
    std::unique_ptr<cmnGenericObject> copy(mtsVct3::ClassServices()->Create(reference));
    const mtsVct3 * copied = dynamic_cast<const mtsVct3 *>(copy.get());
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(variable, copied->Value);
    EXPECT_TRUE(copied->Valid());
    EXPECT_EQ(0.0, copied->Timestamp());
    // Any other source gives nothing.
    EXPECT_EQ(nullptr, mtsVct3::ClassServices()->Create(mtsVctFloat3()));
}
