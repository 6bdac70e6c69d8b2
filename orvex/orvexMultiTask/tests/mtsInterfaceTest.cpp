/*
 * Drives a provided interface from construction through sizing, adding commands and cleanup, and
 * compares its results and log text with what is expected. Tables of cases feed most tests; in
 * those that vary a policy, each row builds a fresh interface, so nothing set by one row reaches
 * the next. The moment the log capture is created matters: it drops earlier lines, so it comes
 * before the interface when constructor lines are expected and after it when they are not.
 * Expected texts are compared whole, so one additional line fails a row.
 */
#include "mtsInterfaceTestHelpers.h"

#include <mtsCommandQueuedVoid.h>

#include <gtest/gtest.h>

#include <memory>

namespace {
    // Policy names as they appear inside the expected log lines; the rows of the queueing rule
    // join them with the heads and tails declared there.
    const std::string Queues = "MTS_COMMANDS_SHOULD_BE_QUEUED";
    const std::string DoesNotQueue = "MTS_COMMANDS_SHOULD_NOT_BE_QUEUED";
}

// A policy and an optional wake-up callable go in; the mailbox size, the stored settings and the
// complaints come out. A complaint does not stop construction: the getters are checked in the same
// way on the rows that log an error.
TEST(mtsInterfaceProvided, ConstructorSettlesPolicyAndSizes)
{
    commandTestComponent provider;
    // Freed here, once. Two rows pass the same pointer to their interface, so an interface that
    // deleted it would leave the next row with a dangling pointer.
    std::unique_ptr<mtsCallableVoidBase> wakeUp(interfaceTestCommands::Reset(provider));
    struct Case {
        mtsInterfaceQueueingPolicy Policy;
        bool WithCallable;
        unsigned int MailBoxSize;
        std::string Log;
    };
    // The mailbox size follows the policy: 0 when commands are not queued, otherwise 64, and the
    // unresolved component policy also gets 64 although it is logged as an error.
    const Case cases[] = {
        {MTS_COMMANDS_FOLLOW_COMPONENT_POLICY, false, 64,
         "E- Class mtsInterfaceProvided: constructor: interface queueing policy has not been set correctly for "
         "component \"I\"\n"},
        {MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, true, 0,
         "E- Class mtsInterfaceProvided: constructor: a post command queued callable has been provided while queueing "
         "is turned off for component \"I\"\n"},
        {MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, false, 0, ""},
        {MTS_COMMANDS_SHOULD_BE_QUEUED, false, 64, ""},
        {MTS_COMMANDS_SHOULD_BE_QUEUED, true, 64, ""},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::Message() << "policy " << c.Policy << ", callable " << c.WithCallable);
        // Created before the interface so that the constructor's own lines are captured.
        interfaceTestLog log;
        mtsCallableVoidBase * callable = c.WithCallable ? wakeUp.get() : nullptr;
        mtsInterfaceProvided interfaceProvided("I", nullptr, c.Policy, callable);
        EXPECT_EQ(c.Log, log.Text());
        EXPECT_EQ(c.Policy, interfaceProvided.GetQueueingPolicy());
        EXPECT_EQ(c.MailBoxSize, interfaceProvided.GetMailBoxSize());
        // The argument queues start at 64 under every policy listed, even where the mailbox size
        // is 0.
        EXPECT_EQ(64u, interfaceProvided.GetArgumentQueuesSize());
        // Holds for the refused combination too: with queueing off the callable is reported as an
        // error but still stored.
        EXPECT_EQ(callable, interfaceProvided.GetPostCommandQueuedCallable());
        EXPECT_EQ("OriginalInterface", interfaceProvided.GetUserName());
        // Even a queuing interface has no mailbox here, because this is the original and not a
        // copy made for a user; for the same reason it has no original to point to.
        EXPECT_EQ(nullptr, interfaceProvided.GetMailBox());
        EXPECT_EQ(nullptr, interfaceProvided.GetOriginalInterface());
        EXPECT_FALSE(interfaceProvided.IsEndUserInterface());
        EXPECT_FALSE(interfaceProvided.GetIsProxy());
        EXPECT_EQ("mtsInterfaceProvided", interfaceProvided.Services()->GetName());
    }
    // The fifth constructor argument marks a proxy; the rows above leave it out and expect false.
    EXPECT_TRUE(mtsInterfaceProvided("Remote", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED, nullptr, true).GetIsProxy());
}

