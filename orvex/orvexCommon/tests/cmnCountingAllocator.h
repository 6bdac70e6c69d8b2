// A counting replacement of the global allocation functions, for the test programs that watch what
// the process allocates. The hook reaches every allocation of the process, so a program that
// includes this header is a program of its own, and exactly one of its sources includes it.
//
// Always kept: the blocks and bytes alive (bytes as the allocator hands them out), the peak of the
// live bytes and the largest single request. Counted only while Counting is set: the requests.
// Requests can be refused, as if memory were exhausted: the k-th from now (FailingRequest = k, so
// that a test sees what an operation that threw left behind), and every one above RefusedAbove (so
// that a runaway request fails a test instead of taking the machine's memory).
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace cmnCountingAllocator {

inline std::atomic<bool> Counting{false};
inline std::atomic<long> Requests{0};
inline std::atomic<long> LiveBlocks{0};
inline std::atomic<long long> LiveBytes{0};
inline std::atomic<long long> PeakBytes{0};
inline std::atomic<std::size_t> LargestRequest{0};
inline std::atomic<long> FailingRequest{0};
inline std::atomic<std::size_t> RefusedAbove{SIZE_MAX};

template <class _type>
void RaiseTo(std::atomic<_type> & maximum, _type value)
{
    _type current = maximum.load();
    while (value > current && !maximum.compare_exchange_weak(current, value)) {
    }
}

// Null when refused or exhausted.
inline void * Allocate(std::size_t size, std::size_t alignment = 0) noexcept
{
    if (Counting.load(std::memory_order_relaxed)) {
        ++Requests;
    }
    RaiseTo(LargestRequest, size);
    if (size > RefusedAbove.load() || (FailingRequest.load() > 0 && FailingRequest.fetch_sub(1) == 1)) {
        return nullptr;
    }
    void * block = nullptr;
    if (alignment > alignof(std::max_align_t)) {
        if (posix_memalign(&block, alignment, size ? size : 1) != 0) {
            block = nullptr;
        }
    } else {
        block = std::malloc(size ? size : 1);
    }
    if (block) {
        ++LiveBlocks;
        RaiseTo(PeakBytes, LiveBytes += static_cast<long long>(malloc_usable_size(block)));
    }
    return block;
}

inline void * AllocateOrThrow(std::size_t size, std::size_t alignment = 0)
{
    void * block = Allocate(size, alignment);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

inline void Release(void * block) noexcept
{
    if (block) {
        --LiveBlocks;
        LiveBytes -= static_cast<long long>(malloc_usable_size(block));
        std::free(block);
    }
}

} // namespace cmnCountingAllocator

void * operator new(std::size_t size) { return cmnCountingAllocator::AllocateOrThrow(size); }
void * operator new[](std::size_t size) { return cmnCountingAllocator::AllocateOrThrow(size); }
void * operator new(std::size_t size, std::align_val_t alignment)
{
    return cmnCountingAllocator::AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void * operator new[](std::size_t size, std::align_val_t alignment)
{
    return cmnCountingAllocator::AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void * operator new(std::size_t size, const std::nothrow_t &) noexcept { return cmnCountingAllocator::Allocate(size); }
void * operator new[](std::size_t size, const std::nothrow_t &) noexcept { return cmnCountingAllocator::Allocate(size); }
void * operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return cmnCountingAllocator::Allocate(size, static_cast<std::size_t>(alignment));
}
void * operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return cmnCountingAllocator::Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void * block) noexcept { cmnCountingAllocator::Release(block); }
void operator delete[](void * block) noexcept { cmnCountingAllocator::Release(block); }
void operator delete(void * block, std::size_t) noexcept { cmnCountingAllocator::Release(block); }
void operator delete[](void * block, std::size_t) noexcept { cmnCountingAllocator::Release(block); }
void operator delete(void * block, std::align_val_t) noexcept { cmnCountingAllocator::Release(block); }
void operator delete[](void * block, std::align_val_t) noexcept { cmnCountingAllocator::Release(block); }
void operator delete(void * block, std::size_t, std::align_val_t) noexcept { cmnCountingAllocator::Release(block); }
void operator delete[](void * block, std::size_t, std::align_val_t) noexcept { cmnCountingAllocator::Release(block); }
void operator delete(void * block, const std::nothrow_t &) noexcept { cmnCountingAllocator::Release(block); }
void operator delete[](void * block, const std::nothrow_t &) noexcept { cmnCountingAllocator::Release(block); }
void operator delete(void * block, std::align_val_t, const std::nothrow_t &) noexcept { cmnCountingAllocator::Release(block); }
void operator delete[](void * block, std::align_val_t, const std::nothrow_t &) noexcept { cmnCountingAllocator::Release(block); }
