/*
 * Runs Ice's dispatch calls one after another on a single thread, in the order they are handed
 * over. dispatch puts a call into a ring under the lock, and Run takes it out and runs it with the
 * lock released. Stop lets Run empty the ring first; once Ended is set, dispatch runs calls on the
 * thread that brings them. The queue lives in a shared state that the thread co-owns, so a
 * detached thread can still use it after the dispatcher is gone.
 */
#include "mtsOrderedDispatcher.h"

#include <cmnLogger.h>

#include <Ice/Exception.h>

#include <chrono>

#include <pthread.h>

constexpr size_t mtsOrderedDispatcher::Ring;
constexpr double mtsOrderedDispatcher::StopBound;

mtsOrderedDispatcher::mtsOrderedDispatcher(const std::string & threadName):
    Shared(std::make_shared<State>())
{
    Shared->Calls.resize(Ring);
    try {
        const std::shared_ptr<State> state = Shared;
        Thread = std::thread([state] { Run(state); });
        // the platform's thread names hold 15 characters
        pthread_setname_np(Thread.native_handle(), threadName.substr(0, 15).c_str());
    } catch (const std::system_error &) {
        // no thread: every call runs on the thread that hands it over, in order still
        std::lock_guard<std::mutex> lock(Shared->Mutex);
        Shared->Stopping = true;
        Shared->Ended = true;
        CMN_LOG_RUN_ERROR << "mtsOrderedDispatcher: the dispatch thread could not be started: calls run on Ice's threads"
                          << std::endl;
    }
}

mtsOrderedDispatcher::~mtsOrderedDispatcher()
{
    Stop();
}

void mtsOrderedDispatcher::RunCall(const Ice::DispatcherCallPtr & call)
{
    try {
        call->run();
    } catch (const std::exception & exception) {
        CMN_LOG_RUN_ERROR << "mtsOrderedDispatcher: a dispatch failed: " << exception.what() << std::endl;
    } catch (...) {
        CMN_LOG_RUN_ERROR << "mtsOrderedDispatcher: a dispatch failed" << std::endl;
    }
}

void mtsOrderedDispatcher::dispatch(const Ice::DispatcherCallPtr & call, const Ice::ConnectionPtr &)
{
    State & state = *Shared;
    {
        std::lock_guard<std::mutex> lock(state.Mutex);
        // Ended is tested, not Stopping: calls that arrive while the thread still empties the ring
        // go behind the waiting ones and keep their order.
        if (!state.Ended) {
            if (state.Count == state.Calls.size()) {
                // more at once than the ring holds: it doubles, the waiting calls kept in order
                std::vector<Ice::DispatcherCallPtr> larger(state.Calls.size() * 2);
                // With 4 slots, Head 3 and Count 4, the old slots 3, 0, 1, 2 move to 0, 1, 2, 3,
                // and the new call then goes to slot 4 of 8.
                for (size_t index = 0; index < state.Count; ++index) {
                    larger[index] = state.Calls[(state.Head + index) % state.Calls.size()];
                }
                state.Calls.swap(larger);
                state.Head = 0;
            }
            state.Calls[(state.Head + state.Count) % state.Calls.size()] = call;
            ++state.Count;
            state.Changed.notify_one();
            return;
        }
    }
    RunCall(call);
}

void mtsOrderedDispatcher::Run(const std::shared_ptr<State> & shared)
{
    State & state = *shared;
    Ice::DispatcherCallPtr call;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(state.Mutex);
            state.Changed.wait(lock, [&state] { return state.Stopping || (state.Count > 0); });
            // A stop with 2 calls waiting still runs both, as only an empty ring ends the loop.
            // Ended is set under the same lock as this test, so no call can enter the ring unseen.
            if (state.Count == 0) {
                state.Ended = true;
                state.Changed.notify_all();
                return;
            }
            // call is null here, so the swap also empties the slot and the ring keeps no reference
            // to the call.
            call.swap(state.Calls[state.Head]);
            state.Head = (state.Head + 1) % state.Calls.size();
            --state.Count;
        }
        RunCall(call);
        // released outside the lock: the call's end may release a connection
        call = 0;
    }
}

void mtsOrderedDispatcher::Stop(void)
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(Shared->Mutex);
        Shared->Stopping = true;
        Shared->Changed.notify_all();
        // Taken out under the lock, so a second Stop finds no thread to join and returns.
        thread.swap(Thread);
    }
    if (!thread.joinable()) {
        return;
    }
    // A dispatched call may itself lead to Stop, and a thread cannot join itself.
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
        return;
    }
    State & state = *Shared;
    std::unique_lock<std::mutex> lock(state.Mutex);
    if (state.Changed.wait_for(lock, std::chrono::duration<double>(StopBound), [&state] { return state.Ended; })) {
        lock.unlock();
        thread.join();
    } else {
        lock.unlock();
        CMN_LOG_RUN_ERROR << "mtsOrderedDispatcher: the dispatch thread did not end within " << StopBound << " s"
                          << std::endl;
        thread.detach();
    }
}
