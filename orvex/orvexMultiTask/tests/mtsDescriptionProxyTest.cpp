/*
 * Checks that interface descriptions and vectors of payloads can travel as generic objects,
 * wrapped in a value proxy or a reference proxy. DescriptionCase hides the value type behind
 * std::function members, so one loop can create, print, send, copy and compare values of unrelated
 * types. The later tests largely call the element encoders directly, to pin member order, exact
 * byte consumption and the refusal of counts the stream cannot hold. The compare functions expect
 * the contents that the Filled functions set, so the two have to be changed together.
 */
#include "mtsSerializeTestHelpers.h"

#include <mtsDescriptionProxy.h>

#include <cmnClassRegister.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

using namespace mtsInterfaceCommon;

namespace {
    const std::string InvalidHeaderText = "Timestamp (auto): 0.00000 (invalid)";
    const std::string ValidHeaderText = "Timestamp (auto): 0.00000 (valid)";
    // Timestamp 0.0, automatic, valid: a proxy built from a value starts out valid, while a
    // default-constructed one does not.
    const std::string ValidHeaderBytes = "00 00 00 00 00 00 00 00 01 01";

    // Gives zero bytes as spaced hex. Eight of them stand for an empty string or an empty vector,
    // one for a false flag.
    std::string Zeros(size_t count)
    {
        return cmnTestHex(std::string(count, '\0'));
    }

    // Every element kind once, with strings that tell the members apart.
    InterfaceProvidedDescription FilledProvided(void)
    {
        InterfaceProvidedDescription description;
        description.InterfaceName = "Provided";
        // Two entries here and one in the other lists, so a mix-up with the count of another list
        // would show.
        description.CommandsVoid = {{"v1"}, {"v2"}};
        description.CommandsWrite = {{"w", "wa"}};
        description.CommandsRead = {{"r", "ra"}};
        description.CommandsQualifiedRead = {{"q", "q1", "q2"}};
        description.CommandsVoidReturn = {{"vr", "vrr"}};
        description.CommandsWriteReturn = {{"wr", "wra", "wrr"}};
        description.EventsVoid = {{"ev"}};
        // The explicit length keeps the zero byte in the serialized prototype; a reader that
        // stopped at a zero would lose both bytes.
        description.EventsWrite = {{"ew", std::string("\0\1", 2)}};
        return description;
    }

    InterfaceRequiredDescription FilledRequired(void)
    {
        InterfaceRequiredDescription description;
        description.InterfaceName = "Required";
        description.FunctionVoidNames = {"fv"};
        description.FunctionWriteNames = {"fw1", "fw2"};
        description.FunctionReadNames = {"fr"};
        description.FunctionQualifiedReadNames = {"fq"};
        // Left empty between filled lists, to show that an empty list still writes its count and
        // keeps the following ones in place.
        description.FunctionVoidReturnNames = {};
        description.FunctionWriteReturnNames = {"fwr"};
        description.EventHandlersVoid = {{"hv"}};
        description.EventHandlersWrite = {{"hw", "hwa"}};
        // The opposite of the default, so a lost flag is noticed.
        description.IsRequired = true;
        return description;
    }

    std::vector<mtsDescriptionConnection> TwoConnections(void)
    {
        // Six different names in each connection make swapped fields visible in the text, and the
        // IDs 0 and 1 tell the elements apart.
        return {mtsDescriptionConnection("P1", "C1", "R", "P2", "C2", "S", 0),
                mtsDescriptionConnection("A", "B", "C", "D", "E", "F", 1)};
    }

    std::vector<mtsDescriptionComponentClass> OneClass(void)
    {
        // One default-constructed element, whose header therefore stays invalid in the expected
        // text.
        std::vector<mtsDescriptionComponentClass> classes(1);
        classes[0].ClassName = "K";
        classes[0].ArgType = "std::string";
        classes[0].ArgTypeId = "s";
        return classes;
    }

    // One registered description value: its default and its filled form, and the checks that need
    // its value type.
    struct DescriptionValueCase {
        const char * Name;
        std::function<std::unique_ptr<mtsGenericObject>(void)> MakeFilled;
        // Gets both objects as the generic base, since the loop does not know the value type; the
        // cast happens inside.
        std::function<void(const cmnGenericObject & sent, const cmnGenericObject & received)> CheckValue;
        // Takes the case as an argument instead of capturing it: the struct is returned by value
        // and copied into a vector, so a captured reference would dangle.
        std::function<void(const DescriptionValueCase &)> CheckReference;
        std::string DefaultValueText;
        // The hex bytes that follow the 10-byte header.
        std::string DefaultPayload;
        std::string FilledValueText;
    };

