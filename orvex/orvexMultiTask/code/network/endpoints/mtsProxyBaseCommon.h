/*
  What every network endpoint shares: its own Ice communicator made from its own properties file
  and logger, a life-cycle state, a worker thread that runs the communicator, and the keep-alive
  thread of its servant.

  Life cycle: constructed (0), initializing (1) and ready (2) inside IceInitialize, active (3)
  once the worker thread runs, finishing (4) and finished (5) inside StopProxy. Only an active
  endpoint sends, answers and keeps its link alive. Every change of the state goes through
  ChangeProxyState under StateLock; IsActiveProxy reads it without the lock, so it is atomic.

  Worker: every endpoint runs the same worker body (RunWorker): it makes a ready endpoint active,
  starts the servant's keep-alive thread (StartServant), tells the waiting start that the endpoint
  runs, and serves until the communicator is destroyed; then the endpoint's OnWorkerEnd runs. The
  endpoint class gives its name and role (WorkerDescription) for the lines the body writes.

  Threads: the owner's thread starts and stops the endpoint, the worker thread blocks in the
  communicator until StopProxy destroys it, the servant's keep-alive thread waits between its
  checks on KeepAliveWake (woken by every change of the state, so that a stop ends it at once), and
  Ice's dispatch threads serve incoming calls. The handles of the communicator and the logger are
  set before the worker starts and reset by StopProxy; other threads take copies of them under
  StateLock (GetCommunicator, GetLogger).

  Stopping: StopProxy runs its clean-up once, whichever thread calls it first and however often
  it is called. Before it returns it waits, at most StopTimeout seconds, until the worker thread
  and the keep-alive thread have ended, except the thread that called it, which then ends by
  itself without touching the endpoint again. Deleting the endpoint right after StopProxy is safe.

  No operation lets an exception escape: each one is caught and reported through the endpoint's
  logger, or through the framework log when there is no logger yet.

  The owner type T names itself through mtsProxyOwnerName<T>; the library that defines an owner
  whose name is not GetName() specialises it next to the owner.
*/
#pragma once

#include <mtsInvocationCounter.h>
#include <mtsMessageSizeLimit.h>
#include <mtsProxyBaseSupport.h>

#include <cmnLogger.h>
#include <cmnGenericObject.h>
#include <osaGetTime.h>
#include <osaOutputDebugString.h>
#include <osaSleep.h>
#include <osaThread.h>
#include <osaThreadSignal.h>

#include <Ice/Ice.h>
#include <IceUtil/IceUtil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

// The name an endpoint gives its owner; specialised for owners that name themselves otherwise.
template <class _ownerType>
struct mtsProxyOwnerName
{
    static std::string Get(const _ownerType & owner) {
        return owner.GetName();
    }
};

template <class T>
class mtsProxyBaseCommon
{
public:
    enum ProxyStateType {
        PROXY_CONSTRUCTED = 0,
        PROXY_INITIALIZING = 1,
        PROXY_READY = 2,
        PROXY_ACTIVE = 3,
        PROXY_FINISHING = 4,
        PROXY_FINISHED = 5
    };

    // seconds a start waits for the worker thread, and a stop for the endpoint's threads
    static constexpr double StartupTimeout = 10.0;
    static constexpr double StopTimeout = 10.0;
    // seconds between two keep-alive checks
    static constexpr double ClientKeepAlivePeriod = 1.0;
    static constexpr double ServerKeepAlivePeriod = 1.5 * ClientKeepAlivePeriod;
    // seconds a keep-alive loop waits at most between two looks at its own condition (which no
    // change of the state tells) and at the allocator's due release
    static constexpr double KeepAliveLook = 0.1;
    // Seconds a keep-alive call (a client's Refresh, a server's ping) may take. A peer that does
    // not answer within it, a stopped process among others, counts as lost: a server drops it at
    // most ServerKeepAlivePeriod + KeepAliveCallTimeout after it stopped answering, and a client
    // gives up its server at most ClientKeepAlivePeriod + KeepAliveCallTimeout after.
    static constexpr double KeepAliveCallTimeout = 5.0;

