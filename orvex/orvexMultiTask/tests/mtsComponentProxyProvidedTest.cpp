/*
 * Checks how a proxy component turns the description of a remote provided interface into a local
 * interface made of proxy commands and events. The fixture describes a real interface under a
 * connection's name; the tests pass that description, a changed copy or a small one of their own
 * to CreateInterfaceProvidedProxy and then look at the interface, the log and the record map.
 * Failures come in two kinds: a prototype text that cannot be rebuilt leaves a flagged proxy and
 * the call succeeds, while a name conflict makes the call fail. Event generators go into a record
 * that was registered under the interface's name before the call.
 */
#include "mtsComponentProxyTestHelpers.h"
#include "mtsInterfaceTestHelpers.h"

#include <mtsCommandQualifiedReadProxy.h>
#include <mtsCommandReadProxy.h>
#include <mtsCommandVoidProxy.h>
#include <mtsCommandVoidReturnProxy.h>
#include <mtsCommandWriteProxy.h>
#include <mtsCommandWriteReturnProxy.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionWrite.h>
#include <mtsMulticastCommandVoidProxy.h>
#include <mtsMulticastCommandWriteProxy.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// A registered class with default creation that is no generic object.
class componentProxyTestPlain: public cmnGenericObject
{
    // Dynamic creation lets the deserializer build this object from its text, so the case that
    // uses it fails because of the kind of object and not, like the class without default
    // creation, because nothing could be built.
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    // The object has no data of its own, so reading its text back cannot fail on the content.
    void SerializeRaw(std::ostream &) const override {}
    void DeSerializeRaw(std::istream &) override {}
};
// Registers the class under its name, by which the deserializer looks it up.
CMN_IMPLEMENT_SERVICES(componentProxyTestPlain)

namespace {
    typedef mtsInterfaceCommon::InterfaceProvidedDescription Description;
    typedef mtsComponentProxy::FunctionProxyAndEventHandlerProxyMapElement Record;

    // The start of the messages checked below. It is a plain character pointer, so one side of
    // each concatenation has to be a std::string first.
    const char * const Prefix = "CreateInterfaceProvidedProxy: ";

    // A provided interface with every kind, its description as the server process sends it, and
    // the proxy component of the client process.
    class componentProxyProvidedTest: public testing::Test
    {
    protected:
        // The policy chosen here is not the point of the fixture, but the first test expects the
        // proxy interface to carry the same one.
        componentProxyProvidedTest():
            Original("Input", nullptr, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED),
            Proxy("ProcessB.RobotProxy")
        {
            Original.AddCommandVoid(interfaceTestCommands::Reset(Provider), "Home");
            Original.AddCommandWrite(interfaceTestCommands::SetValue(Provider, "Move"));
            interfaceTestCommands::AddReadsReturnsAndEvents(Original, Provider);
            // The description is taken after everything has been added, since it shows the
            // interface as it is at the time of the call. It is then renamed, because the proxy
            // interface is created and looked up under the name in the description.
            Original.GetDescription(Full);
            Full.InterfaceName = "InputForConn3";
        }

        // The description of a proxy interface, which rebuilt prototypes write as the original's
        // did. The system events every proxy offers (see SystemEventsOfEveryProxy) are left out.
        Description Describe(const std::string & name) {
            // The null check is an EXPECT because an ASSERT can only be used in a function that
            // returns void. If the interface is missing, the result is an empty description, which
            // SameElements tells apart from Full by its names.
            Description description;
            mtsInterfaceProvided * provided = Proxy.GetInterfaceProvided(name);
            EXPECT_NE(nullptr, provided);
            if (provided) {
                provided->GetDescription(description);
                description.InterfaceName = name;
            }
            // Full does not list the two system events, so leaving them in would make the name
            // lists differ. The other events keep their order, which the comparison depends on.
            auto & events = description.EventsVoid;
            events.erase(std::remove_if(events.begin(), events.end(), [](const auto & element) {
                return (element.Name == "BlockingCommandExecuted") || (element.Name == "BlockingCommandReturnExecuted");
            }), events.end());
            return description;
        }

