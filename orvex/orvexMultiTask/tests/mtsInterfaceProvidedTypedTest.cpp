// Commands added from a method and an object with prototypes made from values, and the filtered
// write, on interfaces that queue and that do not.
#include "mtsInterfaceTestHelpers.h"

#include <mtsCommandFilteredQueuedWrite.h>
#include <mtsCommandFilteredWrite.h>
#include <mtsCommandQueuedVoid.h>
#include <mtsCommandQueuedVoidReturn.h>
#include <mtsCommandQueuedWriteGeneric.h>
#include <mtsCommandQueuedWriteReturn.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
    // Every typed form over the provider's methods; plain values travel in value proxies, a
    // generic object as itself.
    struct typedCommands
    {
        // GetValue and Scale are each registered twice under one name, as different kinds of
        // command. That is no clash, because each kind has its own map. A refused form leaves a
        // null pointer in its member, so the same constructor also serves the test that adds
        // everything a second time.
        typedCommands(mtsInterfaceProvided & provided, commandTestComponent & provider):
            Void(provided.AddCommandVoid(&commandTestComponent::Reset, &provider, "Reset")),
            VoidReturn(provided.AddCommandVoidReturn(&commandTestComponent::GetValue, &provider, "GetValue", 0.0)),
            Write(provided.AddCommandWrite(&commandTestComponent::SetValue, &provider, "SetValue", 0.0)),
            WriteGeneric(provided.AddCommandWrite(&commandTestComponent::SetFromProxy, &provider, "SetFromProxy",
                                                  mtsDouble(1.5))),
            WriteReturn(provided.AddCommandWriteReturn(&commandTestComponent::Scale, &provider, "Scale", 0.0, 0.0)),
            Read(provided.AddCommandRead(&commandTestComponent::GetValue, &provider, "GetValue", 0.0)),
            QualifiedRead(provided.AddCommandQualifiedRead(&commandTestComponent::Scale, &provider, "Scale", 0.0, 0.0))
        {}
        // The members are initialised in this order, whatever the order in the constructor's list.
        // The test on taken names relies on it, since its expected log follows the same sequence.
        mtsCommandVoid * Void;
        mtsCommandVoidReturn * VoidReturn;
        mtsCommandWriteBase * Write;
        mtsCommandWriteBase * WriteGeneric;
        mtsCommandWriteReturn * WriteReturn;
        mtsCommandRead * Read;
        mtsCommandQualifiedRead * QualifiedRead;
    };

    bool IsDouble(const mtsGenericObject * prototype)
    {
        // The pointer form of the cast gives null both for a missing prototype and for one of
        // another class, so callers need no null check of their own.
        return dynamic_cast<const mtsDouble *>(prototype) != nullptr;
    }
}