    // Builds a case for one value type. The callers name the type explicitly, because it cannot be
    // deduced from a lambda or a plain function passed as std::function.
    template <class _value>
    DescriptionValueCase DescriptionCase(const char * name, std::function<_value(void)> fill,
                                         std::function<void(const _value &, const _value &)> compare,
                                         const std::string & defaultValueText, const std::string & defaultPayload,
                                         const std::string & filledValueText)
    {
        typedef mtsGenericObjectProxy<_value> ProxyType;
        DescriptionValueCase result;
        result.Name = name;
        // Calls fill again each time, so the objects made from one case share no state.
        result.MakeFilled = [fill]() { return std::unique_ptr<mtsGenericObject>(new ProxyType(fill())); };
        result.CheckValue = [compare](const cmnGenericObject & sent, const cmnGenericObject & received) {
            // The pointer cast gives null for a wrong type, which the assertion reports; it then
            // leaves just this lambda, and the calling test goes on.
            const ProxyType * proxy = dynamic_cast<const ProxyType *>(&received);
            ASSERT_NE(nullptr, proxy);
            compare(dynamic_cast<const ProxyType &>(sent).Value, proxy->Value);
        };
        // Byte for byte the value's body, arriving as the value type.
        result.CheckReference = [fill, compare](const DescriptionValueCase & entry) {
            // The reference proxy works on this variable, so it is a named local that lives until
            // the last comparison.
            _value variable = fill();
            mtsGenericObjectProxyRef<_value> reference(variable);
            // The reference proxy reports the class services of the value proxy. That is what
            // makes a receiver create an object that owns its value instead of one that refers to
            // a variable of the sender.
            EXPECT_EQ(ProxyType::ClassServices(), reference.Services());
            EXPECT_EQ(mtsTestRawHex(*entry.MakeFilled()), mtsTestRawHex(reference));
            // Only the text tells the two proxies apart, by the mark (ref).
            EXPECT_EQ(ValidHeaderText + " Value(ref): " + entry.FilledValueText, reference.ToString());
            const std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(reference);
            const ProxyType * proxy = dynamic_cast<const ProxyType *>(received.get());
            ASSERT_NE(nullptr, proxy);
            compare(variable, proxy->Value);
        };
        result.DefaultValueText = defaultValueText;
        result.DefaultPayload = defaultPayload;
        result.FilledValueText = filledValueText;
        return result;
    }

    void CompareProvided(const InterfaceProvidedDescription & expected, const InterfaceProvidedDescription & actual)
    {
        EXPECT_EQ(expected.InterfaceName, actual.InterfaceName);
        // Equal sizes alone would not make back() valid below; it also needs the two entries that
        // FilledProvided puts in.
        ASSERT_EQ(expected.CommandsVoid.size(), actual.CommandsVoid.size());
        EXPECT_EQ(expected.CommandsVoid.back().Name, actual.CommandsVoid.back().Name);
        ASSERT_EQ(1u, actual.CommandsQualifiedRead.size());
        // The two arguments have different strings, so swapping them between writer and reader
        // would be caught.
        EXPECT_EQ("q", actual.CommandsQualifiedRead[0].Name);
        EXPECT_EQ("q1", actual.CommandsQualifiedRead[0].Argument1PrototypeSerialized);
        EXPECT_EQ("q2", actual.CommandsQualifiedRead[0].Argument2PrototypeSerialized);
        ASSERT_EQ(1u, actual.CommandsWriteReturn.size());
        EXPECT_EQ("wra", actual.CommandsWriteReturn[0].ArgumentPrototypeSerialized);
        EXPECT_EQ("wrr", actual.CommandsWriteReturn[0].ResultPrototypeSerialized);
        ASSERT_EQ(1u, actual.EventsWrite.size());
        EXPECT_EQ(expected.EventsWrite[0].ArgumentPrototypeSerialized, actual.EventsWrite[0].ArgumentPrototypeSerialized);
    }