        // Declared before Original, and so destroyed after it: the interface's commands are bound
        // to this object.
        commandTestComponent Provider;
        mtsInterfaceProvided Original;
        Description Full;
        componentProxyTestProxy Proxy;
    };

    // Compares the names of every kind in order, then the prototype texts of the first element of
    // each kind that has any. The names come first on purpose: if one side lacks a kind, the chain
    // stops before it indexes an empty vector. If both sides lack it, the names agree and the
    // index is out of range, so the first description must have at least one element of each of
    // those six kinds, as Full has.
    bool SameElements(const Description & a, const Description & b)
    {
        // Generic because each kind has an element type of its own; all that is used of it is the
        // name.
        auto names = [](const auto & elements) {
            std::vector<std::string> result;
            for (const auto & element : elements) {
                result.push_back(element.Name);
            }
            return result;
        };
        return names(a.CommandsVoid) == names(b.CommandsVoid) && names(a.CommandsWrite) == names(b.CommandsWrite)
            && names(a.CommandsRead) == names(b.CommandsRead)
            && names(a.CommandsQualifiedRead) == names(b.CommandsQualifiedRead)
            && names(a.CommandsVoidReturn) == names(b.CommandsVoidReturn)
            && names(a.CommandsWriteReturn) == names(b.CommandsWriteReturn)
            && names(a.EventsVoid) == names(b.EventsVoid) && names(a.EventsWrite) == names(b.EventsWrite)
            && a.CommandsWrite[0].ArgumentPrototypeSerialized == b.CommandsWrite[0].ArgumentPrototypeSerialized
            && a.CommandsRead[0].ArgumentPrototypeSerialized == b.CommandsRead[0].ArgumentPrototypeSerialized
            && a.CommandsQualifiedRead[0].Argument1PrototypeSerialized == b.CommandsQualifiedRead[0].Argument1PrototypeSerialized
            && a.CommandsQualifiedRead[0].Argument2PrototypeSerialized == b.CommandsQualifiedRead[0].Argument2PrototypeSerialized
            && a.CommandsVoidReturn[0].ResultPrototypeSerialized == b.CommandsVoidReturn[0].ResultPrototypeSerialized
            && a.CommandsWriteReturn[0].ArgumentPrototypeSerialized == b.CommandsWriteReturn[0].ArgumentPrototypeSerialized
            && a.CommandsWriteReturn[0].ResultPrototypeSerialized == b.CommandsWriteReturn[0].ResultPrototypeSerialized
            && a.EventsWrite[0].ArgumentPrototypeSerialized == b.EventsWrite[0].ArgumentPrototypeSerialized;
    }
}

