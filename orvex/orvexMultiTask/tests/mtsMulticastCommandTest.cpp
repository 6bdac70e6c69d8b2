/*
 * Raises multicast events at recording observers and checks who was called, in what order, with
 * which argument and with which blocking flag. Void recorders append their names to a shared
 * sequence, so the order of a pass can be compared as a vector, while write recorders count calls
 * and keep the last argument. The void tests work on the observer list itself: duplicates,
 * removal, edits made from inside a pass and edits made beside a raising thread. The write tests
 * work on the payload: AddCommand fits an observer's prototype to the event's or turns the
 * observer away, and Execute compares the payload's class with that prototype before an observer
 * runs.
 */
#include "cmnLogCapture.h"
#include "mtsCommandTestHelpers.h"

#include <mtsComponentState.h>
#include <mtsMulticastCommandVoid.h>
#include <mtsMulticastCommandWrite.h>
#include <mtsMulticastCommandWriteGeneric.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {
    typedef mtsExecutionResult R;

    // a class derived from a registered payload, without class services of its own
    class multicastTestDerivedDouble: public mtsDouble
    {
    };
}

TEST(mtsMulticastCommand, VoidEventCallsEveryObserverInOrderWithoutBlocking)
{
    std::vector<std::string> sequence;
    // Both recorders hold the address of the one vector, so clearing it later restarts the record
    // without touching them.
    commandTestVoidRecorder a("a", &sequence), b("b", &sequence);
    mtsMulticastCommandVoid event("Event");
    // An empty list is no error: raising an event that has no observers succeeds.
    EXPECT_EQ(R::RESULT_SUCCEEDED, event.Execute(MTS_BLOCKING_CALL).GetResult());
    EXPECT_EQ("mtsMulticastCommandVoid: \"Event\" with no registered observers", event.ToString());

    // The null takes no slot, while the second a gets one of its own, so four adds give callbacks
    // 0 to 2.
    event.AddCommand(&a);
    event.AddCommand(nullptr);
    event.AddCommand(&b);
    event.AddCommand(&a);
    EXPECT_EQ("mtsMulticastCommandVoid: \"Event\"\n  Registered observers:\n"
              "  . CallBack [0]: recorder a;  . CallBack [1]: recorder b;  . CallBack [2]: recorder a;",
              event.ToString());

    // failures of observers are theirs; the event's own flag is not consulted
    b.Answer = R::RESULT_MAILBOX_FULL;
    event.Disable();
    // b answers mailbox full in the middle of the pass, yet the a behind it still runs and the
    // event reports success. The caller's blocking request stops at the event: the observers are
    // handed the non-blocking flag.
    EXPECT_EQ(R::RESULT_SUCCEEDED, event.Execute(MTS_BLOCKING_CALL).GetResult());
    EXPECT_EQ((std::vector<std::string>{"a", "b", "a"}), sequence);
    EXPECT_EQ(MTS_NOT_BLOCKING_CALL, a.LastBlocking);
    EXPECT_EQ(MTS_NOT_BLOCKING_CALL, b.LastBlocking);

    // removal takes the first entry each time
    struct Step { mtsCommandVoid * Observer; bool Removed; std::vector<std::string> Sequence; };
    // The list starts as a, b, a. The first removal leaves b, a and not a, b, which shows that the
    // front entry went. The second leaves b alone, and a third finds no a and returns false, as a
    // null does.
    const Step steps[] = {
        {&a, true, {"b", "a"}},
        {&a, true, {"b"}},
        {&a, false, {"b"}},
        {nullptr, false, {"b"}},
    };
    for (const Step & step : steps) {
        EXPECT_EQ(step.Removed, event.RemoveCommand(step.Observer));
        sequence.clear();
        event.Execute(MTS_NOT_BLOCKING_CALL);
        EXPECT_EQ(step.Sequence, sequence);
    }
    EXPECT_EQ(std::vector<mtsCommandVoid *>{&b}, event.GetCommands());
}