    // The proxy with the keep-alive call's bound in place of the properties' invocation time-out.
    template <class _proxyType>
    static _proxyType BoundForKeepAlive(const _proxyType & proxy) {
        return _proxyType::uncheckedCast(proxy->ice_invocationTimeout(static_cast<int>(KeepAliveCallTimeout * 1000.0)));
    }

    // What the worker's lines call an endpoint: its class ("mtsManagerProxyServer"), the prefix
    // of its error lines, and its role in "proxy <role> starts" ("server" or "client").
    struct WorkerDescription {
        const char * ClassName;
        const char * Role;
    };

    // handed to the worker thread: the endpoint and the derived class's static entry
    struct ThreadArguments {
        mtsProxyBaseCommon<T> * Proxy;
        void (*Runner)(ThreadArguments *);
    };

    class ProxyWorker {
    public:
        void * Run(ThreadArguments * arguments) {
            // taken before the body: once the scope ends the endpoint may be gone
            mtsProxyBaseSupport::ThreadExit::Scope scope(arguments->Proxy->WorkerExit);
            arguments->Runner(arguments);
            return 0;
        }
    };

    // Ice's messages and the endpoint's own, to the debugger output, each text in one piece
    // without a line end. Holds nothing, so it takes no lock.
    class WindowLogger: public Ice::Logger {
    public:
        void print(const std::string & message) override {
            osaOutputDebugString(message);
        }
        void trace(const std::string & category, const std::string & message) override {
            osaOutputDebugString(category + ": " + message);
        }
        void warning(const std::string & message) override {
            osaOutputDebugString("##### WARNING: " + message);
        }
        void error(const std::string & message) override {
            osaOutputDebugString("##### ERROR: " + message);
        }
        std::string getPrefix(void) override {
            return "";
        }
        Ice::LoggerPtr cloneWithPrefix(const std::string &) override {
            return new WindowLogger;
        }
    };

    // The same, into the framework log as function-level lines.
    class OrvexLogger: public Ice::Logger {
    public:
        void print(const std::string & message) override {
            CMN_LOG_RUN_VERBOSE << "ICE: " << message << std::endl;
        }
        void trace(const std::string & category, const std::string & message) override {
            CMN_LOG_RUN_DEBUG << "ICE: " << category << " :: " << message << std::endl;
        }
        void warning(const std::string & message) override {
            CMN_LOG_RUN_WARNING << "ICE: " << message << std::endl;
        }
        void error(const std::string & message) override {
            CMN_LOG_RUN_ERROR << "ICE: " << message << std::endl;
        }
        std::string getPrefix(void) override {
            return "";
        }
        Ice::LoggerPtr cloneWithPrefix(const std::string &) override {
            return new OrvexLogger;
        }
    };

    // the keep-alive thread of a servant, without the servant's type
    typedef mtsProxyBaseSupport::KeepAliveThread KeepAliveThread;
    typedef IceUtil::Handle<KeepAliveThread> KeepAliveThreadPtr;

    // The keep-alive thread of one servant class: runs the servant's Run once, if not stopped first.
    template <class ServantHandle>
    class SenderThread: public KeepAliveThread {
    public:
        explicit SenderThread(const ServantHandle & servant): Servant(servant) {}
    protected:
        void RunBody(void) override {
            Servant->Run();
        }
        ServantHandle Servant;
    };

protected:
    T * ProxyOwner;
    std::string ProxyName;
    std::atomic<ProxyStateType> ProxyState;
    // never held during a network call nor while another lock is taken
    std::mutex StateLock;
    // notified, under StateLock, by every change of the state: the keep-alive loop's wait
    std::condition_variable KeepAliveWake;
    std::atomic<bool> InitSuccessFlag;
    osaThread WorkerThread;
    ProxyWorker Worker;
    ThreadArguments ThreadArgumentsInfo;
    // raised by the worker once the endpoint is active; StartProxy waits for it
    osaThreadSignal WorkerStarted;
    WorkerDescription WorkerNames;
    // the properties file's name, and the path where the search found it (empty for nowhere)
    std::string IcePropertyFileRequested;
    std::string IcePropertyFileName;
    Ice::PropertyDict PropertyOverrides;
    Ice::InitializationData IceInitData;
    Ice::CommunicatorPtr IceCommunicator;
    Ice::LoggerPtr IceLogger;
    std::string IceGUID;
    // set with the communicator, read by every sender and answering thread
    std::atomic<size_t> MessageLimitBytes{mtsMessageSizeLimit().GetBytes()};
    // see GetStartFailure; written and read by the thread that starts the endpoint
    std::string StartFailure;

