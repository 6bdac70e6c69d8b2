/*
 * Pins the text, the raw byte layout and the class registration of the payloads that describe
 * components, interfaces, connections and log messages. PayloadCases pairs a maker with the
 * expected text and hex body; one loop then prints each payload, compares its bytes, sends it and
 * compares what arrives. The other tests take up what a table row cannot show: fields replaced on
 * reading, truncated input, pointers that stay local and the bounded message buffer. The expected
 * bytes are little-endian. Class log masks are shared by the whole process, so the test that
 * changes one puts it back.
 */
#include "cmnLogCapture.h"
#include "mtsSerializeTestHelpers.h"

#include <mtsComponentStateChange.h>
#include <mtsComponentStatusControl.h>
#include <mtsDescriptionComponent.h>
#include <mtsDescriptionComponentClass.h>
#include <mtsDescriptionConnection.h>
#include <mtsDescriptionInterface.h>
#include <mtsDescriptionLoadLibrary.h>
#include <mtsEndUserInterfaceArg.h>
#include <mtsEventHandlerList.h>
#include <mtsLogMessage.h>

#include <cmnClassRegister.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

namespace {
    const std::string DefaultHeaderText = "Timestamp (auto): 0.00000 (invalid)";
    // Eight bytes of timestamp 0.0, then the automatic flag set and the valid flag clear.
    const std::string DefaultHeaderBytes = "00 00 00 00 00 00 00 00 01 00";
    // A string of length zero is its 8-byte length and nothing more.
    const std::string EmptyString = "00 00 00 00 00 00 00 00";

    // A string in the raw element encoding, written out by hand: the 8-byte length, the characters.
    std::string RawString(const std::string & text)
    {
        // Just the lowest length byte is filled in, so the text may have at most 255 characters.
        // For "abcdefghijkl" the result starts with 0C and seven zero bytes.
        std::string bytes(1, static_cast<char>(text.size()));
        bytes += std::string(7, '\0') + text;
        return cmnTestHex(bytes);
    }

    // Stand-ins for provided interfaces, used as addresses only.
    mtsInterfaceProvided * SomeInterface(int index)
    {
        // Static storage keeps the two addresses distinct and stable for the whole run. The index
        // has to be 0 or 1, and the pointers must not be dereferenced, since no interface lives
        // there.
        static char storage[2];
        return reinterpret_cast<mtsInterfaceProvided *>(&storage[index]);
    }

    // One payload as a sender fills it, with its text after the generic header (or whole, for the
    // two payloads without one) and its raw body after the header.
    struct PayloadCase {
        const char * Name;
        // Builds a new payload on each call, so one test cannot disturb the values another one
        // sees.
        std::function<std::unique_ptr<mtsGenericObject>(void)> Make;
        std::string Text;
        std::string Body;
    };

    // Turns a function that fills a concrete payload into a factory that returns the base type.
    // The payload is default-constructed first, so a table row sets just the fields it cares about
    // and the rest show their defaults.
    template <class _payload>
    std::function<std::unique_ptr<mtsGenericObject>(void)> Maker(std::function<void(_payload &)> fill)
    {
        return [fill]() {
            std::unique_ptr<_payload> payload(new _payload);
            fill(*payload);
            return std::unique_ptr<mtsGenericObject>(std::move(payload));
        };
    }

