// The local component manager: one per process, created on first use.
#pragma once

#include <mtsComponentState.h>
#include <mtsManagerLocalInterface.h>

#include <osaThread.h>
#include <osaThreadId.h>
#include <osaTimeServer.h>

#include <cmnClassRegisterMacros.h>
#include <cmnNamedMap.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class mtsComponent;
class mtsLODMultiplexerStreambuf;
class mtsLogMessage;
class mtsManagerComponentClient;
class mtsTaskContinuous;

// Owns the process-wide time server: every component, state table and interval statistics of the
// process reads the one clock it answers, whose origin is the manager's creation. The instance is
// created by the first GetInstance of any thread, which becomes the main thread, and lives until
// the end of the process.
//
// Holds the components of the process by name (not owned). The registry may be used from several
// threads (the main thread, a task creating a component on request); one recursive lock covers it.
// This process is on its own here ("LCM"): components are registered locally only.
class mtsManagerLocal: public mtsManagerLocalInterface
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    static mtsManagerLocal * GetInstance(void);

    const osaTimeServer & GetTimeServer(void) const {
        return TimeServer;
    }
    std::string GetProcessName(const std::string & listenerID = "") const override;
    // 0 standalone (the global manager in this process, which is on its own), 1 networked through
    // the manager proxy, 2 networked with the global manager in this process
    int GetConfiguration(void) const {
        return Configuration;
    }
    // the link to the global manager is up; the manager proxy client clears it when it loses the
    // global manager (written by its threads, read by others)
    bool IsGCMActive(void) const {
        return GCMConnected.load();
    }
    void SetGCMConnected(bool connected) {
        GCMConnected.store(connected);
    }
    const osaThreadId & GetMainThreadId(void) const {
        return MainThreadId;
    }
    // true until KillAll has run
    static bool KillAllNotCalled(void) {
        return !KillAllCalled.load();
    }

    // The component of that name, or null (not logged).
    mtsComponent * GetComponent(const std::string & componentName) const;
    std::vector<std::string> GetNamesOfComponents(void) const;
    void GetNamesOfComponents(std::vector<std::string> & names) const;

    // Admits a component: names it after its class and address when it has none, gives it its
    // internal interfaces and enters it under its name; false (logged) when it is null or the name
    // is taken. The component stays the caller's.
    bool AddComponent(mtsComponent * component);
    // Forgets a component; it is neither stopped nor deleted.
    bool RemoveComponent(mtsComponent * component);
    bool RemoveComponent(const std::string & componentName);

    // A new component of a registered class (owned by the caller), or null after the reasons are
    // logged: from the serialized constructor argument when one is given, else from the name when
    // the class has a one-argument constructor, else by default creation and naming. Only a class
    // the register lists as derived from mtsComponent is built, and a serialized argument only of
    // the constructor's argument class (or one derived from it); anything else is refused before
    // any object is created.
    mtsComponent * CreateComponentDynamically(const std::string & className, const std::string & componentName,
                                              const std::string & constructorArgSerialized);

    // Undoes a connection between two components of this process: the user's copy stops observing
    // the events, the functions are unbound and the copy is removed. False (logged) when a component
    // or interface is missing or the two are not connected.
    bool Disconnect(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                    const std::string & serverComponentName, const std::string & serverInterfaceProvidedName);
    // Asks the global manager to undo the connection of that id. This process has no link to a
    // global manager, so the request is reported as ignored and answers true.
    bool Disconnect(unsigned int connectionID);

    // The continuous task that runs its loop on the main thread, or null. A task pushes itself
    // when it starts its loop there and pops itself when the loop has ended; the most recent
    // earlier task still registered then becomes current again. Guarded by the registry's lock.
    mtsTaskContinuous * GetCurrentMainTask(void) const;
    void PushCurrentMainTask(mtsTaskContinuous * task);
    mtsTaskContinuous * PopCurrentMainTask(void);

    // Direct removals by the global manager of this process. A provided interface counts one user
    // off and goes when none is left; a required interface goes at once.
    bool RemoveInterfaceProvided(const std::string & componentName, const std::string & interfaceProvidedName);
    bool RemoveInterfaceRequired(const std::string & componentName, const std::string & interfaceRequiredName);

    // What the global manager asks of this process; the listener id is ignored.
    bool CreateComponentProxy(const std::string & componentProxyName, const std::string & listenerID) override;
    bool RemoveComponentProxy(const std::string & componentProxyName, const std::string & listenerID) override;
    bool CreateInterfaceProvidedProxy(const std::string & serverComponentProxyName,
                                      const mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                      const std::string & listenerID) override;
    bool CreateInterfaceRequiredProxy(const std::string & clientComponentProxyName,
                                      const mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                      const std::string & listenerID) override;
    bool RemoveInterfaceProvidedProxy(const std::string & componentProxyName,
                                      const std::string & interfaceProvidedProxyName,
                                      const std::string & listenerID) override;
    bool RemoveInterfaceRequiredProxy(const std::string & componentProxyName,
                                      const std::string & interfaceRequiredProxyName,
                                      const std::string & listenerID) override;
    bool ConnectServerSideInterface(const mtsDescriptionConnection & description,
                                    const std::string & listenerID) override;
    bool ConnectClientSideInterface(const mtsDescriptionConnection & description,
                                    const std::string & listenerID) override;
    void GetNamesOfCommands(std::vector<std::string> & names, const std::string & componentName,
                            const std::string & interfaceProvidedName, const std::string & listenerID) override;
    void GetNamesOfEventGenerators(std::vector<std::string> & names, const std::string & componentName,
                                   const std::string & interfaceProvidedName, const std::string & listenerID) override;
    void GetNamesOfFunctions(std::vector<std::string> & names, const std::string & componentName,
                             const std::string & interfaceRequiredName, const std::string & listenerID) override;
    void GetNamesOfEventHandlers(std::vector<std::string> & names, const std::string & componentName,
                                 const std::string & interfaceRequiredName, const std::string & listenerID) override;
    void GetDescriptionOfCommand(std::string & description, const std::string & componentName,
                                 const std::string & interfaceProvidedName, const std::string & commandName,
                                 const std::string & listenerID) override;
    void GetDescriptionOfEventGenerator(std::string & description, const std::string & componentName,
                                        const std::string & interfaceProvidedName,
                                        const std::string & eventGeneratorName, const std::string & listenerID) override;
    void GetDescriptionOfFunction(std::string & description, const std::string & componentName,
                                  const std::string & interfaceRequiredName, const std::string & functionName,
                                  const std::string & listenerID) override;
    void GetDescriptionOfEventHandler(std::string & description, const std::string & componentName,
                                      const std::string & interfaceRequiredName, const std::string & eventHandlerName,
                                      const std::string & listenerID) override;
    bool GetInterfaceProvidedDescription(const std::string & componentName, const std::string & interfaceProvidedName,
                                         mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                         const std::string & listenerID) override;
    bool GetInterfaceRequiredDescription(const std::string & componentName, const std::string & interfaceRequiredName,
                                         mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                         const std::string & listenerID) override;

    // Life cycle of all components as one group (mtsManagerLocalLifeCycle.cpp). Each walks the
    // components in name order (byte-wise) under the registry's lock; the manager components are
    // created and started like the others but neither waited for nor killed (the clean-up stops
    // them last). StartAll is meant for the main thread: of the tasks that run in the calling
    // thread, the first by name is started last, outside the lock, since its Start may run its
    // loop there and return only when it ends; any further one stays unstarted.
    void CreateAll(void);
    // One time budget for the whole group: each component gets what is left of it, the walk stops
    // at the first failure, and a deadline passed after any component fails the call. A time-out
    // not above zero (NaN included) returns true at once.
    bool WaitForStateAll(mtsComponentState desiredState, double timeout);
    void StartAll(void);
    // Also switches log forwarding off and marks the process as ending.
    void KillAll(void);
    // writes nothing
    void ToStream(std::ostream & outputStream) const override;

    // Log forwarding switch, set by the manager components' commands and cleared by KillAll.
    static bool IsLogForwardingEnabled(void) {
        return LogForwardingEnabled.load();
    }
    static void SetLogForwarding(bool activate) {
        LogForwardingEnabled.store(activate);
    }
    static void GetLogForwardingState(bool & state) {
        state = LogForwardingEnabled.load();
    }
    static bool GetLogForwardingState(void) {
        return LogForwardingEnabled.load();
    }

    // Log forwarding (mtsManagerLocalLogForwarding.cpp). A router attached to the logger cuts
    // every thread's text into lines; LogDispatchFunction queues each line (while forwarding is
    // on) as a log message; the log thread sends the queue, oldest first, in batches of at most
    // LOG_BATCH_SIZE through the forwarding link (the manager component client). A batch is taken
    // off the queue under its lock and sent after the lock is released: a writer holds the
    // logger's lock while it queues, and sending may log. A failed send puts the unsent messages
    // back in front and the thread backs off LOG_RETRY_PAUSE seconds. At most LOG_QUEUE_LIMIT
    // messages wait; beyond that the oldest are dropped and, once sending works again, one line
    // "Log forwarding: dropped <n> messages" is forwarded first.
    enum { LOG_BATCH_SIZE = 31, LOG_QUEUE_LIMIT = 10000 };
    static constexpr double LOG_RETRY_PAUSE = 0.1;
    // What the log thread sends through.
    class LogForwardingLink {
    public:
        virtual ~LogForwardingLink() = default;
        virtual bool CanForwardLog(void) const = 0;
        virtual bool ForwardLog(const mtsLogMessage & log) = 0;
    };
    // the channels' callback: one line, or a piece of 255 characters of a longer one
    static void LogDispatchFunction(const char * text, int length);
    // a link is set and can forward
    static bool IsLogAllowed(void);
    static size_t GetNumberOfQueuedLogMessages(void);
    // Sends through the client from now on (null: through nothing); waits for a batch under way.
    void SetLogForwardingClient(mtsManagerComponentClient * client);
    // Sends through a link of the caller's (kept by the caller until it is replaced).
    void SetLogForwardingLink(LogForwardingLink * link);
    // Starts the log thread and attaches this instance's router to the logger; nothing when done.
    void SetupSystemLogger(void);
    // Joins the log thread, then detaches this instance's router before deleting it; nothing when
    // not set up.
    void CleanupSystemLogger(void);

    mtsManagerLocal(const mtsManagerLocal &) = delete;
    mtsManagerLocal & operator=(const mtsManagerLocal &) = delete;

private:
    mtsManagerLocal(void);
    ~mtsManagerLocal() override;

    osaTimeServer TimeServer;
    std::string ProcessName;
    int Configuration = 0;
    std::atomic<bool> GCMConnected{true};
    osaThreadId MainThreadId;
    static std::atomic<bool> KillAllCalled;
    static std::atomic<bool> LogForwardingEnabled;

    void * LogThreadProc(int unused);
    osaThread LogThread;
    bool LogThreadRunning = false;
    std::atomic<bool> LogThreadStopRequested{false};
    // the router this instance attached, detached by its own clean-up
    mtsLODMultiplexerStreambuf * SystemLogMultiplexer = nullptr;

    mutable std::recursive_mutex ComponentMapMutex;
    cmnNamedMap<mtsComponent> ComponentMap;
    mtsTaskContinuous * CurrentMainTask;
    std::vector<std::string> MainTaskNameStack;
};
