/*
  A recursive lock that also tells whether the calling thread holds it. The holder may lock it
  again without blocking and holds it until it has unlocked it as many times; it counts as
  locked by that thread until the last of those unlocks. Lock has no time-out.
*/
#pragma once

#include <memory>

class osaMutex
{
    struct Internals;
    std::unique_ptr<Internals> Block;

public:
    osaMutex(void);
    ~osaMutex();
    osaMutex(const osaMutex &) = delete;
    osaMutex & operator=(const osaMutex &) = delete;

    void Lock(void);
    void Unlock(void);
    // the same, under the names std::lock_guard and std::unique_lock call, so that they hold the
    // lock for a scope and give it back on every way out of it
    void lock(void) {
        Lock();
    }
    void unlock(void) {
        Unlock();
    }

    // reliable for the calling thread itself, which is all it answers for
    bool IsLockedByCurrentThread(void) const;
};