    std::vector<PayloadCase> PayloadCases(void)
    {
        // A new payload needs a row here and one in the registration test. Where a class has
        // several rows, they cover its default form or values at the edge of a field's range.
        return {
            {"mtsDescriptionComponent",
             Maker<mtsDescriptionComponent>([](mtsDescriptionComponent & payload) {
                 payload = mtsDescriptionComponent("P", "C");
                 payload.ClassName = "K";
                 // The text gives the size of this field, 12 bytes, and not its content, while the
                 // raw body carries the whole string.
                 payload.ConstructorArgSerialized = "abcdefghijkl";
             }),
             DefaultHeaderText + ", Process: P, Class: K, Name: C, Constructor Arg Serialized: 12 bytes",
             // Class before component name.
             RawString("P") + " " + RawString("K") + " " + RawString("C") + " " + RawString("abcdefghijkl")},
            {"mtsDescriptionComponentClass",
             Maker<mtsDescriptionComponentClass>([](mtsDescriptionComponentClass & payload) {
                 payload.ClassName = "K";
                 payload.ArgType = "std::string";
                 payload.ArgTypeId = "s";
             }),
             DefaultHeaderText + ", Class: K, ArgType: std::string, ArgTypeId: s",
             RawString("K") + " " + RawString("std::string") + " " + RawString("s")},
            {"mtsDescriptionInterface",
             Maker<mtsDescriptionInterface>([](mtsDescriptionInterface &) {}),
             DefaultHeaderText + ", Process: , Component: , Required interfaces: Provided interfaces: ",
             EmptyString + " " + EmptyString + " " + EmptyString + " " + EmptyString},
            {"mtsDescriptionInterface",
             Maker<mtsDescriptionInterface>([](mtsDescriptionInterface & payload) {
                 payload.ProcessName = "P";
                 payload.ComponentName = "C";
                 // A list is written as an 8-byte count followed by its strings. In the text each
                 // name is followed by a comma and a space, the last one too, which is why the
                 // expected text ends that way.
                 payload.InterfaceRequiredNames = {"r1", "r2"};
                 payload.InterfaceProvidedNames = {"p"};
             }),
             DefaultHeaderText + ", Process: P, Component: C, Required interfaces: r1, r2, Provided interfaces: p, ",
             RawString("P") + " " + RawString("C") + " 02 00 00 00 00 00 00 00 " + RawString("r1") + " "
             + RawString("r2") + " 01 00 00 00 00 00 00 00 " + RawString("p")},
            {"mtsDescriptionConnection",
             Maker<mtsDescriptionConnection>([](mtsDescriptionConnection &) {}),
             DefaultHeaderText + ", (2147483647) :: - ::",
             EmptyString + " " + EmptyString + " " + EmptyString + " " + EmptyString + " " + EmptyString + " "
             + EmptyString + " FF FF FF 7F"},
            {"mtsDescriptionConnection",
             Maker<mtsDescriptionConnection>([](mtsDescriptionConnection & payload) {
                 // An ID above 2147483647 shows that the field is unsigned: it prints as
                 // 4000000000 and is stored as hex EE6B2800, lowest byte first.
                 payload = mtsDescriptionConnection("P1", "C1", "R", "P2", "C2", "S", 4000000000u);
             }),
             DefaultHeaderText + ", (4000000000) P1:C1:R - P2:C2:S",
             RawString("P1") + " " + RawString("C1") + " " + RawString("R") + " " + RawString("P2") + " "
             + RawString("C2") + " " + RawString("S") + " 00 28 6B EE"},
            {"mtsDescriptionLoadLibrary",
             Maker<mtsDescriptionLoadLibrary>([](mtsDescriptionLoadLibrary &) {}),
             DefaultHeaderText + ", Process: , library: ",
             EmptyString + " " + EmptyString},
            {"mtsDescriptionLoadLibrary",
             Maker<mtsDescriptionLoadLibrary>([](mtsDescriptionLoadLibrary & payload) {
                 payload = mtsDescriptionLoadLibrary("P", "libx.so");
             }),
             DefaultHeaderText + ", Process: P, library: libx.so",
             RawString("P") + " " + RawString("libx.so")},
            {"mtsComponentStatusControl",
             Maker<mtsComponentStatusControl>([](mtsComponentStatusControl & payload) {
                 payload.ProcessName = "P";
                 payload.ComponentName = "C";
                 // 1.5 is exact in binary, so its eight bytes are zeros followed by F8 3F; the
                 // command comes after it as a 4-byte integer, 2 for RESUME.
                 payload.Delay = 1.5;
                 payload.Command = mtsComponentStatusControl::COMPONENT_RESUME;
             }),
             DefaultHeaderText + ", Process: P, component: C, delay: 1.5, command: RESUME\n",
             RawString("P") + " " + RawString("C") + " 00 00 00 00 00 00 F8 3F 02 00 00 00"},
            {"mtsComponentStatusControl",
             Maker<mtsComponentStatusControl>([](mtsComponentStatusControl & payload) {
                 // The text rounds to five significant digits, but the raw body keeps the full
                 // double, so nothing is lost between processes.
                 payload.Delay = 1.0 / 3.0;
                 // A command outside the known set is carried unchanged as 7; just the text
                 // replaces it with (INVALID).
                 payload.Command = 7;
             }),
             DefaultHeaderText + ", Process: , component: , delay: 0.33333, command: (INVALID)\n",
             EmptyString + " " + EmptyString + " 55 55 55 55 55 55 D5 3F 07 00 00 00"},
            {"mtsComponentStatusControl",
             Maker<mtsComponentStatusControl>([](mtsComponentStatusControl & payload) {
                 // The command is a signed 4-byte field, so -1 is written as four FF bytes and
                 // must print as invalid rather than be used as an index.
                 payload.Command = -1;
             }),
             DefaultHeaderText + ", Process: , component: , delay: 0, command: (INVALID)\n",
             EmptyString + " " + EmptyString + " 00 00 00 00 00 00 00 00 FF FF FF FF"},
            {"mtsComponentStateChange",
             Maker<mtsComponentStateChange>([](mtsComponentStateChange & payload) {
                 payload = mtsComponentStateChange("P", "C", mtsComponentState::ACTIVE);
             }),
             DefaultHeaderText + ", Process: P, component: C, state: active",
             RawString("P") + " " + RawString("C") + " 03 00 00 00"},
            {"mtsEndUserInterfaceArg",
             Maker<mtsEndUserInterfaceArg>([](mtsEndUserInterfaceArg & payload) {
                 payload.UserName = "u";
             }),
             "EndUserInterface to ??? invalid for clientu\n",
             RawString("u") + " 00 00 00 00 00 00 00 00"},
            {"mtsEventHandlerList",
             Maker<mtsEventHandlerList>([](mtsEventHandlerList &) {}),
             "EventHandlerList (ToStream not implemented)\n",
             "00 00 00 00"},
            {"mtsLogMessage",
             Maker<mtsLogMessage>([](mtsLogMessage & payload) {
                 // The inner quotes are printed without escaping. The body holds the length 5,
                 // then the full 1024-byte buffer (5 characters and 1019 zeros), then the process
                 // name.
                 payload = mtsLogMessage("a \"b\"", 5);
                 payload.ProcessName = "proc";
             }),
             DefaultHeaderText + ", Message: \"a \"b\"\", Length: 5, Process: \"proc\"",
             "05 00 00 00 " + cmnTestHex(std::string("a \"b\"") + std::string(1019, '\0')) + " " + RawString("proc")},
        };
    }
}

