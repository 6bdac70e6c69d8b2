// Test helpers of the using side: log capture with every level of the required interface, a
// provider with one command of each kind and two events, and a user whose handlers count calls.
#pragma once

#include "cmnLogCapture.h"
#include "mtsCommandTestHelpers.h"

#include <mtsCallableArgumentResultMethod.h>
#include <mtsCallableReadMethod.h>
#include <mtsCallableVoidMethod.h>
#include <mtsCommandWrite.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>

#include <cmnClassRegister.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

// Captures the log with every level of the required interface passing; restores its mask.
class requiredTestLog
{
public:
    // lines of the levels in the mask only
    explicit requiredTestLog(cmnLogMask channelMask = CMN_LOG_ALLOW_ALL):
        Capture(channelMask)
    {
        cmnClassRegister::SetLogMask("mtsInterfaceRequired", CMN_LOG_ALLOW_ALL);
        Capture.Clear();
    }
    ~requiredTestLog() {
        cmnClassRegister::SetLogMask("mtsInterfaceRequired", CMN_LOG_ALLOW_DEFAULT);
    }
    // the lines without the file and line number of error lines
    std::string Text(void) const {
        return Capture.TextWithoutFileAndLine();
    }
    bool Has(const std::string & line) const {
        return Text().find(line) != std::string::npos;
    }
    size_t Count(const std::string & line) const {
        const std::string text = Text();
        size_t count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++count;
        }
        return count;
    }
    void Clear(void) {
        Capture.Clear();
    }

private:
    cmnLogCapture Capture;
};

// The user's side: handlers that count their calls and keep the last payload.
class requiredTestUser
{
public:
    void OnStopped(void) {
        ++Stopped;
    }
    void OnMoved(const mtsDouble & position) {
        Position.store(position.Value);
        ++Moved;
    }
    std::atomic<int> Stopped{0};
    std::atomic<int> Moved{0};
    std::atomic<double> Position{0.0};
};

// A queuing provided interface "Robot" of a provider with "Home" (void), "Get" (void-return),
// "SetValue" (write), "Scale" (write-return), "Read" (read) and "ScaleIfPositive" (qualified read),
// and the events "Stopped" (void) and "Moved" (payload mtsDouble).
class requiredTestProvider
{
public:
    requiredTestProvider():
        Interface("Robot", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED)
    {
        Interface.AddCommandVoid(new mtsCallableVoidMethod<commandTestComponent>(&commandTestComponent::Reset, &Component),
                                 "Home");
        Interface.AddCommandVoidReturn(
            new mtsCallableReadReturnVoidMethod<commandTestComponent, double>(&commandTestComponent::GetValue, &Component),
            "Get", new mtsDouble);
        Interface.AddCommandWrite(new mtsCommandWrite<commandTestComponent, double>(&commandTestComponent::SetValue,
                                                                                     &Component, "SetValue", 0.0));
        Interface.AddCommandWriteReturn(
            new mtsCallableWriteReturnMethod<commandTestComponent, double, double>(&commandTestComponent::Scale, &Component),
            "Scale", new mtsDouble, new mtsDouble);
        Interface.AddCommandRead(
            new mtsCallableReadReturnVoidMethod<commandTestComponent, double>(&commandTestComponent::GetValue, &Component),
            "Read", new mtsDouble);
        Interface.AddCommandQualifiedRead(new mtsCallableQualifiedReadMethod<commandTestComponent, double, double>(
                                              &commandTestComponent::ScaleIfPositive, &Component),
                                          "ScaleIfPositive", new mtsDouble, new mtsDouble);
        Stopped = Interface.AddEventVoid("Stopped");
        Moved = Interface.AddEventWrite("Moved", mtsDouble(0.0));
    }
    ~requiredTestProvider() {
        StopThread();
    }

    void FireStopped(void) {
        Stopped->Execute(MTS_NOT_BLOCKING_CALL);
    }
    void FireMoved(double position) {
        Moved->Execute(mtsDouble(position), MTS_NOT_BLOCKING_CALL);
    }

    // The provider's thread: empties the copies' mailboxes and runs the action, until stopped.
    template <class _action>
    void StartThread(_action action) {
        Running = true;
        Thread = std::thread([this, action] {
            while (Running) {
                Interface.ProcessMailBoxes();
                action();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    void StartThread(void) {
        StartThread([] {});
    }
    void StopThread(void) {
        Running = false;
        if (Thread.joinable()) {
            Thread.join();
        }
    }

    commandTestComponent Component;
    mtsInterfaceProvided Interface;
    mtsMulticastCommandVoid * Stopped;
    mtsMulticastCommandWriteBase * Moved;

private:
    std::atomic<bool> Running{false};
    std::thread Thread;
};

// Polls the condition every millisecond for at most five seconds; whether it held.
template <class _condition>
bool requiredTestEventually(_condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
