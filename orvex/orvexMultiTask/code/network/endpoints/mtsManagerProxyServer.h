/*
  The global component manager's network face.

  Every other process's local manager registers its callback with AddClient and then reaches the
  registry through the servant ManagerServerI, which hands each wire call to a Receive operation
  of this endpoint. In the other direction the registry treats this endpoint as the local manager
  of every remote process: each local-manager operation goes, as a Send operation, to the
  callback of the process named by its listener id.

  A process acts only for itself: apart from AddClient, Refresh, Shutdown and the test message,
  a request needs a caller registered under the request's connection key, and a request that
  names a process (or a connection) must name the caller's own process (or a connection with
  the caller at one end). The Find operations are open to any registered caller. A refused
  request answers its failure value and is logged.

  The servant's check thread drops connections whose confirmation is overdue and pings every
  client once per keep-alive period; a client that cannot be reached, by the ping or by a failed
  Send, counts as a lost process and takes its registrations out of the registry.

  Locks: the base's ClientMapLock guards the tables; the ping pass walks a copy of them, and a
  Send copies the callback handle under it, so that the wire is called with no lock held and a
  process that does not answer delays no other process's requests.

  Threads: Ice's pool only reads, admits and serves the requests that never wait on another
  process (registrations, look-ups, keep-alive refreshes, pings and the answers to the registry's
  own calls). A request whose work calls other processes (Connect, RemoveProcess, InitiateConnect,
  ConnectServerSideInterfaceRequest; answered asynchronously, the wire unchanged) runs on a thread
  of its own (mtsBlockingCallRunner), and so does the removal of a process that the check thread
  found lost: the check thread only pings and judges, and no thread of a pool waits on a call that
  needs a thread of the same pool, however many processes connect at once.
*/
#pragma once

#include <mtsBlockingCallRunner.h>
#include <mtsManagerGlobalNetworkInterface.h>
#include <mtsManagerLocalInterface.h>
#include <mtsManagerProxy.h>
#include <mtsManagerProxyServerBase.h>
#include <mtsProxyBaseServer.h>

#include <IceUtil/Monitor.h>

// The registry names itself "GlobalComponentManager" on the network. The owner is the registry's
// contract: the server depends on it, never on the global manager itself.
template <>
struct mtsProxyOwnerName<mtsManagerGlobalNetworkInterface>
{
    static std::string Get(const mtsManagerGlobalNetworkInterface &) {
        return "GlobalComponentManager";
    }
};

class mtsManagerProxyServer:
    public mtsProxyBaseServer<mtsManagerGlobalNetworkInterface, mtsManagerProxy::ManagerClientPrx, std::string>,
    public mtsManagerLocalInterface,
    public mtsManagerProxyServerBase
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

    typedef mtsProxyBaseServer<mtsManagerGlobalNetworkInterface, mtsManagerProxy::ManagerClientPrx, std::string>
        BaseServerType;

