// The group life cycle of the process's local manager: order, threads, time budget and messages.
// Every case adds its own components and removes them again.
#include "task/mtsTaskTestHelpers.h"

#include <mtsManagerComponentBase.h>
#include <mtsManagerLocal.h>
#include <mtsTaskContinuous.h>
#include <mtsTaskFromCallback.h>

#include <cmath>
#include <limits>
#include <memory>
#include <regex>
#include <type_traits>

namespace {

// What the components were asked, in order: "Create A", "Start A", "Kill A", "Wait A".
struct lifeCycleJournal {
    std::mutex Mutex;
    std::vector<std::string> Calls;
    void Note(const std::string & call) {
        std::lock_guard<std::mutex> lock(Mutex);
        Calls.push_back(call);
    }
    // Picks the calls whose text starts with the verb and a space, and answers the rest of each in
    // call order. For "Start", the first six characters of "Start A" are compared with "Start "
    // and the name "A" is what remains; a component asked twice appears twice.
    std::vector<std::string> Of(const std::string & verb) {
        std::lock_guard<std::mutex> lock(Mutex);
        std::vector<std::string> names;
        for (const auto & call : Calls) {
            if (call.compare(0, verb.size() + 1, verb + " ") == 0) {
                names.push_back(call.substr(verb.size() + 1));
            }
        }
        return names;
    }
};

// One recording double for every kind of component the group operations tell apart. A double
// built "on this thread" takes the constructing thread as the task's thread.
template <class Base>
class lifeCycleRecorder: public Base
{
public:
    // The arguments after the flag go unchanged to the constructor of Base, so one recorder serves
    // component kinds with different constructors.
    template <class... Args>
    lifeCycleRecorder(lifeCycleJournal & journal, bool onThisThread, Args &&... args):
        Base(std::forward<Args>(args)...),
        Journal(journal)
    {
        // Decided at compile time: for a Base that is not a task the branch is dropped, so
        // AdoptCurrentThread need not exist there and onThisThread has no effect.
        if constexpr (std::is_base_of<mtsTask, Base>::value) {
            if (onThisThread) {
                this->AdoptCurrentThread();
            }
        }
    }
    using Base::Create;
    // Create, Start and Kill only leave a note and do not call Base, so a group operation starts
    // no real thread and the journal shows exactly what the manager asked.
    void Create(void) override {
        Journal.Note("Create " + this->GetName());
    }
    void Start(void) override {
        Journal.Note("Start " + this->GetName());
    }
    void Kill(void) override {
        Journal.Note("Kill " + this->GetName());
    }
    // The answer is Ready whatever state is asked for. The timeout is kept for the test to look at
    // but not obeyed: WaitDuration may be longer, which is how a component overruns its budget.
    bool WaitForState(mtsComponentState, double timeout) override {
        Journal.Note("Wait " + this->GetName());
        LastTimeout = timeout;
        if (WaitDuration > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(WaitDuration));
        }
        return Ready;
    }
    bool Ready = true;
    double WaitDuration = 0.0;
    // Negative until the first wait, so a component that was never asked can be told from one
    // given a budget.
    double LastTimeout = -1.0;

private:
    // Held by reference, so the journal has to outlive every recorder made with it.
    lifeCycleJournal & Journal;
};

// A task kind with an empty cycle.
template <class Base>
class lifeCycleIdleTask: public Base
{
public:
    using Base::Base;
    void Run(void) override {}
};

class lifeCycleManagerComponent: public mtsManagerComponentBase
{
public:
    using mtsManagerComponentBase::mtsManagerComponentBase;
    void Startup(void) override {}
};

typedef lifeCycleRecorder<mtsComponent> recordedComponent;
typedef lifeCycleRecorder<lifeCycleIdleTask<mtsTaskContinuous> > recordedContinuous;
typedef lifeCycleRecorder<lifeCycleIdleTask<mtsTaskFromCallback> > recordedCallback;
typedef lifeCycleRecorder<lifeCycleManagerComponent> recordedManagerComponent;

class mtsManagerLocalLifeCycleTest: public ::testing::Test
{
protected:
    mtsManagerLocalLifeCycleTest():
        Manager(mtsManagerLocal::GetInstance())
    {}
    // The manager comes from GetInstance and outlives the fixture, so the components are taken out
    // by name here, while they still exist; the unique_ptrs delete them only after this body has
    // run.
    ~mtsManagerLocalLifeCycleTest() override {
        for (auto & component : Components) {
            Manager->RemoveComponent(component->GetName());
        }
    }
    // The fixture owns the component before the manager hears of it, so it is freed even if
    // AddComponent fails. The pointer returned is for adjusting and reading the double and must
    // not be deleted.
    template <class Kind, class... Args>
    Kind * Add(bool onThisThread, Args &&... args) {
        Kind * component = new Kind(Journal, onThisThread, std::forward<Args>(args)...);
        Components.emplace_back(component);
        EXPECT_TRUE(Manager->AddComponent(component));
        return component;
    }
    recordedComponent * AddComponent(const std::string & name) {
        return Add<recordedComponent>(false, name);
    }
    // the names that the calls of the user's components were made for, manager components left out
    std::vector<std::string> Calls(const std::string & verb) {
        std::vector<std::string> names;
        for (const auto & name : Journal.Of(verb)) {
            if (!mtsManagerComponentBase::IsManagerComponentServer(name)
                && !mtsManagerComponentBase::IsManagerComponentClient(name)) {
                names.push_back(name);
            }
        }
        return names;
    }