TEST(mtsMulticastCommand, WriteEventChecksThePayloadClassBeforeCallingAnyone)
{
    // each observer takes the prototype of the first event it is added to, so each event has its own
    commandTestWriteRecorder countFirst("first"), countSecond("second"), stateFirst("first"), stateSecond("second");
    mtsMulticastCommandWrite<mtsUInt> count("Progress", mtsUInt(0u));
    mtsMulticastCommandWrite<mtsComponentState> state("ChangeState", mtsComponentState());
    EXPECT_EQ("mtsMulticastCommandWrite: \"Progress\" with no registered observers", count.ToString());
    count.AddCommand(&countFirst);
    count.AddCommand(&countSecond);
    state.AddCommand(&stateFirst);
    state.AddCommand(&stateSecond);
    // mtsUInt is a registered class and serves as its own prototype, whereas the plain
    // mtsComponentState is held in a proxy, so its payloads are matched against the proxy's class.
    EXPECT_EQ("mtsUInt", count.GetArgumentPrototype()->Services()->GetName());
    EXPECT_EQ("mtsComponentStateProxy", state.GetArgumentPrototype()->Services()->GetName());

    mtsComponentState active(mtsComponentState::ACTIVE);
    mtsGenericObjectProxyRef<mtsComponentState> stateByReference(active);
    mtsUInt number(3u);
    struct Case {
        const char * Name;
        mtsMulticastCommandWriteBase & Event;
        commandTestWriteRecorder & First;
        commandTestWriteRecorder & Second;
        const mtsGenericObject & Payload;
        R::Enum Expected;
    };
    // The temporaries in this table stay alive through the loop, because binding them to a
    // reference member in braced aggregate initialization extends them to the life of the array.
    // Giving Case a constructor would end that and leave Payload dangling.
    const Case cases[] = {
        {"registered value", count, countFirst, countSecond, number, R::RESULT_SUCCEEDED},
        {"another value class", count, countFirst, countSecond, mtsDouble(3.0), R::RESULT_INVALID_INPUT_TYPE},
        {"plain value by copy", state, stateFirst, stateSecond, mtsComponentStateProxy(active), R::RESULT_SUCCEEDED},
        {"plain value by reference", state, stateFirst, stateSecond, stateByReference, R::RESULT_SUCCEEDED},
        {"plain value of another type", state, stateFirst, stateSecond, number, R::RESULT_INVALID_INPUT_TYPE},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.Name);
        // The recorders are shared between the cases of an event, so counts and argument start
        // afresh for each case.
        c.First.Calls = c.Second.Calls = 0;
        c.First.LastArgument = nullptr;
        cmnLogCapture capture;
        EXPECT_EQ(c.Expected, c.Event.Execute(c.Payload, MTS_BLOCKING_CALL).GetResult());
        const int calls = (c.Expected == R::RESULT_SUCCEEDED) ? 1 : 0;
        EXPECT_EQ(calls, c.First.Calls);
        EXPECT_EQ(calls, c.Second.Calls);
        // Addresses are compared, not values: the observer receives the caller's own payload
        // object, with no copy made on the way.
        EXPECT_EQ(calls ? &c.Payload : nullptr, c.First.LastArgument);
        // This flag is not reset above. For a refused payload it still shows what an earlier
        // accepted case on the same event left behind.
        EXPECT_EQ(MTS_NOT_BLOCKING_CALL, c.Second.LastBlocking);
        // A refusal is told through the result alone, so the captured log stays empty in the
        // refused cases too.
        EXPECT_EQ("", capture.Text());
    }
}

TEST(mtsMulticastCommand, GenericWriteEventTakesExactlyThePrototypeClass)
{
    commandTestWriteRecorder observer;
    const mtsDouble prototype(1.0);
    mtsMulticastCommandWriteGeneric event("Generic", prototype);
    ASSERT_NE(nullptr, event.GetArgumentPrototype());
    // The event keeps a prototype object of its own and does not refer to the caller's.
    EXPECT_NE(&prototype, event.GetArgumentPrototype());
    event.AddCommand(&observer);

    double variable = 2.0;
    multicastTestDerivedDouble derived;
    struct Case { const char * Name; const mtsGenericObject & Payload; R::Enum Expected; };
    // A dynamic_cast to mtsDouble would let the derived payload through, so the match has to be on
    // the exact class. The reference proxy is refused as well, unlike in the templated write
    // event, which takes one that refers to its payload type.
    const Case cases[] = {
        {"same class", mtsDouble(4.0), R::RESULT_SUCCEEDED},
        {"derived class", derived, R::RESULT_INVALID_INPUT_TYPE},
        {"reference proxy", mtsGenericObjectProxyRef<double>(variable), R::RESULT_INVALID_INPUT_TYPE},
        {"another class", mtsFloat(4.0f), R::RESULT_INVALID_INPUT_TYPE},
    };
    for (const Case & c : cases) {
        observer.Calls = 0;
        EXPECT_EQ(c.Expected, event.Execute(c.Payload, MTS_BLOCKING_CALL).GetResult()) << c.Name;
        EXPECT_EQ(c.Expected == R::RESULT_SUCCEEDED ? 1 : 0, observer.Calls) << c.Name;
    }
}