public:
    typedef mtsManagerProxy::ManagerClientPrx ManagerClientProxyType;

    class ManagerServerI: public mtsManagerProxy::ManagerServer, public IceUtil::Monitor<IceUtil::Mutex>
    {
    public:
        ManagerServerI(const Ice::CommunicatorPtr & communicator, const Ice::LoggerPtr & logger,
                       mtsManagerProxyServer * server);
        ~ManagerServerI() override;

        void Start(void);
        void Run(void);
        void Stop(void);

        void TestMessageFromClientToServer(const std::string & message, const Ice::Current & current) override;
        bool AddClient(const std::string & processName, const Ice::Identity & identity, const Ice::Current & current) override;
        void Refresh(const Ice::Current &) override {}
        void Shutdown(const Ice::Current &) override {}
        bool AddProcess(const std::string & processName, const Ice::Current & current) override;
        bool FindProcess(const std::string & processName, const Ice::Current & current) override;
        void RemoveProcess_async(const mtsManagerProxy::AMD_ManagerServer_RemoveProcessPtr & callback,
                                 const std::string & processName, const Ice::Current & current) override;
        bool AddComponent(const std::string & processName, const std::string & componentName, const Ice::Current & current) override;
        bool FindComponent(const std::string & processName, const std::string & componentName, const Ice::Current & current) override;
        bool RemoveComponent(const std::string & processName, const std::string & componentName, const Ice::Current & current) override;
        bool AddInterfaceProvided(const std::string & processName, const std::string & componentName, const std::string & interfaceName,
                                  const Ice::Current & current) override;
        bool AddInterfaceRequired(const std::string & processName, const std::string & componentName, const std::string & interfaceName,
                                  const Ice::Current & current) override;
        bool FindInterfaceProvided(const std::string & processName, const std::string & componentName, const std::string & interfaceName,
                                   const Ice::Current & current) override;
        bool FindInterfaceRequired(const std::string & processName, const std::string & componentName, const std::string & interfaceName,
                                   const Ice::Current & current) override;
        bool RemoveInterfaceProvided(const std::string & processName, const std::string & componentName, const std::string & interfaceName,
                                     const Ice::Current & current) override;
        bool RemoveInterfaceRequired(const std::string & processName, const std::string & componentName, const std::string & interfaceName,
                                     const Ice::Current & current) override;
        void Connect_async(const mtsManagerProxy::AMD_ManagerServer_ConnectPtr & callback,
                           const mtsManagerProxy::ConnectionStringSet & connectionStrings,
                           const Ice::Current & current) override;
        bool ConnectConfirm(Ice::Int connectionID, const Ice::Current & current) override;
        bool DisconnectWithID(Ice::Int connectionID, const Ice::Current & current) override;
        bool Disconnect(const mtsManagerProxy::ConnectionStringSet & connectionStrings, const Ice::Current & current) override;
        bool SetInterfaceProvidedProxyAccessInfo(Ice::Int connectionID, const std::string & endpointInfo,
                                                 const Ice::Current & current) override;
        bool GetInterfaceProvidedProxyAccessInfo(const std::string & clientProcessName, const std::string & serverProcessName,
                                                 const std::string & serverComponentName, const std::string & serverInterfaceName,
                                                 std::string & endpointInfo, const Ice::Current & current) override;
        bool GetInterfaceProvidedProxyAccessInfoWithID(Ice::Int connectionID, std::string & endpointInfo,
                                                       const Ice::Current & current) override;
        void InitiateConnect_async(const mtsManagerProxy::AMD_ManagerServer_InitiateConnectPtr & callback,
                                   Ice::Int connectionID, const Ice::Current & current) override;
        void ConnectServerSideInterfaceRequest_async(
            const mtsManagerProxy::AMD_ManagerServer_ConnectServerSideInterfaceRequestPtr & callback,
            Ice::Int connectionID, const Ice::Current & current) override;

        // Refuses further requests of the blocking kind and answers those still running with their
        // failure value, so that the communicator, which waits for open requests, can go.
        void CloseRequests(void);
        // Runs work on a request thread; false, with nothing run, once the requests are closed.
        bool HandOn(std::function<void()> work) {
            return Requests.Run(std::move(work));
        }

    private:
        void LogError(const std::string & message) const;
        // The endpoint when the caller may make the request, else null (refusals are logged):
        // the caller must be registered under the request's connection key and, unless ends is
        // empty, be one of the processes in ends. Null as well once the servant is stopped.
        mtsManagerProxyServer * Admit(const char * operation, const Ice::Current & current,
                                      const std::vector<std::string> & ends, const std::string & named) const;
        mtsManagerProxyServer * Admit(const char * operation, const Ice::Current & current,
                                      const std::string & process) const {
            return Admit(operation, current, {process}, process);
        }
        // for requests on a connection: the caller at one end of it (an unknown id is the
        // registry's to refuse)
        mtsManagerProxyServer * AdmitConnection(const char * operation, const Ice::Current & current,
                                                Ice::Int connectionID) const;

        Ice::CommunicatorPtr Communicator;
        // the threads of the requests that wait on other processes (the ["amd"] operations)
        mtsBlockingCallRunner Requests;
        IceUtil::Handle<SenderThread<IceUtil::Handle<ManagerServerI>>> Sender;
        Ice::LoggerPtr Logger;
        std::atomic<mtsManagerProxyServer *> Server;
    };
    typedef IceUtil::Handle<ManagerServerI> ManagerServerIPtr;

    mtsManagerProxyServer(const std::string & adapterName, const std::string & communicatorID);
    // The registry's server factory (mtsManagerProxyServerBase::SetFactory): the program that
    // hosts the registry sets it before StartServer.
    static mtsManagerProxyServerBase * Make(const std::string & adapterName, const std::string & communicatorID);
    ~mtsManagerProxyServer() override;

    // mtsProxyBaseServer and mtsManagerProxyServerBase
    bool StartProxy(mtsManagerGlobalNetworkInterface * owner) override;
    void StopProxy(void) override;
    bool IsActiveProxy(void) const override {
        return BaseServerType::IsActiveProxy();
    }
    std::string GetProxyName(void) const override {
        return BaseServerType::GetProxyName();
    }
    void Trace(const std::string & category, const std::string & message) override {
        LogTrace(category, message);
    }
    mtsManagerLocalInterface * GetManagerLocalInterface(void) override {
        return this;
    }
    bool IsManagerProxyServer(void) const override {
        return true;
    }

    // The callback of the process, or a null proxy when none is registered or not active.
    ManagerClientProxyType GetNetworkProxyClient(const std::string & clientID);
    void ConnectCheckTimeout(void);

    // Full path of the first readable properties file of that name, empty when none is found.
    static std::string FindIcePropertyFile(const std::string & fileName);
    // "GCM.Port" of "config.GCM", empty without the key; the property load's errors pass through.
    static std::string GetGCMPortNumberAsString(void);
    static std::string GetManagerCommunicatorID(void);
    static std::string GetConnectionIDKey(void);

    // Writes the six names into ClientProcessName..ServerInterfaceName; RequestProcessName stays.
    static void BuildConnectionStringSet(const std::string & clientProcessName, const std::string & clientComponentName,
                                         const std::string & clientInterfaceRequiredName,
                                         const std::string & serverProcessName, const std::string & serverComponentName,
                                         const std::string & serverInterfaceProvidedName,
                                         mtsManagerProxy::ConnectionStringSet & connectionStringSet);

    // Copies between the wire and in-process forms of the descriptions: the destination ends up
    // with exactly the source's elements, in the source's order.
    static void ConvertInterfaceProvidedDescription(const mtsManagerProxy::InterfaceProvidedDescription & source,
                                                    mtsInterfaceCommon::InterfaceProvidedDescription & destination);
    static void ConvertInterfaceRequiredDescription(const mtsManagerProxy::InterfaceRequiredDescription & source,
                                                    mtsInterfaceCommon::InterfaceRequiredDescription & destination);
    static void ConstructInterfaceProvidedDescriptionFrom(const mtsInterfaceCommon::InterfaceProvidedDescription & source,
                                                          mtsManagerProxy::InterfaceProvidedDescription & destination);
    static void ConstructInterfaceRequiredDescriptionFrom(const mtsInterfaceCommon::InterfaceRequiredDescription & source,
                                                          mtsManagerProxy::InterfaceRequiredDescription & destination);

    // Local-manager operations, each sent to the process named by the listener id.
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
    std::string GetProcessName(const std::string & listenerID) const override;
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

    // The wire form of every local-manager operation (the test message: the base's sender).
    bool SendCreateComponentProxy(const std::string & componentProxyName, const std::string & clientID);
    bool SendRemoveComponentProxy(const std::string & componentProxyName, const std::string & clientID);
    bool SendCreateInterfaceProvidedProxy(const std::string & serverComponentProxyName,
                                          const mtsManagerProxy::InterfaceProvidedDescription & description,
                                          const std::string & clientID);
    bool SendCreateInterfaceRequiredProxy(const std::string & clientComponentProxyName,
                                          const mtsManagerProxy::InterfaceRequiredDescription & description,
                                          const std::string & clientID);
    bool SendRemoveInterfaceProvidedProxy(const std::string & componentProxyName,
                                          const std::string & interfaceProvidedProxyName, const std::string & clientID);
    bool SendRemoveInterfaceRequiredProxy(const std::string & componentProxyName,
                                          const std::string & interfaceRequiredProxyName, const std::string & clientID);
    bool SendConnectServerSideInterface(int connectionID, const mtsManagerProxy::ConnectionStringSet & strings,
                                        const std::string & clientID);
    bool SendConnectClientSideInterface(int connectionID, const mtsManagerProxy::ConnectionStringSet & strings,
                                        const std::string & clientID);
    bool SendGetInterfaceProvidedDescription(const std::string & componentName, const std::string & interfaceName,
                                             mtsManagerProxy::InterfaceProvidedDescription & description,
                                             const std::string & clientID);
    bool SendGetInterfaceRequiredDescription(const std::string & componentName, const std::string & interfaceName,
                                             mtsManagerProxy::InterfaceRequiredDescription & description,
                                             const std::string & clientID);
    void SendGetNamesOfCommands(mtsManagerProxy::StringSeq & names, const std::string & componentName,
                                const std::string & interfaceName, const std::string & clientID);
    void SendGetNamesOfEventGenerators(mtsManagerProxy::StringSeq & names, const std::string & componentName,
                                       const std::string & interfaceName, const std::string & clientID);
    void SendGetNamesOfFunctions(mtsManagerProxy::StringSeq & names, const std::string & componentName,
                                 const std::string & interfaceName, const std::string & clientID);
    void SendGetNamesOfEventHandlers(mtsManagerProxy::StringSeq & names, const std::string & componentName,
                                     const std::string & interfaceName, const std::string & clientID);
    void SendGetDescriptionOfCommand(std::string & description, const std::string & componentName,
                                     const std::string & interfaceName, const std::string & commandName,
                                     const std::string & clientID);
    void SendGetDescriptionOfEventGenerator(std::string & description, const std::string & componentName,
                                            const std::string & interfaceName, const std::string & eventGeneratorName,
                                            const std::string & clientID);
    void SendGetDescriptionOfFunction(std::string & description, const std::string & componentName,
                                      const std::string & interfaceName, const std::string & functionName,
                                      const std::string & clientID);
    void SendGetDescriptionOfEventHandler(std::string & description, const std::string & componentName,
                                          const std::string & interfaceName, const std::string & eventHandlerName,
                                          const std::string & clientID);
    std::string SendGetProcessName(const std::string & clientID);

    // The registry's side of the wire operations; the caller is named by its connection key.
    void ReceiveTestMessageFromClientToServer(const std::string & connectionKey, const std::string & message);
    bool ReceiveAddClient(const std::string & connectionKey, const std::string & processName,
                          const ManagerClientProxyType & clientProxy);

    // Drops a lost process's client and its registrations; true when not active. A departure (the
    // process asked to leave) is no fault: it is traced, not logged as an error, and answered once
    // the process's connections are torn down (within a bound).
    bool DisconnectClient(std::string clientID, const bool departure = false);
    // DisconnectClient's two steps: the client out of the tables (quick, no network call), then
    // its process out of the registry (calls the other processes).
    bool ForgetClient(const std::string & clientID, const bool departure);
    bool RemoveClientProcess(const std::string & clientID, const bool departure);

    // The process registered under the connection key, empty for none.
    std::string GetClientIDOfConnectionKey(const std::string & connectionKey);

    // seconds StartProxy waits for the worker thread
    void SetStartupTimeout(double seconds) {
        StartupTimeoutInSeconds = seconds;
    }

protected:
    Ice::ObjectPtr CreateServant(void) override;
    bool OnClientDisconnect(const std::string & clientID) override;
    // the check thread; active before it starts, as it runs only while the endpoint is active
    void StartServant(void) override;
    void StopServant(void) override;

private:
    // One Send: the unregistered-client check, the call on a copy of the callback handle, and
    // the network failure, which counts the client as lost. quiet: answer at once when not active.
    template <class _resultType, class _callType>
    _resultType Send(const char * operation, const char * unregisteredText, bool quiet, const std::string & clientID,
                     _resultType failure, _callType call, const std::string & failurePrefix = "");

    ManagerServerIPtr ServantHandle;
    double StartupTimeoutInSeconds;
};
