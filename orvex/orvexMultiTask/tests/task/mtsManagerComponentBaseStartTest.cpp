#include "mtsTaskTestHelpers.h"

#include <mtsManagerComponentBase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {
    // A manager component whose set-up, on its own thread, lasts until the test lets it end; it
    // counts its cycles.
    class startTestManagerComponent: public mtsManagerComponentBase
    {
    public:
        explicit startTestManagerComponent(const std::string & name):
            mtsManagerComponentBase(name),
            SetUpEnds(EndSetUp.get_future())
        {}
        ~startTestManagerComponent() override {
            LetSetUpEnd();
        }
        void Startup(void) override {
            SetUpEnds.wait_for(std::chrono::seconds(10));
        }
        void Run(void) override {
            mtsManagerComponentBase::Run();
            ++Cycles;
        }
        void LetSetUpEnd(void) {
            if (!SetUpLetEnd.exchange(true)) {
                EndSetUp.set_value();
            }
        }
        // the thread still logs once finished: joined, so that the component can go
        void End(void) {
            LetSetUpEnd();
            Kill();
            EXPECT_TRUE(WaitForState(mtsComponentState::FINISHED, 5.0));
            EXPECT_TRUE(WaitToTerminate(5.0));
        }
        std::atomic<int> Cycles{0};

    private:
        std::promise<void> EndSetUp;
        std::shared_future<void> SetUpEnds;
        std::atomic<bool> SetUpLetEnd{false};
    };
}

// Started while its thread still sets it up, past the start's own wait: the thread starts it once
// ready, and it runs.
TEST(mtsManagerComponentBaseStart, StartDuringALongSetUpIsCarriedOutByTheThread)
{
    startTestManagerComponent component("SlowSetUp");
    component.SetStartWaitTimeout(0.01);
    component.Create();
    ASSERT_EQ(mtsComponentState::INITIALIZING, component.GetState().GetState());
    component.Start();
    EXPECT_EQ(mtsComponentState::INITIALIZING, component.GetState().GetState());
    component.LetSetUpEnd();
    EXPECT_TRUE(component.WaitForState(mtsComponentState::ACTIVE, 5.0));
    EXPECT_TRUE(taskTestWaitFor([&component] { return component.Cycles.load() >= 1; }));
    component.End();
}

// Started while set up, and ready within the start's wait: started once, by either side.
TEST(mtsManagerComponentBaseStart, StartDuringAShortSetUpStartsOnce)
{
    startTestManagerComponent component("ShortSetUp");
    component.Create();
    std::thread starter([&component] { component.Start(); });
    component.LetSetUpEnd();
    starter.join();
    EXPECT_TRUE(component.WaitForState(mtsComponentState::ACTIVE, 5.0));
    // a later start of a running component changes nothing
    component.Start();
    EXPECT_EQ(mtsComponentState::ACTIVE, component.GetState().GetState());
    component.Suspend();
    EXPECT_EQ(mtsComponentState::READY, component.GetState().GetState());
    // nothing kept from the first start brings a stopped component back
    component.Wakeup();
    EXPECT_FALSE(component.WaitForState(mtsComponentState::ACTIVE, 0.2));
    component.End();
}

// Started while set up, the thread starts it as soon as it is ready: the start's wait for the set-up
// ends then, although the component was never seen ready, and not at the end of its bound. Nor does
// it end before: the thread's start is slowed between taking the kept start and the state's change
// (a watcher of the announcement holds it), and the start waits for it.
TEST(mtsManagerComponentBaseStart, StartWaitEndsWhenTheThreadStartedIt)
{
    taskTestStateWatcher watcher;
    watcher.OnAnnounced = [](mtsComponentState::Enum state) {
        if (state == mtsComponentState::ACTIVE) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    };
    startTestManagerComponent component("StartedByItsThread");
    component.SetStartWaitTimeout(30.0);
    ASSERT_TRUE(watcher.Watch(component));
    component.Create();
    std::future<void> started = std::async(std::launch::async, [&component] { component.Start(); });
    // the start is (almost always) waiting by now
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    component.LetSetUpEnd();
    EXPECT_EQ(std::future_status::ready, started.wait_for(std::chrono::seconds(5)));
    EXPECT_EQ(mtsComponentState::ACTIVE, component.GetState().GetState());
    started.wait();
    component.End();
}