    mtsManagerLocal * Manager;
    // Declared before Components on purpose: members are destroyed in reverse order, so the
    // recorders go before the journal they refer to.
    lifeCycleJournal Journal;
    std::vector<std::unique_ptr<mtsComponent> > Components;
    taskTestLog Log;
};

typedef std::vector<std::string> names;

TEST_F(mtsManagerLocalLifeCycleTest, EmptyMapCallsNothingAndWaitsSuccessfully)
{
    Manager->CreateAll();
    Manager->StartAll();
    EXPECT_TRUE(Manager->WaitForStateAll(mtsComponentState::READY, 1.0));
    Manager->KillAll();
    EXPECT_TRUE(Journal.Calls.empty());
    // The time taken differs from run to run, so only its form is matched; the "e" and "-" admit a
    // very short time printed as, say, 1.2e-05.
    EXPECT_TRUE(std::regex_search(Log.Text(), std::regex("WaitForStateAll: all components reached state \"ready\" in "
                                                         "[0-9.e-]+ seconds")));
    EXPECT_FALSE(mtsManagerLocal::KillAllNotCalled());
}

TEST_F(mtsManagerLocalLifeCycleTest, NullOrNegativeTimeoutReturnsAtOnceWithoutLooking)
{
    recordedComponent * a = AddComponent("A");
    // If the wait did ask A it would fail, so success below means that no component was looked at.
    a->Ready = false;
    // NaN compares false with every number, so a plain "timeout <= 0" would let it through as a
    // real budget; it has to end up with zero and the negative values.
    for (double timeout : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(timeout);
        Log.Clear();
        EXPECT_TRUE(Manager->WaitForStateAll(mtsComponentState::ACTIVE, timeout));
        EXPECT_TRUE(Log.Has("WaitForStateAll: called with null timeout (not blocking)"));
        EXPECT_TRUE(Calls("Wait").empty());
    }
}

TEST_F(mtsManagerLocalLifeCycleTest, WaitStopsAtFirstComponentThatFails)
{
    recordedComponent * a = AddComponent("A");
    // B refuses at once, well within the 10 seconds, so this is reported as a failed component and
    // not as a time-out; C comes after B and is never asked.
    AddComponent("B")->Ready = false;
    AddComponent("C");
    EXPECT_FALSE(Manager->WaitForStateAll(mtsComponentState::READY, 10.0));
    EXPECT_EQ(names({"A", "B"}), Calls("Wait"));
    // each component gets what is left of the one budget
    EXPECT_GT(a->LastTimeout, 9.0);
    EXPECT_LE(a->LastTimeout, 10.0);
    EXPECT_TRUE(Log.Has("WaitForStateAll: component \"B\" failed to reach state \"ready\""));
    EXPECT_TRUE(Log.Has("WaitForStateAll: failed to reached state \"ready\" for all components"));
    EXPECT_FALSE(Log.Has("timed out"));
}

TEST_F(mtsManagerLocalLifeCycleTest, ComponentReadyAfterTheDeadlineFailsTheWait)
{
    // A answers that it is ready, but after 0.1 s of a 0.02 s budget. The wait must therefore fail
    // on the clock, leave B unasked, and not blame A.
    AddComponent("A")->WaitDuration = 0.1;
    AddComponent("B");
    EXPECT_FALSE(Manager->WaitForStateAll(mtsComponentState::ACTIVE, 0.02));
    EXPECT_EQ(names({"A"}), Calls("Wait"));
    EXPECT_TRUE(Log.Has("WaitForStateAll: timed out while waiting for state \"active\""));
    EXPECT_FALSE(Log.Has("component \"A\" failed"));
    EXPECT_TRUE(Log.Has("WaitForStateAll: failed to reached state \"active\" for all components"));
}

