// The two processes of one cross-process connection, in one test process: the server component (a
// periodic task), the proxy that stands for the remote client with its required-interface proxy
// and function proxies, and a test peer that plays the client process's server endpoint.
#pragma once

#include "../mtsProxyBaseTestEndpoints.h"
#include "../mtsWireTestServants.h"
#include "../../../orvexOSAbstraction/tests/osaTestWait.h"

#include <mtsCommandReadProxy.h>
#include <mtsCommandVoidProxy.h>
#include <mtsCommandVoidProxyForReturnEvent.h>
#include <mtsCommandVoidReturnProxy.h>
#include <mtsCommandWriteProxy.h>
#include <mtsComponentInterfaceProxyServer.h>
#include <mtsComponentInterfaceProxyClient.h>
#include <mtsComponentProxy.h>
#include <mtsFunctionQualifiedReadProxy.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionReadProxy.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturnProxy.h>
#include <mtsFunctionWriteProxy.h>
#include <mtsFunctionWriteReturnProxy.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequiredProxy.h>
#include <mtsMulticastCommandVoidProxy.h>
#include <mtsMulticastCommandWriteProxy.h>
#include <mtsOrderedDispatcher.h>
#include <mtsProxySerializer.h>
#include <mtsTaskPeriodic.h>

#include <cmnClassRegisterMacros.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

// A payload of another class that counts its constructions, to show what a refused text does not build.
class ciTestCounted: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    ciTestCounted(void) {
        ++Constructed;
    }
    ciTestCounted(const ciTestCounted & other):
        mtsGenericObject(other)
    {
        ++Constructed;
    }
    static std::atomic<int> Constructed;
};
// The server component: its commands are queued and run on its own thread every millisecond,
// unless the test holds them; "Now" runs at once on the caller's thread. Reads run on the
// caller's thread too, and wait while the test holds them (5 s at most).
class ciTestRobot: public mtsTaskPeriodic
{
public:
    ciTestRobot(void):
        mtsTaskPeriodic("Robot", 0.001)
    {
        mtsInterfaceProvided * provided = AddInterfaceProvided("Arm");
        provided->AddCommandVoid(&ciTestRobot::Reset, this, "Reset");
        provided->AddCommandWrite(&ciTestRobot::Move, this, "Move", 0.0);
        provided->AddCommandRead(&ciTestRobot::GetPosition, this, "Position", 0.0);
        provided->AddCommandQualifiedRead(&ciTestRobot::Scale, this, "Scale", 0.0, 0.0);
        provided->AddCommandVoidReturn(&ciTestRobot::Count, this, "Count", 0.0);
        provided->AddCommandVoidReturn(&ciTestRobot::Count, this, "CountAgain", 0.0);
        provided->AddCommandVoidReturn(&ciTestRobot::GetPosition, this, "Now", 0.0, MTS_COMMAND_NOT_QUEUED);
        provided->AddCommandWriteReturn(&ciTestRobot::Add, this, "Add", 0.0, 0.0);
        provided->AddEventWrite(Moved, "Moved", 0.0);
    }
    ~ciTestRobot() override {
        Stop();
    }
    void Run(void) override {
        if (Hold) {
            return;
        }
        ProcessQueuedCommands();
        ProcessQueuedEventHandlers();
    }
    bool Stop(void) {
        Kill();
        return WaitToTerminate(5.0);
    }

    void Reset(void) {
        ++Resets;
    }
    void Move(const double & position) {
        Position = position;
        Moved(position);
    }
    void GetPosition(double & position) const {
        osaTestWaitFor([this] { return !HoldReads; }, 5.0);
        position = Position;
    }
    void Scale(const double & factor, double & result) const {
        result = Position * factor;
    }
    void Count(double & count) {
        count = ++Counter;
    }
    void Add(const double & term, double & sum) {
        sum = Position + term;
        Position = sum;
    }

