#include <mtsComponentViewer.h>

#include <mtsComponentStateChange.h>
#include <mtsDescriptionComponent.h>
#include <mtsManagerComponentServices.h>
#include <mtsManagerGlobal.h>

#include <osaSleep.h>

#include <stdexcept>

CMN_IMPLEMENT_SERVICES_DERIVED_ONEARG(mtsComponentViewer, mtsTaskFromSignal, mtsStdString)

namespace {
    // replies are single lines of at most this many characters, newline counted
    constexpr int MaxResponseLength = 256;
    // the reader's wait for the task to consume a reply while the viewer is active
    constexpr double ReaderWaitActive = 3.0;
    // the first reply is awaited this many times 10 ms
    constexpr int FirstResponsePolls = 100;
    // how long clean-up waits for the reader
    constexpr double ReaderStopTimeout = 5.0;

    const char * const GraphViewerProgram = "uDrawGraph";
    const char * const TitleText = "window(title(\"ORVEX Component Viewer\"))\n";
    const char * const AppMenuText =
        "app_menu(create_menus([menu_entry(\"redraw\", \"Redraw graph\"), menu_entry(\"showproxies\", \"Show proxies\"), "
        "menu_entry(\"hideproxies\", \"Hide proxies\"), blank, menu_entry(\"connectStart\", \"Connect Start...\"), "
        "menu_entry(\"connectFinish\", \"Connect Finish\"), menu_entry(\"connectCancel\", \"Connect Cancel\")]))\n";
    const char * const VisualRulesText =
        "visual(new_rules([er(\"CONNECTION\", [m([menu_entry(\"disconnect\", \"Disconnect\")])]), "
        "nr(\"USER\", [m([menu_entry(\"start\", \"Start\"), menu_entry(\"stop\", \"Stop\")])])]))\n";
    const char * const DragAndDropText = "drag_and_drop(dragging_on)\n";
}

mtsComponentViewer::mtsComponentViewer(const std::string & name):
    mtsTaskFromSignal(name, 256),
    UDrawPipe("unnamed")
{
    Construct();
}

mtsComponentViewer::mtsComponentViewer(const mtsStdString & name):
    mtsTaskFromSignal(*name.GetValuePointer(), 256),
    UDrawPipe("unnamed")
{
    Construct();
}

