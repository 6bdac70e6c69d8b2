// Shows the running system in an external graph viewer and turns the operator's picks into
// manager component requests.
#pragma once

#include <mtsComponentState.h>
#include <mtsDescriptionConnection.h>
#include <mtsGenericObjectProxy.h>
#include <mtsTaskFromSignal.h>

#include <osaPipeExec.h>
#include <osaThread.h>
#include <osaThreadSignal.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

class mtsComponentStateChange;
class mtsDescriptionComponent;

// The graph viewer "uDrawGraph" runs as a child process started with "-pipe"; the viewer writes
// one command per line to its input and reads its replies, one line each, from its output. One
// node per component of every process (id "<process>:<component>"), one edge per connection (id:
// the connection id), kept in step through the four events of the manager component services.
//
// Threads. The task thread runs Run, the event handlers, every reply's handling and every write
// to the pipe; it alone touches the connection flag, the proxy choice, the connection request and
// the waiting flag. The reader thread reads one reply line at a time into the reply slot and wakes
// the task, which handles the reply, empties the slot and raises ReaderSignal. The slot is guarded
// by ResponseMutex (held for the string operation only), the stop flag is atomic.
//
// Names inside quoted arguments are escaped: '\' and '"' get a '\' before them, and control
// characters become blanks, so that no name can end an argument or split a command. ParseArgs
// undoes the escaping.
class mtsComponentViewer: public mtsTaskFromSignal
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION_ONEARG, CMN_LOG_ALLOW_DEFAULT);

public:
    // Throws std::runtime_error when dynamic component management cannot be enabled.
    explicit mtsComponentViewer(const std::string & name);
    explicit mtsComponentViewer(const mtsStdString & name);
    ~mtsComponentViewer() override;

    void Configure(const std::string & filename = "") override;
    void Startup(void) override;
    void Run(void) override;
    // Ends the reader and the graph viewer; a second call only sets the state again.
    void Cleanup(void) override;

    // Handlers of the manager component services' events, run in the task thread.
    void SendAddComponent(const mtsDescriptionComponent & component);
    void SendChangeState(const mtsComponentStateChange & change);
    void SendAddConnection(const mtsDescriptionConnection & connection);
    void SendRemoveConnection(const mtsDescriptionConnection & connection);

    // The texts and the reading of replies ---------------------------------------------------------
    // the name with '\' and '"' escaped and control characters blanked
    static std::string Escape(const std::string & name);
    // a reply line into its command and its argument
    static void SplitResponse(const std::string & response, std::string & command, std::string & argument);
    // the contents of the first and second quoted arguments, unescaped; empty where missing
    static void ParseArgs(const std::string & text, std::string & first, std::string & second);
    // process before the first ':', component after it; false without ':'
    static bool ParseProcessAndComponent(const std::string & nodeId, std::string & processName,
                                         std::string & componentName);
    static std::string GetStateColor(const mtsComponentState & state);
    static std::string GetAddConnectionText(const mtsDescriptionConnection & connection);
    // The node menu asks the services for the component's interfaces.
    std::string GetAddComponentText(const std::string & processName, const std::string & componentName,
                                    const mtsComponentState & state) const;

    // how long the viewer waits between two tries to start a graph viewer that failed to start
    static constexpr double RestartInterval = 5.0;

protected:
    void Construct(void);
    bool ConnectToUDrawGraph(void);
    void * ReadFromUDrawGraph(int);
    // sets WaitingForResponse and writes the text as it is; the delay is not used
    void WriteString(osaPipeExec & pipe, const std::string & text, double delay = 0.1);
    // logs "Sending <text>" at the level, then writes
    void Send(const std::string & text, cmnLogLevel level);
    void SendAllInfo(void);
    void ProcessResponse(void);
    void ProcessMenuSelection(const std::string & id);
    void ProcessPopupNode(const std::string & argument);
    void ProcessPopupEdge(const std::string & argument);
    // an interface picked in a node's menu while a connection request is put together
    void SelectInterface(mtsDescriptionConnection::Endpoint & end, const mtsDescriptionConnection::Endpoint & other,
                         const std::string & processName, const std::string & componentName,
                         const std::string & interfaceName, const char * kind);
    void ActivateMenuItems(void);
    void ChangeComponentBorder(const std::string & processName, const std::string & componentName, int border);
    // border 1 on both ends of the request
    void ResetRequestBorders(void);
    bool IsShown(const std::string & componentName) const;

    osaPipeExec UDrawPipe;
    bool UDrawPipeConnected;
    std::string UDrawResponse;
    std::mutex ResponseMutex;
    bool ShowProxies;
    bool ConnectionStarted;
    mtsDescriptionConnection ConnectionRequest;
    osaThread ReaderThread;
    osaThreadSignal ReaderSignal;
    std::atomic<bool> StopReaderThread;
    bool WaitingForResponse;
    // a graph viewer that cannot be started is tried again at most once per RestartInterval, and
    // its failure is logged once until a start succeeds
    bool StartTried;
    bool StartFailureLogged;
    std::chrono::steady_clock::time_point LastStartTry;
    std::mutex CleanupMutex;
};

