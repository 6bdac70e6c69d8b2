// Joining and separating two interfaces of components of this process, and the connection
// requests that do it with the global manager's record.
#include <mtsManagerComponentClient.h>

#include <mtsEndUserInterfaceArg.h>
#include <mtsEventHandlerList.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentServer.h>
#include <mtsManagerLocal.h>

namespace {
    // what became of an input interface: component "c" input interface "i" <outcome> output interface "o"
    std::string InputOutputText(const std::string & clientComponentName, const std::string & clientInterfaceName,
                                const std::string & serverInterfaceName, const char * outcome) {
        return "component \"" + clientComponentName + "\" input interface \"" + clientInterfaceName + "\" " + outcome
            + " output interface \"" + serverInterfaceName + "\"";
    }

    // the client's input interface of that name (no required interface counts)
    mtsInterfaceRequiredOrInput * GetInterfaceInput(const mtsComponent & component, const std::string & interfaceName) {
        mtsInterfaceRequiredOrInput * found = component.GetInterfaceRequiredOrInput(interfaceName);
        return dynamic_cast<mtsInterfaceRequired *>(found) ? nullptr : found;
    }

    // A call through a function set that did not run to its end (time-out, refusal).
    bool Completed(const mtsExecutionResult & executionResult) {
        return executionResult.GetResult() == mtsExecutionResult::RESULT_SUCCEEDED;
    }
}

