// Name listings, queries handed on to the processes, the network server, and the registry's dump.
#include <mtsManagerGlobal.h>

#include <mtsManagerLocalInterface.h>
#include <mtsManagerProxyServerBase.h>

#include <cmnTryLockFor.h>

#include <chrono>
#include <mutex>
#include <sstream>

namespace {
    const char * const ManagerGlobalTraceCategory = "mtsManagerGlobal";
    // seconds StopServer waits for a running disconnect pass
    const double StopServerPassTimeout = 5.0;
}

// Appends to the caller's vector without clearing it, so a reused vector keeps its earlier names.
// The manager proxy server's own entry is left out, since it sits in the process map without being
// one of the processes a caller asks for.
void mtsManagerGlobal::GetNamesOfProcesses(std::vector<std::string> & names) const
{
    LockGuard lock(ProcessMapLock);
    for (const auto & entry : ProcessMap) {
        if (entry.first != ProcessNameOfManagerProxyServer) {
            names.push_back(entry.first);
        }
    }
}

// For a process without a component map nothing is appended and no error is reported, so an
// unknown process looks the same as one without components. The lock covers both the lookup and
// the copying, because the map is reached through a raw pointer into the registry and must not
// change or go in between.
void mtsManagerGlobal::GetNamesOfComponents(const std::string & processName, std::vector<std::string> & names) const
{
    LockGuard lock(ProcessMapLock);
    const ComponentMapType * componentMap = GetComponentMap(processName);
    if (componentMap) {
        componentMap->GetNames(names);
    }
}

// The registry holds no command names, so the query goes to the manager object of the process that
// owns the component. Without such an object the vector stays as it was. This method takes no
// registry lock around the forwarded call, which may have to wait for another process.
void mtsManagerGlobal::GetNamesOfCommands(const std::string & processName, const std::string & componentName,
                                          const std::string & interfaceProvidedName,
                                          std::vector<std::string> & names) const
{
    // The process name comes first here but last in the forwarded call, and the output moves to
    // the front. All the names are strings, so a swapped pair would still compile and merely ask
    // for the wrong thing.
    if (mtsManagerLocalInterface * target = GetManagerObjectFor(processName)) {
        target->GetNamesOfCommands(names, componentName, interfaceProvidedName, processName);
    }
}

void mtsManagerGlobal::GetNamesOfEventGenerators(const std::string & processName, const std::string & componentName,
                                                 const std::string & interfaceProvidedName,
                                                 std::vector<std::string> & names) const
{
    if (mtsManagerLocalInterface * target = GetManagerObjectFor(processName)) {
        target->GetNamesOfEventGenerators(names, componentName, interfaceProvidedName, processName);
    }
}

// The required side of the same forwarding: the third name is that of a required interface, not a
// provided one.
void mtsManagerGlobal::GetNamesOfFunctions(const std::string & processName, const std::string & componentName,
                                           const std::string & interfaceRequiredName,
                                           std::vector<std::string> & names) const
{
    if (mtsManagerLocalInterface * target = GetManagerObjectFor(processName)) {
        target->GetNamesOfFunctions(names, componentName, interfaceRequiredName, processName);
    }
}

void mtsManagerGlobal::GetNamesOfEventHandlers(const std::string & processName, const std::string & componentName,
                                               const std::string & interfaceRequiredName,
                                               std::vector<std::string> & names) const
{
    if (mtsManagerLocalInterface * target = GetManagerObjectFor(processName)) {
        target->GetNamesOfEventHandlers(names, componentName, interfaceRequiredName, processName);
    }
}

// The description is written only by the process's manager object. When none is found the string
// keeps its old content, so a caller that tells failure by an empty string must pass in an empty
// one.
void mtsManagerGlobal::GetDescriptionOfCommand(const std::string & processName, const std::string & componentName,
                                               const std::string & interfaceProvidedName,
                                               const std::string & commandName, std::string & description) const
{
    if (mtsManagerLocalInterface * target = GetManagerObjectFor(processName)) {
        target->GetDescriptionOfCommand(description, componentName, interfaceProvidedName, commandName, processName);
    }
}

void mtsManagerGlobal::GetDescriptionOfEventGenerator(const std::string & processName,
                                                      const std::string & componentName,
                                                      const std::string & interfaceProvidedName,
                                                      const std::string & eventGeneratorName,
                                                      std::string & description) const
{
    if (mtsManagerLocalInterface * target = GetManagerObjectFor(processName)) {
        target->GetDescriptionOfEventGenerator(description, componentName, interfaceProvidedName, eventGeneratorName,
                                               processName);
    }
}

void mtsManagerGlobal::GetDescriptionOfFunction(const std::string & processName, const std::string & componentName,
                                                const std::string & interfaceRequiredName,
                                                const std::string & functionName, std::string & description) const
{
    if (mtsManagerLocalInterface * target = GetManagerObjectFor(processName)) {
        target->GetDescriptionOfFunction(description, componentName, interfaceRequiredName, functionName, processName);
    }
}

// Takes the required interface's name, as the function query does, while commands and event
// generators are looked up under a provided interface.
void mtsManagerGlobal::GetDescriptionOfEventHandler(const std::string & processName, const std::string & componentName,
                                                    const std::string & interfaceRequiredName,
                                                    const std::string & eventHandlerName,
                                                    std::string & description) const
{
    if (mtsManagerLocalInterface * target = GetManagerObjectFor(processName)) {
        target->GetDescriptionOfEventHandler(description, componentName, interfaceRequiredName, eventHandlerName,
                                             processName);
    }
}

