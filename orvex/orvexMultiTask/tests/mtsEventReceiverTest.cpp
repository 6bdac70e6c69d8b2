/*
 * Tests event receivers, which let a thread wait for an event of a provided interface and can also
 * pass it to a user handler. A receiver has to be added to a required interface before it accepts
 * a handler, and that interface has to be connected before events arrive. The waiting tests run a
 * second thread that fires only once IsWaiting answers true, because an event fired earlier would
 * be lost. Log captures check which steps warn and which stay silent. The last test covers who
 * owns the signal a receiver sleeps on.
 */
#include "mtsInterfaceRequiredTestHelpers.h"

#include <mtsEventReceiverVoid.h>
#include <mtsEventReceiverWrite.h>
#include <mtsMailBox.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {
    std::string ReceiverText(const mtsEventReceiverBase & receiver)
    {
        std::stringstream stream;
        stream << receiver;
        return stream.str();
    }

    // a required interface connected to the provider, with a void and a write receiver
    struct receiverTestConnection {
        // Both receivers are added before ConnectTo, so they are already in place when the
        // interface is connected to the provider's events.
        explicit receiverTestConnection(requiredTestProvider & provider, mtsMailBox * mailBox = nullptr):
            Required("Robot", nullptr, mailBox)
        {
            Required.AddEventReceiver("Stopped", Stopped);
            Required.AddEventReceiver("Moved", Moved);
            Connected = Required.ConnectTo(&provider.Interface);
        }
        // Declared before the receivers, so it is built first and destroyed last: the receivers go
        // while their interface still exists.
        mtsInterfaceRequired Required;
        mtsEventReceiverVoid Stopped;
        mtsEventReceiverWrite Moved;
        // Keeps the result of ConnectTo, since a constructor cannot return it.
        bool Connected;
    };
}

TEST(mtsEventReceiver, NewReceiversAreUnnamedAndBuildTheirCommandOnce)
{
    mtsEventReceiverVoid stopped;
    mtsEventReceiverWrite moved;
    // Both kinds start with the same placeholder name, which AddEventReceiver replaces with the
    // event name.
    EXPECT_EQ("UnknownEventReceiverVoid", stopped.GetName());
    EXPECT_EQ("UnknownEventReceiverVoid", moved.GetName());
    EXPECT_EQ("mtsEventReceiverVoid for UnknownEventReceiverVoid", ReceiverText(stopped));
    EXPECT_EQ("mtsEventReceiverWrite for UnknownEventReceiverVoid", ReceiverText(moved));
    EXPECT_EQ(nullptr, stopped.GetRequired());
    EXPECT_FALSE(stopped.IsWaiting());

    mtsInterfaceRequired required("Robot", nullptr, nullptr);
    EXPECT_TRUE(required.AddEventReceiver("Stopped", stopped));
    EXPECT_TRUE(required.AddEventReceiver("Moved", moved));
    EXPECT_EQ("Stopped", stopped.GetName());
    EXPECT_EQ(&required, moved.GetRequired());
    mtsCommandVoid * command = stopped.GetCommand();
    // The same pointer on a second call shows that the command is kept and not built again.
    EXPECT_EQ(command, stopped.GetCommand());
    EXPECT_EQ("Stopped", command->GetName());
    EXPECT_EQ(moved.GetCommand(), moved.GetCommand());
    // The interface is not connected yet, so the command has no argument prototype at this point.
    EXPECT_EQ(nullptr, moved.GetCommand()->GetArgumentPrototype());
    EXPECT_EQ("mtsCommandWriteGeneric: Moved(const mtsGenericObject *) using class/object \"UnnamedObject\" currently enabled",
              moved.GetCommand()->ToString());

    // a second receiver of the same name is refused
    mtsEventReceiverVoid again;
    EXPECT_FALSE(required.AddEventReceiver("Stopped", again));
}