bool mtsManagerComponentClient::FindLocalEnds(const char * operation, const std::string & clientComponentName,
                                              const std::string & clientInterfaceName,
                                              const std::string & serverComponentName,
                                              const std::string & serverInterfaceName, LocalEnds & ends) const
{
    const mtsManagerLocal * localManager = mtsManagerLocal::GetInstance();
    ends.Client = localManager->GetComponent(clientComponentName);
    if (!ends.Client) {
        CMN_LOG_CLASS_INIT_ERROR << operation << ": failed to get client component: \"" << clientComponentName << "\""
                                 << std::endl;
        return false;
    }
    ends.Server = localManager->GetComponent(serverComponentName);
    if (!ends.Server) {
        CMN_LOG_CLASS_INIT_ERROR << operation << ": failed to get server component: \"" << serverComponentName << "\""
                                 << std::endl;
        return false;
    }
    ends.ServerInterface = ends.Server->GetInterfaceProvidedOrOutput(serverInterfaceName);
    ends.Swapped = false;
    ends.Connection = clientComponentName + ":" + clientInterfaceName + " - " + serverComponentName + ":"
        + serverInterfaceName;
    if (ends.ServerInterface) {
        return true;
    }
    CMN_LOG_CLASS_INIT_DEBUG << operation << ": looking for provided/output interface in first component as well"
                             << std::endl;
    if (!ends.Client->GetInterfaceProvidedOrOutput(clientInterfaceName)) {
        CMN_LOG_CLASS_INIT_ERROR << operation << ": failed to get provided/output interface \"" << serverInterfaceName
                                 << "\" in component \"" << serverComponentName << "\"" << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_DEBUG << operation << ": Swapping client/server" << std::endl;
    ends.Swapped = true;
    return true;
}

bool mtsManagerComponentClient::IsChangedDirectly(const mtsComponent & server) const
{
    // The manager components have no function sets, and a component that is not running cannot
    // serve one: both are changed by the calling thread.
    return (server.GetName() == GetName()) || IsManagerComponentServer(server.GetName()) || !server.IsActive();
}

bool mtsManagerComponentClient::ConnectLocally(const std::string & clientComponentName,
                                               const std::string & clientInterfaceName,
                                               const std::string & serverComponentName,
                                               const std::string & serverInterfaceName,
                                               const std::string & clientProcessName)
{
    LocalEnds ends;
    if (!FindLocalEnds("ConnectLocally", clientComponentName, clientInterfaceName, serverComponentName,
                       serverInterfaceName, ends)) {
        return false;
    }
    if (ends.Swapped) {
        return ConnectLocally(serverComponentName, serverInterfaceName, clientComponentName, clientInterfaceName,
                              clientProcessName);
    }
    const std::string & connection = ends.Connection;
    mtsInterfaceProvided * provided = dynamic_cast<mtsInterfaceProvided *>(ends.ServerInterface);
    if (!provided) {
        // an output interface, served by an input interface
        mtsInterfaceRequiredOrInput * input = GetInterfaceInput(*ends.Client, clientInterfaceName);
        if (!input) {
            CMN_LOG_CLASS_INIT_ERROR << "ConnectLocally: failed to connect interfaces: " << connection
                                     << ", client does not have input interface." << std::endl;
            return false;
        }
        const bool connected = input->ConnectTo(ends.ServerInterface);
        const std::string text = "ConnectLocally: " + InputOutputText(clientComponentName, clientInterfaceName,
                                                                      serverInterfaceName, connected ? "successfully connected to"
                                                                                                     : "failed to connect to");
        if (connected) {
            CMN_LOG_CLASS_INIT_VERBOSE << text << std::endl;
        } else {
            CMN_LOG_CLASS_INIT_ERROR << text << std::endl;
        }
        return connected;
    }
    mtsInterfaceRequired * required = ends.Client->GetInterfaceRequired(clientInterfaceName);
    if (!required) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectLocally: failed to connect interfaces: " << connection
                                 << ", client does not have required interface." << std::endl;
        return false;
    }

    bool result = true;
    // This client's own link to a component binds the very function set that would reach the
    // component's thread: it is made here, whatever the component's state.
    if (IsChangedDirectly(*ends.Server) || (ends.Client == this)) {
        result = required->ConnectTo(provided);
    } else {
        const InterfaceComponentFunctionMapType::SetPointer set =
            InterfaceComponentFunctionMap.GetItem(serverComponentName, CMN_LOG_LEVEL_RUN_DEBUG);
        if (!set) {
            CMN_LOG_CLASS_INIT_ERROR << "ConnectLocally: failed to connect interfaces: " << connection
                                     << ", failed to get function set for " << serverComponentName << std::endl;
            return false;
        }
        if (!set->GetEndUserInterface.IsValid()) {
            CMN_LOG_CLASS_RUN_ERROR << "ConnectLocally: GetEndUserInterface invalid for " << serverComponentName << std::endl;
            return false;
        }
        if (!set->AddObserverList.IsValid()) {
            CMN_LOG_CLASS_RUN_ERROR << "ConnectLocally: AddObserverList invalid for " << serverComponentName << std::endl;
            return false;
        }
        // the server's thread makes the copy, then adds the observers
        const std::lock_guard<std::mutex> oneCaller(set->Calls);
        mtsEndUserInterfaceArg endUser;
        endUser.OriginalInterface = provided;
        endUser.UserName = clientInterfaceName;
        const mtsExecutionResult copied = set->GetEndUserInterface(endUser, endUser);
        if (!Completed(copied)) {
            CMN_LOG_CLASS_RUN_ERROR << "ConnectLocally: GetEndUserInterface did not complete for " << serverComponentName
                                    << " (" << copied << ")" << std::endl;
            return false;
        }
        if (!endUser.EndUserInterface) {
            CMN_LOG_CLASS_RUN_ERROR << "ConnectLocally: failed to get end-user interface for " << serverComponentName
                                    << std::endl;
            return false;
        }
        // the handlers before the functions, as mtsInterfaceRequired::ConnectTo does
        mtsEventHandlerList eventList(endUser.EndUserInterface);
        required->GetEventList(eventList);
        const mtsExecutionResult observed = set->AddObserverList(eventList, eventList);
        bool handlersAdded = true;
        if (!Completed(observed)) {
            CMN_LOG_CLASS_RUN_ERROR << "ConnectLocally: AddObserverList did not complete for " << serverComponentName
                                    << " (" << observed << ")" << std::endl;
            handlersAdded = false;
        } else if (!required->CheckEventList(eventList)) {
            handlersAdded = false;
        }
        result = required->BindCommands(endUser.EndUserInterface) && handlersAdded;
    }
    if (!result) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectLocally: failed to connect required/provided: " << connection << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "ConnectLocally: successfully connected required/provided: " << connection << std::endl;

    // a client process joining the server: the server makes its function set for that process
    mtsManagerComponentServer * managerComponentServer = dynamic_cast<mtsManagerComponentServer *>(ends.Server);
    if (managerComponentServer && IsNameOfInterfaceGCMProvided(serverInterfaceName)
        && !managerComponentServer->AddNewClientProcess(clientProcessName)) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectLocally: failed to create new set of InterfaceGCM function objects: "
                                 << clientProcessName << std::endl;
        return false;
    }
    return true;
}

