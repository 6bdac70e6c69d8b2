/*
 * Builds the three dispatchers by class name through the local component manager and checks the
 * events they raise on their "Dispatch" interface. An observer connected to that interface counts
 * the events in handlers that run on the dispatcher's thread, while the test thread polls the
 * counters. The observer has to be connected before Create, because the start-up event is raised
 * before the dispatcher reads as ready. The main-thread dispatcher runs on the test's own thread,
 * so there a plain vector can record the order of events and queued commands.
 */
#include "task/mtsTaskTestHelpers.h"

#include <mtsComponentDispatcherBase.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

// The manager returns a raw pointer, which the caller owns from here on. The argument is either a
// serialized constructor argument or an empty string, in which case the component is built from
// the name. A refused creation shows up as a null pointer, so callers assert on it first.
std::unique_ptr<mtsComponent> CreateByName(const std::string & className, const std::string & name,
                                           const std::string & argument)
{
    return std::unique_ptr<mtsComponent>(
        mtsManagerLocal::GetInstance()->CreateComponentDynamically(className, name, argument));
}

// Not hard real-time, with a state table of 64 rows.
mtsTaskPeriodicConstructorArg PeriodicArgument(const std::string & name, double period)
{
    return mtsTaskPeriodicConstructorArg(name, period, false, 64);
}

// The last argument asks for a thread of its own: the test has to go on after Start to watch the
// cycles and kill the dispatcher from outside.
mtsTaskContinuousConstructorArg ContinuousArgument(const std::string & name)
{
    return mtsTaskContinuousConstructorArg(name, 64, true);
}

// Counts the four events of a dispatcher; its handlers are not queued, so they run in the
// dispatcher's thread. With a trace, it also writes the events' names in the order they came.
class DispatchObserver: public mtsComponent
{
public:
    explicit DispatchObserver(std::vector<std::string> * trace = nullptr):
        mtsComponent("DispatchObserver"),
        Trace(trace)
    {
        // The required interface is kept in a member because the tests connect it themselves,
        // directly to the dispatcher's "Dispatch" interface and not through the manager.
        Required = AddInterfaceRequired("Dispatch");
        Required->AddEventHandlerVoid(&DispatchObserver::OnStartup, this, "StartupEvent", MTS_EVENT_HANDLER_NOT_QUEUED);
        Required->AddEventHandlerVoid(&DispatchObserver::OnRunPriority, this, "RunPriorityEvent",
                                      MTS_EVENT_HANDLER_NOT_QUEUED);
        Required->AddEventHandlerVoid(&DispatchObserver::OnRun, this, "RunEvent", MTS_EVENT_HANDLER_NOT_QUEUED);
        Required->AddEventHandlerVoid(&DispatchObserver::OnCleanup, this, "CleanupEvent", MTS_EVENT_HANDLER_NOT_QUEUED);
    }

    void OnStartup(void) {
        Note(Startups, "StartupEvent");
    }
    void OnRunPriority(void) {
        Note(RunPriorities, "RunPriorityEvent");
    }
    void OnRun(void) {
        Note(Runs, "RunEvent");
        // Note has already raised the counter, so KillAfterRuns = 2 matches in the second
        // RunEvent. The test for equality makes the call once even if more cycles follow, and 0
        // turns it off.
        if (KillAfterRuns && (Runs.load() == KillAfterRuns)) {
            KillTarget->Kill();
        }
    }
    void OnCleanup(void) {
        Note(Cleanups, "CleanupEvent");
    }

    mtsInterfaceRequired * Required;
    // Atomic because the dispatcher's thread raises them while the test thread reads them.
    std::atomic<int> Startups{0};
    std::atomic<int> RunPriorities{0};
    std::atomic<int> Runs{0};
    std::atomic<int> Cleanups{0};
    // the dispatcher's own thread kills it after that many cycles
    int KillAfterRuns = 0;
    // Not owned, and used without a null check: set it whenever KillAfterRuns is not 0.
    mtsComponent * KillTarget = nullptr;

private:
    // The vector has no lock, so a trace is fit only for a dispatcher that runs on the thread that
    // also reads the trace; the threaded tests pass none and rely on the counters.
    void Note(std::atomic<int> & counter, const char * name) {
        ++counter;
        if (Trace) {
            Trace->push_back(name);
        }
    }
    std::vector<std::string> * Trace;
};

// A call queued to the dispatcher's provided interface, from a user's required interface.
class MarkCaller: public mtsComponent
{
public:
    MarkCaller(void): mtsComponent("MarkCaller") {
        // The name has to match the command "Mark" of the provided interface; connecting the two
        // interfaces is what lets the function object reach it.
        AddInterfaceRequired("Commands")->AddFunction("Mark", Mark);
    }
    mtsFunctionVoid Mark;
};