// The proxy interface offers what the original does, with the same prototypes: its own description,
// written by a fresh serializer, is the original's byte for byte. Every command waits disabled for
// the connection; the events are enabled from the start.
TEST_F(componentProxyProvidedTest, RebuildsEveryKindWithItsPrototypes)
{
    // Everything is let through, since the success line does not appear at the default level: the
    // next test builds an interface too and finds its log empty.
    componentProxyTestLog log(CMN_LOG_ALLOW_ALL);
    ASSERT_TRUE(Proxy.CreateInterfaceProvidedProxy(Full));
    // no record under the name: the look-up's miss, then the success line
    EXPECT_TRUE(log.Has("GetItem: can't find \"InputForConn3\" in map \"FunctionProxyAndEventHandlerProxyMap\""));
    EXPECT_TRUE(log.Has(std::string(Prefix) + "added provided interface proxy: InputForConn3\n"));
    // The lines for prototypes, commands and events that go wrong contain this word, so its
    // absence means that no step failed softly behind the true answer.
    EXPECT_FALSE(log.Has("failed"));

    mtsInterfaceProvided * provided = Proxy.GetInterfaceProvided("InputForConn3");
    ASSERT_NE(nullptr, provided);
    EXPECT_TRUE(provided->GetIsProxy());
    EXPECT_EQ(MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, provided->GetQueueingPolicy());
    EXPECT_TRUE(SameElements(Full, Describe("InputForConn3")));

    // commands are reached through a user's copy
    mtsInterfaceProvided * user = provided->GetEndUserInterface("user");
    // The copy is asked for under a user name, and has to be given back under the same name below.
    ASSERT_NE(nullptr, user);
    mtsCommandWriteProxy * move = dynamic_cast<mtsCommandWriteProxy *>(user->GetCommandWrite("Move"));
    ASSERT_NE(nullptr, move);
    EXPECT_TRUE(move->ArePrototypesAvailable());
    // Once the prototype has been rebuilt, its text is no longer kept. A proxy whose rebuilding
    // failed holds the text instead, as the soft-failure cases check.
    EXPECT_EQ("", move->GetArgumentPrototypeSerialized());
    // The argument is of the right type and the prototype is there, so the one thing that stops
    // the call is that no connection has enabled the command yet.
    EXPECT_EQ(mtsExecutionResult::RESULT_DISABLED, move->Execute(mtsDouble(1.0), MTS_NOT_BLOCKING_CALL).GetResult());
    ASSERT_NE(nullptr, dynamic_cast<mtsCommandVoidProxy *>(user->GetCommandVoid("Home")));
    EXPECT_EQ(mtsExecutionResult::RESULT_DISABLED, user->GetCommandVoid("Home")->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_NE(nullptr, dynamic_cast<mtsCommandReadProxy *>(provided->GetCommandRead("Read")));
    EXPECT_NE(nullptr, dynamic_cast<mtsCommandQualifiedReadProxy *>(provided->GetCommandQualifiedRead("Qualified")));
    EXPECT_NE(nullptr, dynamic_cast<mtsCommandVoidReturnProxy *>(user->GetCommandVoidReturn("Get")));
    EXPECT_NE(nullptr, dynamic_cast<mtsCommandWriteReturnProxy *>(user->GetCommandWriteReturn("Scale")));
    EXPECT_NE(nullptr, dynamic_cast<mtsMulticastCommandVoidProxy *>(provided->GetEventVoid("Moved")));
    mtsMulticastCommandWriteProxy * progress = dynamic_cast<mtsMulticastCommandWriteProxy *>(provided->GetEventWrite("Progress"));
    ASSERT_NE(nullptr, progress);
    // Unlike the commands, an event does not wait for the connection before it can be raised.
    EXPECT_TRUE(progress->IsEnabled());
    // the record the call made for its event generators was its own: nothing is registered
    EXPECT_TRUE(Proxy.FunctionProxyAndEventHandlerProxyMap.GetNames().empty());

    // removed, the interface can be built again from the same description
    provided->RemoveEndUserInterface(user, "user");
    // The user's copy was given back first, so the interface is removed with no user left on it.
    ASSERT_TRUE(Proxy.RemoveInterfaceProvided("InputForConn3"));
    // Succeeds only if the removal freed the name and the first build left the description
    // unchanged.
    EXPECT_TRUE(Proxy.CreateInterfaceProvidedProxy(Full));
    EXPECT_TRUE(SameElements(Full, Describe("InputForConn3")));
}

TEST_F(componentProxyProvidedTest, EmptyDescriptionAndTakenName)
{
    // The default level is used here, so an empty log means no warnings or errors, while the
    // success line is simply not shown.
    componentProxyTestLog log;
    Description empty;
    empty.InterfaceName = "Empty";
    ASSERT_TRUE(Proxy.CreateInterfaceProvidedProxy(empty));
    ASSERT_NE(nullptr, Proxy.GetInterfaceProvided("Empty"));
    // Only commands are asked for: even an interface built from an empty description has the two
    // system events.
    EXPECT_TRUE(Proxy.GetInterfaceProvided("Empty")->GetNamesOfCommands().empty());
    EXPECT_EQ("", log.Text());

    // a second interface of the name is refused and the first keeps what it had
    ASSERT_TRUE(Proxy.CreateInterfaceProvidedProxy(Full));
    mtsInterfaceProvided * first = Proxy.GetInterfaceProvided("InputForConn3");
    // The second description has a single command that Full lacks, so a replaced or merged
    // interface would show in the comparison at the end.
    Description other;
    other.InterfaceName = "InputForConn3";
    other.CommandsVoid.push_back({"Other"});
    // Drops what the earlier builds wrote, so that the line found next comes from the refused
    // call.
    log.Clear();
    EXPECT_FALSE(Proxy.CreateInterfaceProvidedProxy(other));
    EXPECT_TRUE(log.Has(std::string("E- Class mtsComponentProxy: ") + Prefix
                        + "failed to add provided interface proxy: InputForConn3\n"));
    // The same pointer shows that the failure path did not remove an interface the call had not
    // added, although other hard failures do remove theirs.
    EXPECT_EQ(first, Proxy.GetInterfaceProvided("InputForConn3"));
    EXPECT_TRUE(SameElements(Full, Describe("InputForConn3")));
}

// Prototypes that cannot be rebuilt: the proxy stays, with its texts and a cleared flag, answers 12
// whenever it runs, and the build goes on and succeeds.
TEST_F(componentProxyProvidedTest, MissingPrototypesAreSoftFailures)
{
    // The texts come from one series, as the texts of one description do: the first double brings
    // the class record and later doubles refer back to it. The calls must therefore stay in this
    // order, and a description that uses secondDouble must have firstDouble read before it.
    componentProxyTestTexts texts;
    const std::string firstDouble = texts.Next(mtsDouble(1.0));
    const std::string secondDouble = texts.Next(mtsDouble(2.0));
    // A class record made by hand for a name that is not registered, so the look-up of the class
    // itself fails.
    const std::string unknown = componentProxyTestTexts::Record("NoSuchClass", 77);
    const std::string plain = texts.Next(componentProxyTestPlain());
    // The opposite of the unknown class: this name is registered and is found, but no object can
    // be created from it.
    const std::string notCreatable = componentProxyTestTexts::Record("mtsComponentProxy", 78);

    // Fill adds entries to a description that has nothing but its name, Lines must appear in the
    // log in the given order, and Check receives a user's copy of the finished interface.
    struct Case {
        const char * Title;
        std::function<void(Description &)> Fill;
        std::vector<std::string> Lines;  // in order
        std::function<void(mtsInterfaceProvided &)> Check;
    };
    const std::vector<Case> cases = {
        {"write argument of an unregistered class",
         [&](Description & d) { d.CommandsWrite.push_back({"Move", unknown}); },
         {std::string("W- Class mtsComponentProxy: ") + Prefix + "failed to deserialize write command argument: "
              + "cmnDeSerializer::DeSerializeServices: Class name doesn't match any existing one:NoSuchClass\n",
          std::string("W- Class mtsComponentProxy: ") + Prefix + "failed to create write command proxy: Move\n"},
         [&](mtsInterfaceProvided & provided) {
             mtsCommandWriteProxy * move = dynamic_cast<mtsCommandWriteProxy *>(provided.GetCommandWrite("Move"));
             // A failed ASSERT in a lambda leaves only the lambda, so the loop goes on with the
             // next case.
             ASSERT_NE(nullptr, move);
             EXPECT_FALSE(move->ArePrototypesAvailable());
             EXPECT_EQ(nullptr, move->GetArgumentPrototype());
             // The text is kept as it arrived, although nothing could be made of it.
             EXPECT_EQ(unknown, move->GetArgumentPrototypeSerialized());
             // The command is not connected either, yet the answer is not RESULT_DISABLED as in
             // the first test: a missing prototype is reported ahead of the disabled state.
             EXPECT_EQ(mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED,
                       move->Execute(mtsDouble(1.0), MTS_NOT_BLOCKING_CALL).GetResult());
         }},
        {"qualified read with a good first and a bad second text",
         [&](Description & d) { d.CommandsQualifiedRead.push_back({"Qualified", firstDouble, ""}); },
         {std::string(Prefix) + "qualified read command argument 2 deserialization failed: ",
          std::string(Prefix) + "failed to create qualified read command proxy: Qualified\n"},
         [&](mtsInterfaceProvided & provided) {
             mtsCommandQualifiedReadProxy * command =
                 dynamic_cast<mtsCommandQualifiedReadProxy *>(provided.GetCommandQualifiedRead("Qualified"));
             ASSERT_NE(nullptr, command);
             EXPECT_FALSE(command->ArePrototypesAvailable());
             // The first text was good, but neither prototype is kept: a command with two
             // prototypes has both or none. Both texts remain, the good one included.
             EXPECT_EQ(nullptr, command->GetArgument1Prototype());
             EXPECT_EQ(nullptr, command->GetArgument2Prototype());
             EXPECT_EQ(firstDouble, command->GetArgument1PrototypeSerialized());
             EXPECT_EQ("", command->GetArgument2PrototypeSerialized());
             mtsDouble out;
             EXPECT_EQ(mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED, command->Execute(mtsDouble(1.0), out).GetResult());
         }},
        {"bad write-return argument: the result's class record still serves the event after it",
         [&](Description & d) {
             // The argument fails, but the result's text must still be read, because it brings the
             // class record of mtsDouble that secondDouble refers to. If the build skipped it
             // after the first failure, the event's prototype would be lost as well.
             d.CommandsWriteReturn.push_back({"Scale", unknown, firstDouble});
             d.EventsWrite.push_back({"Progress", secondDouble});
         },
         {std::string(Prefix) + "write return command \"Scale\", argument deserialization failed: ",
          std::string(Prefix) + "failed to create write return command proxy: Scale\n"},
         [&](mtsInterfaceProvided & provided) {
             mtsCommandWriteReturnProxy * scale = dynamic_cast<mtsCommandWriteReturnProxy *>(provided.GetCommandWriteReturn("Scale"));
             ASSERT_NE(nullptr, scale);
             EXPECT_FALSE(scale->ArePrototypesAvailable());
             // Missing although its own text was readable, by the same rule of both or none as for
             // the qualified read.
             EXPECT_EQ(nullptr, scale->GetResultPrototype());
             EXPECT_EQ(unknown, scale->GetArgumentPrototypeSerialized());
             EXPECT_EQ(firstDouble, scale->GetResultPrototypeSerialized());
             mtsMulticastCommandWriteProxy * progress = dynamic_cast<mtsMulticastCommandWriteProxy *>(provided.GetEventWrite("Progress"));
             ASSERT_NE(nullptr, progress);
             EXPECT_TRUE(progress->ArePrototypesAvailable());
             const mtsDouble * prototype = dynamic_cast<const mtsDouble *>(progress->GetArgumentPrototype());
             ASSERT_NE(nullptr, prototype);
             // The value 2.0 is the one written into secondDouble, which shows that this text was
             // read and not the 1.0 of firstDouble used again.
             EXPECT_EQ(2.0, prototype->Value);
         }},
        {"an empty text is missing and the texts after it are rebuilt",
         [&](Description & d) {
             // The empty text comes before a good one: the read command is left without a
             // prototype, and the failed attempt must not disturb the reading of firstDouble for
             // the next command.
             d.CommandsRead.push_back({"Read", ""});
             d.CommandsVoidReturn.push_back({"Get", firstDouble});
         },
         {std::string(Prefix) + "read command argument deserialization failed: ",
          std::string(Prefix) + "failed to create read command proxy: Read\n"},
         [&](mtsInterfaceProvided & provided) {
             mtsCommandReadProxy * read = dynamic_cast<mtsCommandReadProxy *>(provided.GetCommandRead("Read"));
             ASSERT_NE(nullptr, read);
             EXPECT_FALSE(read->ArePrototypesAvailable());
             mtsCommandVoidReturnProxy * get = dynamic_cast<mtsCommandVoidReturnProxy *>(provided.GetCommandVoidReturn("Get"));
             ASSERT_NE(nullptr, get);
             EXPECT_TRUE(get->ArePrototypesAvailable());
             ASSERT_NE(nullptr, dynamic_cast<const mtsDouble *>(get->GetResultPrototype()));
         }},
        {"an object of a class that is no generic object: no exception line",
         [&](Description & d) { d.CommandsVoidReturn.push_back({"Get", plain}); },
         {std::string(Prefix) + "failed to create void return command proxy: Get\n"},
         [&](mtsInterfaceProvided & provided) {
             mtsCommandVoidReturnProxy * get = dynamic_cast<mtsCommandVoidReturnProxy *>(provided.GetCommandVoidReturn("Get"));
             ASSERT_NE(nullptr, get);
             EXPECT_FALSE(get->ArePrototypesAvailable());
             // The object was built and then turned down for its type, and the text is kept just
             // as it is for a text that could not be read.
             EXPECT_EQ(plain, get->GetResultPrototypeSerialized());
         }},
        {"a class without default creation is not built",
         [&](Description & d) { d.EventsWrite.push_back({"Progress", notCreatable}); },
         {std::string(Prefix) + "argument deserialization for event write generator failed: "
              + "cmnDeSerialize::DeSerialize: Dynamic creation failed\n",
          std::string(Prefix) + "failed to create event write proxy: Progress\n"},
         [&](mtsInterfaceProvided & provided) {
             mtsMulticastCommandWriteProxy * progress = dynamic_cast<mtsMulticastCommandWriteProxy *>(provided.GetEventWrite("Progress"));
             ASSERT_NE(nullptr, progress);
             EXPECT_FALSE(progress->ArePrototypesAvailable());
             // A write event follows the same rule as the commands: no prototype, a cleared flag
             // and the original text.
             EXPECT_EQ(nullptr, progress->GetArgumentPrototype());
             EXPECT_EQ(notCreatable, progress->GetArgumentPrototypeSerialized());
         }},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Title);
        // A proxy component for each case, since all of them use the same interface name and a
        // second interface of that name would be refused.
        componentProxyTestProxy proxy("ProcessB.RobotProxy");
        Description description;
        description.InterfaceName = "InputForConn3";
        test.Fill(description);
        componentProxyTestLog log;
        // Must be true although a prototype is missing. This ASSERT stands in the test body, so a
        // failure here ends the whole test and not just the case.
        ASSERT_TRUE(proxy.CreateInterfaceProvidedProxy(description));
        EXPECT_TRUE(log.HasInOrder(test.Lines));
        EXPECT_FALSE(log.Has("-E ")) << log.Text();
        ASSERT_NE(nullptr, proxy.GetInterfaceProvided("InputForConn3"));
        // Check gets a user's copy because commands are reached through one; the first test does
        // the same.
        test.Check(*proxy.GetInterfaceProvided("InputForConn3")->GetEndUserInterface("user"));
    }
}

