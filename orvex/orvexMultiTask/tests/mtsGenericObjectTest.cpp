/*
 * Checks the header that generic objects carry, a timestamp, an automatic flag and a validity
 * flag, through each form it can take: readable text, columns, raw bytes, scalars and the free
 * data functions. A minimal derived class that adds no data stands in for real ones, so whatever
 * is printed or sent is the header alone. The fields keep the same order in every form, and reads
 * store them one at a time, so a failed read can leave an object partly updated.
 */
#include "cmnSerializeTestHelpers.h"

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>
#include <cmnDataFormat.h>

#include <gtest/gtest.h>

#include <sstream>

// The header alone, as every derived class that adds nothing shows it.
class headerTestObject: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    // Has to be spelled out, because the constructor below suppresses the implicit one and
    // creation by name needs it.
    headerTestObject(void) = default;
    headerTestObject(double timestamp, bool automaticTimestamp, bool valid):
        mtsGenericObject(timestamp, automaticTimestamp, valid)
    {}
};
CMN_IMPLEMENT_SERVICES(headerTestObject)

namespace {
    // Uses a new stream for each object, so the precision that ToStream leaves behind cannot reach
    // the next one.
    std::string ObjectText(const mtsGenericObject & object)
    {
        std::ostringstream output;
        object.ToStream(output);
        return output.str();
    }

    std::string Raw(const mtsGenericObject & object)
    {
        std::ostringstream output;
        object.SerializeRaw(output);
        return cmnTestHex(output.str());
    }
}

// The raw form is eight zero bytes for the time, 01 for automatic and 00 for not valid.
TEST(mtsGenericObject, DefaultHeader)
{
    const headerTestObject object;
    EXPECT_EQ(0.0, object.Timestamp());
    EXPECT_TRUE(object.AutomaticTimestamp());
    EXPECT_FALSE(object.Valid());
    EXPECT_EQ("00 00 00 00 00 00 00 00 01 00", Raw(object));
}

// The time is printed in fixed notation with five decimals, so 1234.567891 becomes 1234.56789.
TEST(mtsGenericObject, TextLeavesPrecisionAtFiveAndRestoresFlags)
{
    const struct {
        headerTestObject object;
        const char * text;
    } cases[] = {
        {headerTestObject(), "Timestamp (auto): 0.00000 (invalid)"},
        {headerTestObject(12.5, false, true), "Timestamp (manual): 12.50000 (valid)"},
        {headerTestObject(1234.567891, true, true), "Timestamp (auto): 1234.56789 (valid)"},
    };
    for (const auto & entry : cases) {
        EXPECT_EQ(entry.text, ObjectText(entry.object));
    }

    // Flags as the caller left them, a float field included; the precision stays at 5.
    const std::ios_base::fmtflags callerFlags[] = {
        std::ios_base::dec, std::ios_base::scientific, std::ios_base::fixed | std::ios_base::boolalpha
    };
    for (const std::ios_base::fmtflags flags : callerFlags) {
        std::ostringstream output;
        // Replaces the whole flag set, so the scientific case would print the time with an
        // exponent if ToStream did not choose its own notation.
        output.flags(flags);
        cases[1].object.ToStream(output);
        EXPECT_EQ("Timestamp (manual): 12.50000 (valid)", output.str());
        EXPECT_EQ(flags, output.flags());
        // A new stream starts at 6, so 5 can only come from ToStream.
        EXPECT_EQ(5, output.precision());
    }
}

// With headerOnly the row holds column names and no values. A dash always joins prefix and name,
// so an empty prefix leaves names that begin with a dash. Values use the stream's own precision,
// 3.25 and not 3.25000.
TEST(mtsGenericObject, ColumnForm)
{
    const headerTestObject object(3.25, false, true);
    const struct {
        char delimiter;
        bool headerOnly;
        const char * prefix;
        const char * row;
    } cases[] = {
        {',', true, "pos", "pos-timestamp,pos-automatic-timestamp,pos-valid"},
        {' ', true, "", "-timestamp -automatic-timestamp -valid"},
        {' ', false, "pos", "3.25 0 1"},
        {',', false, "", "3.25,0,1"},
    };
    for (const auto & entry : cases) {
        std::ostringstream output;
        object.ToStreamRaw(output, entry.delimiter, entry.headerOnly, entry.prefix);
        EXPECT_EQ(entry.row, output.str());
    }
    std::ostringstream output;
    // The defaults are a space as delimiter and values instead of names.
    headerTestObject().ToStreamRaw(output);
    EXPECT_EQ("0 1 0", output.str());
}

