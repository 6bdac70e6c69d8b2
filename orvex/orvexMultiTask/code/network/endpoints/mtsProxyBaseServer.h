/*
  An endpoint that publishes one servant (CreateServant) under the identity CommunicatorID on an
  object adapter, and keeps a registry of its connected clients: ClientIDMap by client id and
  ConnectionKeyMap by the key of the client's Ice connection, one ClientInformation in each per
  client. The two maps always hold the same clients; ClientMapLock guards both, and is never held
  together with StateLock, nor while the derived OnClientDisconnect runs, nor during a network call.

  A client that a call cannot reach (the keep-alive ping, the test message) is handed to the
  derived OnClientDisconnect, which drops it; the keep-alive pass reports it first (warning),
  unless the derived ClientLossExpected holds: its link is being torn down on purpose.

  A fixed-port server listens on "default -h <GCM.Host> -p <GCM.Port>" (host 127.0.0.1 without
  the key); a server on a system-chosen port listens on "default", on Ice.Default.Host: the
  owner's process address (SetListenHost), else the properties file's, and does not read the port
  key. EndpointInfo then holds the servant's proxy text with the address actually taken, for the
  owner to publish.
*/
#pragma once

#include <mtsProxyBaseCommon.h>

#include <map>
#include <mutex>
#include <sstream>

template <class T, class ClientProxyType, class ClientIDType>
class mtsProxyBaseServer: public mtsProxyBaseCommon<T>
{
    typedef mtsProxyBaseCommon<T> BaseType;

public:
    struct ClientInformation {
        std::string ClientName;
        ClientIDType ClientID;
        std::string ConnectionKey;
        ClientProxyType ClientProxy;
    };

protected:
    typedef std::map<ClientIDType, ClientInformation> ClientIDMapType;
    typedef std::map<std::string, ClientInformation> ConnectionKeyMapType;

    Ice::ObjectAdapterPtr IceAdapter;
    Ice::ObjectPtr Servant;
    std::string AdapterName;
    std::string CommunicatorID;
    std::string EndpointInfo;
    bool UseDynamicPort;
    ClientIDMapType ClientIDMap;
    ConnectionKeyMapType ConnectionKeyMap;
    std::mutex ClientMapLock;

public:
    mtsProxyBaseServer(const std::string & propertyFileName, const std::string & adapterName,
                       const std::string & communicatorID, bool useDynamicPort):
        BaseType(propertyFileName),
        AdapterName(adapterName),
        CommunicatorID(communicatorID),
        UseDynamicPort(useDynamicPort)
    {
    }

    virtual ~mtsProxyBaseServer() {}

    // Makes the communicator, the adapter and the servant; InitSuccessFlag tells the outcome. On
    // failure the communicator made on the way is destroyed and the state stays initializing.
    void IceInitialize(void) override {
        const std::string category = "mtsProxyBaseServer";
        const std::string prefix = category + ": ";
        try {
            BaseType::IceInitialize();
            const Ice::CommunicatorPtr communicator = this->GetCommunicator();
            const Ice::PropertiesPtr properties = communicator->getProperties();
            std::string endpoint = "default";
            // where it listens, for the line of a failure
            std::string address = properties->getPropertyWithDefault("Ice.Default.Host", "every address")
                + ", a port the system chooses";
            if (!UseDynamicPort) {
                const std::string portText = properties->getProperty(mtsProxyBaseSupport::PortKey);
                unsigned short port;
                if (!mtsProxyBaseSupport::ParsePort(portText, port)) {
                    throw Ice::InitializationException(__FILE__, __LINE__,
                                                       std::string(mtsProxyBaseSupport::PortKey) + " is not a port from 1 to 65535: \""
                                                       + portText + "\"");
                }
                const std::string host = properties->getPropertyWithDefault(mtsProxyBaseSupport::HostKey,
                                                                            mtsProxyBaseSupport::DefaultHost);
                endpoint += " -h " + host + " -p " + portText;
                address = host + ":" + portText;
            }
            try {
                IceAdapter = communicator->createObjectAdapterWithEndpoints(AdapterName, endpoint);
            } catch (const IceUtil::Exception & exception) {
                this->StartFailure = "cannot listen on " + address + ": " + mtsProxyBaseSupport::FailureReason(exception);
                throw;
            }
            Ice::Identity identity;
            identity.name = CommunicatorID;
            EndpointInfo = communicator->proxyToString(IceAdapter->createProxy(identity));
            Servant = CreateServant();
            IceAdapter->add(Servant, identity);
            IceAdapter->activate();
            this->InitSuccessFlag = true;
            this->ChangeProxyState(BaseType::PROXY_READY);
            this->LogTrace(category, "ICE init - Server proxy initialization success.");
        } catch (const IceUtil::Exception & exception) {
            const std::string text = mtsProxyBaseSupport::ExceptionText(exception);
            const std::string message = prefix + "ICE init - Server proxy initialization error";
            mtsProxyBaseSupport::ReportFailure(this->GetLogger(), message, category, text, message + ".", prefix + text);
            if (!this->StartFailure.empty()) {
                const std::string where = prefix + this->StartFailure;
                mtsProxyBaseSupport::ReportFailure(this->GetLogger(), where, category, "", where, "");
            }
        } catch (...) {
            const std::string message = prefix + "ICE init - exception";
            mtsProxyBaseSupport::ReportFailure(this->GetLogger(), message, category, "", message, "");
        }
        if (this->InitSuccessFlag) {
            return;
        }
        IceAdapter = 0;
        Servant = 0;
        std::string text;
        if (this->DestroyIceCommunicator(text) >= BaseType::ICE_FAILURE) {
            const std::string message = prefix + "ICE init - Server proxy clean-up error";
            mtsProxyBaseSupport::ReportFailure(this->GetLogger(), message, category, text, message + ".", text);
        }
    }