// A warning is advice only: the value asked for is stored in every row, whether or not it has an
// effect.
TEST(mtsInterfaceProvided, SizeSettersWarnButAlwaysStore)
{
    const std::string notQueuing = "W- Class mtsInterfaceProvided: SetMailBoxSize: interface \"[no component]:I\" is not "
                                   "queuing commands, calling SetMailBoxSize has no effect\n";
    const std::string argumentsNotQueuing = "W- Class mtsInterfaceProvided: SetArgumentQueuesSize: interface "
                                            "\"[no component]:I\" is not queuing commands, calling SetArgumentQueuesSize "
                                            "has no effect\n";
    // The numbers are part of the text, so this line fits only a row that asks for 128 while the
    // mailbox size is still 64.
    const std::string extraSpace = "W- Class mtsInterfaceProvided: SetArgumentQueuesSize: interface \"[no component]:I\", "
                                   "argument queues size (128) greater than mailbox size (64), the extra space won't be used\n";
    struct Case {
        mtsInterfaceQueueingPolicy Policy;
        // The three setters share one signature, so a member pointer lets a single loop drive them
        // all.
        void (mtsInterfaceProvided::*Setter)(unsigned int);
        unsigned int Size;
        unsigned int MailBoxSize;
        unsigned int ArgumentQueuesSize;
        std::string Log;
    };
    // Sizes start at 64 and 64 when queuing, at 0 and 64 when not. Asking for 128 argument slots
    // exceeds 64 and warns, while 64 is equal and stays silent. A mailbox size of 0 leaves 64
    // argument slots without a warning, since the comparison belongs to the argument setter.
    const Case cases[] = {
        {MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, &mtsInterfaceProvided::SetMailBoxSize, 16, 16, 64, notQueuing},
        {MTS_COMMANDS_SHOULD_BE_QUEUED, &mtsInterfaceProvided::SetMailBoxSize, 0, 0, 64, ""},
        {MTS_COMMANDS_SHOULD_BE_QUEUED, &mtsInterfaceProvided::SetArgumentQueuesSize, 128, 64, 128, extraSpace},
        {MTS_COMMANDS_SHOULD_BE_QUEUED, &mtsInterfaceProvided::SetArgumentQueuesSize, 64, 64, 64, ""},
        {MTS_COMMANDS_SHOULD_BE_QUEUED, &mtsInterfaceProvided::SetArgumentQueuesSize, 8, 64, 8, ""},
        {MTS_COMMANDS_SHOULD_BE_QUEUED, &mtsInterfaceProvided::SetMailBoxAndArgumentQueuesSize, 32, 32, 32, ""},
        // the mailbox size is set first, so the extra-space warning cannot fire
        {MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, &mtsInterfaceProvided::SetMailBoxAndArgumentQueuesSize, 32, 32, 32,
         notQueuing + argumentsNotQueuing},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::Message() << "policy " << c.Policy << ", size " << c.Size);
        mtsInterfaceProvided interfaceProvided("I", nullptr, c.Policy);
        // Created after the interface, so that only the setter's lines are compared.
        interfaceTestLog log;
        (interfaceProvided.*c.Setter)(c.Size);
        EXPECT_EQ(c.Log, log.Text());
        EXPECT_EQ(c.MailBoxSize, interfaceProvided.GetMailBoxSize());
        EXPECT_EQ(c.ArgumentQueuesSize, interfaceProvided.GetArgumentQueuesSize());
    }
}

