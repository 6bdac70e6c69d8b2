// Registered fixed-size vectors: every registered name, the zeroed default, the text and column
// forms with one column per element, and the raw body read element by element.
#include "mtsRegisteredTypesTestHelpers.h"

#include <mtsFixedSizeVector.h>

#include <gtest/gtest.h>

#include <string>

namespace {
    // Right-aligns an element in the 12 characters that each one takes in the text form: "0.00000"
    // has 7 characters and gets 5 spaces in front. The element must not exceed 12 characters,
    // because the subtraction is unsigned and would wrap.
    std::string ElementField(const std::string & element)
    {
        return std::string(12 - element.size(), ' ') + element;
    }
}

TEST(mtsFixedSizeVector, EveryNameIsCreatedByNameWithZeroElements)
{
    const struct {
        const char * Word;
        size_t Width;
    } families[] = {{"Double", 8}, {"Float", 4}, {"Int", 4}, {"UInt", 4}, {"Char", 1}, {"UChar", 1}, {"Bool", 1}};
    for (const auto & family : families) {
        for (size_t size = 1; size <= 6; ++size) {
            const std::string name = std::string("mts") + family.Word + std::to_string(size);
            std::unique_ptr<mtsGenericObject> created = mtsTestRegisteredByName(name, size * family.Width);
            ASSERT_NE(nullptr, created) << name;
            // The first 10 bytes are the header: 8 for the timestamp, then one each for the
            // automatic-timestamp and valid flags. What follows is size times width bytes, for
            // example 24 for mtsDouble3.
            EXPECT_EQ(std::string(size * family.Width, '\0'), mtsTestRaw(*created).substr(10)) << name;
            EXPECT_EQ(3u, created->ScalarNumber()) << name;
        }
    }
    // Six doubles of 8 bytes make the 48 zero bytes. Building over dirty memory shows that the
    // constructor itself clears the elements.
    EXPECT_EQ(cmnTestBytes(mtsTestDefaultHeaderBytes) + std::string(48, '\0'),
              mtsTestDefaultRawOverDirtyMemory<mtsDouble6>());
}

TEST(mtsFixedSizeVector, TextAndColumns)
{
    mtsDouble3 doubles;
    doubles.Assign(1.0, 2.5, -3.0);
    mtsInt2 integers;
    integers[0] = 7;
    integers[1] = -2;
    // Built with an explicit length, since a "\0" literal would be read as an empty string.
    const std::string nul(1, '\0');

    // Object may refer to the temporaries below because aggregate initialization extends their
    // lifetime to that of the array. Giving this struct a constructor would leave the references
    // dangling.
    const struct {
        const mtsGenericObject & Object;
        std::string Elements;  // second line of the text
        std::string Values;    // data row with ',' after the header's values
    } cases[] = {
        {mtsDouble2(), ElementField("0.00000") + " " + ElementField("0.00000"), "0,0"},
        {doubles, ElementField("1.00000") + " " + ElementField("2.50000") + " " + ElementField("-3.00000"), "1,2.5,-3"},
        {mtsBool4(), ElementField("0") + " " + ElementField("0") + " " + ElementField("0") + " " + ElementField("0"), "0,0,0,0"},
        {mtsChar2(), ElementField(nul) + " " + ElementField(nul), nul + "," + nul},
        {integers, ElementField("7") + " " + ElementField("-2"), "7,-2"},
    };
    for (const auto & entry : cases) {
        SCOPED_TRACE(entry.Object.Services()->GetName());
        EXPECT_EQ(mtsTestDefaultHeaderText + "\n" + entry.Elements, entry.Object.ToString());
        EXPECT_EQ("0,1,0," + entry.Values, mtsTestRow(entry.Object, ',', false, "j"));
    }
    // Widths add up as 3 * 12 characters plus 2 separators, and on the next line as 4 * 12 plus 3.
    EXPECT_EQ(38u, cases[1].Elements.size());
    EXPECT_EQ(51u, cases[2].Elements.size());

    EXPECT_EQ("j-timestamp,j-automatic-timestamp,j-valid,j-v0,j-v1", mtsTestRow(integers, ',', true, "j"));
    EXPECT_EQ("-timestamp -automatic-timestamp -valid -v0 -v1", mtsTestRow(integers, ' ', true));
}

TEST(mtsFixedSizeVector, RawBodyRoundTripAndShortRead)
{
    mtsFloat3 source;
    source.Assign(1.5f, -0.0f, 3.25f);
    source.SetTimestamp(12.5);
    source.AutomaticTimestamp() = false;
    source.SetValid(true);
    // In order: 12.5 as a little-endian double, automatic timestamp off, valid on, then the floats
    // 1.5, -0.0 and 3.25 at 4 bytes each.
    EXPECT_EQ("00 00 00 00 00 00 29 40 00 01 00 00 C0 3F 00 00 00 80 00 00 50 40", mtsTestRawHex(source));
    mtsFloat3 read;
    mtsTestDeSerialize(read, mtsTestRaw(source));
    // Comparing bytes also catches a lost sign on -0.0f, which compares equal to 0.0f as a value.
    EXPECT_EQ(mtsTestRaw(source), mtsTestRaw(read));
    EXPECT_EQ(12.5, read.Timestamp());

    // Elements are read one by one: the error names the element type, element 0 is read and the
    // others keep their values.
    mtsDouble3 values;
    values.Assign(1.0, 2.0, 3.0);
    values.SetValid(true);
    mtsDouble3 target;
    target.Assign(7.0, 8.0, 9.0);
    const std::string body = mtsTestRaw(values);
    // 18 bytes are the 10 of the header and the 8 of element 0, so the read fails at element 1.
    EXPECT_EQ("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = double",
              cmnTestRuntimeError([&]() { mtsTestDeSerialize(target, body.substr(0, 18)); }));
    EXPECT_TRUE(target.Valid());
    EXPECT_EQ(1.0, target[0]);
    EXPECT_EQ(8.0, target[1]);
    EXPECT_EQ(9.0, target[2]);
}
