#include <mtsBlockingCallRunner.h>

#include <cmnLogger.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include <pthread.h>

constexpr double mtsBlockingCallRunner::StopBound;
constexpr double mtsBlockingCallRunner::IdleBound;
constexpr size_t mtsBlockingCallRunner::KeptIdle;

mtsBlockingCallRunner::mtsBlockingCallRunner(const std::string & threadName):
    ThreadName(threadName.substr(0, 15))
{
}

mtsBlockingCallRunner::~mtsBlockingCallRunner()
{
    Stop(StopBound);
    // only a thread that outlived the bound, or the caller's own, can be left: it ends by itself
    std::lock_guard<std::mutex> guard(Lock);
    for (Worker & worker : Workers) {
        if (worker.Thread.joinable()) {
            worker.Thread.detach();
        }
    }
}

void mtsBlockingCallRunner::ReapLocked(std::list<std::thread> & ended)
{
    for (WorkerList::iterator worker = Workers.begin(); worker != Workers.end();) {
        if (!worker->Ended) {
            ++worker;
            continue;
        }
        // a thread of the runner that stops it ends by itself
        if (worker->Thread.get_id() == std::this_thread::get_id()) {
            worker->Thread.detach();
        } else {
            ended.push_back(std::move(worker->Thread));
        }
        worker = Workers.erase(worker);
    }
}

void mtsBlockingCallRunner::Join(std::list<std::thread> & ended)
{
    // outside the lock: an ended thread may still be on its way out of it
    for (std::thread & thread : ended) {
        thread.join();
    }
}

bool mtsBlockingCallRunner::Run(std::function<void()> work, std::function<void()> giveUp)
{
    std::list<std::thread> ended;
    bool handed = false;
    {
        std::lock_guard<std::mutex> guard(Lock);
        ReapLocked(ended);
        if (!Closed) {
            Queue.push_back(std::make_shared<Request>(Request{std::move(work), std::move(giveUp)}));
            // every request handed over wakes an idle thread of its own, the one idle last, or
            // makes a new one
            if (!IdleStack.empty()) {
                Worker * const idle = IdleStack.back();
                IdleStack.pop_back();
                idle->Woken = true;
                idle->Wakeup.notify_one();
                handed = true;
            } else {
                Workers.emplace_back();
                const WorkerList::iterator worker = std::prev(Workers.end());
                try {
                    worker->Thread = std::thread(&mtsBlockingCallRunner::Serve, this, worker);
                    handed = true;
                } catch (const std::system_error & error) {
                    CMN_LOG_RUN_ERROR << "mtsBlockingCallRunner: no thread for a request: " << error.what() << std::endl;
                    Workers.erase(worker);
                    Queue.pop_back();
                }
            }
        }
    }
    Join(ended);
    return handed;
}

void mtsBlockingCallRunner::Serve(WorkerList::iterator self)
{
    pthread_setname_np(pthread_self(), ThreadName.c_str());
    std::unique_lock<std::mutex> lock(Lock);
    while (true) {
        if (!Queue.empty()) {
            std::shared_ptr<Request> request = Queue.front();
            Queue.pop_front();
            InProgress.push_back(request);
            const RequestList::iterator taken = std::prev(InProgress.end());
            lock.unlock();
            try {
                request->Work();
            } catch (const std::exception & exception) {
                CMN_LOG_RUN_ERROR << "mtsBlockingCallRunner: request ended by an exception: " << exception.what()
                                  << std::endl;
            } catch (...) {
                CMN_LOG_RUN_ERROR << "mtsBlockingCallRunner: request ended by an exception" << std::endl;
            }
            lock.lock();
            std::function<void()> giveUp = std::move(request->GiveUp);
            InProgress.erase(taken);
            Ended.notify_all();
            // what the request holds goes without the lock
            lock.unlock();
            giveUp = std::function<void()>();
            request.reset();
            lock.lock();
            continue;
        }
        if (Closed) {
            break;
        }
        // Idle until a request wakes this thread. A request may also be taken meanwhile by a
        // thread that has just ended its own: the woken one then finds none and is idle again.
        self->Woken = false;
        IdleStack.push_back(&*self);
        const auto wakeable = [&]() { return self->Woken || Closed; };
        const bool idleForTheBound =
            !self->Wakeup.wait_for(lock, std::chrono::duration<double>(IdleBound), wakeable);
        // idle for the bound: ends unless it is one of the KeptIdle idle threads that stay
        const bool ends = idleForTheBound && (IdleStack.size() > KeptIdle);
        if (idleForTheBound && !ends) {
            self->Wakeup.wait(lock, wakeable);
        }
        if (!self->Woken) {
            IdleStack.erase(std::find(IdleStack.begin(), IdleStack.end(), &*self));
        }
        if (ends) {
            break;
        }
    }
    self->Ended = true;
    Ended.notify_all();
}

void mtsBlockingCallRunner::Close(void)
{
    std::vector<std::function<void()>> giveUps;
    RequestList dropped;
    {
        std::lock_guard<std::mutex> guard(Lock);
        Closed = true;
        dropped.swap(Queue);
        for (const RequestList * requests : {&dropped, &InProgress}) {
            for (const std::shared_ptr<Request> & request : *requests) {
                if (request->GiveUp) {
                    giveUps.push_back(request->GiveUp);
                }
            }
        }
        for (Worker & worker : Workers) {
            worker.Wakeup.notify_all();
        }
    }
    // outside the lock: an answer goes out on the network
    for (const std::function<void()> & giveUp : giveUps) {
        giveUp();
    }
}

bool mtsBlockingCallRunner::Stop(double boundInSeconds)
{
    Close();
    std::list<std::thread> ended;
    bool allEnded;
    {
        std::unique_lock<std::mutex> guard(Lock);
        const std::thread::id caller = std::this_thread::get_id();
        allEnded = Ended.wait_for(guard, std::chrono::duration<double>(boundInSeconds), [this, caller]() {
            for (const Worker & worker : Workers) {
                if (!worker.Ended && (worker.Thread.get_id() != caller)) {
                    return false;
                }
            }
            return true;
        });
        ReapLocked(ended);
    }
    Join(ended);
    if (!allEnded) {
        CMN_LOG_RUN_ERROR << "mtsBlockingCallRunner \"" << ThreadName << "\": " << Running()
                          << " request(s) still running after " << boundInSeconds << " s" << std::endl;
    }
    return allEnded;
}

size_t mtsBlockingCallRunner::Running(void) const
{
    std::lock_guard<std::mutex> guard(Lock);
    return Queue.size() + InProgress.size();
}

size_t mtsBlockingCallRunner::Threads(void) const
{
    std::lock_guard<std::mutex> guard(Lock);
    size_t running = 0;
    for (const Worker & worker : Workers) {
        running += worker.Ended ? 0 : 1;
    }
    return running;
}