TEST(mtsGenericObject, FromStreamRawReadsTheHeaderAndAnswersFalse)
{
    headerTestObject object;
    std::istringstream refused("3.5 0 1");
    // A comma is refused before anything is read, so the time stays 0.
    EXPECT_FALSE(object.FromStreamRaw(refused, ','));
    EXPECT_TRUE(refused.fail());
    // Checked besides fail(), which is also true after an ordinary parse error; bad() tells a
    // refused delimiter from unreadable input.
    EXPECT_TRUE(refused.bad());
    EXPECT_EQ(0.0, object.Timestamp());

    std::istringstream input("3.5 0 1 rest");
    // False even though all three fields arrive, so a caller has to look at the stream to learn
    // whether the header was read.
    EXPECT_FALSE(object.FromStreamRaw(input, ' '));
    // Holds because text follows the last flag; had the input ended there, reading the flag would
    // have set the end-of-file bit.
    EXPECT_TRUE(input.good());
    EXPECT_EQ(3.5, object.Timestamp());
    EXPECT_FALSE(object.AutomaticTimestamp());
    EXPECT_TRUE(object.Valid());

    // A failed read stops there; the fields read before keep their new values.
    headerTestObject partial;
    std::istringstream broken("4.5 x 1");
    // A tab is accepted as delimiter, as the time that gets through shows. Reading stops at the x,
    // so the 1 after it never reaches the validity flag.
    EXPECT_FALSE(partial.FromStreamRaw(broken, '\t'));
    EXPECT_TRUE(broken.fail());
    EXPECT_EQ(4.5, partial.Timestamp());
    EXPECT_FALSE(partial.Valid());
}

TEST(mtsGenericObject, RawFormRoundTripAndShortRead)
{
    const headerTestObject source(12.5, false, true);
    // 12.5 is 4029000000000000 in hex, stored low byte first, followed by 00 for manual and 01 for
    // valid.
    EXPECT_EQ("00 00 00 00 00 00 29 40 00 01", Raw(source));
    std::stringstream stream;
    source.SerializeRaw(stream);
    headerTestObject target;
    target.DeSerializeRaw(stream);
    EXPECT_EQ(12.5, target.Timestamp());
    EXPECT_FALSE(target.AutomaticTimestamp());
    EXPECT_TRUE(target.Valid());

    // Nine bytes: the timestamp and the first flag arrive, the last flag does not.
    std::istringstream shortInput(cmnTestBytes("00 00 00 00 00 00 29 40 00"));
    headerTestObject partial;
    // The message names bool, since the timestamp and the first flag were complete and only the
    // last byte was lacking.
    EXPECT_EQ("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = bool",
              cmnTestRuntimeError([&] { partial.DeSerializeRaw(shortInput); }));
    EXPECT_EQ(12.5, partial.Timestamp());
    // The default is true, so false proves that the ninth byte was stored before the exception;
    // nothing is rolled back.
    EXPECT_FALSE(partial.AutomaticTimestamp());

    // One byte less than the header needs, so the write of the last flag is the one that fails.
    cmnTestLimitedOutput buffer(9);
    std::ostream limited(&buffer);
    EXPECT_EQ("cmnSerializeRaw(_elementType): Error occured with std::ostream::write",
              cmnTestRuntimeError([&] { source.SerializeRaw(limited); }));
}

// Flags are given as 0.0 or 1.0. An index past the end also gives 0.0, the same as a false flag,
// so callers have to compare the index with ScalarNumber first. Its description leaves out the
// prefix.
TEST(mtsGenericObject, ScalarsAreTheThreeHeaderFields)
{
    const headerTestObject object(2.5, false, true);
    EXPECT_EQ(3u, object.ScalarNumber());
    EXPECT_TRUE(object.ScalarNumberIsFixed());
    const struct {
        size_t index;
        double value;
        const char * description;
    } cases[] = {
        {0, 2.5, "xTimestamp"},
        {1, 0.0, "xAutomaticTimestamp"},
        {2, 1.0, "xValid"},
        {3, 0.0, "index out of range"},
        {7, 0.0, "index out of range"},
    };
    for (const auto & entry : cases) {
        EXPECT_EQ(entry.value, object.Scalar(entry.index)) << entry.index;
        EXPECT_EQ(entry.description, object.ScalarDescription(entry.index, "x")) << entry.index;
    }
    EXPECT_EQ("Timestamp", object.ScalarDescription(0));
}