    std::atomic<bool> Hold{false};
    std::atomic<bool> HoldReads{false};
    std::atomic<int> Resets{0};
    std::atomic<double> Position{0.0};
    int Counter = 0;
    mtsFunctionWrite Moved;
};

// A proxy component whose records the tests fill.
class ciTestProxy: public mtsComponentProxy
{
public:
    explicit ciTestProxy(const std::string & name):
        mtsComponentProxy(name)
    {}
    FunctionProxyAndEventHandlerProxyMapElement & AddRecord(const std::string & interfaceName) {
        FunctionProxyAndEventHandlerProxyMapElement * element = new FunctionProxyAndEventHandlerProxyMapElement;
        FunctionProxyAndEventHandlerProxyMap.AddItem(interfaceName, element, CMN_LOG_LEVEL_INIT_ERROR);
        return *element;
    }
};

// What the peer received, in order.
struct ciTestEvent
{
    std::string Operation;
    Ice::Long ID;
    Ice::Long Address;
    std::string Text;
};

// The client process's server endpoint as a test servant: admits the connecting client (or
// refuses it), keeps its callback, answers the event-generator fetch with a set given by the test,
// and records the events.
class ciTestPeerServant: public mtsComponentInterfaceProxy::ComponentInterfaceServer
{
public:
    void TestMessageFromClientToServer(const std::string &, const Ice::Current &) override {}
    bool AddClient(const std::string & name, Ice::Int connectionID, const Ice::Identity & identity,
                   const Ice::Current & current) override {
        std::lock_guard<std::mutex> lock(Mutex);
        ClientName = name;
        ConnectionID = connectionID;
        Context = current.ctx;
        Callback = mtsComponentInterfaceProxy::ComponentInterfaceClientPrx::uncheckedCast(current.con->createProxy(identity));
        return Admit;
    }
    void Refresh(const Ice::Current &) override {
        ++Refreshes;
    }
    void Shutdown(const Ice::Current &) override {}
    bool FetchEventGeneratorProxyPointers(const std::string &, const std::string &,
                                          mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet & set,
                                          const Ice::Current &) override {
        set = Events;
        return true;
    }
    void ExecuteEventVoid(Ice::Long id, const Ice::Current &) override {
        Record({"ExecuteEventVoid", id, 0, ""});
    }
    void ExecuteEventWriteSerialized(Ice::Long id, const std::string & text, const Ice::Current &) override {
        Record({"ExecuteEventWriteSerialized", id, 0, text});
    }
    void ExecuteEventReturnSerialized(Ice::Long id, Ice::Long address, const std::string & text,
                                      const Ice::Current &) override {
        Record({"ExecuteEventReturnSerialized", id, address, text});
    }

    // Waits, at most the bound, until count events have arrived; answers them.
    std::vector<ciTestEvent> WaitForEvents(size_t count, double boundInSeconds = 5.0) {
        std::unique_lock<std::mutex> lock(Mutex);
        Arrived.wait_for(lock, std::chrono::duration<double>(boundInSeconds), [&] { return Received.size() >= count; });
        return Received;
    }
    std::vector<ciTestEvent> TakeEvents(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        std::vector<ciTestEvent> taken;
        taken.swap(Received);
        return taken;
    }
    mtsComponentInterfaceProxy::ComponentInterfaceClientPrx GetCallback(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        return Callback;
    }