// Hard failures: the interface goes, with every line as given, and the call answers false.
TEST_F(componentProxyProvidedTest, HardFailuresRemoveTheInterface)
{
    // Fill changes a copy of the full description in one place, and Line is the message of the
    // step that must fail because of it.
    struct Case {
        const char * Title;
        std::function<void(Description &)> Fill;
        std::string Line;
    };
    // Four cases repeat an entry that is already there. The last one gives a write event the name
    // of a void event, with a valid prototype text, so the name alone is at fault: the two kinds
    // of event share one set of names.
    const std::vector<Case> cases = {
        {"a void command twice", [](Description & d) { d.CommandsVoid.push_back(d.CommandsVoid[0]); },
         "failed to add void command proxy: Home"},
        {"a write command twice", [](Description & d) { d.CommandsWrite.push_back(d.CommandsWrite[0]); },
         "failed to add write command proxy: Move"},
        {"a write-return command twice", [](Description & d) { d.CommandsWriteReturn.push_back(d.CommandsWriteReturn[0]); },
         "failed to add write return command proxy: Scale"},
        {"a void event twice", [](Description & d) { d.EventsVoid.push_back(d.EventsVoid[0]); },
         "failed to create event generator proxy: Moved"},
        {"a write event named like a void event",
         [](Description & d) { d.EventsWrite.push_back({"Moved", d.EventsWrite[0].ArgumentPrototypeSerialized}); },
         "failed to add event multicast write command proxy: Moved"},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Title);
        // A new copy each time, so that the conflicts of earlier cases do not add up.
        Description description = Full;
        test.Fill(description);
        componentProxyTestLog log;
        // All cases use the fixture's one proxy. An interface left behind by one case would make
        // the next fail earlier, with the line about adding the interface instead of its own.
        EXPECT_FALSE(Proxy.CreateInterfaceProvidedProxy(description));
        EXPECT_TRUE(log.Has(std::string("E- Class mtsComponentProxy: ") + Prefix + test.Line + "\n")) << log.Text();
        EXPECT_EQ(nullptr, Proxy.GetInterfaceProvided("InputForConn3"));
        // No record was registered for this name, so none may be found in the map after a failed
        // build either.
        EXPECT_TRUE(Proxy.FunctionProxyAndEventHandlerProxyMap.GetNames().empty());
    }
    // nothing of the failed builds is left in the way of a good one
    EXPECT_TRUE(Proxy.CreateInterfaceProvidedProxy(Full));
}