TEST(mtsDescriptionPayload, RegisteredForCreationByName)
{
    const struct {
        const char * name;
        cmnClassServicesBase * services;
        cmnLogMask mask;
    } cases[] = {
        {"mtsDescriptionComponent", mtsDescriptionComponent::ClassServices(), 0x33},
        {"mtsDescriptionComponentClass", mtsDescriptionComponentClass::ClassServices(), 0x33},
        {"mtsDescriptionInterface", mtsDescriptionInterface::ClassServices(), 0x33},
        {"mtsDescriptionConnection", mtsDescriptionConnection::ClassServices(), 0x33},
        {"mtsDescriptionLoadLibrary", mtsDescriptionLoadLibrary::ClassServices(), 0x33},
        {"mtsComponentStatusControl", mtsComponentStatusControl::ClassServices(), 0x33},
        {"mtsComponentStateChange", mtsComponentStateChange::ClassServices(), 0x33},
        {"mtsEndUserInterfaceArg", mtsEndUserInterfaceArg::ClassServices(), 0x1f},
        {"mtsEventHandlerList", mtsEventHandlerList::ClassServices(), 0x1f},
        {"mtsLogMessage", mtsLogMessage::ClassServices(), 0x33},
    };
    for (const auto & entry : cases) {
        SCOPED_TRACE(entry.name);
        // Compares addresses: the registry has to hold the very object that ClassServices returns,
        // not an equal one.
        EXPECT_EQ(entry.services, cmnClassRegister::FindClassServices(entry.name));
        EXPECT_EQ("orvexMultiTask", entry.services->GetLibraryName());
        EXPECT_EQ(nullptr, entry.services->GetParentServices());
        EXPECT_EQ(entry.mask, entry.services->GetLogLoD());
        EXPECT_TRUE(entry.services->HasDefaultConstructor());
        EXPECT_TRUE(entry.services->HasCopyConstructor());
        EXPECT_FALSE(entry.services->HasOneArgConstructor());
        // The caller owns what Create returns, hence the unique_ptr.
        std::unique_ptr<cmnGenericObject> created(cmnClassRegister::Create(entry.name));
        ASSERT_NE(nullptr, created);
        // The created object reports the services it was created through, which the receiving side
        // relies on to know its type.
        EXPECT_EQ(entry.services, created->Services());
    }
}