    void CompareRequired(const InterfaceRequiredDescription & expected, const InterfaceRequiredDescription & actual)
    {
        EXPECT_EQ(expected.InterfaceName, actual.InterfaceName);
        EXPECT_EQ(expected.FunctionWriteNames, actual.FunctionWriteNames);
        EXPECT_EQ(expected.FunctionWriteReturnNames, actual.FunctionWriteReturnNames);
        ASSERT_EQ(1u, actual.EventHandlersWrite.size());
        // The handler's name and its argument are separate strings; this checks that the second
        // one arrived in its own place.
        EXPECT_EQ("hwa", actual.EventHandlersWrite[0].ArgumentPrototypeSerialized);
        EXPECT_EQ(expected.IsRequired, actual.IsRequired);
    }

    template <class _payload>
    void CompareList(const std::vector<_payload> & expected, const std::vector<_payload> & actual)
    {
        // Stops before the loop, which indexes both vectors by the expected size.
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t index = 0; index < expected.size(); ++index) {
            EXPECT_EQ(expected[index].ToString(), actual[index].ToString());
            // The text rounds timestamps, so the raw bytes are compared too.
            EXPECT_EQ(mtsTestRawHex(expected[index]), mtsTestRawHex(actual[index]));
        }
    }

    const std::string ConnectionText0 = ValidHeaderText + ", (0) P1:C1:R - P2:C2:S";

    std::vector<DescriptionValueCase> ValueCases(void)
    {
        std::vector<mtsDescriptionConnection> connections = TwoConnections();
        // The elements get different headers, one valid and one with timestamp 2.0, to show that
        // each element carries its own header inside the vector, apart from that of the proxy.
        connections[0].SetValid(true);
        connections[1].SetTimestamp(2.0);
        // The default payloads add up from 8-byte parts: name and eight vectors make 9 * 8 = 72
        // bytes, and the required description adds one flag byte for 73. A bare vector is just its
        // count, 8 bytes.
        return {
            DescriptionCase<InterfaceProvidedDescription>(
                "InterfaceProvidedDescriptionProxy", FilledProvided, CompareProvided,
                "InterfaceProvided: , Commands Void(0) Write(0) Read(0) QualifiedRead(0) VoidReturn(0) WriteReturn(0), "
                "Events Void(0) Write(0)\n",
                // The empty name and eight empty vectors.
                Zeros(72),
                "InterfaceProvided: Provided, Commands Void(2) Write(1) Read(1) QualifiedRead(1) VoidReturn(1) "
                "WriteReturn(1), Events Void(1) Write(1)\n"),
            DescriptionCase<InterfaceRequiredDescription>(
                "InterfaceRequiredDescriptionProxy", FilledRequired, CompareRequired,
                "InterfaceRequired: , Functions Void(0) Write(0) Read(0) QualifiedRead(0) VoidReturn(0) WriteReturn(0), "
                "Event Handlers Void(0) Write(0)\n",
                // The empty name, eight empty vectors and the flag.
                Zeros(73),
                "InterfaceRequired: Required, Functions Void(1) Write(2) Read(1) QualifiedRead(1) VoidReturn(0) "
                "WriteReturn(1), Event Handlers Void(1) Write(1)\n"),
            DescriptionCase<std::vector<mtsDescriptionConnection> >(
                "mtsDescriptionConnectionVecProxy", [connections]() { return connections; },
                CompareList<mtsDescriptionConnection>, "[]", Zeros(8),
                "[" + ConnectionText0 + ", Timestamp (auto): 2.00000 (invalid), (1) A:B:C - D:E:F]"),
            DescriptionCase<std::vector<mtsDescriptionComponentClass> >(
                "mtsDescriptionComponentClassVecProxy", OneClass, CompareList<mtsDescriptionComponentClass>,
                "[]", Zeros(8), "[" + InvalidHeaderText + ", Class: K, ArgType: std::string, ArgTypeId: s]"),
        };
    }
}

