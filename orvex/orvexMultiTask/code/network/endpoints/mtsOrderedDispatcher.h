/*
  The dispatcher of an endpoint whose peer sends calls that must run in the order they were sent
  (events and the values of queued return calls, many in flight on one connection): Ice hands it
  each call it has read, and its one thread runs them one after another, in the order they were
  handed over.

  Order: the endpoint's communicator serializes its server thread pool
  (Ice.ThreadPool.Server.Serialize=1), so that the pool reads a connection's next message only once
  the dispatch of the last one has returned; handing a call over returns at once, so the pool goes
  on reading (also the replies to calls that the calls run here make over the same connection:
  a nested call never waits for this thread or for a pool thread held by it). A call answers its
  caller once it has run here, so a peer's window of calls in flight bounds what waits here.

  Bound: the waiting calls are held in a ring made for Ring (4096) of them, which doubles when a
  peer sends more at once (then allocates); in steady use handing over allocates nothing.

  Threads: Ice's threads hand calls over (dispatch) under the lock; the dispatch thread runs them
  outside it. Stop, on any thread, lets the thread run what waits and joins it within StopBound
  (not on the dispatch thread itself, which then ends by itself); calls handed over after the stop
  run on the handing thread, in order still, as the serialized pool hands over one at a time per
  connection.
*/
#pragma once

#include <Ice/Dispatcher.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class mtsOrderedDispatcher: public Ice::Dispatcher
{
public:
    static constexpr size_t Ring = 4096;
    // seconds a stop waits for the dispatch thread to run what waits and end
    static constexpr double StopBound = 10.0;

    // The properties that make the communicator's pool hand a connection's calls over in order.
    static const char * SerializeKey(void) {
        return "Ice.ThreadPool.Server.Serialize";
    }

    explicit mtsOrderedDispatcher(const std::string & threadName);
    ~mtsOrderedDispatcher() override;

    void dispatch(const Ice::DispatcherCallPtr & call, const Ice::ConnectionPtr & connection) override;

    // Runs what waits and ends the dispatch thread; harmless when repeated.
    void Stop(void);

private:
    struct State {
        std::mutex Mutex;
        std::condition_variable Changed;
        std::vector<Ice::DispatcherCallPtr> Calls;
        size_t Head = 0;
        size_t Count = 0;
        bool Stopping = false;
        bool Ended = false;
    };

    static void Run(const std::shared_ptr<State> & state);
    static void RunCall(const Ice::DispatcherCallPtr & call);

    std::shared_ptr<State> Shared;
    std::thread Thread;
};
