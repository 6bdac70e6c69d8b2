/*
  The global component manager as a process of the network sees it: one endpoint per process,
  owned by the local manager, that sends every registry operation to the global manager's server
  and hands the global manager's calls back to the local manager.

  Two callback objects exist once started: the keep-alive one (Servant), which calls the server's
  Refresh once per ClientKeepAlivePeriod on a thread of its own and is never served, and the one
  the callback adapter serves on the client's own connection (Callback). The global manager's
  requests that call it back (the proxies and connection sides it has this process make) are
  worked on threads of their own (mtsBlockingCallRunner), so that the pool that serves the link
  stays free to read the answers of those calls and to answer keep-alive pings.

  Loss of the server: a failed Refresh or a network failure of any outgoing call reports the loss
  through OnServerDisconnect, which stops the endpoint once and tells the owner that the global
  manager is gone. There is no reconnection; a stopped endpoint answers every registry operation
  with its failure value and makes no network call.

  Threads: registry operations run on the caller's thread and take no lock of their own beyond a
  copy of the server handle under StateLock. A report of the loss that finds another report under
  way leaves at once: the holder finishes the job, and it may be waiting for the reporter's thread
  (the keep-alive thread), so waiting would deadlock. StopProxy and the destructor wait for the
  worker and keep-alive threads unless they run on one of them, so the owner may delete the
  endpoint as soon as StopProxy has returned.
*/
#pragma once

#include <mtsBlockingCallRunner.h>

#include <mtsManagerGlobalInterface.h>
#include <mtsManagerLocalNetworkInterface.h>
#include <mtsManagerProxy.h>
#include <mtsProxyBaseClient.h>

#include <IceUtil/Monitor.h>

#include <atomic>
#include <mutex>

// A local manager names itself by its process name on the network. The owner is the local
// manager's contract: the client depends on it, never on the local manager itself.
template <>
struct mtsProxyOwnerName<mtsManagerLocalNetworkInterface>
{
    static std::string Get(const mtsManagerLocalNetworkInterface & owner) {
        return owner.GetProcessName("");
    }
};

class mtsManagerProxyClient: public mtsProxyBaseClient<mtsManagerLocalNetworkInterface>,
                             public mtsManagerGlobalInterface
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

    typedef mtsProxyBaseClient<mtsManagerLocalNetworkInterface> BaseClientType;