TEST(mtsDescriptionProxy, RegisteredValuesByName)
{
    for (const DescriptionValueCase & entry : ValueCases()) {
        SCOPED_TRACE(entry.Name);
        const std::unique_ptr<mtsGenericObject> filled = entry.MakeFilled();
        cmnClassServicesBase * services = cmnClassRegister::FindClassServices(entry.Name);
        ASSERT_NE(nullptr, services);
        // The filled object and the registry must agree on one services object, as the class name
        // sent with a value is looked up there on arrival.
        EXPECT_EQ(services, filled->Services());
        EXPECT_EQ("orvexMultiTask", services->GetLibraryName());
        EXPECT_EQ(nullptr, services->GetParentServices());
        EXPECT_EQ(0x33, services->GetLogLoD());
        EXPECT_TRUE(services->HasDefaultConstructor());
        EXPECT_TRUE(services->HasCopyConstructor());

        std::unique_ptr<cmnGenericObject> created(cmnClassRegister::Create(entry.Name));
        ASSERT_NE(nullptr, created);
        // An object created by name has the invalid header and the default value, which is the
        // state a receiver starts from before it reads the body.
        EXPECT_EQ(InvalidHeaderText + " Value: " + entry.DefaultValueText, created->ToString());
        EXPECT_EQ("00 00 00 00 00 00 00 00 01 00 " + entry.DefaultPayload, mtsTestRawHex(*created));
        EXPECT_EQ(ValidHeaderText + " Value: " + entry.FilledValueText, filled->ToString());

        // The data row carries the same text after the header columns.
        std::ostringstream row;
        filled->ToStreamRaw(row, ',');
        // Timestamp, automatic flag and valid flag come first. The description's own text contains
        // commas, so a row cannot be split into columns by the delimiter alone.
        EXPECT_EQ("0,1,1," + entry.FilledValueText, row.str());

        const std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(*filled);
        ASSERT_NE(nullptr, received);
        EXPECT_EQ(services, received->Services());
        EXPECT_EQ(filled->ToString(), received->ToString());
        EXPECT_EQ(mtsTestRawHex(*filled), mtsTestRawHex(*received));
        // Equal text and bytes could hide an object of another type; this check casts to the proxy
        // and looks at the members themselves.
        entry.CheckValue(*filled, *received);

        // A copy made through the class services is a value of its own.
        std::unique_ptr<cmnGenericObject> copy(services->Create(*filled));
        ASSERT_NE(nullptr, copy);
        entry.CheckValue(*filled, *copy);

        // The case passes itself in, because the check needs its maker and its expected text.
        entry.CheckReference(entry);
    }
}

TEST(mtsDescriptionProxy, ElementsAreTheirStringsInMemberOrder)
{
    // Runs a writer on a fresh stream and returns the bytes as hex, so the expectations below see
    // just what that writer wrote.
    const auto hex = [](std::function<void(std::ostream &)> write) {
        std::ostringstream output;
        write(output);
        return cmnTestHex(output.str());
    };
    // Length 1 in eight bytes, then the character: 71 is q, 61 is a and 62 is b.
    const std::string q = "01 00 00 00 00 00 00 00 71";
    const std::string a = "01 00 00 00 00 00 00 00 61";
    const std::string b = "01 00 00 00 00 00 00 00 62";
    EXPECT_EQ(q + " " + a + " " + b,
              hex([](std::ostream & output) { cmnSerializeRaw(output, CommandQualifiedReadElement{"q", "a", "b"}); }));
    // The bytes equal those of the qualified read above. Elements carry no type mark, so reader
    // and writer have to agree on the type beforehand.
    EXPECT_EQ(q + " " + a + " " + b,
              hex([](std::ostream & output) { cmnSerializeRaw(output, CommandWriteReturnElement{"q", "a", "b"}); }));
    EXPECT_EQ(q + " " + b,
              hex([](std::ostream & output) { cmnSerializeRaw(output, CommandVoidReturnElement{"q", "b"}); }));
    // The vector adds its 8-byte count, here 1, in front of the elements.
    EXPECT_EQ("01 00 00 00 00 00 00 00 " + q,
              hex([](std::ostream & output) {
                  cmnSerializeRaw(output, std::vector<EventVoidElement>{{"q"}});
              }));
    // The required description: the name, six name lists, two handler lists, the flag last.
    InterfaceRequiredDescription required;
    // Filling the third name list and the last handler list fixes the order. The name and two
    // empty lists come before it, 3 * 8 = 24 zero bytes; three name lists and the void handlers
    // lie between, 4 * 8 = 32.
    required.FunctionReadNames = {"a"};
    required.EventHandlersWrite = {{"q", "b"}};
    required.IsRequired = true;
    EXPECT_EQ(Zeros(24) + " 01 00 00 00 00 00 00 00 " + a + " " + Zeros(32) + " 01 00 00 00 00 00 00 00 "
              + q + " " + b + " 01",
              hex([&](std::ostream & output) { cmnSerializeRaw(output, required); }));
}