bool mtsManagerComponentClient::DisconnectLocally(const std::string & clientComponentName,
                                                  const std::string & clientInterfaceName,
                                                  const std::string & serverComponentName,
                                                  const std::string & serverInterfaceName)
{
    const std::unique_lock<std::recursive_mutex> unbinding = mtsManagerLocal::GetInstance()->HoldUnbinding();
    LocalEnds ends;
    if (!FindLocalEnds("DisconnectLocally", clientComponentName, clientInterfaceName, serverComponentName,
                       serverInterfaceName, ends)) {
        return false;
    }
    if (ends.Swapped) {
        return DisconnectLocally(serverComponentName, serverInterfaceName, clientComponentName, clientInterfaceName);
    }
    const std::string & connection = ends.Connection;
    mtsInterfaceProvided * provided = dynamic_cast<mtsInterfaceProvided *>(ends.ServerInterface);
    if (!provided) {
        mtsInterfaceRequiredOrInput * input = GetInterfaceInput(*ends.Client, clientInterfaceName);
        if (!input) {
            CMN_LOG_CLASS_INIT_ERROR << "DisconnectLocally: failed to disconnect interfaces: " << connection
                                     << ", client does not have input interface." << std::endl;
            return false;
        }
        const bool disconnected = input->Disconnect();
        const std::string text = "DisconnectLocally: " + InputOutputText(clientComponentName, clientInterfaceName,
                                                                         serverInterfaceName, disconnected ? "successfully disconnected from"
                                                                                                           : "failed to disconnect from");
        if (disconnected) {
            CMN_LOG_CLASS_INIT_VERBOSE << text << std::endl;
        } else {
            CMN_LOG_CLASS_INIT_ERROR << text << std::endl;
        }
        if (!disconnected) {
            return false;
        }
    } else {
        // checks: nothing changes, and the client keeps running, when one fails
        const std::string failed = "DisconnectLocally: failed to disconnect interfaces: " + connection;
        mtsInterfaceRequired * required = ends.Client->GetInterfaceRequired(clientInterfaceName);
        if (!required) {
            // A manager component's interface for one peer (a component, a process) goes with
            // the peer's proxy when its process leaves: the global manager's teardown of the link
            // may come after it.
            if (dynamic_cast<const mtsManagerComponentBase *>(ends.Client)
                && (IsNameOfInterfaceComponentRequired(clientInterfaceName) || IsNameOfInterfaceGCMRequired(clientInterfaceName))) {
                CMN_LOG_CLASS_RUN_VERBOSE << "DisconnectLocally: already disconnected with its proxy: " << connection
                                          << std::endl;
                return true;
            }
            CMN_LOG_CLASS_RUN_ERROR << failed << ", client does not have required interface." << std::endl;
            return false;
        }
        if (provided->GetOriginalInterface()) {
            CMN_LOG_CLASS_RUN_ERROR << failed << ", did not get original interface." << std::endl;
            return false;
        }
        // The copy this client's interface is bound to. Every user whose required interface has
        // that name has a copy of that user name, so it is never looked up by name; the binding is
        // followed only once the original lists it as a live copy of its own.
        mtsInterfaceProvidedOrOutput * const bound = required->GetConnectedInterface();
        mtsInterfaceProvided * endUserInterface =
            provided->ListsEndUserInterface(bound) ? dynamic_cast<mtsInterfaceProvided *>(bound) : nullptr;
        if (!endUserInterface) {
            CMN_LOG_CLASS_RUN_ERROR << failed << ", could not find end-user interface." << std::endl;
            return false;
        }
        // A running client is suspended while its functions are detached, so that its thread calls
        // none of them half-way, and runs again afterwards; any other keeps its state.
        mtsComponent & client = *ends.Client;
        const auto detach = [&client, required](void) {
            const bool wasActive = client.IsActive();
            if (wasActive) {
                client.Suspend();
            }
            required->DetachCommands();
            if (wasActive) {
                client.Start();
            }
        };
        bool result = true;
        // from the copy, where ConnectTo and ConnectLocally added them: a copy keeps the system
        // handlers on events of its own and hands the others on to the original
        mtsEventHandlerList eventList(endUserInterface);
        required->GetEventList(eventList);
        // this client's own link is unbound here: detaching it unbinds the set that would be used
        if (IsChangedDirectly(*ends.Server) || (ends.Client == this)) {
            provided->RemoveObserverList(eventList, eventList);
            result = required->CheckEventList(eventList);
            detach();
            if (provided->RemoveEndUserInterface(endUserInterface, clientInterfaceName)) {
                result = false;
            }
        } else {
            const InterfaceComponentFunctionMapType::SetPointer set =
                InterfaceComponentFunctionMap.GetItem(serverComponentName, CMN_LOG_LEVEL_RUN_DEBUG);
            if (!set) {
                CMN_LOG_CLASS_RUN_ERROR << "DisconnectLocally: failed to get function set for " << serverComponentName
                                        << std::endl;
                return false;
            }
            if (!set->RemoveEndUserInterface.IsValid()) {
                CMN_LOG_CLASS_RUN_ERROR << "DisconnectLocally: RemoveEndUserInterface invalid for " << serverComponentName
                                        << std::endl;
                return false;
            }
            if (!set->RemoveObserverList.IsValid()) {
                CMN_LOG_CLASS_RUN_ERROR << "DisconnectLocally: RemoveObserverList invalid for " << serverComponentName
                                        << std::endl;
                return false;
            }
            const std::lock_guard<std::mutex> oneCaller(set->Calls);
            const mtsExecutionResult unobserved = set->RemoveObserverList(eventList, eventList);
            if (!Completed(unobserved)) {
                CMN_LOG_CLASS_RUN_ERROR << "DisconnectLocally: RemoveObserverList did not complete for "
                                        << serverComponentName << " (" << unobserved << ")" << std::endl;
                result = false;
            } else {
                result = required->CheckEventList(eventList);
            }
            detach();
            mtsEndUserInterfaceArg endUser;
            endUser.OriginalInterface = provided;
            endUser.UserName = clientInterfaceName;
            endUser.EndUserInterface = endUserInterface;
            const mtsExecutionResult removed = set->RemoveEndUserInterface(endUser, endUser);
            if (!Completed(removed)) {
                CMN_LOG_CLASS_RUN_ERROR << "DisconnectLocally: RemoveEndUserInterface did not complete for "
                                        << serverComponentName << " (" << removed << ")" << std::endl;
                result = false;
            } else if (endUser.EndUserInterface) {
                CMN_LOG_CLASS_RUN_WARNING << "DisconnectLocally: failed to remove end-user interface for "
                                          << serverComponentName << std::endl;
                result = false;
            }
        }
        if (!result) {
            CMN_LOG_CLASS_INIT_ERROR << "DisconnectLocally: failed to disconnect required/provided: " << connection
                                     << std::endl;
            return false;
        }
        CMN_LOG_CLASS_INIT_VERBOSE << "DisconnectLocally: successfully disconnected required/provided: " << connection
                                   << std::endl;
    }

    // A component's internal interface: this client's side for that component goes too.
    if (IsNameOfInterfaceInternalProvided(serverInterfaceName)) {
        const std::string requiredName = GetNameOfInterfaceComponentRequiredFor(serverComponentName);
        if (!RemoveInterfaceRequired(requiredName)) {
            CMN_LOG_CLASS_INIT_ERROR << "DisconnectLocally: failed to disconnect interfaces: " << connection
                                     << ", failed to remove InterfaceComponent's required interface: \"" << requiredName
                                     << "\"" << std::endl;
            return false;
        }
        if (!DisconnectCleanup(serverComponentName)) {
            CMN_LOG_CLASS_INIT_ERROR << "DisconnectLocally: failed to disconnect interfaces: " << connection
                                     << ", failed to clean up InterfaceComponent's required interface" << std::endl;
            return false;
        }
    }
    return true;
}