    // the worker thread's passage through its body, and the servant's keep-alive thread
    mtsProxyBaseSupport::ThreadExit WorkerExit;
    KeepAliveThreadPtr KeepAlive;

private:
    // stop bookkeeping: the first caller of StopEndpoint cleans up, later callers wait for it;
    // the claim is guarded by StateLock
    bool StopClaimed;
    mtsProxyBaseSupport::ThreadExit StopInProgress;

public:
    explicit mtsProxyBaseCommon(const std::string & propertyFileName):
        ProxyOwner(0),
        ProxyName("ProxyNoName"),
        ProxyState(PROXY_CONSTRUCTED),
        InitSuccessFlag(false),
        ThreadArgumentsInfo{0, 0},
        WorkerNames{"mtsProxyBaseCommon", "endpoint"},
        IcePropertyFileRequested(propertyFileName),
        IcePropertyFileName(mtsProxyBaseSupport::FindPropertyFile(propertyFileName)),
        StopClaimed(false)
    {
    }

    // Releases the members only; owners stop the endpoint first. Should a thread of the endpoint
    // still run, it is waited for within the stop bound, so that it never meets a freed endpoint.
    virtual ~mtsProxyBaseCommon() {
        WaitForEndpointThreads(StopTimeout);
    }

    mtsProxyBaseCommon(const mtsProxyBaseCommon &) = delete;
    mtsProxyBaseCommon & operator=(const mtsProxyBaseCommon &) = delete;

    // Checks and loads the properties file, chooses the logger it names and makes the
    // communicator. A file that is missing, unreadable or malformed, or that leaves a time-out
    // unbounded, is an initialization error that names the file, written to standard error too.
    // Throws what Ice throws: the client and server versions catch and report it.
    virtual void IceInitialize(void) {
        mtsProxyBaseSupport::BoundAllocatorArenas();
        ChangeProxyState(PROXY_INITIALIZING);
        StartFailure.clear();
        std::string error;
        if (!mtsProxyBaseSupport::CheckPropertyFile(IcePropertyFileRequested, IcePropertyFileName, error)) {
            FailInitialization(error);
        }
        IceInitData.properties = Ice::createProperties();
        IceInitData.properties->load(IcePropertyFileName);
        for (const auto & setting : PropertyOverrides) {
            IceInitData.properties->setProperty(setting.first, setting.second);
        }
        if (!mtsProxyBaseSupport::CheckBounds(IceInitData.properties, IcePropertyFileName, error)) {
            FailInitialization(error);
        }
        IceInitData.observer = mtsInvocationCounter::Observer();
        if (IceInitData.properties->getProperty("Logger") == "Windows") {
            IceInitData.logger = new WindowLogger;
        } else {
            IceInitData.logger = new OrvexLogger;
        }
        Ice::CommunicatorPtr communicator = Ice::initialize(IceInitData);
        MessageLimitBytes = mtsMessageSizeLimit::Of(communicator->getProperties()).GetBytes();
        std::lock_guard<std::mutex> lock(StateLock);
        IceCommunicator = communicator;
        IceLogger = communicator->getLogger();
    }

    // The last step of a stop: the handles are released and the endpoint is finished.
    virtual void IceCleanup(void) {
        {
            std::lock_guard<std::mutex> lock(StateLock);
            IceLogger = 0;
            IceCommunicator = 0;
        }
        ChangeProxyState(PROXY_FINISHED);
    }

    virtual bool StartProxy(T * owner) = 0;
    virtual void StopProxy(void) = 0;

    // A property that wins over the properties file's from the next start on (a host program's
    // command line); set before StartProxy.
    void OverrideProperty(const std::string & key, const std::string & value) {
        PropertyOverrides[key] = value;
    }

