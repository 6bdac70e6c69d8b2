// The fixture of the client's handler tests: a client of this process's name with both sets of
// interfaces (not the process's own client), components admitted to the local manager for the
// length of a test, and small components to connect.
#pragma once

#include "mtsManagerComponentClientTestHelpers.h"
#include "task/mtsTaskTestHelpers.h"

#include <mtsManagerLocal.h>
#include <mtsTaskFromSignal.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A server with a provided interface "Provided" (void command "Reset", write event "Moved").
class clientTestServer: public mtsComponent
{
public:
    explicit clientTestServer(const std::string & name):
        mtsComponent(name)
    {
        Provided = AddInterfaceProvided("Provided");
        Provided->AddCommandVoid(&clientTestServer::Reset, this, "Reset");
        Provided->AddEventWrite(Moved, "Moved", mtsInt());
    }
    void Reset(void) {
        ++Resets;
    }
    mtsInterfaceProvided * Provided;
    mtsFunctionWrite Moved;
    int Resets = 0;
};

// A user of clientTestServer's "Provided" through its required interface "Required".
class clientTestUser: public mtsComponent
{
public:
    explicit clientTestUser(const std::string & name):
        mtsComponent(name)
    {
        Required = AddInterfaceRequired("Required");
        Required->AddFunction("Reset", Reset);
        Required->AddEventHandlerWrite(&clientTestUser::OnMoved, this, "Moved", MTS_EVENT_HANDLER_NOT_QUEUED);
    }
    void OnMoved(const mtsInt & value) {
        Moves.push_back(value.Value);
    }
    mtsInterfaceRequired * Required;
    mtsFunctionVoid Reset;
    std::vector<int> Moves;
};

// A server task on its own thread: what reaches its internal interface runs there.
class clientTestServerTask: public taskTestCounting<mtsTaskFromSignal>
{
public:
    explicit clientTestServerTask(const std::string & name):
        taskTestCounting<mtsTaskFromSignal>(name)
    {
        Provided = AddInterfaceProvided("Provided");
        Provided->AddCommandVoid(&clientTestServerTask::Reset, this, "Reset");
        Provided->AddEventWrite(Moved, "Moved", mtsInt());
    }
    void Reset(void) {
        ++Resets;
    }
    std::atomic<int> Resets{0};
    bool StartRunning(double bound = 5.0) {
        Create();
        if (!WaitForState(mtsComponentState::READY, bound)) {
            return false;
        }
        Start();
        return WaitForState(mtsComponentState::ACTIVE, bound);
    }
    mtsInterfaceProvided * Provided;
    mtsFunctionWrite Moved;
};

class mtsManagerComponentClientHandlerTest: public ::testing::Test
{
protected:
    mtsManagerComponentClientHandlerTest(void):
        LocalManager(mtsManagerLocal::GetInstance()),
        Client(mtsManagerComponentBase::GetNameOfManagerComponentClientFor(LocalManager->GetProcessName()))
    {}
    void SetUp(void) override {
        ASSERT_TRUE(Client.AddInterfaceComponent());
        ASSERT_TRUE(Client.AddInterfaceLCM());
    }
    void TearDown(void) override {
        while (!Admitted.empty()) {
            LocalManager->RemoveComponent(Admitted.back()->GetName());
            Admitted.pop_back();
        }
    }
    // a new component in the local manager, deleted at the end of the test
    template <class _component, class... _arguments>
    _component & Admit(_arguments &&... arguments) {
        _component * component = new _component(std::forward<_arguments>(arguments)...);
        Admitted.emplace_back(component);
        EXPECT_TRUE(LocalManager->AddComponent(component)) << component->GetName();
        return *component;
    }
    // a component the local manager holds (made by a handler), deleted at the end of the test
    mtsComponent * Adopt(const std::string & name) {
        mtsComponent * component = LocalManager->GetComponent(name);
        if (component) {
            Admitted.emplace_back(component);
        }
        return component;
    }
    // gives the test client a function set for the component, bound to its internal interface
    void GiveFunctionSet(mtsComponent & component) {
        ASSERT_TRUE(Client.AddNewClientComponent(component.GetName()));
        if (!component.GetInterfaceProvidedToManager()) {
            ASSERT_TRUE(component.AddInterfaceInternal(false));
        }
        ASSERT_TRUE(Client.GetInterfaceRequired(
            mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor(component.GetName()))
                        ->ConnectTo(component.GetInterfaceProvidedToManager()));
    }

    mtsManagerLocal * LocalManager;
    clientTestAccess Client;
    std::vector<std::unique_ptr<mtsComponent> > Admitted;
};