public:
    typedef mtsManagerProxy::ManagerServerPrx ManagerServerProxyType;

    // A callback object of the endpoint: serves the global manager's calls by handing them to the
    // endpoint, and (the endpoint's own Servant) runs the keep-alive thread.
    class ManagerClientI: public mtsManagerProxy::ManagerClient, public IceUtil::Monitor<IceUtil::Mutex>
    {
    public:
        ManagerClientI(const Ice::CommunicatorPtr & communicator, const Ice::LoggerPtr & logger,
                       const ManagerServerProxyType & server, mtsManagerProxyClient * proxyClient);
        ~ManagerClientI() override;

        // Starts the keep-alive thread.
        void Start(void);
        // The keep-alive loop: Refresh once per period while the endpoint is active.
        void Run(void);
        // Unlinks the endpoint and ends the keep-alive thread: joined from any other thread, left
        // to end by itself when called on it.
        void Stop(void);
        bool IsActiveProxy(void) const;
        // Ends the threads of the requests handed on, once the communicator is gone (a request's
        // own thread is not waited for).
        void JoinRequests(void);

        void TestMessageFromServerToClient(const std::string & message, const Ice::Current &) override;
        void CreateComponentProxy_async(const mtsManagerProxy::AMD_ManagerClient_CreateComponentProxyPtr & callback,
            const std::string & componentProxyName, const Ice::Current &) override;
        void RemoveComponentProxy_async(const mtsManagerProxy::AMD_ManagerClient_RemoveComponentProxyPtr & callback,
            const std::string & componentProxyName, const Ice::Current &) override;
        void CreateInterfaceProvidedProxy_async(const mtsManagerProxy::AMD_ManagerClient_CreateInterfaceProvidedProxyPtr & callback,
            const std::string & serverComponentProxyName,
            const mtsManagerProxy::InterfaceProvidedDescription & description, const Ice::Current &) override;
        void CreateInterfaceRequiredProxy_async(const mtsManagerProxy::AMD_ManagerClient_CreateInterfaceRequiredProxyPtr & callback,
            const std::string & clientComponentProxyName,
            const mtsManagerProxy::InterfaceRequiredDescription & description, const Ice::Current &) override;
        void RemoveInterfaceProvidedProxy_async(const mtsManagerProxy::AMD_ManagerClient_RemoveInterfaceProvidedProxyPtr & callback,
            const std::string & componentProxyName,
            const std::string & interfaceProvidedProxyName, const Ice::Current &) override;
        void RemoveInterfaceRequiredProxy_async(const mtsManagerProxy::AMD_ManagerClient_RemoveInterfaceRequiredProxyPtr & callback,
            const std::string & componentProxyName,
            const std::string & interfaceRequiredProxyName, const Ice::Current &) override;
        void ConnectServerSideInterface_async(const mtsManagerProxy::AMD_ManagerClient_ConnectServerSideInterfacePtr & callback,
            Ice::Int connectionID, const mtsManagerProxy::ConnectionStringSet & strings, const Ice::Current &) override;
        void ConnectClientSideInterface_async(const mtsManagerProxy::AMD_ManagerClient_ConnectClientSideInterfacePtr & callback,
            Ice::Int connectionID, const mtsManagerProxy::ConnectionStringSet & strings, const Ice::Current &) override;
        bool GetInterfaceProvidedDescription(const std::string & componentName, const std::string & interfaceName,
                                             mtsManagerProxy::InterfaceProvidedDescription & description,
                                             const Ice::Current &) override;
        bool GetInterfaceRequiredDescription(const std::string & componentName, const std::string & interfaceName,
                                             mtsManagerProxy::InterfaceRequiredDescription & description,
                                             const Ice::Current &) override;
        std::string GetProcessName(const Ice::Current &) override;
        void GetNamesOfCommands(const std::string & componentName, const std::string & interfaceName,
                                mtsManagerProxy::StringSeq & names, const Ice::Current &) override;
        void GetNamesOfEventGenerators(const std::string & componentName, const std::string & interfaceName,
                                       mtsManagerProxy::StringSeq & names, const Ice::Current &) override;
        void GetNamesOfFunctions(const std::string & componentName, const std::string & interfaceName,
                                 mtsManagerProxy::StringSeq & names, const Ice::Current &) override;
        void GetNamesOfEventHandlers(const std::string & componentName, const std::string & interfaceName,
                                     mtsManagerProxy::StringSeq & names, const Ice::Current &) override;
        void GetDescriptionOfCommand(const std::string & componentName, const std::string & interfaceName,
                                     const std::string & commandName, std::string & description,
                                     const Ice::Current &) override;
        void GetDescriptionOfEventGenerator(const std::string & componentName, const std::string & interfaceName,
                                            const std::string & eventGeneratorName, std::string & description,
                                            const Ice::Current &) override;
        void GetDescriptionOfFunction(const std::string & componentName, const std::string & interfaceName,
                                      const std::string & functionName, std::string & description,
                                      const Ice::Current &) override;
        void GetDescriptionOfEventHandler(const std::string & componentName, const std::string & interfaceName,
                                          const std::string & eventHandlerName, std::string & description,
                                          const Ice::Current &) override;

    private:
        void LogError(const std::string & message) const;
        // hands the work of a request on; answer(false) when it cannot be
        template <class _callbackType, class _workType>
        void HandOn(const _callbackType & callback, _workType work);

        typedef IceUtil::Handle<SenderThread<IceUtil::Handle<ManagerClientI>>> SenderType;

        Ice::CommunicatorPtr Communicator;
        // The threads of the registry's requests that call it back (the ["amd"] operations): the
        // proxies made for a connection register with the registry while it waits for them, and
        // the answers to those calls come on this link, read by the pool that served the request.
        mtsBlockingCallRunner Requests;
        // made by Start only: a thread handle that holds its servant would otherwise keep a
        // callback object that is never started alive for ever
        SenderType Sender;
        Ice::LoggerPtr Logger;
        std::atomic<mtsManagerProxyClient *> ProxyClient;
        ManagerServerProxyType ServerProxy;
    };
    typedef IceUtil::Handle<ManagerClientI> ManagerClientIPtr;

    // endpointInfo: "ManagerServerCommunicator:default -h <address> -p <port>"
    explicit mtsManagerProxyClient(const std::string & endpointInfo);
    ~mtsManagerProxyClient() override;

    // True once connected, registered with the server and active. False when Ice could not be
    // set up, the server refused the registration, or the worker did not start in time. Ice
    // exceptions of the connection steps after initialization reach the caller.
    bool StartProxy(mtsManagerLocalNetworkInterface * owner) override;
    void StopProxy(void) override;
    // whether the last StartProxy failed because the server refused the registration (the name)
    bool WasRefused(void) const {
        return Refused;
    }
    // The address of this end of the link to the global manager, that of the interface that
    // reaches the manager's host; empty without a link.
    std::string GetLocalAddress(void);

    // The server endpoint text for a global manager at that address and port.
    static std::string MakeEndpointInfo(const std::string & address, const std::string & port);
    static const std::string & GetConnectionIDKey(void);

    // Fills the seven names of a connection request.
    static void BuildConnectionStringSet(const std::string & requestProcessName,
                                         const std::string & clientProcessName, const std::string & clientComponentName,
                                         const std::string & clientInterfaceRequiredName,
                                         const std::string & serverProcessName, const std::string & serverComponentName,
                                         const std::string & serverInterfaceProvidedName,
                                         mtsManagerProxy::ConnectionStringSet & connectionStringSet);

    // mtsManagerGlobalInterface: each operation is one wire call. The removals' trailing flags
    // are for the in-process registry and are not sent.
    bool AddProcess(const std::string & processName) override;
    bool FindProcess(const std::string & processName) const override;
    bool RemoveProcess(const std::string & processName, const bool networkDisconnect) override;
    bool AddComponent(const std::string & processName, const std::string & componentName) override;
    bool FindComponent(const std::string & processName, const std::string & componentName) const override;
    bool RemoveComponent(const std::string & processName, const std::string & componentName, const bool lock) override;
    bool AddInterfaceProvidedOrOutput(const std::string & processName, const std::string & componentName,
                                      const std::string & interfaceName) override;
    bool AddInterfaceRequiredOrInput(const std::string & processName, const std::string & componentName,
                                     const std::string & interfaceName) override;
    bool FindInterfaceProvidedOrOutput(const std::string & processName, const std::string & componentName,
                                       const std::string & interfaceName) const override;
    bool FindInterfaceRequiredOrInput(const std::string & processName, const std::string & componentName,
                                      const std::string & interfaceName) const override;
    // sent together, then waited on: one round trip for the whole batch
    void FindInterfaces(const std::string & processName, std::vector<InterfaceLookup> & lookups) const override;
    bool RemoveInterfaceProvidedOrOutput(const std::string & processName, const std::string & componentName,
                                         const std::string & interfaceName, const bool lock) override;
    bool RemoveInterfaceRequiredOrInput(const std::string & processName, const std::string & componentName,
                                        const std::string & interfaceName, const bool lock) override;
    unsigned int Connect(const std::string & requestProcessName,
                         const std::string & clientProcessName, const std::string & clientComponentName,
                         const std::string & clientInterfaceRequiredName,
                         const std::string & serverProcessName, const std::string & serverComponentName,
                         const std::string & serverInterfaceProvidedName) override;
    bool ConnectConfirm(const unsigned int connectionID) override;
    bool Disconnect(const std::string & clientProcessName, const std::string & clientComponentName,
                    const std::string & clientInterfaceRequiredName,
                    const std::string & serverProcessName, const std::string & serverComponentName,
                    const std::string & serverInterfaceProvidedName) override;
    bool Disconnect(const unsigned int connectionID) override;
    bool InitiateConnect(const unsigned int connectionID) override;
    bool ConnectServerSideInterfaceRequest(const unsigned int connectionID) override;
    // the list of connections is not available over the network: the list is left as it is
    void GetListOfConnections(std::vector<mtsDescriptionConnection> & list) const override;
    bool SetInterfaceProvidedProxyAccessInfo(const unsigned int connectionID, const std::string & endpointInfo) override;
    bool GetInterfaceProvidedProxyAccessInfo(const std::string & clientProcessName, const std::string & serverProcessName,
                                             const std::string & serverComponentName,
                                             const std::string & serverInterfaceProvidedName,
                                             std::string & endpointInfo) override;
    bool GetInterfaceProvidedProxyAccessInfo(const unsigned int connectionID, std::string & endpointInfo) override;

    // The wire calls. Not active: the failure value at once, without a line. A network failure
    // is logged, reported as a lost server and answered by the failure value.
    void SendTestMessageFromClientToServer(const std::string & message);
    bool SendAddProcess(const std::string & processName);
    bool SendFindProcess(const std::string & processName);
    bool SendRemoveProcess(const std::string & processName);
    bool SendAddComponent(const std::string & processName, const std::string & componentName);
    bool SendFindComponent(const std::string & processName, const std::string & componentName);
    bool SendRemoveComponent(const std::string & processName, const std::string & componentName);
    bool SendAddInterfaceProvided(const std::string & processName, const std::string & componentName,
                                  const std::string & interfaceName);
    bool SendAddInterfaceRequired(const std::string & processName, const std::string & componentName,
                                  const std::string & interfaceName);
    bool SendFindInterfaceProvided(const std::string & processName, const std::string & componentName,
                                   const std::string & interfaceName);
    bool SendFindInterfaceRequired(const std::string & processName, const std::string & componentName,
                                   const std::string & interfaceName);
    bool SendRemoveInterfaceProvided(const std::string & processName, const std::string & componentName,
                                     const std::string & interfaceName);
    bool SendRemoveInterfaceRequired(const std::string & processName, const std::string & componentName,
                                     const std::string & interfaceName);
    int SendConnect(const mtsManagerProxy::ConnectionStringSet & strings);
    bool SendConnectConfirm(unsigned int connectionID);
    bool SendDisconnect(const mtsManagerProxy::ConnectionStringSet & strings);
    bool SendDisconnect(unsigned int connectionID);
    bool SendInitiateConnect(unsigned int connectionID);
    bool SendConnectServerSideInterfaceRequest(unsigned int connectionID);
    bool SendSetInterfaceProvidedProxyAccessInfo(unsigned int connectionID, const std::string & endpointInfo);
    bool SendGetInterfaceProvidedProxyAccessInfo(const std::string & clientProcessName,
                                                 const std::string & serverProcessName,
                                                 const std::string & serverComponentName,
                                                 const std::string & serverInterfaceProvidedName,
                                                 std::string & endpointInfo);
    bool SendGetInterfaceProvidedProxyAccessInfo(unsigned int connectionID, std::string & endpointInfo);

    // The global manager's calls, handed to the owner with an empty listener id; the failure
    // value when there is no owner.
    void ReceiveTestMessageFromServerToClient(const std::string & message) const;
    bool ReceiveCreateComponentProxy(const std::string & componentProxyName);
    bool ReceiveRemoveComponentProxy(const std::string & componentProxyName);
    bool ReceiveCreateInterfaceProvidedProxy(const std::string & serverComponentProxyName,
                                             const mtsManagerProxy::InterfaceProvidedDescription & description);
    bool ReceiveCreateInterfaceRequiredProxy(const std::string & clientComponentProxyName,
                                             const mtsManagerProxy::InterfaceRequiredDescription & description);
    bool ReceiveRemoveInterfaceProvidedProxy(const std::string & componentProxyName,
                                             const std::string & interfaceProvidedProxyName);
    bool ReceiveRemoveInterfaceRequiredProxy(const std::string & componentProxyName,
                                             const std::string & interfaceRequiredProxyName);
    bool ReceiveConnectServerSideInterface(int connectionID, const mtsManagerProxy::ConnectionStringSet & strings);
    bool ReceiveConnectClientSideInterface(int connectionID, const mtsManagerProxy::ConnectionStringSet & strings);
    bool ReceiveGetInterfaceProvidedDescription(const std::string & componentName, const std::string & interfaceName,
                                                mtsManagerProxy::InterfaceProvidedDescription & description);
    bool ReceiveGetInterfaceRequiredDescription(const std::string & componentName, const std::string & interfaceName,
                                                mtsManagerProxy::InterfaceRequiredDescription & description);
    std::string ReceiveGetProcessName(void) const;
    void ReceiveGetNamesOfCommands(const std::string & componentName, const std::string & interfaceName,
                                   mtsManagerProxy::StringSeq & names);
    void ReceiveGetNamesOfEventGenerators(const std::string & componentName, const std::string & interfaceName,
                                          mtsManagerProxy::StringSeq & names);
    void ReceiveGetNamesOfFunctions(const std::string & componentName, const std::string & interfaceName,
                                    mtsManagerProxy::StringSeq & names);
    void ReceiveGetNamesOfEventHandlers(const std::string & componentName, const std::string & interfaceName,
                                        mtsManagerProxy::StringSeq & names);
    void ReceiveGetDescriptionOfCommand(const std::string & componentName, const std::string & interfaceName,
                                        const std::string & commandName, std::string & description);
    void ReceiveGetDescriptionOfEventGenerator(const std::string & componentName, const std::string & interfaceName,
                                               const std::string & eventGeneratorName, std::string & description);
    void ReceiveGetDescriptionOfFunction(const std::string & componentName, const std::string & interfaceName,
                                         const std::string & functionName, std::string & description);
    void ReceiveGetDescriptionOfEventHandler(const std::string & componentName, const std::string & interfaceName,
                                             const std::string & eventHandlerName, std::string & description);

    // Reports the loss of the server once: logs it, stops the endpoint and tells the owner.
    void OnServerDisconnect(const Ice::Exception & exception) override;

    // seconds StartProxy waits for the worker thread
    void SetStartupTimeout(double seconds) {
        StartupTimeoutInSeconds = seconds;
    }

protected:
    void CreateProxy(void) override;
    // the keep-alive thread; active before it starts, as it runs only while the endpoint is active
    void StartServant(void) override;
    // a worker that has left the communicator stops the endpoint
    void OnWorkerEnd(void) override;
    void StopServant(void) override;

private:
    // One wire call; see the Send family.
    template <class _resultType, class _callType>
    _resultType Send(const char * wrapperName, _resultType failure, _callType call);

    ManagerServerProxyType GetServerProxy(void);

    ManagerServerProxyType ManagerServerProxy;
    ManagerClientIPtr Servant;
    // the callback object the adapter serves (made by StartProxy): unlinked, its requests answered
    // and their threads joined by the stop
    ManagerClientIPtr Callback;
    // Callback's requests: answered before the communicator goes (Close), joined after it (Join)
    void CloseCallbackRequests(void);
    void JoinCallbackRequests(void);
    double StartupTimeoutInSeconds;
    // taken by one report of a lost server at a time; others leave (see the class comment)
    std::mutex DisconnectionLock;
    // set and read by the thread that starts the endpoint
    bool Refused = false;
};