// Text, raw body, and the trip to another process by registered name; the column form and the
// scalars are the header's alone.
TEST(mtsDescriptionPayload, TextRawBodyAndRoundTrip)
{
    for (const PayloadCase & entry : PayloadCases()) {
        const std::unique_ptr<mtsGenericObject> payload = entry.Make();
        // The text is part of the trace because several rows share a class name. The inner
        // parentheses make the first addition a std::string one; two plain character pointers
        // could not be added.
        SCOPED_TRACE(entry.Name + (" " + entry.Text));
        EXPECT_EQ(entry.Name, payload->Services()->GetName());
        EXPECT_EQ(entry.Text, payload->ToString());
        std::ostringstream inserted;
        inserted << *payload;
        EXPECT_EQ(entry.Text, inserted.str());
        // The header is the default one in each row, because no row touches the timestamp or the
        // flags. This also covers the payloads whose text leaves the header out.
        EXPECT_EQ(DefaultHeaderBytes + " " + entry.Body, mtsTestRawHex(*payload));

        const std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(*payload);
        // An unknown class name or a failed creation would leave nothing to compare, so the test
        // stops before the pointer is used.
        ASSERT_NE(nullptr, received);
        EXPECT_EQ(payload->Services(), received->Services());
        EXPECT_EQ(entry.Text, received->ToString());
        EXPECT_EQ(mtsTestRawHex(*payload), mtsTestRawHex(*received));

        std::ostringstream columns;
        // With the third argument true the call writes column names instead of data, each prefixed
        // with x.
        payload->ToStreamRaw(columns, ',', true, "x");
        EXPECT_EQ("x-timestamp,x-automatic-timestamp,x-valid", columns.str());
        EXPECT_EQ(3u, payload->ScalarNumber());
    }
}

