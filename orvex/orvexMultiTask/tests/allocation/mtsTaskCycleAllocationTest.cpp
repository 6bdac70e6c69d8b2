// A task's cycle allocates nothing: the state tables, the internal mailbox, the user's queued
// commands and the "RunEvent" that runs a driven task's cycle too. Every allocation of the process
// is counted while the cycles run, through the replaced global allocation functions, so this
// program runs apart from the other tests.
#include <mtsCallableVoidMethod.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerLocal.h>
#include <mtsTaskContinuous.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
    std::atomic<bool> Counting{false};
    std::atomic<long> Allocations{0};

    void * Allocate(size_t size)
    {
        if (Counting.load(std::memory_order_relaxed)) {
            ++Allocations;
        }
        void * block = std::malloc(size ? size : 1);
        if (!block) {
            throw std::bad_alloc();
        }
        return block;
    }

    // Drains its queued commands each cycle and counts the cycles and the commands.
    class CycleTask: public mtsTaskContinuous
    {
    public:
        explicit CycleTask(const std::string & name):
            mtsTaskContinuous(name, 64, false)
        {}
        void Run(void) override {
            ProcessQueuedCommands();
            ProcessQueuedEventHandlers();
            ++Cycles;
        }
        void Tick(void) {
            ++Ticks;
        }
        int Cycles = 0;
        int Ticks = 0;
    };
}

void * operator new(size_t size) { return Allocate(size); }
void * operator new[](size_t size) { return Allocate(size); }
void operator delete(void * block) noexcept { std::free(block); }
void operator delete[](void * block) noexcept { std::free(block); }
void operator delete(void * block, size_t) noexcept { std::free(block); }
void operator delete[](void * block, size_t) noexcept { std::free(block); }

TEST(mtsTaskCycle, CyclesAllocateNothing)
{
    CycleTask driver("CycleDriver");
    CycleTask driven("CycleDriven");
    ASSERT_TRUE(mtsManagerLocal::GetInstance()->AddComponent(&driver));
    mtsInterfaceProvided * provided = driver.AddInterfaceProvided("Commands");
    provided->AddCommandVoid(new mtsCallableVoidMethod<CycleTask>(&CycleTask::Tick, &driver), "Tick");
    mtsCommandVoid * tick = provided->GetEndUserInterface("user")->GetCommandVoid("Tick");
    ASSERT_NE(nullptr, tick);
    ASSERT_TRUE(driven.GetInterfaceRequired("ExecIn")->ConnectTo(driver.GetInterfaceProvided("ExecOut")));
    // both on this thread: the driver's start-up starts the driven task up too
    driver.Create();
    ASSERT_EQ(mtsComponentState::READY, driver.GetState().GetState());
    ASSERT_EQ(mtsComponentState::READY, driven.GetState().GetState());
    driven.Start();
    ASSERT_TRUE(driven.IsActive());
    // warm-up: every structure reaches its size
    for (int cycle = 0; cycle < 10; ++cycle) {
        tick->Execute(MTS_NOT_BLOCKING_CALL);
        driver.RunOneCycle();
    }

    Counting = true;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        tick->Execute(MTS_NOT_BLOCKING_CALL);
        driver.RunOneCycle();
    }
    Counting = false;
    EXPECT_EQ(0, Allocations.load());
    EXPECT_EQ(1010, driver.Cycles);
    EXPECT_EQ(1010, driver.Ticks);
    EXPECT_EQ(1010, driven.Cycles);

    driver.Kill();
    EXPECT_TRUE(driver.IsFinished());
    EXPECT_TRUE(driven.IsFinished());
    mtsManagerLocal::GetInstance()->RemoveComponent("CycleDriver");
}
