/*
  The parts of the network endpoint templates that do not depend on their parameters: the search
  for an endpoint's properties file, the port key of a fixed-port server, the text of a caught
  exception, the initialization failure reports, the exit of an endpoint's threads and the
  keep-alive thread of a servant.
*/
#pragma once

#include <Ice/Logger.h>
#include <Ice/Properties.h>
#include <IceUtil/Thread.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>

template <class T> class mtsProxyBaseCommon;

class mtsProxyBaseSupport
{
public:
    // where the properties files of the endpoints live, under the share folder
    static const char * const PropertyFolder;
    // the property that names the port of a fixed-port server, and its host (127.0.0.1 without it)
    static const char * const PortKey;
    static const char * const HostKey;
    static const char * const DefaultHost;

    // Full path of the properties file: first in the share folder (when ORVEX_ROOT is set), then
    // along PATH; empty, after the search's own warning, when no folder has a readable copy.
    static std::string FindPropertyFile(const std::string & fileName);

    // A port is all decimal digits and its value lies in 1..65535.
    static bool ParsePort(const std::string & text, unsigned short & port);

    // Checks a properties file before Ice loads it, as Ice itself only warns about a line it
    // cannot read and drops it. The file must be readable, and every line that is neither blank
    // nor a comment ('#') reads "<key>=<value>", with a key of printable characters without
    // blanks and no control character on the line. The keys the framework reads a number or an
    // address from (CheckValue) must hold one: Ice would take a word for its default, and an
    // empty value for no setting at all. False, with a reason that names the file and the line
    // (and for a value, the key and the value), otherwise; fileName is the name searched for, path
    // what the search found (empty for nothing found).
    static bool CheckPropertyFile(const std::string & fileName, const std::string & path, std::string & error);

    // Why the value of the key in the file cannot be used, in a few words ("is not a port from 1
    // to 65535"); empty when it can, or when the key is none of those checked: the message size
    // bound, the sizes of the thread pools, the host of the servers, and in config.GCM (the only
    // file they are read from) the global manager's port and host. fileName as searched for.
    static std::string CheckValue(const std::string & fileName, const std::string & key, const std::string & value);

    // The properties files a networked process reads later, when its interfaces connect across
    // processes (config.client, config.server), checked as CheckPropertyFile and CheckBounds do
    // when it joins, so that a bad value stops it then rather than fails a connection later. A
    // file the search does not find is left to the endpoint that needs it. False, with the reason.
    static bool CheckLaterPropertyFiles(std::string & error);

    // The time-outs and the message bound of loaded properties: a time-out or bound that is set
    // must be a whole number above 0 (Ice reads -1 and 0 as "no bound"), and the invocation
    // time-out, unbounded in Ice without the key, is set to DefaultInvocationTimeout when
    // missing. A thread pool's largest size is not below its size. False, with a reason that names
    // the file, for a value that bounds nothing.
    static bool CheckBounds(const Ice::PropertiesPtr & properties, const std::string & path, std::string & error);
    // milliseconds
    static const int DefaultInvocationTimeout;

    // Bounds the process's allocator to AllocatorArenas heaps (arenas), and fixes its threshold of
    // mapped blocks at MappedBlockThreshold, once, before the first endpoint's communicator makes
    // its threads; a setting of the environment (MALLOC_ARENA_MAX, MALLOC_MMAP_THRESHOLD_, or the
    // same in GLIBC_TUNABLES) is left as it is. Each connection brings
    // short-lived threads with it (its endpoints' communicators, workers, keep-alive and sender
    // threads, and the requests that set it up: some 17 in the global manager's process for each
    // process that joins); the allocator would give threads that run at the same moment up to 8
    // arenas a core, each keeping the high-water mark of what its threads held once they are gone,
    // so that every burst of connections left memory behind. Four arenas keep what ten bursts of 32
    // leave within 1.5 MB, where the unbounded allocator kept some 6 MB more in the global
    // manager's process; one arena keeps no less, but makes the threads of a loaded provider
    // wait on each other's allocations (Ice allocates on every call).
    static void BoundAllocatorArenas(void);