TEST(mtsEventReceiver, UserHandlersAreReplacedWithAWarningAndClearedSilently)
{
    requiredTestUser user;
    mtsInterfaceRequired required("Robot", nullptr, nullptr);
    mtsEventReceiverVoid stopped;
    mtsEventReceiverWrite moved;

    {
        // not added yet: refused
        cmnLogCapture log;
        EXPECT_EQ(nullptr, stopped.SetHandler(&requiredTestUser::OnStopped, &user));
        EXPECT_EQ(nullptr, moved.SetHandler(&requiredTestUser::OnMoved, &user));
        EXPECT_FALSE(moved.RemoveHandler());
        const std::string line = "W- mtsEventReceiverBase: required interface not initialized. Please add event "
                                 "receiver to required interface before calling SetHandler.\n";
        // Three refused calls, the two SetHandler and the one RemoveHandler, write the same
        // warning once each.
        EXPECT_EQ(line + line + line, log.Text());
    }

    required.AddEventReceiver("Stopped", stopped);
    required.AddEventReceiver("Moved", moved);
    mtsCommandVoid * first = stopped.SetHandler(&requiredTestUser::OnStopped, &user);
    mtsCommandWriteBase * handler = moved.SetHandler(&requiredTestUser::OnMoved, &user);
    ASSERT_NE(nullptr, first);
    // The interface and the receiver must hold the very same command, or replacing the handler
    // through one would leave the other with the old one.
    EXPECT_EQ(first, required.GetEventHandlerVoid("Stopped"));
    EXPECT_EQ(first, stopped.GetHandlerCommand());
    EXPECT_EQ(handler, moved.GetHandlerCommand());
    EXPECT_EQ("mtsEventReceiverVoid for Stopped, handler = Stopped", ReceiverText(stopped));
    EXPECT_EQ("mtsEventReceiverWrite for Moved, handler = Moved", ReceiverText(moved));

    commandTestVoidRecorder other("other");
    commandTestWriteRecorder otherWrite("otherWrite");
    struct Case {
        mtsCommandVoid * VoidHandler;
        mtsCommandWriteBase * WriteHandler;
        std::string Line;
    };
    // The steps run in order, and each starts from the handlers the one before it left. Only going
    // from one handler to a different one warns; going to none, or from none to one, is silent.
    // Where both warn, the void line comes first because the void receiver is set first.
    const Case cases[] = {
        // the same handler again: nothing changes, nothing is said
        {first, handler, ""},
        {&other, &otherWrite,
         "W- SetHandlerCommand: changing event handler for void event \"Stopped\"\n"
         "W- SetHandlerCommand: changing event handler for write event Moved\n"},
        {nullptr, nullptr, ""},
        // from none to one
        {first, handler, ""},
    };
    for (const Case & step : cases) {
        cmnLogCapture log;
        EXPECT_EQ(step.VoidHandler, stopped.SetHandlerCommand(step.VoidHandler));
        EXPECT_EQ(step.WriteHandler, moved.SetHandlerCommand(step.WriteHandler));
        EXPECT_EQ(step.VoidHandler, stopped.GetHandlerCommand());
        EXPECT_EQ(step.Line, log.Text());
    }

    // removing through the receiver removes the interface's handler and clears the receiver's
    EXPECT_TRUE(stopped.RemoveHandler());
    EXPECT_TRUE(moved.RemoveHandler());
    EXPECT_EQ(nullptr, stopped.GetHandlerCommand());
    EXPECT_EQ(nullptr, required.GetEventHandlerWrite("Moved"));
    // The handler is already gone, so a second removal has nothing to do and answers false.
    EXPECT_FALSE(stopped.RemoveHandler());
}

// Waits with a payload, across two threads: the provider fires once the receiver waits. With a
// mailbox, the receiver sleeps on the interface's own signal.
TEST(mtsEventReceiver, WaitsAcrossThreadsReceiveThePayload)
{
    for (const bool withMailBox : {false, true}) {
        SCOPED_TRACE(withMailBox ? "interface with mailbox" : "interface without mailbox");
        requiredTestProvider provider;
        mtsMailBox mailBox("RobotEvents", 64);
        receiverTestConnection connection(provider, withMailBox ? &mailBox : nullptr);
        ASSERT_TRUE(connection.Connected);

        // Fires in the order in which the main thread waits, Moved and then Stopped. Polling
        // IsWaiting before each event matters, since an event that finds nobody waiting does not
        // end a later wait.
        std::thread firing([&] {
            if (requiredTestEventually([&] { return connection.Moved.IsWaiting(); })) {
                provider.FireMoved(4.5);
            }
            if (requiredTestEventually([&] { return connection.Stopped.IsWaiting(); })) {
                provider.FireStopped();
            }
        });
        mtsDouble received;
        EXPECT_TRUE(connection.Moved.WaitWithTimeout(5.0, received));
        EXPECT_EQ(4.5, received.Value);
        // This wait has no time limit and ends only when the other thread fires Stopped.
        EXPECT_TRUE(connection.Stopped.Wait());
        // The thread uses the connection and the provider by reference, so it must end before they
        // go out of scope.
        firing.join();
        EXPECT_FALSE(connection.Moved.IsWaiting());
    }
}

TEST(mtsEventReceiver, AWaitThatRunsOutAnswersFalseAndALaterEventIsNotKept)
{
    requiredTestProvider provider;
    receiverTestConnection connection(provider);
    cmnLogCapture log;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(connection.Stopped.WaitWithTimeout(0.2));
    // The bound is 10 ms below the requested 200 ms to allow for timer rounding. There is no upper
    // bound, so a slow machine does not fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(190));
    EXPECT_FALSE(connection.Stopped.IsWaiting());
    EXPECT_EQ("-W mtsEventReceiverBase: Creating local thread signal for event Stopped\n", log.Text());

    // an event while nobody waits is not remembered, and the signal is made once
    provider.FireStopped();
    // Emptied so that the check after the next wait shows that no second signal was created.
    log.Clear();
    EXPECT_FALSE(connection.Stopped.WaitWithTimeout(0.1));
    EXPECT_EQ("", log.Text());

    mtsDouble received(7.0);
    EXPECT_FALSE(connection.Moved.WaitWithTimeout(0.05, received));
    // A wait that runs out must leave the caller's value as it was, here 7.0.
    EXPECT_EQ(7.0, received.Value);
}

