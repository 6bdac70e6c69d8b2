// Taking a lock with a bound on the wait.
#pragma once

#include <chrono>
#include <thread>

// Tries the lockable (a mutex, or a std::unique_lock over one) every millisecond until it is had
// or the timeout has passed; true when it is had. Polled rather than a timed lock of the standard
// library, which ThreadSanitizer does not follow: its reports would be false ones.
template <class _lockable, class _rep, class _period>
bool cmnTryLockFor(_lockable & lockable, std::chrono::duration<_rep, _period> timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!lockable.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