TEST(mtsInterfaceProvidedTyped, MethodsBecomeCommandsWithPrototypesFromTheValues)
{
    commandTestComponent provider;
    mtsInterfaceProvided provided("I", nullptr, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
    // This interface does not queue, so each Execute below runs the provider's method before it
    // returns and the effect can be checked on the next line.
    const typedCommands added(provided, provider);
    ASSERT_TRUE(added.Void && added.VoidReturn && added.Write && added.WriteGeneric && added.WriteReturn && added.Read &&
                added.QualifiedRead);
    EXPECT_TRUE(IsDouble(added.VoidReturn->GetResultPrototype()));
    EXPECT_TRUE(IsDouble(added.Write->GetArgumentPrototype()));
    // The value 1.5 shows that the prototype keeps the content of the object passed in, not just
    // its class. The reference cast throws if the class is wrong, which also fails the test.
    EXPECT_EQ(1.5, dynamic_cast<const mtsDouble &>(*added.WriteGeneric->GetArgumentPrototype()).Value);
    EXPECT_TRUE(IsDouble(added.WriteReturn->GetArgumentPrototype()));
    EXPECT_TRUE(IsDouble(added.WriteReturn->GetResultPrototype()));
    EXPECT_TRUE(IsDouble(added.Read->GetArgumentPrototype()));
    EXPECT_TRUE(IsDouble(added.QualifiedRead->GetArgument1Prototype()));
    EXPECT_TRUE(IsDouble(added.QualifiedRead->GetArgument2Prototype()));

    mtsDouble result;
    // The calls build on one another through the provider's value: 3 is written and read back,
    // scaling by 2 gives 6 and by -1 gives -3, and the value itself stays 3 until Reset brings it
    // to 0. Moving a line changes the numbers expected after it.
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, added.Write->Execute(mtsDouble(3.0), MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_EQ(3.0, provider.Value);
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, added.Read->Execute(result).GetResult());
    EXPECT_EQ(3.0, result.Value);
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, added.QualifiedRead->Execute(mtsDouble(2.0), result).GetResult());
    EXPECT_EQ(6.0, result.Value);
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, added.WriteReturn->Execute(mtsDouble(-1.0), result).GetResult());
    EXPECT_EQ(-3.0, result.Value);
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, added.VoidReturn->Execute(result).GetResult());
    EXPECT_EQ(3.0, result.Value);
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, added.Void->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_EQ(0.0, provider.Value);
    // The method behind WriteGeneric takes the object itself, so the timestamp 2.5 must arrive
    // together with the value 4.
    mtsDouble stamped(4.0);
    stamped.SetTimestamp(2.5);
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, added.WriteGeneric->Execute(stamped, MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_EQ(4.0, provider.Value);
    EXPECT_EQ(2.5, provider.LastTimestamp);
    // the argument class is still checked
    EXPECT_EQ(mtsExecutionResult::RESULT_INVALID_INPUT_TYPE,
              added.Write->Execute(mtsInt(1), MTS_NOT_BLOCKING_CALL).GetResult());
}

TEST(mtsInterfaceProvidedTyped, OnAQueuingInterfaceTheyRunWhenTheOwnerEmptiesTheMailBoxes)
{
    commandTestComponent provider;
    mtsInterfaceProvided provided("I", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED);
    const typedCommands added(provided, provider);
    // Each cast tells which queued class the interface chose for the form. Read and QualifiedRead
    // have no such check: they are added as plain commands on a queueing interface too, as the
    // messages in the test on taken names show.
    EXPECT_NE(nullptr, dynamic_cast<mtsCommandQueuedVoid *>(added.Void));
    EXPECT_NE(nullptr, dynamic_cast<mtsCommandQueuedVoidReturn *>(added.VoidReturn));
    EXPECT_NE(nullptr, dynamic_cast<mtsCommandQueuedWriteGeneric *>(added.Write));
    EXPECT_NE(nullptr, dynamic_cast<mtsCommandQueuedWriteReturn *>(added.WriteReturn));
    // a policy given with the method decides as well
    mtsCommandWriteBase * direct = provided.AddCommandWrite(&commandTestComponent::SetName, &provider, "SetName",
                                                            std::string(), MTS_COMMAND_NOT_QUEUED);
    // The cast below gives null for a null pointer as well, so without this check a refused
    // command would pass for an unqueued one.
    ASSERT_NE(nullptr, direct);
    EXPECT_EQ(nullptr, dynamic_cast<mtsCommandQueuedWriteBase *>(direct));

    // The calls are made through a user's copy, while the mailboxes are emptied through the
    // original, which is the owner's side.
    mtsInterfaceProvided * user = provided.GetEndUserInterface("user");
    EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED,
              user->GetCommandWrite("SetValue")->Execute(mtsDouble(2.0), MTS_NOT_BLOCKING_CALL).GetResult());
    // a call with a result keeps the caller's objects until it has run, as a waiting caller does
    const mtsDouble factor(5.0);
    mtsDouble scaled;
    // Both objects have to stay alive until ProcessMailBoxes has run: the result 10 appears in
    // scaled only then, long after Execute has returned.
    EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED, user->GetCommandWriteReturn("Scale")->Execute(factor, scaled).GetResult());
    EXPECT_EQ(0.0, provider.Value);
    // The two calls run in the order they were made. SetValue stores 2 first, and Scale then gives
    // 5 * 2 = 10; the other way round, Scale would have worked on the initial 0.
    EXPECT_EQ(2u, provided.ProcessMailBoxes());
    EXPECT_EQ(2.0, provider.Value);
    EXPECT_EQ(10.0, scaled.Value);
    EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED, user->GetCommandVoid("Reset")->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_EQ(1u, provided.ProcessMailBoxes());
    EXPECT_EQ(0.0, provider.Value);
}