    // First step of a stop: finishing. The derived StopProxy stops its servant itself.
    void IceCleanup(void) override {
        this->ChangeProxyState(BaseType::PROXY_FINISHING);
        this->InitSuccessFlag = false;
    }

    // The base's stop: the derived StopProxy stops its own parts and then calls this one.
    void StopProxy(void) override {
        this->StopEndpoint();
    }

    // The host a server on a system-chosen port listens on, over the properties file's; set
    // before StartProxy.
    void SetListenHost(const std::string & host) {
        this->OverrideProperty("Ice.Default.Host", host);
    }

    std::string GetEndpointInfo(void) const {
        return EndpointInfo;
    }

    // Registers a client under its id and its connection key. A known id or key is refused with
    // an error line, and neither map changes. One hold of the lock: of two clients registering
    // the same id at once, one wins.
    bool AddProxyClient(const std::string & clientName, const ClientIDType & clientID,
                        const std::string & connectionKey, const ClientProxyType & clientProxy) {
        std::string refusal;
        {
            std::lock_guard<std::mutex> lock(ClientMapLock);
            if (ClientIDMap.find(clientID) != ClientIDMap.end()) {
                std::ostringstream text;
                text << "AddProxyClient: duplicate client id: " << clientID;
                refusal = text.str();
            } else if (ConnectionKeyMap.find(connectionKey) != ConnectionKeyMap.end()) {
                refusal = "AddProxyClient: duplicate connection id: " + connectionKey;
            } else {
                // the second insertion may throw: the first is taken back, so that the maps agree
                const ClientInformation client = {clientName, clientID, connectionKey, clientProxy};
                const typename ClientIDMapType::iterator byID = ClientIDMap.insert(std::make_pair(clientID, client)).first;
                try {
                    ConnectionKeyMap.insert(std::make_pair(connectionKey, client));
                } catch (...) {
                    ClientIDMap.erase(byID);
                    throw;
                }
            }
        }
        if (!refusal.empty()) {
            this->LogError(refusal);
            return false;
        }
        return true;
    }

    bool FindClientByClientID(const ClientIDType & clientID) {
        ClientInformation client;
        return GetClientByClientID(clientID, client);
    }

    bool FindClientByConnectionKey(const std::string & connectionKey) {
        ClientInformation client;
        return GetClientByConnectionKey(connectionKey, client);
    }

    // Copies of a client's record (its callback proxy among them); false when it is not registered.
    bool GetClientByClientID(const ClientIDType & clientID, ClientInformation & client) {
        return Lookup(ClientIDMap, clientID, client);
    }
    bool GetClientByConnectionKey(const std::string & connectionKey, ClientInformation & client) {
        return Lookup(ConnectionKeyMap, connectionKey, client);
    }

    // A copy of the registry by client id, so that clients can be called without the lock.
    ClientIDMapType GetClientsSnapshot(void) {
        std::lock_guard<std::mutex> lock(ClientMapLock);
        return ClientIDMap;
    }

    // Removes a client from both maps; false, with no message, when either entry is missing.
    bool RemoveProxyClientByClientID(const ClientIDType & clientID) {
        std::lock_guard<std::mutex> lock(ClientMapLock);
        const typename ClientIDMapType::iterator byID = ClientIDMap.find(clientID);
        if (byID != ClientIDMap.end()) {
            const typename ConnectionKeyMapType::iterator byKey = ConnectionKeyMap.find(byID->second.ConnectionKey);
            if (byKey != ConnectionKeyMap.end()) {
                ConnectionKeyMap.erase(byKey);
                ClientIDMap.erase(byID);
                return true;
            }
        }
        return false;
    }