    // The dispatcher of the communicator's calls from the next start on; set before StartProxy.
    void SetDispatcher(const Ice::DispatcherPtr & dispatcher) {
        IceInitData.dispatcher = dispatcher;
    }

    virtual void SetProxyOwner(T * owner, const std::string & suffix = "") {
        ProxyOwner = owner;
        ProxyName = (owner ? mtsProxyOwnerName<T>::Get(*owner) : std::string()) + suffix;
    }

    void ChangeProxyState(ProxyStateType state) {
        std::lock_guard<std::mutex> lock(StateLock);
        ProxyState = state;
        KeepAliveWake.notify_all();
    }

    ProxyStateType GetProxyState(void) const {
        return ProxyState;
    }

    bool IsActiveProxy(void) const {
        return ProxyState == PROXY_ACTIVE;
    }

    std::string GetProxyName(void) const {
        return ProxyName;
    }

    // Why the last start failed, where the endpoint can tell: the address and the reason for a
    // server that cannot listen, the reason for a client that cannot reach its server; empty
    // otherwise. For the thread that started the endpoint, once the start returned.
    const std::string & GetStartFailure(void) const {
        return StartFailure;
    }

    Ice::LoggerPtr GetLogger(void) {
        std::lock_guard<std::mutex> lock(StateLock);
        return IceLogger;
    }

    Ice::CommunicatorPtr GetCommunicator(void) {
        std::lock_guard<std::mutex> lock(StateLock);
        return IceCommunicator;
    }

    // one text per endpoint, made on first use; a derived class empties IceGUID for a new one
    std::string GetGUID(void) {
        std::lock_guard<std::mutex> lock(StateLock);
        if (IceGUID.empty()) {
            IceGUID = IceUtil::generateUUID();
        }
        return IceGUID;
    }

    // The bound of the messages on this endpoint's links, as its communicator has it (Ice's
    // default before the communicator is made).
    mtsMessageSizeLimit GetMessageSizeLimit(void) const {
        return mtsMessageSizeLimit(MessageLimitBytes.load(std::memory_order_relaxed));
    }

    const std::string & GetPropertyFileName(void) const {
        return IcePropertyFileName;
    }

    // The endpoint's messages: through its logger, or to standard output when it has none.
    void LogError(const std::string & message) {
        Log(&Ice::Logger::error, message);
    }
    void LogWarning(const std::string & message) {
        Log(&Ice::Logger::warning, message);
    }
    void LogPrint(const std::string & message) {
        Log(&Ice::Logger::print, message);
    }
    void LogTrace(const std::string & category, const std::string & message) {
        const Ice::LoggerPtr logger = GetLogger();
        if (logger) {
            logger->trace(category, message);
        } else {
            std::cout << category << ": " << message << std::endl;
        }
    }

    // The worker's body, the same for every endpoint (see the class comment). A worker that
    // finds the endpoint not ready (a start given up, a stop) leaves it as it is and reports it.
    // OnWorkerEnd runs last in any case.
    void RunWorker(void) {
        const std::string className = WorkerNames.ClassName;
        LogTrace(className, std::string("proxy ") + WorkerNames.Role + " starts");
        try {
            if (ActivateFromReady(className)) {
                StartServant();
                WorkerStarted.Raise();
                WaitForShutdown();
            }
        } catch (const IceUtil::Exception & exception) {
            LogError(className + ": " + mtsProxyBaseSupport::ExceptionText(exception));
        } catch (...) {
            LogError(className + ": exception at " + className + "::Runner()");
        }
        OnWorkerEnd();
    }

protected:
    // Starts the servant's keep-alive thread, on the worker thread once the endpoint is active
    // (through StartSenderThread, so that StopProxy waits for it). An endpoint without one
    // starts nothing.
    virtual void StartServant(void) {}

    // The worker's last step, once the communicator has ended or the endpoint was not ready.
    virtual void OnWorkerEnd(void) {}

    // Starts the worker thread on RunWorker; names as for StartWorkerThread. The caller then
    // waits for it with WaitForStartup(WorkerStarted, ...).
    template <class _endpointClass>
    bool StartWorker(const char * prefix, const WorkerDescription & names) {
        WorkerNames = names;
        return StartWorkerThread<_endpointClass>(prefix, &RunWorkerOf);
    }