    std::atomic<bool> Admit{true};
    std::atomic<int> Refreshes{0};
    // while set, an event is held (at most 30 s) before it is recorded: a peer that takes no events
    std::atomic<bool> HoldEvents{false};
    // events that have reached the servant, held or not
    std::atomic<int> Arrivals{0};
    // microseconds each event takes before it is recorded: a handler slower than the stream
    std::atomic<int> EventMicroseconds{0};
    mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet Events;
    std::string ClientName;
    Ice::Int ConnectionID = 0;
    Ice::Context Context;

private:
    void Record(const ciTestEvent & event) {
        ++Arrivals;
        osaTestWaitFor([this] { return !HoldEvents; }, 30.0);
        if (const int taking = EventMicroseconds) {
            std::this_thread::sleep_for(std::chrono::microseconds(taking));
        }
        std::lock_guard<std::mutex> lock(Mutex);
        Received.push_back(event);
        Arrived.notify_all();
    }
    std::mutex Mutex;
    std::condition_variable Arrived;
    std::vector<ciTestEvent> Received;
    mtsComponentInterfaceProxy::ComponentInterfaceClientPrx Callback;
};
typedef IceUtil::Handle<ciTestPeerServant> ciTestPeerServantPtr;

// The peer process: its communicator, listening on 127.0.0.1 at a port the system chooses, runs
// the requests of a connection in the order they came, as a component-interface server does.
class ciTestPeer
{
public:
    ciTestPeer(void):
        Dispatcher(new mtsOrderedDispatcher("ciTestPeer")),
        Communicator(mtsWireTestPeers::Initialize(Dispatcher)),
        Servant(new ciTestPeerServant)
    {
        Adapter = Communicator->createObjectAdapterWithEndpoints("Peer", "tcp -h 127.0.0.1 -p 0");
        EndpointInfo = Communicator->proxyToString(Adapter->add(Servant, Ice::stringToIdentity("ComponentInterfaceServer")));
        Adapter->activate();
    }
    ~ciTestPeer() {
        Destroy();
    }
    // the peer process goes away
    void Destroy(void) {
        if (Communicator) {
            Communicator->destroy();
            Communicator = 0;
        }
        Dispatcher->Stop();
    }

    IceUtil::Handle<mtsOrderedDispatcher> Dispatcher;
    Ice::CommunicatorPtr Communicator;
    Ice::ObjectAdapterPtr Adapter;
    ciTestPeerServantPtr Servant;
    std::string EndpointInfo;
};

// The server process's side of the connection: the task, the proxy of the client component with
// its required-interface proxy "Required" connected to the task's "Arm", every kind of function
// proxy, and the three event-handler proxies. The handlers are observers of the task's end-user
// interface and outlive the task.
class ciTestServerSide
{
public:
    ciTestServerSide(void):
        Proxy("ClientProcess.ClientProxy"),
        Required(dynamic_cast<mtsInterfaceRequiredProxy *>(Proxy.AddInterfaceRequired("Required"))),
        Record(Proxy.AddRecord("Required")),
        Reset(new mtsFunctionVoid(true)),
        Move(new mtsFunctionWriteProxy),
        Position(new mtsFunctionReadProxy),
        Scale(new mtsFunctionQualifiedReadProxy),
        Count(new mtsFunctionVoidReturnProxy(Required)),
        CountAgain(new mtsFunctionVoidReturnProxy(Required)),
        Now(new mtsFunctionVoidReturnProxy(Required)),
        Add(new mtsFunctionWriteReturnProxy(Required)),
        ReturnEvent("BlockingCommandReturnExecuted", Required),
        BlockingEvent("BlockingCommandExecuted"),
        MovedEvent("Moved"),
        Task(new ciTestRobot)
    {
        Record.FunctionVoidProxyMap.AddItem("Reset", Reset, CMN_LOG_LEVEL_INIT_ERROR);
        Record.FunctionWriteProxyMap.AddItem("Move", Move, CMN_LOG_LEVEL_INIT_ERROR);
        Record.FunctionReadProxyMap.AddItem("Position", Position, CMN_LOG_LEVEL_INIT_ERROR);
        Record.FunctionQualifiedReadProxyMap.AddItem("Scale", Scale, CMN_LOG_LEVEL_INIT_ERROR);
        Record.FunctionVoidReturnProxyMap.AddItem("Count", Count, CMN_LOG_LEVEL_INIT_ERROR);
        Record.FunctionVoidReturnProxyMap.AddItem("CountAgain", CountAgain, CMN_LOG_LEVEL_INIT_ERROR);
        Record.FunctionVoidReturnProxyMap.AddItem("Now", Now, CMN_LOG_LEVEL_INIT_ERROR);
        Record.FunctionWriteReturnProxyMap.AddItem("Add", Add, CMN_LOG_LEVEL_INIT_ERROR);
        Required->AddFunction("Reset", *Reset);
        Required->AddFunction("Move", *Move);
        Required->AddFunction("Position", *Position);
        Required->AddFunction("Scale", *Scale);
        Required->AddFunction("Count", *Count);
        Required->AddFunction("CountAgain", *CountAgain);
        Required->AddFunction("Now", *Now);
        Required->AddFunction("Add", *Add);
        mtsInterfaceProvided * arm = Task->GetInterfaceProvided("Arm");
        Connected = Required->ConnectTo(arm);
        EndUser = arm->FindEndUserInterfaceByName("Required");
        Connected = Connected && EndUser && EndUser->AddObserver("BlockingCommandReturnExecuted", &ReturnEvent)
                    && EndUser->AddObserver("BlockingCommandExecuted", &BlockingEvent)
                    && EndUser->AddObserver("Moved", &MovedEvent);
        Task->Create();
        Task->WaitForState(mtsComponentState::READY, 5.0);
        Task->Start();
    }
    // no call reaches the task once the client stopped, and no event of the task finds the
    // client gone
    ~ciTestServerSide() {
        if (Client) {
            Client->StopProxy();
        }
        Task.reset();
        Client.reset();
    }