    // One pass of the dead-client detection: pings, in key order, every client registered when
    // the pass began, on a copy of the registry and with no lock held, each ping bounded by
    // KeepAliveCallTimeout, so that requests, registrations and the stop never wait for a client
    // that does not answer. A client that does not answer, and is still registered under the same
    // key and id, is reported (warning) and handed to OnClientDisconnect. The pass ends at once
    // when the endpoint has left the active state (a stopping endpoint removes nobody).
    virtual void MonitorConnections(void) {
        if (!this->IsActiveProxy()) {
            return;
        }
        const ConnectionKeyMapType clients = GetConnectionsSnapshot();
        for (const auto & client : clients) {
            if (!this->IsActiveProxy()) {
                return;
            }
            std::string failure;
            try {
                BaseType::BoundForKeepAlive(Ice::ObjectPrx(client.second.ClientProxy))->ice_ping();
            } catch (const std::exception & exception) {
                failure = mtsProxyBaseSupport::ExceptionText(exception);
            } catch (...) {
                failure = "unknown exception";
            }
            ClientInformation current;
            if (failure.empty() || !this->IsActiveProxy() || !GetClientByConnectionKey(client.first, current)
                || !(current.ClientID == client.second.ClientID)) {
                continue;
            }
            if (!ClientLossExpected()) {
                std::ostringstream warning;
                warning << "Proxy \"" << this->ProxyName << "\" detected CLIENT DISCONNECTION: client id [ "
                        << client.second.ClientID << " ], " << "Ice connection id=\"" << client.first << "\""
                        << std::endl << failure;
                this->LogWarning(warning.str());
            }
            OnClientDisconnect(client.second.ClientID);
        }
    }

    // Sends the test message to every client registered when the call began, on a copy of the
    // registry and with no lock held; nothing when the endpoint is not active. A client whose
    // send fails is dropped (OnClientDisconnect), with error lines of the endpoint's class.
    void SendTestMessageFromServerToClient(const std::string & message) {
        if (!this->IsActiveProxy()) {
            return;
        }
        for (const auto & client : GetClientsSnapshot()) {
            if (!client.second.ClientProxy) {
                continue;
            }
            try {
                client.second.ClientProxy->TestMessageFromServerToClient(message);
            } catch (const IceUtil::Exception & exception) {
                this->LogClassRunError("Error: " + mtsProxyBaseSupport::ExceptionText(exception));
                if (!OnClientDisconnect(client.first)) {
                    std::ostringstream line;
                    line << "Failed to remove client: " << client.first;
                    this->LogClassRunError(line.str());
                }
            }
        }
    }

    // The reaction to a lost client: drops it and what it held; false when that failed (the
    // endpoint's own lines tell why).
    virtual bool OnClientDisconnect(const ClientIDType & clientID) = 0;

protected:
    // True while the links of this endpoint are being torn down on purpose by others, before its
    // own stop: a client gone then is no loss, and the monitor hands it to OnClientDisconnect
    // without a report.
    virtual bool ClientLossExpected(void) const {
        return false;
    }

    virtual Ice::ObjectPtr CreateServant(void) = 0;
    virtual void StopServant(void) = 0;

    void DestroyCommunicator(void) override {
        const std::string category = "mtsProxyBaseServer";
        std::string text;
        const typename BaseType::DestroyOutcome outcome = this->DestroyIceCommunicator(text);
        if (outcome == BaseType::DESTROYED) {
            this->LogTrace(category, "Proxy server clean-up success");
        } else if (outcome != BaseType::NOTHING_TO_DESTROY) {
            this->LogError(category + ": Proxy server clean-up failure");
            if (outcome == BaseType::ICE_FAILURE) {
                this->LogTrace(category, text);
            }
        }
    }

private:
    ConnectionKeyMapType GetConnectionsSnapshot(void) {
        std::lock_guard<std::mutex> lock(ClientMapLock);
        return ConnectionKeyMap;
    }

    template <class _mapType, class _keyType>
    bool Lookup(const _mapType & map, const _keyType & key, ClientInformation & client) {
        std::lock_guard<std::mutex> lock(ClientMapLock);
        const typename _mapType::const_iterator found = map.find(key);
        if (found == map.end()) {
            return false;
        }
        client = found->second;
        return true;
    }
};