TEST(mtsMulticastCommand, ObserversArePreparedForThePayloadOrRefused)
{
    mtsMulticastCommandWrite<std::vector<double> > event("Positions", std::vector<double>(3, 1.5));

    // same class: its own prototype object, rebuilt as a copy of the event's (vector length included)
    commandTestWriteRecorder sameClass("sameClass");
    // The pointer is kept to tell an object rebuilt in place from one that was replaced: after
    // AddCommand the address must be unchanged while Value has become three times 1.5.
    mtsStdDoubleVecProxy * ownPrototype = new mtsStdDoubleVecProxy;
    sameClass.SetArgumentPrototype(ownPrototype);
    // none: a copy of the event's, which the observer then owns
    commandTestWriteRecorder withoutPrototype("withoutPrototype");
    // another class: refused
    commandTestWriteRecorder otherClass("otherClass");
    otherClass.SetArgumentPrototype(new mtsDouble);

    cmnLogCapture capture;
    event.AddCommand(&sameClass);
    event.AddCommand(&withoutPrototype);
    // Checked before otherClass is added, since its refusal writes to the same capture.
    EXPECT_EQ("", capture.Text());
    event.AddCommand(&otherClass);
    EXPECT_NE(std::string::npos,
              capture.Text().find("Class mtsMulticastCommandWriteBase: AddCommand: command argument types don't match\n"))
        << capture.Text();

    EXPECT_EQ(ownPrototype, sameClass.GetArgumentPrototype());
    EXPECT_EQ(std::vector<double>(3, 1.5), ownPrototype->Value);
    const mtsStdDoubleVecProxy * copy = dynamic_cast<const mtsStdDoubleVecProxy *>(withoutPrototype.GetArgumentPrototype());
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(event.GetArgumentPrototype(), copy);
    EXPECT_EQ(std::vector<double>(3, 1.5), copy->Value);
    // The refused observer never entered the list, so no pass can hand it a payload of a class it
    // does not take.
    EXPECT_EQ((std::vector<mtsCommandWriteBase *>{&sameClass, &withoutPrototype}), event.GetCommands());
}

TEST(mtsMulticastCommand, ObserverEditingTheListDuringAPass)
{
    std::vector<std::string> sequence;
    commandTestVoidRecorder a("a", &sequence), b("b", &sequence), c("c", &sequence), d("d", &sequence);
    mtsMulticastCommandVoid event("Event");
    // a removes itself and b, which has not run yet, and adds d
    a.Action = [&] {
        EXPECT_TRUE(event.RemoveCommand(&a));
        EXPECT_TRUE(event.RemoveCommand(&b));
        event.AddCommand(&d);
    };
    event.AddCommand(&a);
    event.AddCommand(&b);
    event.AddCommand(&c);
    event.Execute(MTS_NOT_BLOCKING_CALL);
    // b was removed before its turn and is skipped, c is still reached although two entries before
    // it went, and d, appended during the pass, runs in that same pass.
    EXPECT_EQ((std::vector<std::string>{"a", "c", "d"}), sequence);
    EXPECT_EQ((std::vector<mtsCommandVoid *>{&c, &d}), event.GetCommands());

    // a nested pass (an observer raising the event again) closes the list up only at the end
    sequence.clear();
    bool raised = false;
    // The list is c, d. c removes itself and raises the event again; the nested pass skips c and
    // runs d, then the outer pass goes on to d as well, giving c, d, d. Had the nested pass closed
    // the gap, d would have moved to the front and an outer pass going on at the second position
    // would have missed it.
    c.Action = [&] {
        if (!raised) {
            raised = true;
            EXPECT_TRUE(event.RemoveCommand(&c));
            event.Execute(MTS_NOT_BLOCKING_CALL);
        }
    };
    event.Execute(MTS_NOT_BLOCKING_CALL);
    EXPECT_EQ((std::vector<std::string>{"c", "d", "d"}), sequence);
    EXPECT_EQ(std::vector<mtsCommandVoid *>{&d}, event.GetCommands());
}

TEST(mtsMulticastCommand, ObserversAddedAndRemovedWhileAnotherThreadRaisesTheEvent)
{
    mtsMulticastCommandVoid event("Event");
    commandTestVoidRecorder stable("stable");
    commandTestVoidRecorder transient("transient");
    // False just while transient may be on the list: it is cleared before the first add and set
    // after the last removal has returned. A call that sees true therefore ran after RemoveCommand
    // had returned, so removal from another thread must not return while the observer can still be
    // called.
    std::atomic<bool> removed(true);
    std::atomic<int> callsAfterRemoval(0);
    transient.Action = [&] {
        if (removed.load()) {
            ++callsAfterRemoval;
        }
    };
    event.AddCommand(&stable);

    std::atomic<bool> stop(false);
    std::atomic<int> raised(0);
    std::thread raiser([&] {
        while (!stop.load()) {
            event.Execute(MTS_NOT_BLOCKING_CALL);
            ++raised;
        }
    });
    // every wait is bounded: the edits run a fixed number of times
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int editRounds = 0;
    for (; (editRounds < 2000) && (std::chrono::steady_clock::now() < deadline); ++editRounds) {
        removed = false;
        event.AddCommand(&transient);
        event.AddCommand(&transient);
        // Gives the raising thread a chance to run a pass with transient on the list; the yield
        // after the removals does the same for the list without it.
        std::this_thread::yield();
        EXPECT_TRUE(event.RemoveCommand(&transient));
        EXPECT_TRUE(event.RemoveCommand(&transient));
        removed = true;
        std::this_thread::yield();
    }
    stop = true;
    // The join comes before the counts are compared, because a pass still under way could have
    // called stable without having been added to raised yet.
    raiser.join();

    // Without a single round the checks below would hold without having tested an edit.
    EXPECT_GT(editRounds, 0);
    EXPECT_EQ(0, callsAfterRemoval.load());
    // the stable observer ran exactly once per event, however the list changed around it
    EXPECT_EQ(raised.load(), stable.Calls.load());
    EXPECT_EQ(std::vector<mtsCommandVoid *>{&stable}, event.GetCommands());
}
