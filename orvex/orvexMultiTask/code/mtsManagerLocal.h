// The local component manager: one per process, created on first use.
#pragma once

#include <osaThreadId.h>
#include <osaTimeServer.h>

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>
#include <cmnNamedMap.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class mtsComponent;

// Owns the process-wide time server: every component, state table and interval statistics of the
// process reads the one clock it answers, whose origin is the manager's creation. The instance is
// created by the first GetInstance of any thread, which becomes the main thread, and lives until
// the end of the process.
//
// Holds the components of the process by name (not owned). The registry may be used from several
// threads (the main thread, a task creating a component on request); one recursive lock covers it.
// This process is on its own here ("LCM"): components are registered locally only.
class mtsManagerLocal: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    static mtsManagerLocal * GetInstance(void);

    const osaTimeServer & GetTimeServer(void) const {
        return TimeServer;
    }
    const std::string & GetProcessName(const std::string & listenerId = "") const;
    const osaThreadId & GetMainThreadId(void) const {
        return MainThreadId;
    }
    // true until KillAll has run
    static bool KillAllNotCalled(void) {
        return !KillAllCalled.load();
    }

    // The component of that name, or null (not logged).
    mtsComponent * GetComponent(const std::string & componentName) const;
    std::vector<std::string> GetNamesOfComponents(void) const;
    void GetNamesOfComponents(std::vector<std::string> & names) const;

    // Admits a component: names it after its class and address when it has none, gives it its
    // internal interfaces and enters it under its name; false (logged) when it is null or the name
    // is taken. The component stays the caller's.
    bool AddComponent(mtsComponent * component);
    // Forgets a component; it is neither stopped nor deleted.
    bool RemoveComponent(mtsComponent * component);
    bool RemoveComponent(const std::string & componentName);

    // A new component of a registered class (owned by the caller), or null after the reasons are
    // logged: from the serialized constructor argument when one is given, else from the name when
    // the class has a one-argument constructor, else by default creation and naming.
    mtsComponent * CreateComponentDynamically(const std::string & className, const std::string & componentName,
                                              const std::string & constructorArgSerialized);

    // Undoes a connection between two components of this process: the user's copy stops observing
    // the events, the functions are unbound and the copy is removed. False (logged) when a component
    // or interface is missing or the two are not connected.
    bool Disconnect(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                    const std::string & serverComponentName, const std::string & serverInterfaceProvidedName);

    mtsManagerLocal(const mtsManagerLocal &) = delete;
    mtsManagerLocal & operator=(const mtsManagerLocal &) = delete;

private:
    mtsManagerLocal(void);
    ~mtsManagerLocal() override;

    osaTimeServer TimeServer;
    std::string ProcessName;
    osaThreadId MainThreadId;
    static std::atomic<bool> KillAllCalled;

    mutable std::recursive_mutex ComponentMapMutex;
    cmnNamedMap<mtsComponent> ComponentMap;
};
