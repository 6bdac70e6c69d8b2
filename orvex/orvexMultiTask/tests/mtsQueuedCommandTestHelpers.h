// Test helpers of queued calls: a provider's commands, their clones on one user's mailbox, and the
// finished events that raise that user's thread signal, as a provided interface's user copy and
// the user's required interface set them up.
#pragma once

#include "mtsCommandTestHelpers.h"

#include <mtsCallableArgumentResultMethod.h>
#include <mtsCallableReadMethod.h>
#include <mtsCallableVoidMethod.h>
#include <mtsCommandQueuedVoid.h>
#include <mtsCommandQueuedVoidReturn.h>
#include <mtsCommandQueuedWrite.h>
#include <mtsCommandQueuedWriteGeneric.h>
#include <mtsCommandQueuedWriteReturn.h>
#include <mtsCommandWrite.h>
#include <mtsMailBox.h>

#include <osaThreadSignal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

// The lines logged, each without its level prefix ("W- ") and, on error lines, without the file
// and line; joined by line ends, none after the last.
inline std::string queuedTestLogText(const std::string & log)
{
    std::stringstream lines(log);
    std::string line, text;
    while (std::getline(lines, line)) {
        const size_t details = line.find(" -  ");
        line = (details != std::string::npos) ? line.substr(details + 4) : line.substr(std::min<size_t>(3, line.size()));
        text += (text.empty() ? std::string() : std::string("\n")) + line;
    }
    return text;
}

class queuedTestSetup
{
public:
    explicit queuedTestSetup(size_t mailBoxSize = 64, size_t argumentQueueSize = 64):
        Provider("arm"),
        ResetCallable(&commandTestComponent::Reset, &Provider),
        GetValueCallable(&commandTestComponent::GetValue, &Provider),
        ScaleCallable(&commandTestComponent::Scale, &Provider),
        SetValue(&commandTestComponent::SetValue, &Provider, "SetValue", 0.0),
        ResetSource(&ResetCallable, "Reset", nullptr, 0),
        GetValueSource(&GetValueCallable, "GetValue", new mtsDouble, nullptr),
        ScaleSource(&ScaleCallable, "Scale", new mtsDouble, new mtsDouble, nullptr),
        TypedSource(nullptr, &SetValue, 0),
        GenericSource(nullptr, &SetValue, 0),
        MailBox("arm[user]", mailBoxSize),
        BlockingExecuted("BlockingCommandExecuted"),
        ReturnExecuted("BlockingCommandReturnExecuted"),
        Reset(ResetSource.Clone(&MailBox, argumentQueueSize)),
        GetValue(GetValueSource.Clone(&MailBox)),
        Scale(ScaleSource.Clone(&MailBox)),
        Typed(TypedSource.Clone(&MailBox, argumentQueueSize)),
        Generic(GenericSource.Clone(&MailBox, argumentQueueSize))
    {
        BlockingExecuted.Action = [this]() { Signal.Raise(); };
        ReturnExecuted.Action = [this]() { Signal.Raise(); };
        MailBox.SetPostCommandDequeuedCommand(&BlockingExecuted);
        MailBox.SetPostCommandReturnDequeuedCommand(&ReturnExecuted);
    }

    // runs every queued call
    int ProcessMailBox(void) {
        int calls = 0;
        while (MailBox.ExecuteNext()) {
            ++calls;
        }
        return calls;
    }

    commandTestComponent Provider;
    mtsCallableVoidMethod<commandTestComponent> ResetCallable;
    mtsCallableReadReturnVoidMethod<commandTestComponent, double> GetValueCallable;
    mtsCallableWriteReturnMethod<commandTestComponent, double, double> ScaleCallable;
    mtsCommandWrite<commandTestComponent, double> SetValue;
    // the commands a provided interface holds, without mailbox
    mtsCommandQueuedVoid ResetSource;
    mtsCommandQueuedVoidReturn GetValueSource;
    mtsCommandQueuedWriteReturn ScaleSource;
    mtsCommandQueuedWrite<double> TypedSource;
    mtsCommandQueuedWriteGeneric GenericSource;
    mtsMailBox MailBox;
    osaThreadSignal Signal;
    commandTestVoidRecorder BlockingExecuted;
    commandTestVoidRecorder ReturnExecuted;
    // one user's clones
    std::unique_ptr<mtsCommandQueuedVoid> Reset;
    std::unique_ptr<mtsCommandQueuedVoidReturn> GetValue;
    std::unique_ptr<mtsCommandQueuedWriteReturn> Scale;
    std::unique_ptr<mtsCommandQueuedWriteBase> Typed;
    std::unique_ptr<mtsCommandQueuedWriteBase> Generic;
};

// The provider's thread: empties the mailbox until stopped.
class queuedTestProviderThread
{
public:
    explicit queuedTestProviderThread(queuedTestSetup & setup):
        Thread([this, &setup]() {
            while (!Stop.load()) {
                if (!setup.MailBox.ExecuteNext()) {
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
            }
        })
    {}
    ~queuedTestProviderThread() {
        Stop.store(true);
        Thread.join();
    }

private:
    std::atomic<bool> Stop{false};
    std::thread Thread;
};