    // A run-error line of the endpoint's class: as a class-level line when the endpoint is a
    // registered class (its class's log mask decides), otherwise as a function-level one.
    void LogClassRunError(const std::string & line) {
        if (const cmnGenericObject * object = dynamic_cast<const cmnGenericObject *>(this)) {
            CMN_LOG_CLASS_INSTANCE_RUN_ERROR(object) << line << std::endl;
        } else {
            CMN_LOG_RUN_ERROR << line << std::endl;
        }
    }

    // Starts the worker thread on runner, named by the class prefix and a counter kept once per
    // endpoint class (MPC0, MPC1, ...). The caller then waits for it with WaitForStartup.
    template <class _endpointClass>
    bool StartWorkerThread(const char * prefix, void (*runner)(ThreadArguments *)) {
        static std::atomic<unsigned int> counter(0);
        ThreadArgumentsInfo.Proxy = this;
        ThreadArgumentsInfo.Runner = runner;
        const std::string name = prefix + std::to_string(counter++);
        WorkerExit.Expect();
        if (!WorkerThread.Create(&Worker, &ProxyWorker::Run, &ThreadArgumentsInfo, name.c_str())) {
            WorkerExit.Cancel();
            return false;
        }
        return true;
    }

    // Waits, at most the time-out, for the worker to raise the start-up signal (it does so once
    // the endpoint is active). A time-out is a failed start: it is reported, whatever was started
    // is stopped, and the answer is false.
    bool WaitForStartup(osaThreadSignal & startupSignal, const std::string & className,
                        double timeoutInSeconds = StartupTimeout) {
        if (startupSignal.Wait(timeoutInSeconds)) {
            return true;
        }
        std::ostringstream message;
        message << className << ": worker thread did not start the endpoint within " << timeoutInSeconds << " s";
        LogError(message.str());
        StopProxy();
        StopEndpoint();
        return false;
    }

    // The worker's first step: ready becomes active in one hold of the lock. A worker that comes
    // after StartProxy gave up waiting for it, or after a stop, leaves the endpoint as it is and
    // reports it; false then.
    bool ActivateFromReady(const std::string & className) {
        bool ready;
        {
            std::lock_guard<std::mutex> lock(StateLock);
            ready = (ProxyState == PROXY_READY);
            if (ready) {
                ProxyState = PROXY_ACTIVE;
            }
        }
        if (!ready) {
            LogError(className + ": worker thread came after the start was given up");
        }
        return ready;
    }

    // Starts the servant's keep-alive thread (on the worker thread, once the endpoint is active),
    // so that StopProxy waits for it.
    bool StartSenderThread(const KeepAliveThreadPtr & thread) {
        {
            std::lock_guard<std::mutex> lock(StateLock);
            KeepAlive = thread;
        }
        return thread && thread->Start();
    }

    // The worker's wait: returns once the communicator is shut down or destroyed.
    void WaitForShutdown(void) {
        const Ice::CommunicatorPtr communicator = GetCommunicator();
        if (communicator) {
            try {
                communicator->waitForShutdown();
            } catch (const Ice::CommunicatorDestroyedException &) {
                // destroyed before the wait began: nothing to wait for
            }
        }
    }

    // The keep-alive loop of a servant: while the endpoint is active and keepRunning() holds,
    // runs check() once per period. Between two checks it waits on KeepAliveWake, at most
    // KeepAliveLook at a time: a stop wakes it at once, and an idle process's links cost a few
    // wake-ups a second, not a hundred each.
    template <class _conditionType, class _checkType>
    void RunKeepAlive(double periodInSeconds, _conditionType keepRunning, _checkType check) {
        double lastCheck = 0.0;
        while (IsActiveProxy() && keepRunning()) {
            const double now = osaGetTime();
            const double untilCheck = lastCheck + periodInSeconds - now;
            if (untilCheck > 0.0) {
                mtsProxyBaseSupport::ReleaseWhenDue();
                std::unique_lock<std::mutex> lock(StateLock);
                KeepAliveWake.wait_for(lock, std::chrono::duration<double>(std::min(untilCheck, KeepAliveLook)),
                                       [this] { return !IsActiveProxy(); });
                continue;
            }
            lastCheck = now;
            check();
        }
    }