// The reader takes exactly what the writer wrote, so what follows in the stream is read correctly;
// the flag comes back whatever the target held.
TEST(mtsDescriptionProxy, ReadersConsumeExactlyTheirBytes)
{
    std::stringstream stream;
    cmnSerializeRaw(stream, FilledRequired());
    cmnSerializeRaw(stream, FilledProvided());
    // A known number behind both descriptions: a reader that took one byte too many or too few
    // would make it come out wrong.
    cmnSerializeRaw(stream, 2.5);
    InterfaceRequiredDescription required;
    required.IsRequired = false;
    // Three names against the one in the stream, so appending to the target or leaving old entries
    // would show in the size below.
    required.FunctionVoidNames = {"old", "older", "oldest"};
    cmnDeSerializeRaw(stream, required);
    CompareRequired(FilledRequired(), required);
    EXPECT_EQ(1u, required.FunctionVoidNames.size());
    InterfaceProvidedDescription provided;
    cmnDeSerializeRaw(stream, provided);
    CompareProvided(FilledProvided(), provided);
    double after = 0.0;
    cmnDeSerializeRaw(stream, after);
    EXPECT_EQ(2.5, after);
    // Nothing is left over once the number has been read.
    EXPECT_EQ(std::char_traits<char>::eof(), stream.peek());

    // Any non-zero flag byte is true.
    std::ostringstream flagged;
    cmnSerializeRaw(flagged, InterfaceRequiredDescription());
    std::string bytes = flagged.str();
    // The flag is the last byte of the form, so back() reaches it without counting offsets.
    bytes.back() = '\x07';
    std::istringstream flaggedInput(bytes);
    cmnDeSerializeRaw(flaggedInput, required);
    EXPECT_TRUE(required.IsRequired);
}

// A count larger than what the stream still holds is refused before anything is allocated; a body
// cut short raises the encoding's error and keeps what was read.
TEST(mtsDescriptionProxy, HostileAndShortBodies)
{
    // An 8-byte count of 4294967295, far more elements than the few bytes in these streams could
    // hold.
    const std::string hugeCount = "FF FF FF FF 00 00 00 00";
    const struct {
        const char * what;
        std::function<void(std::istream &)> read;
        // The zeros in front lead the reader to the count under test: an empty name, an empty name
        // and one empty list, or the 10 bytes of a proxy header.
        std::string body;
    } cases[] = {
        {"provided elements",
         [](std::istream & input) { InterfaceProvidedDescription description; cmnDeSerializeRaw(input, description); },
         Zeros(8) + " " + hugeCount},
        {"required names",
         [](std::istream & input) { InterfaceRequiredDescription description; cmnDeSerializeRaw(input, description); },
         Zeros(8) + " " + Zeros(8) + " " + hugeCount},
        {"connections",
         [](std::istream & input) { mtsDescriptionConnectionVecProxy list; list.DeSerializeRaw(input); },
         Zeros(10) + " " + hugeCount},
    };
    for (const auto & entry : cases) {
        SCOPED_TRACE(entry.what);
        std::istringstream input(cmnTestBytes(entry.body));
        // The message is the same in the three cases because the count goes through the same size
        // reader, whatever the element type is.
        EXPECT_EQ("cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration",
                  cmnTestRuntimeError([&] { entry.read(input); }));
    }

    std::ostringstream output;
    cmnSerializeRaw(output, FilledProvided());
    // The last field is the 2-byte argument of the one write event. With one byte missing its
    // length 2 exceeds the single byte left, so the size check fails rather than the read of the
    // characters.
    std::istringstream shortInput(output.str().substr(0, output.str().size() - 1));
    InterfaceProvidedDescription partial;
    EXPECT_EQ("cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration",
              cmnTestRuntimeError([&] { cmnDeSerializeRaw(shortInput, partial); }));
    EXPECT_EQ("Provided", partial.InterfaceName);
    EXPECT_EQ(2u, partial.CommandsVoid.size());
    // The element whose reading broke off is already in the vector, so after a failure a caller
    // can find an incomplete last entry.
    EXPECT_EQ(1u, partial.EventsWrite.size());
}