namespace {
    // A virtual method bound through the base (the override runs), and a const one.
    class directVoidBase
    {
    public:
        virtual ~directVoidBase() = default;
        // The base adds 1 and the override adds 10, so the total tells which body ran and how
        // often.
        virtual void Step(void) {
            Steps += 1;
        }
        void Count(void) const {
            ++Counted;
        }
        int Steps = 0;
        // Mutable, so that the const method can leave a trace that a test can count.
        mutable int Counted = 0;
    };
    class directVoidDerived: public directVoidBase
    {
    public:
        void Step(void) override {
            Steps += 10;
        }
    };
}

// The direct void command an interface makes for a method calls it without the callable's virtual
// hop, and is otherwise the plain command over the same callable: answers, text, callable. The
// method may be given at run time or at compile time; a virtual one bound through the base runs the
// override either way.
TEST(mtsInterfaceProvidedTyped, ADirectVoidCommandOfAMethodIsThePlainCommandOfItsCallable)
{
    // One signature for both ways of naming the method, so the same checks run on each. The bool
    // picks Step, the virtual method, or Count, the const one.
    typedef std::function<mtsCommandVoid *(mtsInterfaceProvided &, directVoidBase *, bool)> adder;
    const std::vector<std::pair<const char *, adder> > forms = {
        {"run time", [](mtsInterfaceProvided & provided, directVoidBase * object, bool isStep) {
             return isStep ? provided.AddCommandVoid(&directVoidBase::Step, object, "Step")
                           : provided.AddCommandVoid(&directVoidBase::Count, object, "Count");
         }},
        {"compile time", [](mtsInterfaceProvided & provided, directVoidBase * object, bool isStep) {
             // Here the method is a template argument and only the object and the name are passed
             // at run time; the form above passes all three as arguments.
             return isStep ? provided.AddCommandVoid<&directVoidBase::Step>(object, "Step")
                           : provided.AddCommandVoid<&directVoidBase::Count>(object, "Count");
         }},
    };
    for (const auto & form : forms) {
        SCOPED_TRACE(form.first);
        // A new provider for each form starts the counters at 0, so the totals below are the same
        // in both rounds.
        directVoidDerived provider;
        mtsInterfaceProvided provided("I", nullptr, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
        mtsCommandVoid * step = form.second(provided, &provider, true);
        mtsCommandVoid * count = form.second(provided, &provider, false);
        ASSERT_TRUE(step && count);
        ASSERT_NE(nullptr, step->GetCallable());
        // The plain command is built on the same callable and given the same name, so any
        // difference in the two texts could only come from the command class.
        const mtsCommandVoid plain(step->GetCallable(), "Step");
        EXPECT_EQ(plain.ToString(), step->ToString());
        EXPECT_NE(std::string::npos, step->ToString().find("method based callable void object using class/object"));

        EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, step->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
        EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, count->Execute(MTS_BLOCKING_CALL).GetResult());
        // Calling the callable directly must have the same effect as the command. Together with
        // the Execute of step above it makes two calls of the override, 10 + 10 = 20; the base
        // method would have left 2.
        EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, step->GetCallable()->Execute().GetResult());
        EXPECT_EQ(20, provider.Steps);
        EXPECT_EQ(1, provider.Counted);
        // A disabled command must not reach the method even on the direct path, so the count stays
        // at 20.
        step->Disable();
        EXPECT_EQ(mtsExecutionResult::RESULT_DISABLED, step->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
        EXPECT_EQ(20, provider.Steps);
        EXPECT_NE(std::string::npos, step->ToString().find(" currently disabled"));
    }
}

