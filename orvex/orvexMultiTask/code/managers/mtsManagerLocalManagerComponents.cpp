// The process's manager components: the client in every process, the server where the global
// manager lives, and the connection of the one to the other.
#include <mtsManagerLocal.h>

#include <mtsManagerComponentClient.h>
#include <mtsManagerComponentServer.h>
#include <mtsManagerGlobal.h>

#include <memory>

// Brings up the manager components in a fixed order: the server where the configuration puts one
// in this process, then the client, then the link between them. AddManagerComponent builds and
// registers each one and stores it in ManagerComponentServer or ManagerComponentClient;
// ConnectManagerComponentClientToServer reads those two fields, so it has to run after both
// additions. The first step that fails ends the sequence with false, and components added before
// it stay registered.
bool mtsManagerLocal::CreateManagerComponents(void)
{
    const std::string processName = GetProcessName("");
    // In the other configurations no server is made here, and the client is linked by process name
    // to the one beside the global manager.
    if ((Configuration == LCM_CONFIG_STANDALONE) || (Configuration == LCM_CONFIG_NETWORKED_WITH_GCM)) {
        if (!AddManagerComponent(processName, true)) {
            CMN_LOG_CLASS_INIT_ERROR << "CreateManagerComponents: failed to add internal manager component server"
                                     << std::endl;
            return false;
        }
    }
    if (!AddManagerComponent(processName, false)) {
        CMN_LOG_CLASS_INIT_ERROR << "CreateManagerComponents: failed to add internal MCC" << std::endl;
        return false;
    }
    // lines wait in the queue until the client is ready
    SetLogForwardingClient(ManagerComponentClient);
    // A failure returns before the ready flag is set, so the client is never marked ready on a
    // link that was not made.
    if (!ConnectManagerComponentClientToServer()) {
        CMN_LOG_CLASS_INIT_ERROR << "CreateManagerComponents: failed to connect MCC to server" << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "CreateManagerComponents: Successfully created manager components" << std::endl;
    // last: log forwarding through the client starts only once it is connected
    ManagerComponentClient->MCCReadyForLogForwarding = true;
    return true;
}

// The flag picks the component: the client is named after processName, while the server ignores
// that name and is built on the global manager instead. Both paths end in admit, whose answer is
// the result.
bool mtsManagerLocal::AddManagerComponent(const std::string & processName, const bool isServer)
{
    // Adds a manager component just made and hands it to its field; one that is refused is discarded.
    const auto admit = [this](auto created, auto *& field, const char * kind) {
        CMN_LOG_CLASS_INIT_VERBOSE << "AddManagerComponent: " << kind << " is created: " << created->GetName()
                                   << std::endl;
        // The unique_ptr still owns the component during this call, so a refusal deletes it on
        // return and leaves the field as it was.
        if (!AddComponent(created.get())) {
            CMN_LOG_CLASS_INIT_ERROR << "AddManagerComponent: Failed to add " << kind << std::endl;
            return false;
        }
        // Ownership is given up only after acceptance: the registry now holds the raw pointer, and
        // a unique_ptr still owning it would delete a registered component.
        field = created.release();
        CMN_LOG_CLASS_INIT_VERBOSE << "AddManagerComponent: " << kind << " is added: " << field->GetName() << std::endl;
        return true;
    };
    if (!isServer) {
        return admit(std::unique_ptr<mtsManagerComponentClient>(new mtsManagerComponentClient(
                         mtsManagerComponentBase::GetNameOfManagerComponentClientFor(processName))),
                     ManagerComponentClient, "MCC");
    }
    // The server needs the concrete global manager, not just its interface. The cast gives null
    // both for a null ManagerGlobal and for an object of another class, so one test covers both.
    mtsManagerGlobal * globalComponentManager = dynamic_cast<mtsManagerGlobal *>(ManagerGlobal);
    if (!globalComponentManager) {
        CMN_LOG_CLASS_INIT_ERROR << "AddManagerComponent: Cannot create manager component server: invalid type of Global Component Manager"
                                 << std::endl;
        return false;
    }
    // hands itself to the global manager, and takes itself back when it is discarded
    return admit(std::unique_ptr<mtsManagerComponentServer>(new mtsManagerComponentServer(globalComponentManager)),
                 ManagerComponentServer, "MCS");
}

// The client's required interface is joined to the server's provided one. Standalone uses the
// Connect that takes no process names; the networked configurations name the process of each end.
bool mtsManagerLocal::ConnectManagerComponentClientToServer(void)
{
    const std::string & required = mtsManagerComponentBase::GetNameOfInterfaceLCMRequired();
    const std::string & serverName = mtsManagerComponentBase::GetNameOfManagerComponentServer();
    const std::string & provided = mtsManagerComponentBase::GetNameOfInterfaceGCMProvided();
    if (Configuration == LCM_CONFIG_STANDALONE) {
        if (!ManagerComponentClient) {
            CMN_LOG_CLASS_INIT_ERROR << "ConnectManagerComponentClientToServer: MCC (standalone) is not initialized"
                                     << std::endl;
            return false;
        }
        if (!ManagerComponentServer) {
            CMN_LOG_CLASS_INIT_ERROR << "ConnectManagerComponentClientToServer: MCS (standalone) is not initialized"
                                     << std::endl;
            return false;
        }
        const std::string & clientName = ManagerComponentClient->GetName();
        if (!Connect(clientName, required, serverName, provided)) {
            CMN_LOG_CLASS_INIT_ERROR << "ConnectManagerComponentClientToServer: failed to connect: " << clientName << ":"
                                     << required << " - " << serverName << ":" << provided << std::endl;
            return false;
        }
        return true;
    }
    // Only the process that hosts the global manager can be asked for a server. The other
    // networked processes were given none, so testing the field there would refuse a normal setup.
    if ((Configuration == LCM_CONFIG_NETWORKED_WITH_GCM) && !ManagerComponentServer) {
        CMN_LOG_CLASS_INIT_ERROR << "Manager component server (networked) is not initialized" << std::endl;
        return false;
    }
    if (!ManagerComponentClient) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectManagerComponentClientToServer: manager component client (networked) is not initialized"
                                 << std::endl;
        return false;
    }
    const std::string & clientName = ManagerComponentClient->GetName();
    // The server's end carries this fixed process name in every networked configuration, even when
    // the server lives in this very process.
    const std::string & serverProcess = mtsManagerGlobal::ProcessNameOfLCMWithGCM;
    if (!Connect(ProcessName, clientName, required, serverProcess, serverName, provided, 10)) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectManagerComponentClientToServer: failed to connect: "
                                 << mtsManagerGlobal::GetInterfaceUID(ProcessName, clientName, required) << " - "
                                 << mtsManagerGlobal::GetInterfaceUID(serverProcess, serverName, provided) << std::endl;
        return false;
    }
    return true;
}