    static void RunWorkerOf(ThreadArguments * arguments) {
        arguments->Proxy->RunWorker();
    }

    // The client or server way of destroying the communicator and reporting it.
    virtual void DestroyCommunicator(void) = 0;

    enum DestroyOutcome { NOTHING_TO_DESTROY, DESTROYED, ICE_FAILURE, OTHER_FAILURE };

    // Destroys the communicator, if there is one, and releases its handle either way; the text
    // of the exception when the destruction failed.
    DestroyOutcome DestroyIceCommunicator(std::string & failureText) {
        const Ice::CommunicatorPtr communicator = GetCommunicator();
        if (!communicator) {
            return NOTHING_TO_DESTROY;
        }
        DestroyOutcome outcome = DESTROYED;
        try {
            communicator->destroy();
        } catch (const IceUtil::Exception & exception) {
            failureText = mtsProxyBaseSupport::ExceptionText(exception);
            outcome = ICE_FAILURE;
        } catch (...) {
            outcome = OTHER_FAILURE;
        }
        {
            std::lock_guard<std::mutex> lock(StateLock);
            IceCommunicator = 0;
        }
        mtsProxyBaseSupport::LinkEnded();
        return outcome;
    }

    [[noreturn]] void FailInitialization(const std::string & reason) {
        // a line of its own: several endpoints may fail one after the other
        osaOutputDebugString(ProxyName + ": " + reason + "\n");
        throw Ice::InitializationException(__FILE__, __LINE__, reason);
    }

    // The base's share of every StopProxy; see the class comment.
    void StopEndpoint(void) {
        // claimed and announced in one hold, so that a second caller never sees the claim alone
        bool first;
        {
            std::lock_guard<std::mutex> lock(StateLock);
            first = !StopClaimed;
            if (first) {
                StopClaimed = true;
                StopInProgress.Expect();
            }
        }
        if (first) {
            mtsProxyBaseSupport::ThreadExit::Scope scope(StopInProgress);
            IceCleanup();
            DestroyCommunicator();
            WaitForEndpointThreads(StopTimeout);
            mtsProxyBaseCommon<T>::IceCleanup();
            return;
        }
        // the endpoint's own threads never wait here: the first caller may be waiting for them
        if (IsEndpointThread()) {
            return;
        }
        StopInProgress.WaitForExit(StopTimeout);
        WaitForEndpointThreads(StopTimeout);
    }

    KeepAliveThreadPtr GetKeepAliveThread(void) {
        std::lock_guard<std::mutex> lock(StateLock);
        return KeepAlive;
    }

    void Log(void (Ice::Logger::*operation)(const std::string &), const std::string & message) {
        const Ice::LoggerPtr logger = GetLogger();
        if (logger) {
            (logger.get()->*operation)(message);
        } else {
            std::cout << message << std::endl;
        }
    }

    bool IsEndpointThread(void) {
        const KeepAliveThreadPtr keepAlive = GetKeepAliveThread();
        return WorkerExit.IsCallingThread() || (keepAlive && keepAlive->IsCallingThread());
    }

    // Waits for the worker and keep-alive threads, except the calling one; false, after an
    // error line, when one of them is still running after the time-out.
    bool WaitForEndpointThreads(double timeoutInSeconds) {
        const double deadline = osaGetTime() + timeoutInSeconds;
        bool ended = WorkerExit.WaitForExit(timeoutInSeconds);
        // joined here rather than at destruction: a stopped endpoint may be kept for the rest of
        // the process (its component proxy stays while user components are bound to it)
        if (ended && !WorkerExit.IsCallingThread()) {
            WorkerThread.Wait();
        }
        const KeepAliveThreadPtr keepAlive = GetKeepAliveThread();
        if (keepAlive) {
            ended = keepAlive->Join(deadline - osaGetTime()) && ended;
        }
        if (!ended) {
            CMN_LOG_RUN_ERROR << "endpoint \"" << ProxyName << "\": a thread of the endpoint did not end within "
                              << timeoutInSeconds << " s" << std::endl;
        }
        return ended;
    }
};