// Creates the server through the registered factory and starts it. A missing factory gives a null
// server and ends in the same failure branch as a failed start, with the same log line and a false
// result.
bool mtsManagerGlobal::StartServer(void)
{
    const mtsManagerProxyServerBase::FactoryType factory = mtsManagerProxyServerBase::GetFactory();
    mtsManagerProxyServerBase * server = factory ? factory("ManagerServerAdapter", "ManagerServerCommunicator")
                                                 : nullptr;
    // Stored before StartProxy, so whatever reads the pointer during the start already finds the
    // server; the failure branch has to take it back.
    ProxyServer = server;
    if (!server || !server->StartProxy(this)) {
        CMN_LOG_CLASS_RUN_ERROR << "StartServer: Proxy failed to start: GlobalComponentManager" << std::endl;
        // Released, so that a later StartServer starts afresh.
        if (server) {
            mtsManagerLocalInterface * registered = server->GetManagerLocalInterface();
            // Clears the default manager object only if it is still this server's interface;
            // another object registered there stays. It has to happen before the delete, or the
            // pointer would outlive what it points to.
            DefaultManagerObject.compare_exchange_strong(registered, nullptr);
            server->StopProxy();
            delete server;
        }
        ProxyServer = nullptr;
        return false;
    }
    server->Trace(ManagerGlobalTraceCategory, "Global Component Manager started.");
    DefaultManagerObject = server->GetManagerLocalInterface();
    return true;
}

// Withdraws the server first, then waits for a running disconnect pass, then stops it. A false
// result means that nothing was changed: there was no server, or it was not active and stays
// registered.
bool mtsManagerGlobal::StopServer(void)
{
    mtsManagerProxyServerBase * server = ProxyServer.load();
    if (!server) {
        CMN_LOG_CLASS_RUN_ERROR << "StopServer: no proxy server found" << std::endl;
        return false;
    }
    if (!server->IsActiveProxy()) {
        CMN_LOG_CLASS_RUN_ERROR << "StopServer: no active proxy server: \"" << server->GetProxyName() << "\""
                                << std::endl;
        return false;
    }
    DefaultManagerObject = nullptr;
    ProxyServer = nullptr;
    // A disconnect pass that took the server before it was withdrawn ends first. One that does not
    // end in time (a process that no longer answers) may still send through the server: the server
    // is stopped and left allocated rather than deleted under it.
    std::unique_lock<std::mutex> pass(DisconnectPassLock, std::defer_lock);
    // The lock was constructed deferred, so this is the first attempt to take it, limited in time.
    // Once gained, it is held until the method returns, which keeps a new pass out during the stop
    // and the delete. A pass that needs 2 more seconds is waited out and the server deleted; one
    // that needs 8 is given up after 5 and the server stays allocated.
    const bool passEnded = cmnTryLockFor(pass, std::chrono::duration<double>(StopServerPassTimeout));
    server->Trace(ManagerGlobalTraceCategory, "Global Component Manager stopped.");
    server->StopProxy();
    if (passEnded) {
        delete server;
    } else {
        CMN_LOG_CLASS_RUN_ERROR << "StopServer: a disconnection still runs after " << StopServerPassTimeout
                                << " s; the stopped server is left allocated" << std::endl;
    }
    // Also true after a timeout, as the server has been withdrawn and stopped either way.
    return true;
}

// Logs the registry in three sections, each collected under its own lock and written after that
// lock is released. No two locks are held together and logging does not hold up the registry, but
// the sections may show different moments.
void mtsManagerGlobal::ToStreamRegistry(void) const
{
    std::ostringstream buffer;
    {
        LockGuard lock(ProcessMapLock);
        for (const auto & process : ProcessMap) {
            buffer << "|P| " << process.first << std::endl;
            // A process without a component map is still listed by name.
            if (!process.second) {
                continue;
            }
            for (const auto & component : *process.second) {
                buffer << "\t|C| " << component.first << std::endl;
                if (!component.second) {
                    continue;
                }
                // Serves both interface maps, which share one type. A provided interface "p" with
                // connections 3 and 7 gives "|IP| p:  3 7"; a null ID set leaves just the name and
                // the colon.
                const auto writeInterfaces = [&buffer](const ConnectionIDMapType & map, const char * tag) {
                    for (const auto & entry : map) {
                        buffer << "\t\t" << tag << entry.first << ": ";
                        if (entry.second) {
                            for (const ConnectionIDType id : *entry.second) {
                                buffer << " " << id;
                            }
                        }
                        buffer << std::endl;
                    }
                };
                writeInterfaces(component.second->InterfaceProvidedOrOutputMap, "|IP| ");
                writeInterfaces(component.second->InterfaceRequiredOrInputMap, "|IR| ");
            }
        }
    }
    CMN_LOG_CLASS_RUN_VERBOSE << buffer.str() << std::endl;
    // Empties the text already logged, so that the next section does not repeat it.
    buffer.str("");
    {
        LockGuard lock(ConnectionMapLock);
        buffer << "======= Connection Map ===============" << std::endl;
        for (const auto & entry : ConnectionMap) {
            buffer << entry.second << std::endl;
        }
    }
    CMN_LOG_CLASS_RUN_VERBOSE << buffer.str() << std::endl;
    buffer.str("");
    {
        LockGuard lock(DisconnectQueueLock);
        buffer << "======= Disconnection Map ============" << std::endl << "DISCONNECT WAITING QUEUE: ";
        // Entries of the waiting queue are pairs and only the key is printed, whereas the
        // disconnected queue holds plain connection IDs.
        for (const auto & entry : QueueDisconnectWaiting) {
            buffer << entry.first << " ";
        }
        buffer << std::endl << "DISCONNECTED QUEUE: ";
        for (const ConnectionIDType connectionID : QueueDisconnected) {
            buffer << connectionID << " ";
        }
    }
    CMN_LOG_CLASS_RUN_VERBOSE << buffer.str() << std::endl;
}
