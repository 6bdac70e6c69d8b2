// The process's manager components: the client in every process, the server where the global
// manager lives, and the connection of the one to the other.
#include <mtsManagerLocal.h>

#include <mtsManagerComponentClient.h>
#include <mtsManagerComponentServer.h>
#include <mtsManagerGlobal.h>

#include <memory>

// The order matters: the server, where there is one, must exist before the client can be connected
// to it. The first step that fails ends the method with false; components added by earlier steps
// stay in the component map, because nothing here removes them.
bool mtsManagerLocal::CreateManagerComponents(void)
{
    const std::string processName = GetProcessName("");
    // Configurations 0 and 2 hold the server in this process. For other values only the client is
    // created, and ConnectManagerComponentClientToServer addresses a server in the process that
    // has the global manager.
    if ((Configuration == 0) || (Configuration == 2)) {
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
    if (!ConnectManagerComponentClientToServer()) {
        CMN_LOG_CLASS_INIT_ERROR << "CreateManagerComponents: failed to connect MCC to server" << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "CreateManagerComponents: Successfully created manager components" << std::endl;
    // last: log forwarding through the client starts only once it is connected
    ManagerComponentClient->MCCReadyForLogForwarding = true;
    return true;
}

// Adds either the server or the client, and sets the matching member pointer only after
// AddComponent has accepted the object. A failed add therefore leaves ManagerComponentClient or
// ManagerComponentServer as it was, which is what the null checks in
// ConnectManagerComponentClientToServer rely on.
bool mtsManagerLocal::AddManagerComponent(const std::string & processName, const bool isServer)
{
    if (!isServer) {
        std::unique_ptr<mtsManagerComponentClient> client(
            new mtsManagerComponentClient(mtsManagerComponentBase::GetNameOfManagerComponentClientFor(processName)));
        CMN_LOG_CLASS_INIT_VERBOSE << "AddManagerComponent: MCC is created: " << client->GetName() << std::endl;
        // The unique_ptr still owns the client during this call, so a refusal destroys it on
        // return. After a success ownership is let go, and the member is a plain pointer to the
        // same object that was added.
        if (!AddComponent(client.get())) {
            CMN_LOG_CLASS_INIT_ERROR << "AddManagerComponent: Failed to add MCC" << std::endl;
            return false;
        }
        ManagerComponentClient = client.release();
        CMN_LOG_CLASS_INIT_VERBOSE << "AddManagerComponent: MCC is added: " << ManagerComponentClient->GetName()
                                   << std::endl;
        return true;
    }
    // The server works directly on the global manager object, so an object of another type behind
    // ManagerGlobal will not do. The cast gives null for such an object and for a null pointer
    // alike, and both end in the same error.
    mtsManagerGlobal * globalComponentManager = dynamic_cast<mtsManagerGlobal *>(ManagerGlobal);
    if (!globalComponentManager) {
        CMN_LOG_CLASS_INIT_ERROR << "AddManagerComponent: Cannot create manager component server: invalid type of Global Component Manager"
                                 << std::endl;
        return false;
    }
    // hands itself to the global manager
    std::unique_ptr<mtsManagerComponentServer> server(new mtsManagerComponentServer(globalComponentManager));
    CMN_LOG_CLASS_INIT_VERBOSE << "AddManagerComponent: MCS is created: " << server->GetName() << std::endl;
    // Same ownership rule as for the client: released from the unique_ptr only after the add has
    // succeeded.
    if (!AddComponent(server.get())) {
        CMN_LOG_CLASS_INIT_ERROR << "AddManagerComponent: Failed to add MCS" << std::endl;
        return false;
    }
    ManagerComponentServer = server.release();
    CMN_LOG_CLASS_INIT_VERBOSE << "AddManagerComponent: MCS is added: " << ManagerComponentServer->GetName()
                               << std::endl;
    return true;
}

// Joins the client's required interface to the server's provided one. Configuration 0 finds both
// components in this process and connects by component name; the other values connect by process
// name as well, since the two ends may be in different processes.
bool mtsManagerLocal::ConnectManagerComponentClientToServer(void)
{
    const std::string & required = mtsManagerComponentBase::GetNameOfInterfaceLCMRequired();
    const std::string & serverName = mtsManagerComponentBase::GetNameOfManagerComponentServer();
    const std::string & provided = mtsManagerComponentBase::GetNameOfInterfaceGCMProvided();
    if (Configuration == 0) {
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
    // Only configuration 2 expects a networked server in this process. For the remaining values a
    // null ManagerComponentServer is normal and is not an error.
    if ((Configuration == 2) && !ManagerComponentServer) {
        CMN_LOG_CLASS_INIT_ERROR << "Manager component server (networked) is not initialized" << std::endl;
        return false;
    }
    if (!ManagerComponentClient) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectManagerComponentClientToServer: manager component client (networked) is not initialized"
                                 << std::endl;
        return false;
    }
    const std::string & clientName = ManagerComponentClient->GetName();
    const std::string & serverProcess = mtsManagerGlobal::ProcessNameOfLCMWithGCM;
    // The client end is named with this process's own name, the server end with the fixed name of
    // the process that holds the global manager.
    if (!Connect(ProcessName, clientName, required, serverProcess, serverName, provided, 10)) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectManagerComponentClientToServer: failed to connect: "
                                 << mtsManagerGlobal::GetInterfaceUID(ProcessName, clientName, required) << " - "
                                 << mtsManagerGlobal::GetInterfaceUID(serverProcess, serverName, provided) << std::endl;
        return false;
    }
    return true;
}