bool mtsManagerComponentClient::DisconnectCleanup(const std::string & componentName)
{
    if (!InterfaceComponentFunctionMap.GetItem(componentName, CMN_LOG_LEVEL_RUN_DEBUG)) {
        CMN_LOG_CLASS_RUN_ERROR << "DisconnectCleanup: failed to get function set for component \"" << componentName
                                << "\"" << std::endl;
        return false;
    }
    // This client's interface for the component holds the set's functions: unbound and removed
    // with it (a local disconnection has already removed it). The map shares the set with any
    // handler still holding it; the last holder releases it.
    RemovePeerInterface(GetNameOfInterfaceComponentRequiredFor(componentName));
    InterfaceComponentFunctionMap.RemoveItem(componentName, CMN_LOG_LEVEL_RUN_ERROR);
    return true;
}

void mtsManagerComponentClient::RemoveClientComponent(const std::string & componentName)
{
    const std::string requiredName = GetNameOfInterfaceComponentRequiredFor(componentName);
    if (GetInterfaceRequired(requiredName)) {
        RemoveInterfaceRequired(requiredName, true);
    }
    if (InterfaceComponentFunctionMap.GetItem(componentName, 0)) {
        DisconnectCleanup(componentName);
    }
}

// Connection requests ----------------------------------------------------------------------------------