TEST_F(mtsManagerLocalLifeCycleTest, ManagerComponentsAreCreatedAndStartedButNeitherWaitedForNorKilled)
{
    // the process may already hold its manager components; those the test adds stand in otherwise
    const std::string server = mtsManagerComponentBase::GetNameOfManagerComponentServer();
    const std::string client = mtsManagerComponentBase::GetNameOfManagerComponentClientFor(Manager->GetProcessName());
    for (const std::string & name : {server, client}) {
        // A name already taken in the manager is left alone; a recorder is added only for a
        // missing one.
        if (!Manager->GetComponent(name)) {
            Add<recordedManagerComponent>(false, name);
        }
    }
    Manager->CreateAll();
    Manager->StartAll();
    Log.Clear();
    EXPECT_TRUE(Manager->WaitForStateAll(mtsComponentState::READY, 1.0));
    Manager->KillAll();
    // Read from the journal itself, since Calls leaves manager components out and would be empty
    // here even if they had been asked.
    EXPECT_TRUE(Journal.Of("Wait").empty());
    EXPECT_TRUE(Journal.Of("Kill").empty());
    EXPECT_TRUE(Log.Has("KillAll: skip manager component: MCS"));
    EXPECT_TRUE(Log.Has("KillAll: skip manager component: LCM_MCC"));
    EXPECT_TRUE(Log.Has("WaitForStateAll: all components reached state \"ready\""));
}

TEST_F(mtsManagerLocalLifeCycleTest, GroupOperationsFollowByteWiseNameOrder)
{
    // Added out of order, with both cases mixed: by byte value "A" (65) and "Z" (90) come before
    // "a" (97) and "b" (98), which neither the order of adding nor a case-blind sort would give.
    for (const char * name : {"a", "Z", "b", "A"}) {
        AddComponent(name);
    }
    Manager->CreateAll();
    Manager->StartAll();
    Manager->KillAll();
    // A second KillAll is not swallowed: it asks every component again, hence the name list twice
    // over below.
    Manager->KillAll();
    EXPECT_EQ(names({"A", "Z", "a", "b"}), Calls("Create"));
    EXPECT_EQ(names({"A", "Z", "a", "b"}), Calls("Start"));
    EXPECT_EQ(names({"A", "Z", "a", "b", "A", "Z", "a", "b"}), Calls("Kill"));
    EXPECT_TRUE(Log.Has("StartAll: starting component \"Z\""));
    EXPECT_FALSE(Log.Has("StartAll: current thread is not main thread."));
    EXPECT_FALSE(mtsManagerLocal::KillAllNotCalled());
}

TEST_F(mtsManagerLocalLifeCycleTest, FirstTaskOnTheCallingThreadStartsLastAndFurtherOnesNot)
{
    // In name order the manager meets Callback, M1, M2, N. Callback is started in its turn, M1 is
    // put off, M2 is passed over because M1 already has the calling thread, N is started, and M1
    // follows at the end.
    Add<recordedContinuous>(true, "M1", 256, false);
    Add<recordedContinuous>(true, "M2", 256, false);
    Add<recordedCallback>(true, "Callback");
    AddComponent("N");
    Manager->StartAll();
    // the callback task in its place, the first main-thread task after the lock is released
    EXPECT_EQ(names({"Callback", "N", "M1"}), Calls("Start"));
    EXPECT_TRUE(Log.Has("StartAll: component \"Callback\" uses current thread, but is a callback task; "
                        "expect that it will be called by dispatcher."));
    EXPECT_TRUE(Log.Has("StartAll: component \"M1\" uses current thread, will be started last."));
    EXPECT_TRUE(Log.Has("StartAll: found another task using current thread (\"M2\"), only first will be started (\"M1\")."));
}

TEST_F(mtsManagerLocalLifeCycleTest, StartAllOffTheMainThreadWarnsAndComparesWithTheCallingThread)
{
    // made on the main thread: a task in another thread for the caller, which looks like a main task
    Add<recordedContinuous>(true, "Main", 256, false);
    AddComponent("Plain");
    std::thread other([this] { Manager->StartAll(); });
    // Joined before the checks, so that StartAll has finished and its calls and messages are all
    // there.
    other.join();
    // Main is not put off to the end, because its thread is not the one calling StartAll; both are
    // started in plain name order.
    EXPECT_EQ(names({"Main", "Plain"}), Calls("Start"));
    EXPECT_TRUE(Log.Has("StartAll: current thread is not main thread."));
    EXPECT_TRUE(Log.Has("StartAll: starting task \"Main\""));
    EXPECT_TRUE(Log.Has("StartAll: is the main task really Main???"));
}

TEST_F(mtsManagerLocalLifeCycleTest, KillAllSwitchesLogForwardingOff)
{
    mtsManagerLocal::SetLogForwarding(true);
    EXPECT_TRUE(mtsManagerLocal::GetLogForwardingState());
    Manager->KillAll();
    // Starts as the opposite of what is expected, so the check passes only if the call really
    // writes its argument.
    bool state = true;
    mtsManagerLocal::GetLogForwardingState(state);
    EXPECT_FALSE(state);
    EXPECT_FALSE(mtsManagerLocal::IsLogForwardingEnabled());
}

} // namespace