// A record registered under the interface's name receives the event generators. A failure takes
// out again what the call recorded, so that the same build can succeed once the conflict is gone.
TEST_F(componentProxyProvidedTest, FailedBuildWithdrawsItsEventGenerators)
{
    // Registered before the build, because the build looks for a record under the interface's name
    // when it starts. The test keeps the pointer to inspect the record after each call.
    Record * record = new Record;
    ASSERT_TRUE(Proxy.FunctionProxyAndEventHandlerProxyMap.AddItem("InputForConn3", record, CMN_LOG_LEVEL_RUN_ERROR));
    // Takes the name that the generator of the write event will need. The build gets as far as
    // recording the void event's generator and then fails on this one, which leaves something to
    // withdraw.
    record->EventGeneratorWriteProxyMap.AddItem("Progress", new mtsFunctionWrite, CMN_LOG_LEVEL_RUN_ERROR);

    componentProxyTestLog log;
    EXPECT_FALSE(Proxy.CreateInterfaceProvidedProxy(Full));
    EXPECT_TRUE(log.Has(std::string(Prefix) + "failed to add event write generator proxy pointer: Progress\n"));
    EXPECT_TRUE(log.Has("AddItem: map \"EventGeneratorWriteProxyMap\" already contains an item named \"Progress\"."));
    EXPECT_EQ(nullptr, Proxy.GetInterfaceProvided("InputForConn3"));
    // the void event's generator recorded before the failure is gone; what was there stays
    EXPECT_TRUE(record->EventGeneratorVoidProxyMap.GetNames().empty());
    // Only what the failed call added is withdrawn: the generator put in by the test is still
    // there, and so is the record that holds it.
    EXPECT_EQ(std::vector<std::string>{"Progress"}, record->EventGeneratorWriteProxyMap.GetNames());

    // Removes the conflict and nothing else, so the success of the next build with the same
    // description shows that the failed one left nothing behind, neither the interface nor the
    // "Moved" generator.
    ASSERT_TRUE(record->EventGeneratorWriteProxyMap.RemoveItem("Progress", CMN_LOG_LEVEL_RUN_ERROR));
    ASSERT_TRUE(Proxy.CreateInterfaceProvidedProxy(Full));
    // the generators stay in the registered record, bound to the interface's events
    mtsInterfaceProvided * provided = Proxy.GetInterfaceProvided("InputForConn3");
    ASSERT_NE(nullptr, provided);
    mtsFunctionVoid * moved = record->EventGeneratorVoidProxyMap.GetItem("Moved", CMN_LOG_LEVEL_RUN_ERROR);
    mtsFunctionWrite * progress = record->EventGeneratorWriteProxyMap.GetItem("Progress", CMN_LOG_LEVEL_RUN_ERROR);
    ASSERT_NE(nullptr, moved);
    ASSERT_NE(nullptr, progress);
    // The pointers are equal, so calling the generator raises this very event of the interface and
    // reaches the handlers attached to it.
    EXPECT_EQ(provided->GetEventVoid("Moved"), moved->GetCommand());
    EXPECT_EQ(provided->GetEventWrite("Progress"), progress->GetCommand());
    // plain functions: they raise events, they stand for no remote caller
    EXPECT_FALSE(moved->GetIsProxy());
}