void mtsComponentViewer::Construct(void)
{
    UDrawPipeConnected = false;
    ShowProxies = false;
    ConnectionStarted = false;
    StopReaderThread = false;
    WaitingForResponse = false;
    StartTried = false;
    StartFailureLogged = false;
    SetStartWaitTimeout(30.0);
    if (!EnableDynamicComponentManagement()) {
        throw std::runtime_error("mtsComponentViewer constructor: failed to enable dynamic component composition");
    }
    mtsManagerComponentServices * services = GetManagerComponentServices();
    services->SetAddComponentEventHandler(&mtsComponentViewer::SendAddComponent, this, MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
    services->SetChangeStateEventHandler(&mtsComponentViewer::SendChangeState, this, MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
    services->SetAddConnectionEventHandler(&mtsComponentViewer::SendAddConnection, this,
                                           MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
    services->SetRemoveConnectionEventHandler(&mtsComponentViewer::SendRemoveConnection, this,
                                              MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
}

mtsComponentViewer::~mtsComponentViewer()
{
    // The task's thread ends (and cleans up) first, so that no cycle runs into what goes here; then
    // the reader and the graph viewer end before the pipe and the signal go.
    EndThreadBeforeDestruction();
    Cleanup();
}

void mtsComponentViewer::Configure(const std::string &)
{
}

void mtsComponentViewer::Startup(void)
{
}

void mtsComponentViewer::Run(void)
{
    if (!UDrawPipeConnected && ConnectToUDrawGraph()) {
        CMN_LOG_CLASS_INIT_VERBOSE << "Run: Sending all info" << std::endl;
        SendAllInfo();
    }
    ProcessQueuedCommands();
    ProcessQueuedEventHandlers();
    if (UDrawPipeConnected) {
        ProcessResponse();
    }
}

void mtsComponentViewer::Cleanup(void)
{
    ChangeState(mtsComponentState::FINISHED);
    // a second call (the destructor's, or another thread's once the state reads finished) waits for
    // the first and then finds nothing to end
    std::lock_guard<std::mutex> lock(CleanupMutex);
    if (!UDrawPipeConnected) {
        return;
    }
    // Stop flag and signal end the reader's loop and its wait; ending the graph viewer ends a read
    // in progress (its output closes) while the pipe ends stay open under it; the join is bounded
    // all the same. The pipe is closed once the reader is done with it.
    if (!StopReaderThread.exchange(true)) {
        CMN_LOG_CLASS_RUN_VERBOSE << "Waiting for reader thread to finish" << std::endl;
    }
    ReaderSignal.Raise();
    UDrawPipe.KillChild();
    ReaderThread.Kill(ReaderStopTimeout);
    UDrawPipe.Close(true);
    UDrawPipeConnected = false;
    CMN_LOG_CLASS_RUN_WARNING << "Exited" << std::endl;
}

bool mtsComponentViewer::ConnectToUDrawGraph(void)
{
    const auto now = std::chrono::steady_clock::now();
    if (StartTried && std::chrono::duration<double>(now - LastStartTry).count() < RestartInterval) {
        return false;
    }
    StartTried = true;
    LastStartTry = now;
    UDrawPipeConnected = UDrawPipe.Open(GraphViewerProgram, std::vector<std::string>(1, "-pipe"), "rw");
    if (!UDrawPipeConnected) {
        if (!StartFailureLogged) {
            CMN_LOG_CLASS_RUN_ERROR << "ConnectToUDrawGraph: could not start " << GraphViewerProgram
                                    << ", trying again at most every " << RestartInterval << " s" << std::endl;
            StartFailureLogged = true;
        }
        return false;
    }
    StartFailureLogged = false;
    WaitingForResponse = true;
    {
        std::lock_guard<std::mutex> lock(ResponseMutex);
        UDrawResponse.clear();
    }
    StopReaderThread = false;
    ReaderThread.Create(this, &mtsComponentViewer::ReadFromUDrawGraph, 0);
    for (int poll = 0; poll < FirstResponsePolls; ++poll) {
        {
            std::lock_guard<std::mutex> lock(ResponseMutex);
            if (!UDrawResponse.empty()) {
                break;
            }
        }
        osaSleep(0.01);
    }
    ProcessResponse();
    if (WaitingForResponse) {
        CMN_LOG_CLASS_RUN_ERROR << "Failed to receive response" << std::endl;
    }
    WriteString(UDrawPipe, TitleText);
    WriteString(UDrawPipe, AppMenuText);
    ActivateMenuItems();
    WriteString(UDrawPipe, VisualRulesText);
    WriteString(UDrawPipe, DragAndDropText);
    CMN_LOG_CLASS_INIT_VERBOSE << "Connected to UDraw(Graph)" << std::endl;
    return UDrawPipeConnected;
}

void * mtsComponentViewer::ReadFromUDrawGraph(int)
{
    while (!StopReaderThread) {
        bool empty;
        {
            std::lock_guard<std::mutex> lock(ResponseMutex);
            empty = UDrawResponse.empty();
        }
        if (!empty) {
            CMN_LOG_CLASS_INIT_WARNING << "ReadFromUDrawGraph: not ready to read new responses" << std::endl;
            PostCommandQueuedMethod();
            continue;
        }
        // a line cut at the maximum is dropped: its rest arrives as a reply of its own
        std::string line = UDrawPipe.ReadString(MaxResponseLength, '\n');
        if (line.empty() || line.back() != '\n') {
            line.clear();
        }
        {
            std::lock_guard<std::mutex> lock(ResponseMutex);
            UDrawResponse = line;
        }
        PostCommandQueuedMethod();
        const mtsComponentState state = GetState();
        if (state == mtsComponentState::ACTIVE) {
            ReaderSignal.Wait(ReaderWaitActive);
        } else {
            CMN_LOG_CLASS_INIT_WARNING << "ReadFromUDrawGraph: waiting for ComponentViewer to become active"
                                       << ", current state = " << state.GetStateName() << std::endl;
            ReaderSignal.Wait();
        }
    }
    return nullptr;
}

void mtsComponentViewer::WriteString(osaPipeExec & pipe, const std::string & text, double)
{
    WaitingForResponse = true;
    pipe.Write(text.data(), static_cast<int>(text.size()));
}

void mtsComponentViewer::Send(const std::string & text, cmnLogLevel level)
{
    CMN_LOG_CLASS(level) << "Sending " << text;
    WriteString(UDrawPipe, text);
}

bool mtsComponentViewer::IsShown(const std::string & componentName) const
{
    return ShowProxies || !mtsManagerGlobal::IsProxyComponent(componentName);
}
