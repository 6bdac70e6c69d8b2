// Once the queues are sized, queued calls of every kind, made through functions and run by the
// mailbox, allocate nothing.
//
// This program replaces the global allocation functions to count every allocation of the process,
// so it runs apart from the other tests.
#include "mtsQueuedCommandTestHelpers.h"

#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> Counting{false};
std::atomic<long> Allocations{0};

void * Allocate(size_t size, size_t alignment = 0) noexcept
{
    if (Counting.load()) {
        ++Allocations;
    }
    if (alignment > alignof(std::max_align_t)) {
        void * block = nullptr;
        return (posix_memalign(&block, alignment, size ? size : 1) == 0) ? block : nullptr;
    }
    return std::malloc(size ? size : 1);
}

void * AllocateOrThrow(size_t size, size_t alignment = 0)
{
    void * block = Allocate(size, alignment);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

} // namespace

void * operator new(size_t size) { return AllocateOrThrow(size); }
void * operator new[](size_t size) { return AllocateOrThrow(size); }
void * operator new(size_t size, std::align_val_t alignment) { return AllocateOrThrow(size, static_cast<size_t>(alignment)); }
void * operator new[](size_t size, std::align_val_t alignment) { return AllocateOrThrow(size, static_cast<size_t>(alignment)); }
void * operator new(size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void * operator new[](size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void operator delete(void * block) noexcept { std::free(block); }
void operator delete[](void * block) noexcept { std::free(block); }
void operator delete(void * block, size_t) noexcept { std::free(block); }
void operator delete[](void * block, size_t) noexcept { std::free(block); }
void operator delete(void * block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void * block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void * block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void * block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void * block, const std::nothrow_t &) noexcept { std::free(block); }
void operator delete[](void * block, const std::nothrow_t &) noexcept { std::free(block); }

TEST(mtsQueuedCallAllocation, QueuedCallsAndTheirRunsAllocateNothing)
{
    typedef mtsExecutionResult R;
    queuedTestSetup setup(64, 64);
    mtsFunctionVoid reset;
    mtsFunctionWrite typed, generic;
    mtsFunctionVoidReturn getValue;
    mtsFunctionWriteReturn scale;
    reset.Bind(setup.Reset.get());
    typed.Bind(setup.Typed.get());
    generic.Bind(setup.Generic.get());
    getValue.Bind(setup.GetValue.get());
    scale.Bind(setup.Scale.get());
    mtsDouble argument(2.0);
    mtsDouble result;
    // the finished events run through a std::function: made before counting starts
    setup.BlockingExecuted.Action = []() {};
    setup.ReturnExecuted.Action = []() {};

    long refused = 0;
    const auto round = [&](int i) {
        argument = static_cast<double>(i);
        for (int call = 0; call < 10; ++call) {
            refused += (reset() != R::RESULT_QUEUED);
            refused += (typed(argument) != R::RESULT_QUEUED);
            refused += (generic(argument) != R::RESULT_QUEUED);
        }
        refused += (setup.Reset->Execute(MTS_BLOCKING_CALL) != R::RESULT_QUEUED);
        refused += (setup.Generic->Execute(argument, MTS_BLOCKING_CALL) != R::RESULT_QUEUED);
        refused += (setup.GetValue->Execute(result) != R::RESULT_QUEUED);
        while (setup.MailBox.ExecuteNext()) {
        }
        refused += (setup.Scale->Execute(argument, result) != R::RESULT_QUEUED);
        while (setup.MailBox.ExecuteNext()) {
        }
    };
    // once, so that anything made on first use is made
    round(0);
    Counting = true;
    for (int i = 1; i <= 10000; ++i) {
        round(i);
    }
    Counting = false;
    EXPECT_EQ(0, Allocations.load());
    EXPECT_EQ(0, refused);
    // the last round's calls ran: its value, read back, then scaled by itself
    EXPECT_EQ(10000.0, setup.Provider.Value);
    EXPECT_EQ(10000.0 * 10000.0, result.Value);
}
