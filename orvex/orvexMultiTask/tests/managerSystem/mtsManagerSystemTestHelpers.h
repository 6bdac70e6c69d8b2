// Test helpers of the manager system run end to end in one process: a component that uses dynamic
// component management and notes the system events it receives, and two components to connect.
#pragma once

#include "mtsManagerComponentClientTestHelpers.h"
#include "../../orvexOSAbstraction/tests/osaTestWait.h"

#include <mtsManagerComponentServices.h>
#include <mtsManagerLocal.h>
#include <mtsTaskFromSignal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

// The services of a component, with the functions and receivers in reach of the tests.
class managerSystemServices: public mtsManagerComponentServices
{
public:
    using mtsManagerComponentServices::mtsManagerComponentServices;
    using mtsManagerComponentServices::ServiceComponentManagement;
    using mtsManagerComponentServices::ServiceLogManagement;
    using mtsManagerComponentServices::ServiceGetInfo;
    using mtsManagerComponentServices::EventReceivers;
};

// A component with dynamic component management; the system events reach it in the thread that
// raises them, and each is noted as "<event> <component or client component>".
class managerSystemUser: public mtsComponent
{
public:
    explicit managerSystemUser(const std::string & name):
        mtsComponent(name)
    {
        // what EnableDynamicComponentManagement does, with services the test can call
        mtsInterfaceRequired * required = AddInterfaceRequiredWithSystemEventHandlers(
            mtsManagerComponentBase::GetNameOfInterfaceInternalRequired(), MTS_REQUIRED);
        Services = new managerSystemServices(required);
        ManagerComponentServices = Services;
        Services->InitializeInterfaceInternalRequired();
        Services->EventReceivers.AddComponent.SetHandler(&managerSystemUser::OnAddComponent, this,
                                                         MTS_EVENT_HANDLER_NOT_QUEUED);
        Services->EventReceivers.AddConnection.SetHandler(&managerSystemUser::OnAddConnection, this,
                                                          MTS_EVENT_HANDLER_NOT_QUEUED);
        Services->EventReceivers.RemoveConnection.SetHandler(&managerSystemUser::OnRemoveConnection, this,
                                                             MTS_EVENT_HANDLER_NOT_QUEUED);
        Services->EventReceivers.ChangeState.SetHandler(&managerSystemUser::OnChangeState, this,
                                                        MTS_EVENT_HANDLER_NOT_QUEUED);
    }
    void OnAddComponent(const mtsDescriptionComponent & component) {
        Note("AddComponentEvent " + component.ComponentName);
    }
    void OnAddConnection(const mtsDescriptionConnection & connection) {
        Note("AddConnectionEvent " + connection.Client.ComponentName);
    }
    void OnRemoveConnection(const mtsDescriptionConnection & connection) {
        Note("RemoveConnectionEvent " + connection.Client.ComponentName);
    }
    void OnChangeState(const mtsComponentStateChange & change) {
        Note("ChangeState " + change.ComponentName + " " + change.NewState.GetStateName());
    }
    bool Received(const std::string & event) const {
        return Count(event) > 0;
    }
    size_t Count(const std::string & event) const {
        std::lock_guard<std::mutex> lock(Mutex);
        return static_cast<size_t>(std::count(Events.begin(), Events.end(), event));
    }
    // waits (bounded) until the event has arrived
    bool WaitFor(const std::string & event, double bound = 10.0) const {
        return osaTestWaitFor([this, &event] { return Received(event); }, bound);
    }

    managerSystemServices * Services;

private:
    void Note(const std::string & event) {
        std::lock_guard<std::mutex> lock(Mutex);
        Events.push_back(event);
    }
    mutable std::mutex Mutex;
    std::vector<std::string> Events;
};

// Creates and starts every component of the process, manager components included. Components
// admitted before are joined to the client in the admitting thread; once the client runs, such
// requests are queued to it.
inline bool managerSystemStartAll(mtsManagerLocal & localManager)
{
    localManager.CreateAll();
    if (!localManager.WaitForStateAll(mtsComponentState::READY, 10.0)) {
        return false;
    }
    localManager.StartAll();
    return localManager.WaitForStateAll(mtsComponentState::ACTIVE, 10.0);
}

// A server with a provided interface "Provided" holding the void command "Reset".
class managerSystemServer: public mtsComponent
{
public:
    explicit managerSystemServer(const std::string & name):
        mtsComponent(name)
    {
        AddInterfaceProvided("Provided")->AddCommandVoid(&managerSystemServer::Reset, this, "Reset");
    }
    void Reset(void) {}
};

// A user of managerSystemServer's "Provided" through "Required".
class managerSystemClient: public mtsComponent
{
public:
    explicit managerSystemClient(const std::string & name):
        mtsComponent(name)
    {
        AddInterfaceRequired("Required")->AddFunction("Reset", Reset);
    }
    mtsFunctionVoid Reset;
};

// A task that only serves its queues: its state changes are announced on "ChangeState".
class managerSystemTask: public mtsTaskFromSignal
{
public:
    explicit managerSystemTask(const std::string & name):
        mtsTaskFromSignal(name)
    {}
    void Run(void) override {
        ProcessQueuedCommands();
        ProcessQueuedEventHandlers();
    }
};
