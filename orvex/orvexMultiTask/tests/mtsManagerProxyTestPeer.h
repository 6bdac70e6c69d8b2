// A remote process as the registry's network server sees it: a plain wire client with its own
// communicator, a link to the server and a recording callback servant attached to that link.
// Every peer talks to 127.0.0.1; every call is bounded by the communicator's invocation time-out.
#pragma once

#include <mtsManagerProxy.h>

#include "mtsManagerGlobalTestDoubles.h"
#include "mtsWireTestServants.h"

#include <Ice/Ice.h>
#include <IceUtil/UUID.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mtsManagerProxyTest {

// The callback of a peer: records the calls it receives with the names they carry, answers true,
// and can run a call of its own while it serves one. With RegisterBack set it answers the proxy
// requests as a local manager does: while the server waits for the answer, it registers what it
// was asked to create over the link the request came on, and answers what the registry said.
class RecordingClient: public mtsWireTest::ManagerClientAnsweredAtOnce<RecordingClient>
{
public:
    std::vector<std::string> Calls(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        return Received;
    }
    void TestMessageFromServerToClient(const std::string & message, const Ice::Current &) override { Record("Test " + message); }
    bool CreateComponentProxy(const std::string & name, const Ice::Current & current) {
        Record("CreateComponentProxy " + name);
        return !RegisterBack || (OnLink(current) && Server->AddComponent(ProcessName, name));
    }
    bool RemoveComponentProxy(const std::string & name, const Ice::Current &) { return Record("RemoveComponentProxy " + name); }
    bool CreateInterfaceProvidedProxy(const std::string & componentProxyName,
                                      const mtsManagerProxy::InterfaceProvidedDescription & description,
                                      const Ice::Current & current) {
        Record("CreateInterfaceProvidedProxy " + componentProxyName + " " + description.InterfaceName);
        return !RegisterBack
            || (OnLink(current) && Server->AddInterfaceProvided(ProcessName, componentProxyName, description.InterfaceName));
    }
    bool CreateInterfaceRequiredProxy(const std::string & componentProxyName,
                                      const mtsManagerProxy::InterfaceRequiredDescription & description,
                                      const Ice::Current & current) {
        Record("CreateInterfaceRequiredProxy " + componentProxyName + " " + description.InterfaceName);
        return !RegisterBack
            || (OnLink(current) && Server->AddInterfaceRequired(ProcessName, componentProxyName, description.InterfaceName));
    }
    bool RemoveInterfaceProvidedProxy(const std::string &, const std::string &, const Ice::Current &) { return Record("RemoveInterfaceProvidedProxy"); }
    bool RemoveInterfaceRequiredProxy(const std::string &, const std::string &, const Ice::Current &) { return Record("RemoveInterfaceRequiredProxy"); }
    bool ConnectServerSideInterface(Ice::Int, const mtsManagerProxy::ConnectionStringSet &, const Ice::Current &) { return Record("ConnectServerSideInterface"); }
    bool ConnectClientSideInterface(Ice::Int, const mtsManagerProxy::ConnectionStringSet &, const Ice::Current &) { return Record("ConnectClientSideInterface"); }
    bool GetInterfaceProvidedDescription(const std::string & component, const std::string & name,
                                         mtsManagerProxy::InterfaceProvidedDescription & description,
                                         const Ice::Current &) override {
        description = mtsWireTest::Sample<mtsManagerProxy::InterfaceProvidedDescription>(1);
        description.InterfaceName = name;
        return Record("GetInterfaceProvidedDescription " + component + " " + name);
    }
    bool GetInterfaceRequiredDescription(const std::string & component, const std::string & name,
                                         mtsManagerProxy::InterfaceRequiredDescription & description,
                                         const Ice::Current &) override {
        description = mtsWireTest::Sample<mtsManagerProxy::InterfaceRequiredDescription>(1);
        description.InterfaceName = name;
        return Record("GetInterfaceRequiredDescription " + component + " " + name);
    }
    std::string GetProcessName(const Ice::Current &) override { Record("GetProcessName"); return ProcessName; }
    void GetNamesOfCommands(const std::string &, const std::string &, mtsManagerProxy::StringSeq & names, const Ice::Current &) override {
        names = {"c1", "c2"};
        Record("GetNamesOfCommands");
    }
    void GetNamesOfEventGenerators(const std::string &, const std::string &, mtsManagerProxy::StringSeq &, const Ice::Current &) override {}
    void GetNamesOfFunctions(const std::string &, const std::string &, mtsManagerProxy::StringSeq &, const Ice::Current &) override {}
    void GetNamesOfEventHandlers(const std::string &, const std::string &, mtsManagerProxy::StringSeq &, const Ice::Current &) override {}
    void GetDescriptionOfCommand(const std::string &, const std::string &, const std::string & name, std::string & text,
                                 const Ice::Current &) override { text = "command " + name; }
    void GetDescriptionOfEventGenerator(const std::string &, const std::string &, const std::string &, std::string &, const Ice::Current &) override {}
    void GetDescriptionOfFunction(const std::string &, const std::string &, const std::string &, std::string &, const Ice::Current &) override {}
    void GetDescriptionOfEventHandler(const std::string &, const std::string &, const std::string &, std::string &, const Ice::Current &) override {}