    // Gives the pages that the allocator holds free back to the system once the links have been
    // quiet for a while after one ended. A link's communicator, threads and buffers are freed when
    // it ends, amid what the links that stay keep, so that the allocator can give back little of
    // it by itself: each burst of connections would leave its high-water mark resident, in
    // whichever arenas its threads used. LinkEnded (an endpoint's communicator has been destroyed)
    // makes a release due ReleaseQuiet seconds later and another ReleaseAfterPools seconds later,
    // once the pool threads that the burst grew (5 s idle, ThreadIdleTime of the shipped
    // properties files) have ended and freed what they held; a later end puts both off. The
    // keep-alive loops of the endpoints that stay call ReleaseWhenDue, which releases once for
    // each that is due (malloc_trim, a few milliseconds for the heaps of a global manager that
    // served bursts of 32 processes) and is otherwise two atomic loads. Any thread may call either.
    static void LinkEnded(void);
    static void ReleaseWhenDue(void);
    static constexpr double ReleaseQuiet = 1.0;
    static constexpr double ReleaseAfterPools = 6.5;
    // bytes from which a block is mapped for itself and given back to the system when freed
    static constexpr int MappedBlockThreshold = 128 * 1024;
    static const int AllocatorArenas;

    // The exception as Ice prints it, or what() of any other exception.
    static std::string ExceptionText(const std::exception & exception);
    // Why a connection or a listener failed, in a few words for a line: the system's text of the
    // error ("Connection refused", "Address already in use", "Network is unreachable"), "timed
    // out", a host that cannot be resolved, or else the exception's text on one line.
    static std::string FailureReason(const std::exception & exception);

    // An error line to the endpoint's logger, or to standard output when there is none (a servant
    // whose endpoint has released its logger).
    static void LogError(const Ice::LoggerPtr & logger, const std::string & message);

    // Reports a failure of an initialization path: to the endpoint's logger when it has one (an
    // error, then a trace of the category when traceText is not empty), otherwise as run-error
    // lines of the framework log (the second only when not empty).
    static void ReportFailure(const Ice::LoggerPtr & logger,
                              const std::string & loggerError,
                              const std::string & category, const std::string & traceText,
                              const std::string & logLine, const std::string & secondLogLine);

    // One thread's passage through a body, which other threads can wait for with a bound. The
    // starter expects the thread before starting it, so that no waiter misses a thread that has
    // not reached its body yet; the thread marks its body with a Scope. The state is shared with
    // the running thread, which never touches the object that started it after leaving the
    // scope: a waiter may destroy that object as soon as the wait has succeeded.
    class ThreadExit
    {
        struct State {
            std::mutex Mutex;
            std::condition_variable Changed;
            bool Expected = false;
            bool Running = false;
            pthread_t Thread;
        };
        std::shared_ptr<State> Shared;

    public:
        ThreadExit(void);

        void Expect(void);
        // the expected thread could not be started
        void Cancel(void);

        class Scope
        {
            std::shared_ptr<State> Shared;
        public:
            explicit Scope(const ThreadExit & exit);
            ~Scope();
            Scope(const Scope &) = delete;
            Scope & operator=(const Scope &) = delete;
        };

        bool IsCallingThread(void) const;
        // true once no thread is expected, at once when nothing was expected, and at once on the
        // thread itself (which cannot wait for its own end); false when the time-out passed
        bool WaitForExit(double timeoutInSeconds) const;
    };

    // The keep-alive thread of a servant, without the servant's type. Started through the
    // endpoint's StartSenderThread, so that StopProxy waits for it; ended by Stop and Join.
    class KeepAliveThread: public IceUtil::Thread {
    public:
        KeepAliveThread(void): Runnable(true), Started(false), Reaped(false) {}

        void run() override {
            ThreadExit::Scope scope(Exit);
            if (Runnable) {
                RunBody();
            }
        }

        // a thread not run yet will not run its body
        void Stop(void) {
            Runnable = false;
        }

        // Waits, at most the time-out, for the thread to end, and releases it: joined by any
        // other thread, left to end by itself when called on the thread. True when it has ended,
        // was never started, or is the calling thread. Harmless when repeated.
        bool Join(double timeoutInSeconds) {
            if (!Started || !Exit.WaitForExit(timeoutInSeconds)) {
                return !Started;
            }
            if (!Reaped.exchange(true)) {
                try {
                    if (Exit.IsCallingThread()) {
                        getThreadControl().detach();
                    } else {
                        getThreadControl().join();
                    }
                } catch (const IceUtil::Exception &) {
                    // already released by the platform: nothing left to do
                }
            }
            return true;
        }

        bool IsCallingThread(void) const {
            return Exit.IsCallingThread();
        }

    protected:
        virtual void RunBody(void) = 0;

    private:
        template <class> friend class mtsProxyBaseCommon;

        // marked started before it runs, so that a Join meanwhile waits for it
        bool Start(void) {
            Exit.Expect();
            Started = true;
            try {
                start();
                return true;
            } catch (const IceUtil::Exception &) {
                Exit.Cancel();
                return false;
            }
        }

        std::atomic<bool> Runnable;
        std::atomic<bool> Started;
        std::atomic<bool> Reaped;
        ThreadExit Exit;
    };
};