// Given at compile time, the method follows the interface's queueing like any other: queued, it
// runs when the owner empties the mailboxes; a taken name is refused and what the form made is
// deleted (a leak checker sees any left).
TEST(mtsInterfaceProvidedTyped, AMethodGivenAtCompileTimeIsQueuedLikeAnyOther)
{
    directVoidDerived provider;
    mtsInterfaceProvided provided("I", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED);
    mtsCommandVoid * step = provided.AddCommandVoid<&directVoidBase::Step>(&provider, "Step");
    EXPECT_NE(nullptr, dynamic_cast<mtsCommandQueuedVoid *>(step));
    mtsCommandVoid * direct = provided.AddCommandVoid<&directVoidBase::Count>(&provider, "Count", MTS_COMMAND_NOT_QUEUED);
    // The policy given here overrides the interface's queueing for this one command, as it does
    // for a method passed at run time.
    ASSERT_NE(nullptr, direct);
    EXPECT_EQ(nullptr, dynamic_cast<mtsCommandQueuedVoid *>(direct));
    {
        interfaceTestLog log;
        // The refused attempt must leave the first Step command in place; the call made through
        // the user below still finds it and runs it once.
        EXPECT_EQ(nullptr, provided.AddCommandVoid<&directVoidBase::Step>(&provider, "Step"));
        EXPECT_NE(std::string::npos, log.Text().find("AddCommandVoid: unable to add queued command \"Step\""));
    }

    mtsInterfaceProvided * user = provided.GetEndUserInterface("user");
    ASSERT_NE(nullptr, user);
    EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED, user->GetCommandVoid("Step")->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
    // Still 0 after Execute, since the call is only waiting in a mailbox. Emptying the mailboxes
    // runs one command, and the override brings the count to 10.
    EXPECT_EQ(0, provider.Steps);
    EXPECT_EQ(1u, provided.ProcessMailBoxes());
    EXPECT_EQ(10, provider.Steps);
}

TEST(mtsInterfaceProvidedTyped, ATakenNameIsRefusedAndTheFirstCommandStays)
{
    commandTestComponent provider;
    mtsInterfaceProvided provided("I", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED);
    const typedCommands first(provided, provider);
    // The log is started after the first set has been added, so it holds nothing but the refusals
    // of the second set.
    interfaceTestLog log;
    // what a refused typed form made is deleted by it; a leak checker sees any left
    const typedCommands again(provided, provider);
    // All seven members have to be null. A single pointer that is not would mean that one kind of
    // command accepted a taken name.
    EXPECT_FALSE(again.Void || again.VoidReturn || again.Write || again.WriteGeneric || again.WriteReturn ||
                 again.Read || again.QualifiedRead);
    const std::string head = "E- Class mtsInterfaceProvided: ";
    // Each pair gives the map that found the clash and the closing line of the method called, in
    // the order of the members of typedCommands. The two read forms say "command" where the others
    // say "queued command", because they are not queued on this interface either.
    const std::vector<std::pair<std::string, std::string> > refusals = {
        {"CommandsVoid", "AddCommandVoid: unable to add queued command \"Reset\""},
        {"CommandsVoidReturn", "AddCommandVoidReturn: unable to add queued command \"GetValue\""},
        {"CommandsWrite", "AddCommandWrite: unable to add queued command \"SetValue\""},
        {"CommandsWrite", "AddCommandWrite: unable to add queued command \"SetFromProxy\""},
        {"CommandsWriteReturn", "AddCommandWriteReturn: unable to add queued command \"Scale\""},
        {"CommandsRead", "AddCommandRead: unable to add command \"GetValue\""},
        {"CommandsQualifiedRead", "AddCommandQualifiedRead: unable to add command \"Scale\""},
    };
    std::string expected;
    for (const auto & refusal : refusals) {
        // Takes the name together with its quotes from the closing line: the text from the first
        // quote on, as in "Reset". The AddItem line quotes the name in the same way, so it does
        // not have to be listed a second time.
        const std::string name = refusal.second.substr(refusal.second.find('"'));
        expected += head + "AddItem: map \"" + refusal.first + "\" already contains an item named " + name + ".\n" + head +
                    refusal.second + "\n";
    }
    EXPECT_EQ(expected, log.Text());

    mtsInterfaceProvided * user = provided.GetEndUserInterface("user");
    // For these two kinds the user's copy hands out the very command that was added first, so
    // equal pointers are enough to show that the refused second set replaced nothing.
    EXPECT_EQ(first.Read, user->GetCommandRead("GetValue"));
    EXPECT_EQ(first.QualifiedRead, user->GetCommandQualifiedRead("Scale"));
}