    // Starts the client towards the peer and wires the handler proxies to it with the peer's
    // event ids (by default 101 for the return event, 102 for the blocking one, 103 for Moved).
    bool Start(const std::string & endpointInfo, unsigned int connectionID = 7, Ice::Long returnID = 101,
               Ice::Long blockingID = 102, Ice::Long movedID = 103) {
        Client.reset(new mtsComponentInterfaceProxyClient(endpointInfo, connectionID));
        if (!Client->StartProxy(&Proxy)) {
            return false;
        }
        WireEvents(returnID, blockingID, movedID);
        return true;
    }
    void WireEvents(Ice::Long returnID, Ice::Long blockingID, Ice::Long movedID) {
        Wire(ReturnEvent, returnID);
        Wire(BlockingEvent, blockingID);
        Wire(MovedEvent, movedID);
    }
    template <class _proxyType>
    void Wire(_proxyType & handler, Ice::Long id) {
        handler.SetNetworkProxy(Client.get(), 0);
        handler.SetCommandID(id);
        handler.Enable();
    }

    static Ice::Long IdOf(const void * object) {
        return static_cast<Ice::Long>(reinterpret_cast<intptr_t>(object));
    }

    ciTestProxy Proxy;
    mtsInterfaceRequiredProxy * Required;
    mtsComponentProxy::FunctionProxyAndEventHandlerProxyMapElement & Record;
    mtsFunctionVoid * Reset;
    mtsFunctionWriteProxy * Move;
    mtsFunctionReadProxy * Position;
    mtsFunctionQualifiedReadProxy * Scale;
    mtsFunctionVoidReturnProxy * Count;
    mtsFunctionVoidReturnProxy * CountAgain;
    mtsFunctionVoidReturnProxy * Now;
    mtsFunctionWriteReturnProxy * Add;
    mtsCommandVoidProxyForReturnEvent ReturnEvent;
    mtsCommandVoidProxy BlockingEvent;
    mtsCommandWriteProxy MovedEvent;
    std::unique_ptr<ciTestRobot> Task;
    mtsInterfaceProvided * EndUser = nullptr;
    bool Connected = false;
    std::unique_ptr<mtsComponentInterfaceProxyClient> Client;
};

