/*
 * Checks how a provided interface lists and describes its commands and events, with names sorted
 * inside a kind and prototypes serialized to strings. The fixture gives the prototypes numbered
 * values, so that reading them back shows both their order and their owner. The strings of one
 * description belong together: a class record is written at the first use of the class, so one
 * deserializer has to read them in the order they were written. Elements that cannot be described
 * make GetDescription return false, while the others are still filled in.
 */
#include "mtsInterfaceTestHelpers.h"

#include <cmnDeSerializer.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {
    // Every kind, added out of name order, with prototypes numbered in the order a description
    // lists them; doubles and unsigned ints mixed, so that each class record stands once.
    class interfaceDescriptionTest: public testing::Test
    {
    protected:
        interfaceDescriptionTest():
            Original("Input", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED)
        {
            Original.AddCommandVoid(interfaceTestCommands::Reset(Provider), "Stop");
            Original.AddCommandVoid(interfaceTestCommands::Reset(Provider), "Home");
            // "SetB" carries 2 and "SetA" carries 1, so sorting by name yields 1, 2. A prototype
            // attached to the wrong name would read back as 2, 1.
            Original.AddCommandWrite(new mtsCommandWrite<commandTestComponent, double>(
                &commandTestComponent::SetValue, &Provider, "SetB", 2.0));
            Original.AddCommandWrite(new mtsCommandWrite<commandTestComponent, double>(
                &commandTestComponent::SetValue, &Provider, "SetA", 1.0));
            // The helper has to supply the prototypes with values 3 to 9, the fifth of the nine
            // being the first unsigned int; the serializer test depends on both.
            interfaceTestCommands::AddReadsReturnsAndEvents(Original, Provider);
        }

        // Declared before the interface because the commands hold its address: members are
        // destroyed in reverse order, so the provider outlives them.
        commandTestComponent Provider;
        mtsInterfaceProvided Original;
    };

    // the values of the prototype strings, read with one deserializer in the order given
    std::vector<double> ReadInOrder(const std::vector<std::string> & prototypes)
    {
        // The deserializer is made once, outside the loop, because it must remember the class
        // records of earlier strings when later ones refer back to them.
        std::stringstream stream;
        cmnDeSerializer deSerializer(stream);
        std::vector<double> values;
        for (const std::string & prototype : prototypes) {
            // Reading the previous string to its end can leave the end flag set, and str does not
            // reset it, so the next read would fail without this call.
            stream.clear();
            stream.str(prototype);
            std::unique_ptr<cmnGenericObject> object(deSerializer.DeSerialize(true));
            const mtsDouble * number = dynamic_cast<const mtsDouble *>(object.get());
            const mtsUInt * count = dynamic_cast<const mtsUInt *>(object.get());
            // A null object or one of another class fails both casts and gives -1. No prototype
            // has that value, so the failure shows up in the comparison.
            values.push_back(number ? number->Value : (count ? count->Value : -1.0));
        }
        return values;
    }
}