TEST(mtsInterfaceProvided, QueueingRuleRowsAndLines)
{
    // Compared character for character, spelling included, so this text may change only together
    // with the message the class logs.
    const std::string head = "adding queued command \"c\" to provided interface \"[no component]:I\" which has beed "
                             "created with policy ";
    const std::string nonQueuedHead = "adding non queued command \"c\" to provided interface \"[no component]:I\" which "
                                      "has beed created with policy ";
    const std::string byDefault = ", this is the default therefore there is no need to explicitely define the queueing policy\n";
    struct Case {
        // An int rather than the enumeration, so that rows can hold 3 and -1, which match no
        // command policy; the call casts it back.
        int CommandPolicy;
        mtsInterfaceQueueingPolicy InterfacePolicy;
        bool Queued;
        std::string Log;
    };
    // A command ends up queued only if the interface queues and the command does not opt out.
    // Restating the default gives a debug line, opting out of a queuing interface a message, and
    // asking a non-queuing one to queue an error. Values outside the enumeration answer false
    // under either interface policy.
    const Case cases[] = {
        {MTS_COMMAND_FOLLOWS_INTERFACE_POLICY, MTS_COMMANDS_SHOULD_BE_QUEUED, true, ""},
        {MTS_COMMAND_FOLLOWS_INTERFACE_POLICY, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, false, ""},
        // the unresolved component policy counts as not queuing
        {MTS_COMMAND_FOLLOWS_INTERFACE_POLICY, MTS_COMMANDS_FOLLOW_COMPONENT_POLICY, false, ""},
        {MTS_COMMAND_QUEUED, MTS_COMMANDS_SHOULD_BE_QUEUED, true,
         "D- Class mtsInterfaceProvided: Op: " + head + Queues + byDefault},
        {MTS_COMMAND_QUEUED, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, false,
         "E- Class mtsInterfaceProvided: Op: " + head + DoesNotQueue + " is not possible.  The command will NOT be queued\n"},
        {MTS_COMMAND_NOT_QUEUED, MTS_COMMANDS_SHOULD_BE_QUEUED, false,
         "M- Class mtsInterfaceProvided: Op: " + nonQueuedHead + Queues +
         ", thread safety has to be provided by the underlying method\n"},
        {MTS_COMMAND_NOT_QUEUED, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, false,
         "D- Class mtsInterfaceProvided: Op: " + nonQueuedHead + DoesNotQueue + byDefault},
        {3, MTS_COMMANDS_SHOULD_BE_QUEUED, false,
         "E- Class mtsInterfaceProvided: UseQueueBasedOnInterfacePolicy: this case should nerver happen\n"},
        {-1, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, false,
         "E- Class mtsInterfaceProvided: UseQueueBasedOnInterfacePolicy: this case should nerver happen\n"},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::Message() << "command policy " << c.CommandPolicy << ", interface " << c.InterfacePolicy);
        mtsInterfaceProvided interfaceProvided("I", nullptr, c.InterfacePolicy);
        // The unresolved policy logs an error during construction; capturing from here on keeps it
        // out of that row, which expects no lines.
        interfaceTestLog log;
        // "Op" and "c" stand in for the calling method and the command name, and come back in the
        // logged text. The lines for unknown policies carry the function's own name instead of
        // "Op".
        EXPECT_EQ(c.Queued, interfaceProvided.UseQueueBasedOnInterfacePolicy(
                                static_cast<mtsCommandQueueingPolicy>(c.CommandPolicy), "Op", "c"));
        EXPECT_EQ(c.Log, log.Text());
    }
}