namespace {
    // A filter doubling the argument into the provider's value scale, refusing factors below 0.
    class filteredWriteTest: public ::testing::Test
    {
    protected:
        // Each filter made here uses the one callable that the fixture keeps in its unique_ptr, so
        // the callable must outlive them. The two prototypes are for the argument and for the
        // filtered output; who deletes the filter depends on whether the interface accepts it.
        mtsCommandQualifiedRead * NewFilter(const std::string & name) {
            return new mtsCommandQualifiedRead(FilterCallable.get(), name, new mtsDouble, new mtsDouble);
        }

        // Has to be declared before FilterCallable, whose initialiser uses it. Members are
        // destroyed in reverse, so the callable also goes before the provider it refers to.
        commandTestComponent Provider;
        std::unique_ptr<mtsCallableQualifiedReadBase> FilterCallable{interfaceTestCommands::ScaleIfPositive(Provider)};
    };
}

// Runs the same steps under both policies. What differs is the class of the command, the answer of
// Execute and the moment the value changes, not the final value.
TEST_F(filteredWriteTest, TheFilterRunsInTheCallersThreadAndTheCommandGetsItsOutput)
{
    for (const mtsInterfaceQueueingPolicy policy : {MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, MTS_COMMANDS_SHOULD_BE_QUEUED}) {
        SCOPED_TRACE(testing::Message() << "policy " << policy);
        const bool queues = (policy == MTS_COMMANDS_SHOULD_BE_QUEUED);
        mtsInterfaceProvided provided("I", nullptr, policy);
        mtsCommandWriteBase * filtered =
            provided.AddCommandFilteredWrite(NewFilter("Scale"), interfaceTestCommands::SetValue(Provider, "SetPositionJoint"));
        ASSERT_NE(nullptr, filtered);
        EXPECT_EQ("SetPositionJoint", filtered->GetName());
        // The two casts are tested in opposite senses, so that exactly one of the classes fits
        // under each policy.
        EXPECT_EQ(queues, dynamic_cast<mtsCommandFilteredQueuedWrite *>(filtered) != nullptr);
        EXPECT_EQ(!queues, dynamic_cast<mtsCommandFilteredWrite *>(filtered) != nullptr);
        // Only the command appears among the write commands. The filter is kept in a map for
        // internal commands, which the messages of the next test name.
        EXPECT_EQ(std::vector<std::string>{"SetPositionJoint"}, provided.GetNamesOfCommandsWrite());

        mtsInterfaceProvided * user = provided.GetEndUserInterface("user");
        mtsCommandWriteBase * command = user->GetCommandWrite("SetPositionJoint");
        ASSERT_NE(nullptr, command);
        // Sets the factor for the filter: the argument 2 becomes 2 * 3 = 6, and the command then
        // stores that 6 as the new value. It is set again in each round because the round before
        // left 6 behind.
        Provider.Value = 3.0;
        const mtsExecutionResult::Enum ran = queues ? mtsExecutionResult::RESULT_QUEUED : mtsExecutionResult::RESULT_SUCCEEDED;
        EXPECT_EQ(ran, command->Execute(mtsDouble(2.0), MTS_NOT_BLOCKING_CALL).GetResult());
        // queued, only the filter has run so far
        EXPECT_EQ(queues ? "ScaleIfPositive" : "SetValue", Provider.LastMethod);
        // With queueing one command is waiting, and it stores the 6. Without queueing the value
        // was stored during Execute, so nothing is left to run.
        EXPECT_EQ(queues ? 1u : 0u, provided.ProcessMailBoxes());
        EXPECT_EQ(6.0, Provider.Value);
        // a filter answering false stops the call
        EXPECT_EQ(mtsExecutionResult::RESULT_RETURNED_FALSE,
                  command->Execute(mtsDouble(-1.0), MTS_NOT_BLOCKING_CALL).GetResult());
        // No command is waiting under the queueing policy either: the filter runs before anything
        // is queued, so a refused call never gets into the mailbox and the caller learns of the
        // refusal at once.
        EXPECT_EQ(0u, provided.ProcessMailBoxes());
        EXPECT_EQ(6.0, Provider.Value);
    }
}