TEST(mtsGenericObject, TimestampIsSetByTheOwnerOnlyWhenAutomatic)
{
    headerTestObject automatic;
    // The result tells whether the time was stored; a manual object answers false and keeps its
    // own.
    EXPECT_TRUE(automatic.SetTimestampIfAutomatic(4.0));
    EXPECT_EQ(4.0, automatic.Timestamp());
    headerTestObject manual(1.5, false, false);
    EXPECT_FALSE(manual.SetTimestampIfAutomatic(4.0));
    EXPECT_EQ(1.5, manual.Timestamp());

    // Copying and assigning a generic object take all three fields.
    headerTestObject copy(manual);
    EXPECT_FALSE(copy.AutomaticTimestamp());
    // The target turns manual here, in contrast to value proxies, whose assignment keeps the
    // target's flag.
    automatic = manual;
    EXPECT_EQ(1.5, automatic.Timestamp());
    EXPECT_FALSE(automatic.AutomaticTimestamp());
}

TEST(mtsGenericObject, DataFunctions)
{
    const headerTestObject source(3.5, false, true);
    std::ostringstream binary;
    cmnDataSerializeBinary(binary, source);
    EXPECT_EQ(Raw(source), cmnTestHex(binary.str()));

    // A sender of the other byte order: the timestamp is turned around, the flags are single bytes.
    const cmnDataFormat local;
    // Differs from the local format in byte order alone; word size and the size of size_t stay the
    // same.
    const cmnDataFormat other(local.GetWordSize(),
                              local.GetEndianness() == cmnDataFormat::CMN_DATA_LITTLE_ENDIAN
                              ? cmnDataFormat::CMN_DATA_BIG_ENDIAN : cmnDataFormat::CMN_DATA_LITTLE_ENDIAN,
                              local.GetSizeTSize());
    // 3.5 is 400C000000000000 in hex, given here high byte first, as a big-endian sender writes it
    // for a little-endian reader.
    std::istringstream swapped(cmnTestBytes("40 0C 00 00 00 00 00 00 00 01"));
    headerTestObject fromOther;
    cmnDataDeSerializeBinary(swapped, fromOther, other, local);
    EXPECT_EQ(3.5, fromOther.Timestamp());
    EXPECT_FALSE(fromOther.AutomaticTimestamp());
    EXPECT_TRUE(fromOther.Valid());

    std::ostringstream text;
    cmnDataSerializeText(text, source, ',');
    EXPECT_EQ("3.5,0,1", text.str());
    std::istringstream textInput(text.str());
    headerTestObject fromText;
    cmnDataDeSerializeText(textInput, fromText, ',');
    EXPECT_EQ(3.5, fromText.Timestamp());
    EXPECT_FALSE(fromText.AutomaticTimestamp());
    EXPECT_TRUE(fromText.Valid());
    // Reading must use the delimiter the text was written with. The 3.5 is read, then the first
    // semicolon raises the error.
    std::istringstream wrongDelimiter("3.5;0;1");
    EXPECT_EQ("cmnDataDeSerializeTextDelimiter: mtsGenericObject, expected delimiter ',', found ';'",
              cmnTestRuntimeError([&] { cmnDataDeSerializeText(wrongDelimiter, fromText, ','); }));

    EXPECT_EQ("Timestamp,AutomaticTimestamp,Valid", cmnDataSerializeDescription(source, ',', ""));
    // A non-empty prefix is joined to each name with a dot that the function adds.
    EXPECT_EQ("a.Timestamp a.AutomaticTimestamp a.Valid", cmnDataSerializeDescription(source, ' ', "a"));
    EXPECT_EQ(3u, cmnDataScalarNumber(source));
    EXPECT_TRUE(cmnDataScalarNumberIsFixed(source));
    EXPECT_EQ(3.5, cmnDataScalar(source, 0));
    EXPECT_EQ(1.0, cmnDataScalar(source, 2));
    // Here the prefix is put in front unchanged, so the caller supplies the dot.
    EXPECT_EQ("p.AutomaticTimestamp", cmnDataScalarDescription(source, 1, "p."));
}