    std::string ProcessName;
    // the peer's link to the server, for the calls made back
    mtsManagerProxy::ManagerServerPrx Server;
    bool RegisterBack = false;
    // where the calls of several peers are recorded in one order, each as "<process>: <call>"
    std::shared_ptr<managerGlobalTestRecorder> SharedJournal;
    // run once, on the first call served, while the server waits for the answer
    std::function<void(void)> Nested;

private:
    bool Record(const std::string & call) {
        std::function<void(void)> nested;
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Received.push_back(call);
            nested.swap(Nested);
        }
        if (SharedJournal) {
            SharedJournal->Record(ProcessName + ": " + call);
        }
        if (nested) {
            nested();
        }
        return true;
    }
    // the request came over the link this peer's own requests take
    bool OnLink(const Ice::Current & current) {
        const bool same = current.con && (current.con == Server->ice_getCachedConnection());
        if (!same) {
            Record("request on another link");
        }
        return same;
    }
    std::mutex Mutex;
    std::vector<std::string> Received;
};
typedef IceUtil::Handle<RecordingClient> RecordingClientPtr;

// One remote process: its own communicator, a link to the server at 127.0.0.1:port, its callback
// on that link and its connection key in every request.
class Peer
{
public:
    Peer(unsigned short port, const std::string & processName):
        Communicator(mtsWireTestPeers::Initialize()),
        Client(new RecordingClient),
        ProcessName(processName)
    {
        Identity = Ice::stringToIdentity(IceUtil::generateUUID());
        Server = mtsManagerProxy::ManagerServerPrx::uncheckedCast(Communicator->stringToProxy(
            "ManagerServerCommunicator:default -h 127.0.0.1 -p " + std::to_string(port)));
        Client->ProcessName = processName;
        Client->Server = Server;
        Adapter = Communicator->createObjectAdapter("");
        Adapter->add(Client, Identity);
        Adapter->activate();
        Server->ice_getConnection()->setAdapter(Adapter);
        Communicator->getImplicitContext()->put("ManagerConnectionID", Ice::identityToString(Identity));
    }
    ~Peer() { Destroy(); }

    bool Register(void) { return Server->AddClient(ProcessName, Identity); }
    // registered, with its process
    void Join(void) {
        ASSERT_TRUE(Register());
        ASSERT_TRUE(Server->AddProcess(ProcessName));
    }
    void Destroy(void) {
        if (Communicator) {
            Communicator->destroy();
            Communicator = 0;
        }
    }

    Ice::CommunicatorPtr Communicator;
    RecordingClientPtr Client;
    std::string ProcessName;
    Ice::Identity Identity;
    mtsManagerProxy::ManagerServerPrx Server;
    Ice::ObjectAdapterPtr Adapter;
};

} // namespace mtsManagerProxyTest