// A refused queued policy is no failure for the caller: the command is added, unqueued.
TEST(mtsInterfaceProvided, AddedCommandsFollowTheRule)
{
    // Declared outside the loop because the commands keep a pointer to it and must not outlive it.
    commandTestComponent provider;
    struct Case {
        mtsInterfaceQueueingPolicy InterfacePolicy;
        mtsCommandQueueingPolicy CommandPolicy;
        bool Queued;
    };
    const Case cases[] = {
        {MTS_COMMANDS_FOLLOW_COMPONENT_POLICY, MTS_COMMAND_QUEUED, false},
        {MTS_COMMANDS_FOLLOW_COMPONENT_POLICY, MTS_COMMAND_FOLLOWS_INTERFACE_POLICY, false},
        {MTS_COMMANDS_SHOULD_BE_QUEUED, MTS_COMMAND_FOLLOWS_INTERFACE_POLICY, true},
        {MTS_COMMANDS_SHOULD_BE_QUEUED, MTS_COMMAND_NOT_QUEUED, false},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::Message() << "interface " << c.InterfacePolicy << ", command " << c.CommandPolicy);
        mtsInterfaceProvided interfaceProvided("I", nullptr, c.InterfacePolicy);
        mtsCommandVoid * command =
            interfaceProvided.AddCommandVoid(interfaceTestCommands::Reset(provider), "Reset", c.CommandPolicy);
        ASSERT_NE(nullptr, command);
        // The returned pointer has the base type, so the cast is what reveals whether a queued
        // command was built.
        EXPECT_EQ(c.Queued, dynamic_cast<mtsCommandQueuedVoid *>(command) != nullptr);
        // a queued command held by the original only serves as the source of the copies' clones
        EXPECT_EQ(c.Queued ? mtsExecutionResult::RESULT_NO_MAILBOX : mtsExecutionResult::RESULT_SUCCEEDED,
                  command->Execute(MTS_NOT_BLOCKING_CALL).GetResult());

        mtsCommandWriteBase * write = interfaceTestCommands::SetValue(provider);
        mtsCommandWriteBase * added = interfaceProvided.AddCommandWrite(write, c.CommandPolicy);
        ASSERT_NE(nullptr, added);
        // Queuing wraps the given write command in another object; without queuing the given
        // pointer itself is stored and returned.
        EXPECT_EQ(c.Queued, added != write);
        EXPECT_EQ("SetValue", added->GetName());
        // The wrapper must present the same name and argument prototype as the command inside it,
        // or users would see a different command depending on the policy.
        EXPECT_EQ(write->GetArgumentPrototype(), added->GetArgumentPrototype());
    }
}