bool mtsManagerComponentClient::ConnectOutcome(const mtsDescriptionConnection & connectionDescription)
{
    mtsManagerLocal * localManager = mtsManagerLocal::GetInstance();
    const mtsDescriptionConnection::Endpoint & client = connectionDescription.Client;
    const mtsDescriptionConnection::Endpoint & server = connectionDescription.Server;
    if (client.ProcessName != server.ProcessName) {
        if (!localManager->Connect(client.ProcessName, client.ComponentName, client.InterfaceName, server.ProcessName,
                                   server.ComponentName, server.InterfaceName, 10)) {
            CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_ComponentConnect: failed to execute \"Component Connect\": "
                                    << connectionDescription << std::endl;
            return false;
        }
        CMN_LOG_CLASS_RUN_VERBOSE << "InterfaceLCMCommands_ComponentConnect: successfully connected: "
                                  << connectionDescription << std::endl;
        return true;
    }
    // Both ends here: the global manager records the pair, this client binds it, and the global
    // manager confirms it.
    const int connectionID = localManager->ConnectSetup(client.ComponentName, client.InterfaceName, server.ComponentName,
                                                        server.InterfaceName);
    if ((connectionID < 0) || (static_cast<unsigned int>(connectionID) == mtsManagerLocal::InvalidConnectionID)) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_ComponentConnect: failed to execute \"Connect Setup\": "
                                << connectionDescription << std::endl;
        return false;
    }
    if (!ConnectLocally(client.ComponentName, client.InterfaceName, server.ComponentName, server.InterfaceName,
                        client.ProcessName)) {
        // nothing stands: the recorded id is taken back rather than confirmed
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_ComponentConnect: failed to execute \"Connect Locally\": "
                                << connectionDescription << std::endl;
        localManager->Disconnect(static_cast<unsigned int>(connectionID));
        return false;
    }
    // an unconfirmed pair is undone, with its own line
    if (!localManager->ConnectNotify(connectionID, client.ComponentName, client.InterfaceName, server.ComponentName,
                                     server.InterfaceName)) {
        return false;
    }
    CMN_LOG_CLASS_RUN_VERBOSE << "InterfaceLCMCommands_ComponentConnect: successfully connected: " << connectionDescription
                              << std::endl;
    return true;
}