TEST(mtsDescriptionPayload, FieldsComeBackInPlace)
{
    mtsDescriptionComponent component("P", "C");
    component.ClassName = "K";
    // The explicit length keeps the leading zero byte; without it the string would be empty.
    // Reading it back shows that the field is handled as bytes and not as a C string.
    component.ConstructorArgSerialized = std::string("\0\1x", 3);
    component.SetTimestamp(2.5);
    component.SetValid(true);
    // Timestamp and both flags now differ from their defaults, so a reader that skipped the header
    // would be noticed.
    component.SetAutomaticTimestamp(false);
    std::stringstream stream;
    component.SerializeRaw(stream);
    mtsDescriptionComponent received;
    received.DeSerializeRaw(stream);
    EXPECT_EQ("P", received.ProcessName);
    EXPECT_EQ("C", received.ComponentName);
    EXPECT_EQ("K", received.ClassName);
    EXPECT_EQ(component.ConstructorArgSerialized, received.ConstructorArgSerialized);
    EXPECT_EQ(2.5, received.Timestamp());
    EXPECT_TRUE(received.Valid());
    EXPECT_FALSE(received.AutomaticTimestamp());

    // The received lists replace what the object held.
    mtsDescriptionInterface interfaces;
    // One name is present beforehand; a reader that appended, or that ignored a count of zero,
    // would leave it there.
    interfaces.InterfaceRequiredNames = {"r"};
    std::stringstream empty;
    mtsDescriptionInterface().SerializeRaw(empty);
    interfaces.DeSerializeRaw(empty);
    EXPECT_TRUE(interfaces.InterfaceRequiredNames.empty());

    const mtsComponentStateChange change("P", "C", mtsComponentState::FINISHED);
    std::stringstream changeStream;
    change.SerializeRaw(changeStream);
    mtsComponentStateChange receivedChange;
    receivedChange.DeSerializeRaw(changeStream);
    // The state travels inside a wrapper object, so the check goes through GetState to the plain
    // value.
    EXPECT_EQ(mtsComponentState::FINISHED, receivedChange.NewState.GetState());
}

TEST(mtsDescriptionPayload, ConnectionInitForgetsTheEndsButNotTheHeader)
{
    mtsDescriptionConnection connection("P1", "C1", "R", "P2", "C2", "S", 3);
    connection.SetTimestamp(4.0);
    connection.SetValid(true);
    // Init clears the six names and sets the ID back to the invalid one, 2147483647; timestamp 4.0
    // and the valid flag survive it.
    connection.Init();
    EXPECT_EQ("Timestamp (auto): 4.00000 (valid), (2147483647) :: - ::", connection.ToString());
    EXPECT_EQ(mtsDescriptionConnection::InvalidConnectionID, connection.ConnectionID);
}

// A truncated body: the fields before the break are read, the one that breaks raises the encoding's
// error, the rest keep their values.
TEST(mtsDescriptionPayload, ShortBodyRaisesAndKeepsTheRest)
{
    mtsDescriptionLoadLibrary sent("P", "library");
    std::ostringstream output;
    sent.SerializeRaw(output);
    // The full form is 10 + (8 + 1) + (8 + 7) = 34 bytes. Cutting three leaves 4 of the 7
    // characters of "library", so the length 7 is refused when it is checked against the rest of
    // the stream.
    std::istringstream input(output.str().substr(0, output.str().size() - 3));
    mtsDescriptionLoadLibrary received("old", "old");
    // The last string's length is more than the stream still holds.
    EXPECT_EQ("cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration",
              cmnTestRuntimeError([&] { received.DeSerializeRaw(input); }));
    // This string was complete, so it has already replaced "old" when the second one fails; a
    // failed read is not rolled back.
    EXPECT_EQ("P", received.ProcessName);

    // A failed stream on writing: the first encoder that writes reports it.
    cmnTestLimitedOutput limited(12);
    std::ostream limitedStream(&limited);
    // The stream's failure becomes an exception, so a caller does not have to test the stream
    // state after writing.
    EXPECT_EQ("cmnSerializeRaw(_elementType): Error occured with std::ostream::write",
              cmnTestRuntimeError([&] { sent.SerializeRaw(limitedStream); }));
}

