/*
  Runs the requests of an endpoint that wait on the network on threads of their own, so that no
  thread of an Ice pool waits on a call whose answer needs a thread of that same pool.

  An endpoint's servant answers such a request asynchronously (Ice AMD: the bytes on the wire are
  those of a synchronous answer): its Ice thread only admits the request and hands it here, and is
  free at once to read answers and serve the light requests (keep-alive pings and refreshes,
  registrations, look-ups) that the handed request's own calls bring about.

  No request waits for a thread: a request handed over is taken at once by an idle thread of the
  runner or, when none is idle, by a new one, so that a request that waits on another one (however
  deeply they nest across processes) never holds it back. The threads follow the requests in
  progress: a thread idle for IdleBound seconds ends, but for KeptIdle of them, which serve the
  next requests (one after the other they reuse one thread and its allocator heap). A request
  wakes the thread that went idle last (each idle thread waits on a wake-up of its own, IdleStack
  the most recent last): woken in turn instead, the threads that a burst of requests made would
  each be woken within IdleBound by requests that come more often than IdleBound over their
  number, and none would end.

  Close refuses new requests and gives every request not yet answered (running or handed over)
  its give-up answer at once, so that the endpoint's communicator, which waits for its open
  requests, can be destroyed; a request's own answer that comes after its give-up answer is
  dropped (Once). Stop closes and then waits for the threads within a bound.
*/
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class mtsBlockingCallRunner
{
public:
    // threadName: the name of the request threads (at most 15 characters are kept)
    explicit mtsBlockingCallRunner(const std::string & threadName);
    // Stop(StopBound)
    ~mtsBlockingCallRunner();

    mtsBlockingCallRunner(const mtsBlockingCallRunner &) = delete;
    mtsBlockingCallRunner & operator=(const mtsBlockingCallRunner &) = delete;

    // Runs work on a thread of the runner at once. giveUp answers the request instead, once, if
    // the runner closes before work has ended. False, with nothing run, once closed or when no
    // thread can be made: the caller then answers the request itself.
    bool Run(std::function<void()> work, std::function<void()> giveUp = std::function<void()>());

    // See the class comment. A request's own thread, when it closes or stops the runner, is not
    // waited for; Stop answers true when every other thread ended within the bound.
    void Close(void);
    bool Stop(double boundInSeconds);

    // requests handed over and not yet ended, and the runner's threads now
    size_t Running(void) const;
    size_t Threads(void) const;

    // seconds the destructor's stop waits for the threads
    static constexpr double StopBound = 10.0;
    // seconds a thread stays idle before it ends, and the idle threads that stay
    static constexpr double IdleBound = 2.0;
    static constexpr size_t KeptIdle = 1;

    // An answer given once: the first of Give and the give-up wins, the other does nothing.
    template <class _answerType>
    class Once {
    public:
        explicit Once(std::function<void(const _answerType &)> answer): Answer(std::move(answer)) {}
        void Give(const _answerType & value) {
            if (!Given.exchange(true)) {
                Answer(value);
            }
        }
    private:
        std::function<void(const _answerType &)> Answer;
        std::atomic<bool> Given{false};
    };

private:
    struct Request {
        std::function<void()> Work;
        std::function<void()> GiveUp;
    };
    typedef std::list<std::shared_ptr<Request>> RequestList;
    struct Worker {
        std::thread Thread;
        std::condition_variable Wakeup;
        // set by the waker that took the worker off IdleStack, cleared by the worker
        bool Woken = false;
        bool Ended = false;
    };
    typedef std::list<Worker> WorkerList;

    void Serve(WorkerList::iterator self);
    // takes the threads that have ended out of the list, to be joined outside the lock
    void ReapLocked(std::list<std::thread> & ended);
    static void Join(std::list<std::thread> & ended);

    const std::string ThreadName;
    // guards everything below; a worker's Wakeup waits on it
    mutable std::mutex Lock;
    std::condition_variable Ended;
    // handed over, not yet taken; taken and running
    RequestList Queue;
    RequestList InProgress;
    WorkerList Workers;
    // the idle workers not yet woken, the one that went idle last at the back
    std::vector<Worker *> IdleStack;
    bool Closed = false;
};

// A request handed to the runner with its answer given once: work computes the answer, failure
// is the give-up answer (and the answer when the runner refuses the request). answer(value)
// sends the value to the caller (an AMD callback's ice_response).
template <class _answerType, class _workType>
void mtsRunBlockingCall(mtsBlockingCallRunner & runner, std::function<void(const _answerType &)> answer,
                        const _answerType & failure, _workType work)
{
    const std::shared_ptr<mtsBlockingCallRunner::Once<_answerType>> once =
        std::make_shared<mtsBlockingCallRunner::Once<_answerType>>(std::move(answer));
    if (!runner.Run([once, work]() { once->Give(work()); }, [once, failure]() { once->Give(failure); })) {
        once->Give(failure);
    }
}