// A plain object, not a component: the dispatcher's "Commands" interface calls its method when it
// empties its queue. It writes to the same vector as the observer, which puts commands and events
// in one sequence.
class MarkProvider
{
public:
    explicit MarkProvider(std::vector<std::string> & trace): Trace(trace) {}
    void Mark(void) {
        Trace.push_back("Mark");
    }
    std::vector<std::string> & Trace;
};


}

// Each dispatcher is registered with its kind of task as parent and the class of its argument, and
// offers the four void events on "Dispatch" (beside its system events).
TEST(mtsComponentDispatcher, RegisteredForCreationFromOneArgument)
{
    struct Case { const char * ClassName; const char * Parent; const char * Argument; };
    const Case cases[] = {
        {"mtsComponentDispatcherPeriodic", "mtsTaskPeriodic", "mtsTaskPeriodicConstructorArg"},
        {"mtsComponentDispatcherContinuous", "mtsTaskContinuous", "mtsTaskContinuousConstructorArg"},
        {"mtsComponentDispatcherMain", "mtsTaskMain", "mtsStdString"},
    };
    for (const Case & entry : cases) {
        SCOPED_TRACE(entry.ClassName);
        const cmnClassServicesBase * services = cmnClassRegister::FindClassServices(entry.ClassName);
        ASSERT_NE(nullptr, services);
        EXPECT_EQ("orvexMultiTask", services->GetLibraryName());
        EXPECT_EQ(0x33, static_cast<int>(services->GetLogLoD()));
        ASSERT_NE(nullptr, services->GetParentServices());
        // GetName is compared as a string, so the characters are compared and not the pointers.
        EXPECT_EQ(entry.Parent, services->GetParentServices()->GetName());
        EXPECT_TRUE(services->HasOneArgConstructor());
        EXPECT_FALSE(services->HasDefaultConstructor());
        ASSERT_NE(nullptr, services->GetArgumentClassServices());
        EXPECT_EQ(entry.Argument, services->GetArgumentClassServices()->GetName());
    }
}

// The name comes from the argument, or is the argument for the main-thread dispatcher.
TEST(mtsComponentDispatcher, CreatedByClassNameWithTheDispatchEvents)
{
    struct Case { const char * ClassName; std::string Argument; const char * Name; };
    const Case cases[] = {
        {"mtsComponentDispatcherPeriodic", taskTestSerialized(PeriodicArgument("periodicDispatcher", 0.01)), "periodicDispatcher"},
        {"mtsComponentDispatcherContinuous", taskTestSerialized(ContinuousArgument("continuousDispatcher")), "continuousDispatcher"},
        {"mtsComponentDispatcherMain", "", "mainDispatcher"},
    };
    for (const Case & entry : cases) {
        SCOPED_TRACE(entry.ClassName);
        // The same component name goes to all three. The threaded dispatchers must ignore it for
        // the name inside their argument, so the first case ends up as "periodicDispatcher"; the
        // main-thread one has an empty argument and takes "mainDispatcher".
        std::unique_ptr<mtsComponent> dispatcher = CreateByName(entry.ClassName, "mainDispatcher", entry.Argument);
        ASSERT_NE(nullptr, dispatcher);
        EXPECT_EQ(entry.ClassName, dispatcher->Services()->GetName());
        EXPECT_EQ(entry.Name, dispatcher->GetName());
        mtsInterfaceProvided * dispatch = dispatcher->GetInterfaceProvided("Dispatch");
        ASSERT_NE(nullptr, dispatch);
        // The comparison covers the whole list and its order, so an event added to the interface
        // has to be added here too. The first two names are the system events.
        EXPECT_EQ((std::vector<std::string>{"BlockingCommandExecuted", "BlockingCommandReturnExecuted", "CleanupEvent",
                                            "RunEvent", "RunPriorityEvent", "StartupEvent"}),
                  dispatch->GetNamesOfEventsVoid());
        EXPECT_TRUE(dispatch->GetNamesOfCommands().empty());
    }
}