// The pointer slots keep their 4 bytes but carry no address between processes: written as zero,
// read back as null whatever the bytes were.
TEST(mtsDescriptionPayload, InterfacePointersNeverCrossTheRawForm)
{
    mtsEndUserInterfaceArg request;
    request.UserName = "u";
    request.OriginalInterface = SomeInterface(0);
    request.EndUserInterface = SomeInterface(1);
    // Both pointers are set here, yet the two slots are zero.
    EXPECT_EQ(DefaultHeaderBytes + " " + RawString("u") + " 00 00 00 00 00 00 00 00", mtsTestRawHex(request));

    // An answer starts as a copy of its request: header and both pointers.
    request.SetTimestamp(1.0);
    mtsEndUserInterfaceArg answer(request);
    EXPECT_EQ(SomeInterface(0), answer.OriginalInterface);
    EXPECT_EQ(SomeInterface(1), answer.EndUserInterface);
    EXPECT_EQ(1.0, answer.Timestamp());
    // The text still says valid, because that word follows the EndUserInterface pointer, which is
    // still set. The header's valid flag was never switched on: setting a timestamp leaves it
    // alone.
    answer.OriginalInterface = nullptr;
    EXPECT_EQ("EndUserInterface to ??? valid for clientu\n", answer.ToString());

    std::istringstream hostile(cmnTestBytes(DefaultHeaderBytes + " " + RawString("v") + " 78 56 34 12 FF FF FF FF"));
    // The slots hold non-zero bytes, which the reader must take from the stream and then drop;
    // turning them into pointers would give addresses that mean nothing in this process.
    answer.DeSerializeRaw(hostile);
    EXPECT_EQ("v", answer.UserName);
    EXPECT_EQ(nullptr, answer.OriginalInterface);
    EXPECT_EQ(nullptr, answer.EndUserInterface);

    mtsEventHandlerList list(SomeInterface(0));
    list.VoidEvents.push_back(mtsEventHandlerList::InfoVoid("Void", nullptr, MTS_REQUIRED));
    list.WriteEvents.push_back(mtsEventHandlerList::InfoWrite("Write", nullptr, MTS_OPTIONAL));
    EXPECT_FALSE(list.VoidEvents[0].Result);
    // Two entries are queued, but the body is the same four zero bytes as for an empty list.
    EXPECT_EQ(DefaultHeaderBytes + " 00 00 00 00", mtsTestRawHex(list));

    mtsEventHandlerList copy;
    // Assignment inside the process differs from the raw form: it takes the pointer and both entry
    // lists along.
    copy = list;
    EXPECT_EQ(SomeInterface(0), copy.Provided);
    ASSERT_EQ(1u, copy.WriteEvents.size());
    EXPECT_EQ("Write", copy.WriteEvents[0].EventName);
    EXPECT_EQ(MTS_REQUIRED, copy.VoidEvents[0].Required);

    // The entries are not carried: a read leaves them as they were.
    std::istringstream listBody(cmnTestBytes("00 00 00 00 00 00 10 40 00 01 EF BE AD DE"));
    // The header bytes decode to timestamp 4.0, not automatic, valid; the last four are a non-zero
    // pointer slot that must come back as null.
    copy.DeSerializeRaw(listBody);
    EXPECT_EQ(nullptr, copy.Provided);
    EXPECT_EQ(4.0, copy.Timestamp());
    EXPECT_EQ(1u, copy.VoidEvents.size());
    EXPECT_EQ(1u, copy.WriteEvents.size());
}

