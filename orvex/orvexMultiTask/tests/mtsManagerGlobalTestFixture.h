// A registry with the stand-in of the other processes registered as its network server, a
// recording manager component server, captured log lines and every class line of the registry
// let through.
#pragma once

#include "cmnLogCapture.h"
#include "mtsManagerGlobalTestDoubles.h"

#include <cmnClassRegister.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

// Reaches into the registry as a long-running process would have it, and runs the disconnect
// thread's pass on the test's own thread.
class managerGlobalTestRegistry: public mtsManagerGlobal
{
public:
    void SetCounter(ConnectionIDType value) {
        ConnectionIDCounter = value;
    }
    ConnectionIDType GetCounter(void) const {
        return ConnectionIDCounter;
    }
    void RunDisconnectPass(void) {
        DisconnectInternal();
    }
};

class managerGlobalTest: public ::testing::Test
{
protected:
    managerGlobalTest(void) {
        cmnClassRegister::SetLogMask("mtsManagerGlobal", CMN_LOG_ALLOW_ALL);
    }
    ~managerGlobalTest() override {
        cmnClassRegister::SetLogMask("mtsManagerGlobal", CMN_LOG_ALLOW_DEFAULT);
    }
    // The registry's passes are run by the tests themselves: its own thread would call the
    // doubles and write the log while the test reads them. A test that needs a live disconnect
    // thread makes a registry of its own, and reads the log once that thread is stopped.
    void SetUp(void) override {
        Registry.StopDisconnectThread();
        ASSERT_TRUE(Registry.AddProcessObject(&Processes, true));
        Registry.SetManagerComponentServer(&Server);
    }
    std::string Log(void) const {
        return Capture.Text();
    }
    bool Logged(const std::string & text) const {
        return Capture.Text().find(text) != std::string::npos;
    }
    // Position of a text in the log, npos when missing.
    size_t Where(const std::string & text) const {
        return Capture.Text().find(text);
    }
    void AddComponents(const std::string & process, std::initializer_list<std::string> components) {
        if (!Registry.FindProcess(process)) {
            ASSERT_TRUE(Registry.AddProcess(process));
        }
        for (const std::string & component : components) {
            ASSERT_TRUE(Registry.AddComponent(process, component));
        }
    }

    // Adds what is missing of the process and the component, then the interfaces.
    void AddComponentWith(const std::string & process, const std::string & component,
                          const std::vector<std::string> & provided, const std::vector<std::string> & required) {
        if (!Registry.FindProcess(process)) {
            ASSERT_TRUE(Registry.AddProcess(process));
        }
        if (!Registry.FindComponent(process, component)) {
            ASSERT_TRUE(Registry.AddComponent(process, component));
        }
        for (const std::string & name : provided) {
            ASSERT_TRUE(Registry.AddInterfaceProvidedOrOutput(process, component, name));
        }
        for (const std::string & name : required) {
            ASSERT_TRUE(Registry.AddInterfaceRequiredOrInput(process, component, name));
        }
    }
    // In a registry of the test's own: component C with required interface Req and component S with
    // provided interface Prov, in one process.
    static void AddPair(mtsManagerGlobal & registry, const std::string & process) {
        ASSERT_TRUE(registry.AddProcess(process));
        ASSERT_TRUE(registry.AddComponent(process, "C") && registry.AddComponent(process, "S"));
        ASSERT_TRUE(registry.AddInterfaceRequiredOrInput(process, "C", "Req"));
        ASSERT_TRUE(registry.AddInterfaceProvidedOrOutput(process, "S", "Prov"));
    }

    // Runs a registry call on another thread and tells whether it completed within two seconds.
    template <class _call>
    static bool CompletesMeanwhile(_call call) {
        auto done = std::async(std::launch::async, call);
        return done.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    }

    cmnLogCapture Capture;
    managerGlobalTestRegistry Registry;
    managerGlobalTestProcesses Processes{&Registry};
    managerGlobalTestServer Server;
};