// Every user's copy of a real provided interface has the system events, fired by the server's
// mailbox after each blocking call, also when the interface itself was added without them. The
// proxy offers them whether or not the description lists them, once, each with its generator, so
// that a client's system handlers connect and the end of a blocking call comes back.
TEST_F(componentProxyProvidedTest, SystemEventsOfEveryProxy)
{
    const std::vector<std::string> systemEvents = {"BlockingCommandExecuted", "BlockingCommandReturnExecuted"};
    // Lists one of the two system events and leaves the other out, so one build covers both an
    // event that must not be added twice and one that must be supplied. It has a name of its own
    // because both interfaces live in the same proxy component.
    Description listed = Full;
    listed.InterfaceName = "Listed";
    listed.EventsVoid.push_back({"BlockingCommandReturnExecuted"});
    // Pointers are used so that the loop does not copy the two descriptions.
    for (const Description * description : {&Full, &listed}) {
        SCOPED_TRACE(description->InterfaceName);
        // Each interface needs a record registered under its own name before it is built; without
        // one, the generators could not be looked up afterwards.
        Record * record = new Record;
        ASSERT_TRUE(Proxy.FunctionProxyAndEventHandlerProxyMap.AddItem(description->InterfaceName, record,
                                                                       CMN_LOG_LEVEL_RUN_ERROR));
        componentProxyTestLog log;
        ASSERT_TRUE(Proxy.CreateInterfaceProvidedProxy(*description));
        // A system event added a second time would show here, as a repeated void event logs that
        // its generator proxy could not be created.
        EXPECT_FALSE(log.Has("failed")) << log.Text();
        mtsInterfaceProvided * provided = Proxy.GetInterfaceProvided(description->InterfaceName);
        ASSERT_NE(nullptr, provided);
        std::vector<std::string> names = provided->GetNamesOfEventsVoid();
        // Sorted because the order of the names is not part of the check. Comparing whole lists
        // also catches a name that is missing or appears twice.
        std::sort(names.begin(), names.end());
        EXPECT_EQ((std::vector<std::string>{"BlockingCommandExecuted", "BlockingCommandReturnExecuted", "Moved"}), names);
        for (const std::string & name : systemEvents) {
            mtsMulticastCommandVoidProxy * event = dynamic_cast<mtsMulticastCommandVoidProxy *>(provided->GetEventVoid(name));
            ASSERT_NE(nullptr, event) << name;
            mtsFunctionVoid * generator = record->EventGeneratorVoidProxyMap.GetItem(name, CMN_LOG_LEVEL_RUN_ERROR);
            ASSERT_NE(nullptr, generator) << name;
            // It is not enough that a generator exists: it must be bound to this event, or a
            // blocking call reported through it would not reach the handlers.
            EXPECT_EQ(event, generator->GetCommand()) << name;
        }
        // a user's required interface with the system handlers connects to a user's copy
        mtsInterfaceProvided * user = provided->GetEndUserInterface("user");
        ASSERT_NE(nullptr, user);
        for (const std::string & name : systemEvents) {
            // The user's copy hands out the interface's own event object, so a handler added
            // through the copy is called when the generator in the record fires.
            EXPECT_EQ(provided->GetEventVoid(name), user->GetEventVoid(name)) << name;
        }
        // Given back in each round, under the name it was asked for.
        provided->RemoveEndUserInterface(user, "user");
    }
}