// Both raw forms of the handler list say that they leave the entries out, at run-warning level,
// which the class's default mask does not let through.
TEST(mtsDescriptionPayload, HandlerListWarnsOnlyWhenItsClassMaskAllows)
{
    const mtsEventHandlerList list;
    // The capture has to exist before the first write, so that an unwanted message would be seen.
    cmnLogCapture capture;
    std::stringstream stream;
    list.SerializeRaw(stream);
    EXPECT_EQ("", capture.Text());

    // The mask is set by class name and applies to both list objects in this test.
    cmnLogger::SetMaskClass("mtsEventHandlerList", CMN_LOG_ALLOW_ALL);
    capture.Clear();
    list.SerializeRaw(stream);
    mtsEventHandlerList received;
    // The stream now holds two identical forms, one from each write; this reads the first of them.
    received.DeSerializeRaw(stream);
    const std::string text = capture.Text();
    // The mask goes back to 0x1f before the text is compared, because the registration test
    // expects that value whatever order the tests run in.
    cmnLogger::SetMaskClass("mtsEventHandlerList", 0x1f);
    EXPECT_EQ("-W Class mtsEventHandlerList: SerializeRaw not implemented\n"
              "-W Class mtsEventHandlerList: DeSerializeRaw not implemented\n", text);
}

TEST(mtsDescriptionPayload, LogMessageNeverPassesItsBuffer)
{
    const std::string longText(2000, 'x');
    mtsLogMessage message(longText.c_str(), longText.size());
    // 2000 characters are cut to the size of the buffer. The buffer is then full and has no
    // terminator, so readers have to go by Length.
    EXPECT_EQ(1024u, message.Length);
    EXPECT_EQ(DefaultHeaderText + ", Message: \"" + std::string(1024, 'x') + "\", Length: 1024, Process: \"\"",
              message.ToString());
    // A null text gives an empty message, whatever length was passed with it.
    EXPECT_EQ(0u, mtsLogMessage(nullptr, 10).Length);

    // The body is 10 + 4 + 1024 + 8 + the process name's length, whatever Length says.
    message.ProcessName = "process";
    std::ostringstream output;
    message.SerializeRaw(output);
    // The whole buffer is written even for a short message, so 10 + 4 + 1024 + 8 + 7 = 1053 bytes
    // here.
    EXPECT_EQ(1046u + 7u, output.str().size());

    // A peer's Length above the buffer is cut to it: the text reads the buffer and no further.
    std::string hostile = output.str();
    // Length sits right after the 10 header bytes; it now reads as 4294967295.
    std::memset(&hostile[10], 0xFF, 4);
    std::istringstream input(hostile);
    mtsLogMessage received("old", 3);
    received.DeSerializeRaw(input);
    EXPECT_EQ(1024u, received.Length);
    // The name lies behind the buffer, so it arrives intact only if the reader took 1024 bytes and
    // not the claimed length.
    EXPECT_EQ("process", received.ProcessName);
    EXPECT_EQ(message.ToString(), received.ToString());

    // A copy takes the meaningful bytes only, whatever the rest of the source's buffer holds.
    mtsLogMessage source("abc", 3);
    // Index 10 lies beyond the three meaningful bytes, so this byte must not reach a copy.
    source.Message[10] = 'z';
    const mtsLogMessage copy(source);
    EXPECT_EQ(3u, copy.Length);
    EXPECT_EQ("abc", std::string(copy.Message, 3));
    EXPECT_EQ('\0', copy.Message[10]);
    mtsLogMessage assigned("previous text", 13);
    // Assigning has to clear what the target held as well: index 5 was the letter o of "previous
    // text" and index 10 an e.
    assigned = source;
    EXPECT_EQ('\0', assigned.Message[10]);
    EXPECT_EQ('\0', assigned.Message[5]);

    // A buffer cut short: the fixed-width read's error; what arrived stays, the rest is zero.
    std::istringstream shortInput(output.str().substr(0, 10 + 4 + 100));
    mtsLogMessage cut("y", 1);
    EXPECT_EQ("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = char [1024]",
              cmnTestRuntimeError([&] { cut.DeSerializeRaw(shortInput); }));
    // The 100 bytes that arrived replace the old "y"; index 100 is the first one that did not
    // arrive.
    EXPECT_EQ(std::string(100, 'x'), std::string(cut.Message, 100));
    EXPECT_EQ('\0', cut.Message[100]);
}