// ---------------------------------------------------------------------------------------------
// The client process.

// The client component: calls the server's "Arm" and records its "Moved" events.
class ciTestUser: public mtsComponent
{
public:
    ciTestUser(void):
        mtsComponent("User")
    {
        Required = AddInterfaceRequiredWithSystemEventHandlers("Required");
        Required->AddFunction("Reset", Reset);
        Required->AddFunction("Count", Count);
        Required->AddFunction("Move", Move);
        Required->AddFunction("Position", Position);
        Required->AddEventHandlerWrite(&ciTestUser::OnMoved, this, "Moved", MTS_EVENT_HANDLER_NOT_QUEUED);
        // a caller nobody wakes gives up within the tests' bound
        for (mtsFunctionBase * function : std::initializer_list<mtsFunctionBase *>{&Reset, &Count, &Move}) {
            function->SetBlockingTimeout(5.0);
        }
    }
    void OnMoved(const double & position) {
        std::lock_guard<std::mutex> lock(Mutex);
        Moved.push_back(position);
    }
    std::vector<double> GetMoved(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        return Moved;
    }

    mtsInterfaceRequired * Required;
    mtsFunctionVoid Reset;
    mtsFunctionVoidReturn Count;
    mtsFunctionWrite Move;
    mtsFunctionRead Position;

private:
    std::mutex Mutex;
    std::vector<double> Moved;
};

// The client process's proxy of the server component: "Arm" made of command and event proxies.
class ciTestServerProxy: public ciTestProxy
{
public:
    ciTestServerProxy(void):
        ciTestProxy("ServerProcess.RobotProxy"),
        Arm(AddInterfaceProvided("Arm", MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, true)),
        Reset(new mtsCommandVoidProxy("Reset")),
        Count(new mtsCommandVoidReturnProxy("Count")),
        Move(new mtsCommandWriteProxy("Move")),
        Position(new mtsCommandReadProxy("Position"))
    {
        Count->SetResultPrototype(new mtsDouble);
        Move->SetArgumentPrototype(new mtsDouble);
        Position->SetArgumentPrototype(new mtsDouble);
        Arm->AddCommandVoid(Reset);
        Arm->AddCommandVoidReturn(Count);
        Arm->AddCommandWrite(Move);
        Arm->AddCommandRead(Position);
        mtsMulticastCommandWriteProxy * moved = new mtsMulticastCommandWriteProxy("Moved");
        moved->SetArgumentPrototype(new mtsDouble);
        Arm->AddEvent("Moved", moved);
        for (const char * name : {"BlockingCommandExecuted", "BlockingCommandReturnExecuted"}) {
            Arm->AddEvent(name, new mtsMulticastCommandVoidProxy(name));
        }
    }
    // the ids the peer handed out, by name, become the command proxies' ids
    void Wire(mtsComponentInterfaceProxyServer & server, const mtsComponentInterfaceProxy::FunctionProxyPointerSet & set) {
        auto wire = [&](mtsCommandProxyBase & proxy, mtsCommandBase & command,
                        const mtsComponentInterfaceProxy::FunctionProxySeq & sequence) {
            for (const auto & element : sequence) {
                if (element.Name == command.GetName()) {
                    proxy.SetNetworkProxy(&server, 7);
                    proxy.SetCommandID(element.FunctionProxyId);
                    command.Enable();
                }
            }
        };
        wire(*Reset, *Reset, set.FunctionVoidProxies);
        wire(*Count, *Count, set.FunctionVoidReturnProxies);
        wire(*Move, *Move, set.FunctionWriteProxies);
        wire(*Position, *Position, set.FunctionReadProxies);
    }

    mtsInterfaceProvided * Arm;
    mtsCommandVoidProxy * Reset;
    mtsCommandVoidReturnProxy * Count;
    mtsCommandWriteProxy * Move;
    mtsCommandReadProxy * Position;
};