TEST(mtsInterfaceProvided, EmptyDescriptionKeepsTheCallersName)
{
    mtsInterfaceProvided empty("Input", nullptr, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
    mtsInterfaceCommon::InterfaceProvidedDescription description;
    // Set beforehand to show that a successful GetDescription does not touch the name.
    description.InterfaceName = "Given";
    // Having nothing to describe counts as success.
    EXPECT_TRUE(empty.GetDescription(description));
    EXPECT_EQ("Given", description.InterfaceName);
    EXPECT_TRUE(description.CommandsVoid.empty() && description.CommandsWrite.empty() && description.CommandsRead.empty()
                && description.CommandsQualifiedRead.empty() && description.CommandsVoidReturn.empty()
                && description.CommandsWriteReturn.empty() && description.EventsVoid.empty()
                && description.EventsWrite.empty());
    EXPECT_TRUE(empty.GetNamesOfCommands().empty());
}

TEST_F(interfaceDescriptionTest, NamesInAscendingOrderByKind)
{
    // Sorting works inside a kind, not over the whole list, which is why "Get" follows "Stop".
    EXPECT_EQ((std::vector<std::string>{"Home", "Stop", "Get", "SetA", "SetB", "Scale", "Read", "Qualified"}),
              Original.GetNamesOfCommands());
    // a copy lists its own commands, and reads and events from its original
    mtsInterfaceProvided * copy = Original.GetEndUserInterface("user");
    Original.AddCommandVoid(interfaceTestCommands::Reset(Provider), "After");
    Original.AddCommandRead(interfaceTestCommands::GetValue(Provider), "AfterRead", interfaceTestValue(0.0));
    // "After" is missing because the copy took its void commands when it was made, before that one
    // was added. "AfterRead" is there because reads are looked up in the original at the time of
    // the call.
    EXPECT_EQ((std::vector<std::string>{"Home", "Stop", "Get", "SetA", "SetB", "Scale", "AfterRead", "Read", "Qualified"}),
              copy->GetNamesOfCommands());
    EXPECT_EQ((std::vector<std::string>{"After", "Home", "Stop"}), Original.GetNamesOfCommandsVoid());
    EXPECT_EQ((std::vector<std::string>{"Moved"}), copy->GetNamesOfEventsVoid());
    EXPECT_EQ((std::vector<std::string>{"Progress"}), copy->GetNamesOfEventsWrite());
}

TEST_F(interfaceDescriptionTest, OneSerializerWritesEveryPrototypeInDescriptionOrder)
{
    mtsInterfaceCommon::InterfaceProvidedDescription description;
    ASSERT_TRUE(Original.GetDescription(description));
    // The sizes are asserted, not just expected, because the lines after them index into the
    // vectors.
    ASSERT_EQ(2u, description.CommandsVoid.size());
    EXPECT_EQ("Home", description.CommandsVoid[0].Name);
    EXPECT_EQ("Stop", description.CommandsVoid[1].Name);
    ASSERT_EQ(2u, description.CommandsWrite.size());
    EXPECT_EQ("SetA", description.CommandsWrite[0].Name);
    EXPECT_EQ("SetB", description.CommandsWrite[1].Name);
    ASSERT_EQ(1u, description.CommandsRead.size());
    ASSERT_EQ(1u, description.CommandsQualifiedRead.size());
    EXPECT_EQ("Qualified", description.CommandsQualifiedRead[0].Name);
    ASSERT_EQ(1u, description.CommandsVoidReturn.size());
    ASSERT_EQ(1u, description.CommandsWriteReturn.size());
    ASSERT_EQ(1u, description.EventsVoid.size());
    EXPECT_EQ("Moved", description.EventsVoid[0].Name);
    ASSERT_EQ(1u, description.EventsWrite.size());
    EXPECT_EQ("Progress", description.EventsWrite[0].Name);

    // This list must follow the order in which GetDescription serializes: writes, reads, qualified
    // reads with both arguments, the kinds with results, then events. Swapping entries could make
    // the reader meet a reference before its class record.
    const std::vector<std::string> prototypes = {
        description.CommandsWrite[0].ArgumentPrototypeSerialized, description.CommandsWrite[1].ArgumentPrototypeSerialized,
        description.CommandsRead[0].ArgumentPrototypeSerialized,
        description.CommandsQualifiedRead[0].Argument1PrototypeSerialized,
        description.CommandsQualifiedRead[0].Argument2PrototypeSerialized,
        description.CommandsVoidReturn[0].ResultPrototypeSerialized,
        description.CommandsWriteReturn[0].ArgumentPrototypeSerialized,
        description.CommandsWriteReturn[0].ResultPrototypeSerialized,
        description.EventsWrite[0].ArgumentPrototypeSerialized};
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}), ReadInOrder(prototypes));
    // the class record only in the first prototype of each class
    for (size_t index = 0; index < prototypes.size(); ++index) {
        SCOPED_TRACE(index);
        // Index 0 is the first double and index 4 the first unsigned int; the other strings must
        // contain neither class name.
        EXPECT_EQ(index == 0, prototypes[index].find("mtsDouble") != std::string::npos);
        EXPECT_EQ(index == 4, prototypes[index].find("mtsUInt") != std::string::npos);
    }
    // out of order, a later string cannot be read by itself
    std::stringstream alone(prototypes[1]);
    // A new deserializer has seen no class record. The second double merely refers to one, so the
    // result is null.
    cmnDeSerializer deSerializer(alone);
    interfaceTestLog log;
    EXPECT_EQ(nullptr, std::unique_ptr<cmnGenericObject>(deSerializer.DeSerialize(true)));

    // filling again appends
    ASSERT_TRUE(Original.GetDescription(description));
    EXPECT_EQ(4u, description.CommandsVoid.size());
    // Index 2 is the first entry of the second run: two entries from before, then "SetA" and
    // "SetB" again.
    EXPECT_EQ("SetA", description.CommandsWrite[2].Name);
    EXPECT_EQ(2u, description.EventsWrite.size());
}

TEST_F(interfaceDescriptionTest, MissingElementsAreLeftOutAndReported)
{
    // a copy holds no reads, qualified reads or user events of its own
    mtsInterfaceProvided * copy = Original.GetEndUserInterface("user");
    mtsInterfaceCommon::InterfaceProvidedDescription description;
    {
        interfaceTestLog log;
        EXPECT_FALSE(copy->GetDescription(description));
        for (const char * line : {"GetDescription: null read command: Read\n",
                                  "GetDescription: null qualified read command: Qualified\n",
                                  "GetDescription: null void event: Moved\n",
                                  "GetDescription: null write event: Progress\n"}) {
            EXPECT_TRUE(log.Has(std::string("-E Class mtsInterfaceProvided: ") + line)) << line;
        }
        // A false result does not mean an empty description: the two write commands, which the
        // copy holds itself, are still described.
        EXPECT_EQ(2u, description.CommandsWrite.size());
        EXPECT_TRUE(description.CommandsRead.empty() && description.EventsVoid.empty() && description.EventsWrite.empty());
    }
    // a command without prototype is left out, and nothing of it reaches the serializer
    Original.AddCommandRead(new mtsCommandRead(nullptr, "Bare", nullptr));
    mtsInterfaceCommon::InterfaceProvidedDescription withBare;
    interfaceTestLog log;
    // "Bare" sorts before "Read", so the failure is met first and the walk has to go on past it
    // for "Read" to be described.
    EXPECT_FALSE(Original.GetDescription(withBare));
    EXPECT_EQ("-E Class mtsInterfaceProvided: GetDescription: no prototype for read command: Bare\n", log.Text());
    ASSERT_EQ(1u, withBare.CommandsRead.size());
    EXPECT_EQ("Read", withBare.CommandsRead[0].Name);
}