// A refused filtered write leaves the interface as it was and what was passed with the caller,
// which deletes it.
TEST_F(filteredWriteTest, ARefusedOneLeavesFilterAndCommandWithTheCaller)
{
    mtsInterfaceProvided provided("I", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED);
    // This accepted pair takes three names that the cases run into: "Scale" and "SetWrite" among
    // the internal commands, and "Set" among the write commands.
    ASSERT_NE(nullptr, provided.AddCommandFilteredWrite(NewFilter("Scale"), interfaceTestCommands::SetValue(Provider, "Set")));
    ASSERT_NE(nullptr, provided.AddCommandWrite(interfaceTestCommands::SetValue(Provider, "Plain")));
    const std::string head = "E- Class mtsInterfaceProvided: ";
    struct Case {
        const char * Filter;
        const char * Command;
        bool NullFilter;
        std::string Log;
    };
    // The rows fail at successively later steps: a missing filter, a taken filter name, a taken
    // internal name, made from the command's name as in "Set" to "SetWrite", and a taken write
    // command name. In the last row the filter "Other" is already in when "Plain" is refused, so
    // it has to be taken out again.
    const Case cases[] = {
        {"Other", "Other", true, ""},
        {"Scale", "Other", false,
         head + "AddItem: map \"CommandsInternal\" already contains an item named \"Scale\".\n" + head +
             "AddCommandFilteredWrite: unable to add filter \"Other\"\n"},
        {"Other", "Set", false,
         head + "AddItem: map \"CommandsInternal\" already contains an item named \"SetWrite\".\n" + head +
             "AddCommandFilteredWrite: unable to add command \"Set\"\n"},
        {"Other", "Plain", false,
         head + "AddItem: map \"CommandsWrite\" already contains an item named \"Plain\".\n" + head +
             "AddCommandFilteredWrite: unable to add queued command \"Plain\"\n"},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.Log);
        // The unique_ptrs keep both objects, and the interface gets only bare pointers. If a
        // refused call deleted one of them, it would be deleted a second time at the end of the
        // round.
        std::unique_ptr<mtsCommandQualifiedRead> filter(c.NullFilter ? nullptr : NewFilter(c.Filter));
        std::unique_ptr<mtsCommandWriteBase> command(interfaceTestCommands::SetValue(Provider, c.Command));
        interfaceTestLog log;
        EXPECT_EQ(nullptr, provided.AddCommandFilteredWrite(filter.get(), command.get()));
        EXPECT_EQ(c.Log, log.Text());
        // Checked after each case, so a refusal that left something behind shows up in the round
        // that caused it.
        EXPECT_EQ((std::vector<std::string>{"Plain", "Set"}), provided.GetNamesOfCommandsWrite());
    }
    const std::unique_ptr<mtsCommandQualifiedRead> refused(NewFilter("Other"));
    // The mirror of the first case: here the filter is valid and the command is null, and the
    // filter again stays with the caller.
    EXPECT_EQ(nullptr, provided.AddCommandFilteredWrite(refused.get(), nullptr));
    // the names of the refused ones are free again
    std::unique_ptr<mtsCommandQualifiedRead> filter(NewFilter("Other"));
    // This call is accepted, so the interface takes the objects over and the unique_ptr has to let
    // go of the filter with release(). It would fail if one of the refused attempts had left
    // "Other" among the internal commands.
    EXPECT_NE(nullptr, provided.AddCommandFilteredWrite(filter.release(), interfaceTestCommands::SetValue(Provider, "Second")));
}