TEST(mtsEventReceiver, ASecondWaiterIsRefused)
{
    requiredTestProvider provider;
    receiverTestConnection connection(provider);
    // Atomic because one thread writes it and another reads it.
    std::atomic<bool> firstAnswer{false};
    std::thread first([&] { firstAnswer = connection.Stopped.WaitWithTimeout(5.0); });
    // The first thread must really be waiting before the second call, or that call would become
    // the accepted waiter.
    ASSERT_TRUE(requiredTestEventually([&] { return connection.Stopped.IsWaiting(); }));
    {
        cmnLogCapture log;
        EXPECT_FALSE(connection.Stopped.WaitWithTimeout(5.0));
        // The log line tells a refusal from a wait that merely ran out, since both answer false.
        EXPECT_EQ("-W mtsEventReceiverBase: already waiting on event Stopped\n", log.Text());
    }
    // The refused call must not disturb the first waiter, which still has to receive this event
    // and answer true.
    provider.FireStopped();
    first.join();
    EXPECT_TRUE(firstAnswer);
}

TEST(mtsEventReceiver, APayloadOfAnotherClassFailsTheWaitButReachesTheHandler)
{
    requiredTestProvider provider;
    requiredTestUser user;
    mtsInterfaceRequired required("Robot", nullptr, nullptr);
    mtsEventReceiverWrite moved;
    required.AddEventReceiver("Moved", moved);
    moved.SetHandler(&requiredTestUser::OnMoved, &user);
    ASSERT_TRUE(required.ConnectTo(&provider.Interface));

    cmnLogCapture log;
    std::thread firing([&] {
        if (requiredTestEventually([&] { return moved.IsWaiting(); })) {
            provider.FireMoved(2.5);
        }
    });
    mtsUInt wrongClass(3u);
    // The event does arrive, but its mtsDouble cannot be copied into an mtsUInt, so the wait
    // answers false and the value stays 3.
    EXPECT_FALSE(moved.WaitWithTimeout(5.0, wrongClass));
    // After the join FireMoved has returned, so what the handler stored can be read without a
    // race.
    firing.join();
    EXPECT_EQ(3u, wrongClass.Value);
    EXPECT_NE(std::string::npos, log.Text().find("mtsEventReceiverWrite: could not copy from mtsDouble to mtsUInt\n"));
    EXPECT_EQ(1, user.Moved);
    // The handler gets the payload in its own class, so 2.5 arrives although the waiter's copy
    // failed.
    EXPECT_EQ(2.5, user.Position);
}

// A receiver that made a signal of its own and then joins an interface with a mailbox waits on the
// interface's signal; destroying the receiver deletes its own signal only.
TEST(mtsEventReceiver, AReceiverDeletesOnlyTheSignalItMade)
{
    requiredTestProvider provider;
    mtsMailBox mailBox("RobotEvents", 64);
    mtsInterfaceRequired queuing("Robot", nullptr, &mailBox);
    mtsInterfaceRequired direct("Other", nullptr, nullptr);
    {
        mtsEventReceiverVoid stopped;
        // Waiting before the receiver belongs to an interface makes it create its own signal,
        // which the later steps rely on.
        EXPECT_FALSE(stopped.WaitWithTimeout(0.01));
        queuing.AddEventReceiver("Stopped", stopped);
        ASSERT_TRUE(queuing.ConnectTo(&provider.Interface));
        std::thread firing([&] {
            if (requiredTestEventually([&] { return stopped.IsWaiting(); })) {
                provider.FireStopped();
            }
        });
        EXPECT_TRUE(stopped.WaitWithTimeout(5.0));
        firing.join();

        // back to an interface without mailbox: its own signal again, not made anew
        cmnLogCapture log;
        // Moves the receiver to the interface without mailbox directly, without adding it there.
        // The empty log after the next wait shows that the signal made at the start is used again.
        stopped.SetRequired("Stopped", &direct);
        EXPECT_FALSE(stopped.WaitWithTimeout(0.01));
        EXPECT_EQ("", log.Text());

        // observers go before the receiver does
        mtsEventHandlerList list(provider.Interface.FindEndUserInterfaceByName("Robot"));
        queuing.GetEventList(list);
        // Takes the queuing interface's observers off the provider, which outlives this block and
        // would otherwise keep commands that lead to a destroyed receiver.
        list.Provided->RemoveObserverList(list, list);
    }
    // the interface's signal is alive and works
    osaThreadSignal * signal = queuing.GetThreadSignal();
    signal->Raise();
    // The signal was raised before this wait, so it has to remember the raise for the wait to
    // answer true within the second.
    EXPECT_TRUE(signal->Wait(1.0));
}