// Dispatchers on a thread of their own: one start-up and one clean-up event, and both cycle events
// once per cycle, whether or not anyone listens.
TEST(mtsComponentDispatcher, ThreadedDispatchersAnnounceTheirLife)
{
    const std::string arguments[] = {taskTestSerialized(PeriodicArgument("periodicDispatcher", 0.002)),
                                     taskTestSerialized(ContinuousArgument("continuousDispatcher"))};
    const char * const classNames[] = {"mtsComponentDispatcherPeriodic", "mtsComponentDispatcherContinuous"};
    for (size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(classNames[index]);
        std::unique_ptr<mtsComponent> dispatcher = CreateByName(classNames[index], "unused", arguments[index]);
        ASSERT_NE(nullptr, dispatcher);
        DispatchObserver observer;
        ASSERT_TRUE(observer.Required->ConnectTo(dispatcher->GetInterfaceProvided("Dispatch")));

        dispatcher->Create();
        ASSERT_TRUE(dispatcher->WaitForState(mtsComponentState::READY, 5.0));
        // Ready is reached only after start-up, so its event is already counted; no cycle may run
        // before Start.
        EXPECT_EQ(1, observer.Startups.load());
        EXPECT_EQ(0, observer.Runs.load());
        dispatcher->Start();
        EXPECT_TRUE(taskTestWaitFor([&observer] { return observer.Runs.load() >= 5; }, 10.0));
        dispatcher->Kill();
        // The observer is destroyed before the dispatcher at the end of this round, so the
        // dispatcher has to be finished by then: its thread calls straight into the observer.
        ASSERT_TRUE(dispatcher->WaitForState(mtsComponentState::FINISHED, 5.0));

        EXPECT_EQ(1, observer.Startups.load());
        EXPECT_EQ(1, observer.Cleanups.load());
        // The thread goes on cycling between the wait and the kill, so the count may be above 5.
        EXPECT_GE(observer.Runs.load(), 5);
        // Comparable only now that the dispatcher has finished: in the middle of a cycle the
        // priority count is one ahead.
        EXPECT_EQ(observer.RunPriorities.load(), observer.Runs.load());
    }
    // nobody listening: the cycles run all the same
    std::unique_ptr<mtsComponent> alone =
        CreateByName("mtsComponentDispatcherPeriodic", "unused", taskTestSerialized(PeriodicArgument("alone", 0.002)));
    // With no observer to count, the task's own tick shows that cycles run. The cast pointer only
    // borrows; "alone" keeps the ownership.
    mtsTask * task = dynamic_cast<mtsTask *>(alone.get());
    ASSERT_NE(nullptr, task);
    taskTestStart(*task);
    EXPECT_TRUE(taskTestWaitFor([task] { return task->GetTick() >= 5; }, 10.0));
    alone->Kill();
    EXPECT_TRUE(alone->WaitForState(mtsComponentState::FINISHED, 5.0));
}

// On the caller's thread the whole life runs inside Start, in order: a handler of
// "RunPriorityEvent" runs before the commands queued to the dispatcher in that cycle, one of
// "RunEvent" after them.
TEST(mtsComponentDispatcher, PriorityEventBeforeQueuedCommandsRunEventAfter)
{
    // Declared first so that it outlives the provider and the observer, which both hold on to it.
    std::vector<std::string> trace;
    std::unique_ptr<mtsComponent> dispatcher = CreateByName("mtsComponentDispatcherMain", "mainDispatcher", "");
    ASSERT_NE(nullptr, dispatcher);
    MarkProvider provider(trace);
    mtsInterfaceProvided * commands = dispatcher->AddInterfaceProvided("Commands");
    ASSERT_NE(nullptr, commands);
    ASSERT_NE(nullptr, commands->AddCommandVoid(&MarkProvider::Mark, &provider, "Mark"));

    DispatchObserver observer(&trace);
    // Two cycles are the least that show the queued command running once: the first has "Mark"
    // between its events, the second has nothing there.
    observer.KillAfterRuns = 2;
    observer.KillTarget = dispatcher.get();
    ASSERT_TRUE(observer.Required->ConnectTo(dispatcher->GetInterfaceProvided("Dispatch")));
    MarkCaller caller;
    ASSERT_TRUE(caller.GetInterfaceRequired("Commands")->ConnectTo(commands));

    dispatcher->Create();
    EXPECT_EQ((std::vector<std::string>{"StartupEvent"}), trace);
    EXPECT_TRUE(dispatcher->IsReadyOrLater());
    // Only queued at this point: the command waits for the first cycle inside Start.
    EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED, caller.Mark().GetResult());
    // Returns because the observer kills the dispatcher from within the second RunEvent; without
    // that the loop would hold the test's thread.
    dispatcher->Start();
    EXPECT_TRUE(dispatcher->IsFinished());
    // Cycle one gives priority, Mark, run; cycle two gives priority and run, where the count
    // reaches 2 and Kill is called. The clean-up follows once that cycle is over.
    EXPECT_EQ((std::vector<std::string>{"StartupEvent", "RunPriorityEvent", "Mark", "RunEvent", "RunPriorityEvent",
                                        "RunEvent", "CleanupEvent"}),
              trace);
}