// Refusal shows as a null result plus an error line. On success the interface takes ownership, on
// refusal the caller keeps it, which decides where this test uses a unique_ptr and where it passes
// a bare pointer.
TEST(mtsInterfaceProvided, AddingRefusesTakenNamesAndNullCommands)
{
    commandTestComponent provider;
    mtsInterfaceProvided interfaceProvided("I", nullptr, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
    ASSERT_NE(nullptr, interfaceProvided.AddCommandVoid(interfaceTestCommands::Reset(provider), "Reset"));
    // names are per map: a write may bear the name of a void command
    ASSERT_NE(nullptr, interfaceProvided.AddCommandWrite(interfaceTestCommands::SetValue(provider, "Reset")));

    interfaceTestLog log;
    std::unique_ptr<mtsCallableVoidBase> callable(interfaceTestCommands::Reset(provider));
    EXPECT_EQ(nullptr, interfaceProvided.AddCommandVoid(callable.get(), "Reset"));
    // Two lines in this order: the map reports the duplicate first, then the adding method reports
    // its own failure.
    EXPECT_EQ("E- Class mtsInterfaceProvided: AddItem: map \"CommandsVoid\" already contains an item named \"Reset\".\n"
              "E- Class mtsInterfaceProvided: AddCommandVoid: unable to add command \"Reset\"\n", log.Text());

    // what the caller passed stays the caller's when it is refused
    log.Clear();
    std::unique_ptr<mtsCommandWriteBase> write(interfaceTestCommands::SetValue(provider, "Reset"));
    EXPECT_EQ(nullptr, interfaceProvided.AddCommandWrite(write.get()));
    EXPECT_TRUE(log.Has("AddCommandWrite: unable to add command \"Reset\"\n"));
    // A null callable inside a ready-made command is accepted; only the command pointer itself is
    // checked when it is added.
    std::unique_ptr<mtsCommandRead> read(new mtsCommandRead(nullptr, "Get", nullptr));
    EXPECT_EQ(read.get(), interfaceProvided.AddCommandRead(read.get()));
    // The interface owns the command now. Without the release, the reset below would delete it
    // while the interface still holds it.
    read.release();
    read.reset(new mtsCommandRead(nullptr, "Get", nullptr));
    EXPECT_EQ(nullptr, interfaceProvided.AddCommandRead(read.get()));

    struct NullCase {
        // The adding methods return pointers, which convert to bool: false means null, so methods
        // with different return types fit one table.
        std::function<bool(void)> Add;
        std::string Line;
    };
    const std::string undefined = ": attempt to add undefined command (null callable pointer) to interface \"";
    const std::string undefinedCommand = ": attempt to add undefined command (null command pointer) to interface \"";
    // The casts choose between the overloads taking a callable and those taking a finished
    // command, which a bare nullptr could not do. The wording differs accordingly, and the two
    // read forms given a null command report a failed creation without naming the interface.
    const NullCase nullCases[] = {
        {[&] { return interfaceProvided.AddCommandVoid(static_cast<mtsCallableVoidBase *>(nullptr), "x"); },
         "AddCommandVoid" + undefined + "[no component]:I\"\n"},
        {[&] { return interfaceProvided.AddCommandVoidReturn(static_cast<mtsCallableReadBase *>(nullptr), "x", nullptr); },
         "AddCommandVoidReturn" + undefined + "[no component]:I\"\n"},
        {[&] { return interfaceProvided.AddCommandWriteReturn(static_cast<mtsCallableWriteReturnBase *>(nullptr), "x",
                                                              nullptr, nullptr); },
         "AddCommandWriteReturn" + undefined + "[no component]:I\"\n"},
        {[&] { return interfaceProvided.AddCommandRead(static_cast<mtsCallableReadBase *>(nullptr), "x", nullptr); },
         "AddCommandRead" + undefined + "[no component]:I\"\n"},
        // the qualified read names the interface by its short name
        {[&] { return interfaceProvided.AddCommandQualifiedRead(static_cast<mtsCallableQualifiedReadBase *>(nullptr), "x",
                                                                nullptr, nullptr); },
         "AddCommandQualifiedRead" + undefined + "I\"\n"},
        {[&] { return interfaceProvided.AddCommandWrite(nullptr); },
         "AddCommandWrite: attempt to add undefined command (null pointer) to interface \"[no component]:I\"\n"},
        {[&] { return interfaceProvided.AddCommandVoid(static_cast<mtsCommandVoid *>(nullptr)); },
         "AddCommandVoid" + undefinedCommand + "[no component]:I\"\n"},
        {[&] { return interfaceProvided.AddCommandVoidReturn(static_cast<mtsCommandVoidReturn *>(nullptr)); },
         "AddCommandVoidReturn" + undefinedCommand + "[no component]:I\"\n"},
        {[&] { return interfaceProvided.AddCommandWriteReturn(static_cast<mtsCommandWriteReturn *>(nullptr)); },
         "AddCommandWriteReturn" + undefinedCommand + "[no component]:I\"\n"},
        {[&] { return interfaceProvided.AddCommandRead(static_cast<mtsCommandRead *>(nullptr)); },
         "AddCommandRead: unable to create command \"\"\n"},
        {[&] { return interfaceProvided.AddCommandQualifiedRead(static_cast<mtsCommandQualifiedRead *>(nullptr)); },
         "AddCommandQualifiedRead: unable to create command \"\"\n"},
    };
    for (const NullCase & c : nullCases) {
        // Each row must log exactly one line, so what the previous row left has to go first.
        log.Clear();
        EXPECT_FALSE(c.Add());
        EXPECT_EQ("E- Class mtsInterfaceProvided: " + c.Line, log.Text());
    }
}

TEST(mtsInterfaceProvided, TextFormAndCleanup)
{
    commandTestComponent provider;
    mtsInterfaceProvided interfaceProvided("I", nullptr, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
    EXPECT_EQ("Provided Interface \"[no component]:I\"\n", interfaceProvided.ToString());

    mtsCommandVoid * reset = interfaceProvided.AddCommandVoid(interfaceTestCommands::Reset(provider), "Reset");
    mtsMulticastCommandVoid * event = interfaceProvided.AddEventVoid("Moved");
    // Indexes count within each map, so the command and the event are both number 0; maps without
    // items are not listed.
    EXPECT_EQ("Provided Interface \"[no component]:I\"\n"
              "- CommandsVoid[0] (\"Reset\"): " + reset->ToString() + "\n"
              "- EventVoidGenerators[0] (\"Moved\"): " + event->ToString() + "\n",
              interfaceProvided.ToString());

    interfaceTestLog log;
    interfaceProvided.Cleanup();
    EXPECT_EQ("M- Class mtsInterfaceProvided: Done base class Cleanup I\n", log.Text());
    // Cleanup leaves the commands in place, and an unqueued command is handed to the user's
    // interface as the same object, not as a clone.
    EXPECT_EQ(reset, interfaceProvided.GetEndUserInterface("u")->GetCommandVoid("Reset"));
}
