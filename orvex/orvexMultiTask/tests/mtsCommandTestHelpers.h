// Test helpers of the command layer: a small provider whose methods are bound to callables and
// commands, and commands that record how they were called (observers, actual commands).
#pragma once

#include <mtsCommandVoid.h>
#include <mtsCommandWriteBase.h>
#include <mtsGenericObjectProxy.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// A class with a name to show, as components have: its overload serves derived classes too.
class commandTestNamed
{
public:
    explicit commandTestNamed(const std::string & name): Name(name) {}
    std::string Name;
};

inline std::string mtsObjectName(const commandTestNamed * object)
{
    return "commandTestNamed: " + object->Name;
}

// The provider: every method notes that it ran, so a test sees whether a call got through.
class commandTestComponent: public commandTestNamed
{
public:
    explicit commandTestComponent(const std::string & name = "provider"): commandTestNamed(name) {}

    void Reset(void) {
        Ran("Reset");
        Value = 0.0;
    }
    void GetValue(double & value) const {
        Ran("GetValue");
        value = Value;
    }
    // writes the value first, then reports whether it is meaningful
    bool GetValueIfValid(double & value) const {
        Ran("GetValueIfValid");
        value = Value;
        return ValueIsValid;
    }
    void Scale(const double & factor, double & result) {
        Ran("Scale");
        result = Value * factor;
    }
    bool ScaleIfPositive(const double & factor, double & result) const {
        Ran("ScaleIfPositive");
        result = Value * factor;
        return factor > 0.0;
    }
    bool Inspect(const mtsGenericObject & argument, mtsGenericObject & result) const {
        Ran("Inspect");
        LastArgument = &argument;
        LastResult = &result;
        return InspectAnswer;
    }
    void SetValue(const double & value) {
        Ran("SetValue");
        Value = value;
    }
    void SetFromProxy(const mtsDouble & value) {
        Ran("SetFromProxy");
        Value = value.Value;
        LastTimestamp = value.Timestamp();
        LastValid = value.Valid();
        LastAutomaticTimestamp = value.AutomaticTimestamp();
    }
    void SetName(const std::string & name) {
        Ran("SetName");
        Name = name;
    }
    void Receive(const mtsGenericObject & argument) {
        Ran("Receive");
        LastArgument = &argument;
    }

    double Value = 0.0;
    bool ValueIsValid = true;
    bool InspectAnswer = true;
    double LastTimestamp = -1.0;
    bool LastValid = false;
    bool LastAutomaticTimestamp = false;
    mutable const mtsGenericObject * LastArgument = nullptr;
    mutable const mtsGenericObject * LastResult = nullptr;
    mutable std::string LastMethod;
    mutable int Calls = 0;

private:
    void Ran(const char * method) const {
        LastMethod = method;
        ++Calls;
    }
};

// A void command that counts its calls, keeps the last blocking type, notes its name in a shared
// sequence and runs an optional action (from the calling thread).
class commandTestVoidRecorder: public mtsCommandVoid
{
public:
    explicit commandTestVoidRecorder(const std::string & name = "recorder",
                                     std::vector<std::string> * sequence = nullptr):
        mtsCommandVoid(nullptr, name),
        Sequence(sequence)
    {}

    mtsExecutionResult Execute(mtsBlockingType blocking) override {
        LastBlocking = blocking;
        ++Calls;
        if (Sequence) {
            Sequence->push_back(Name);
        }
        if (Action) {
            Action();
        }
        return Answer;
    }
    void ToStream(std::ostream & outputStream) const override {
        outputStream << "recorder " << Name << ";";
    }

    std::atomic<int> Calls{0};
    mtsBlockingType LastBlocking = MTS_BLOCKING_CALL;
    mtsExecutionResult Answer = mtsExecutionResult::RESULT_SUCCEEDED;
    std::vector<std::string> * Sequence;
    std::function<void(void)> Action;
};

// A write command that counts its calls and keeps the last argument and blocking type.
class commandTestWriteRecorder: public mtsCommandWriteBase
{
public:
    explicit commandTestWriteRecorder(const std::string & name = "recorder"): mtsCommandWriteBase(name) {}
    ~commandTestWriteRecorder() override {
        delete ArgumentPrototype;
    }

    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsBlockingType blocking) override {
        LastArgument = &argument;
        LastBlocking = blocking;
        const mtsDouble * number = dynamic_cast<const mtsDouble *>(&argument);
        LastNumber = number ? number->Value : -1.0;
        ++Calls;
        return Answer;
    }
    void ToStream(std::ostream & outputStream) const override {
        outputStream << "recorder " << Name << ";";
    }

    std::atomic<int> Calls{0};
    const mtsGenericObject * LastArgument = nullptr;
    double LastNumber = -1.0;
    mtsBlockingType LastBlocking = MTS_BLOCKING_CALL;
    mtsExecutionResult Answer = mtsExecutionResult::RESULT_SUCCEEDED;
};
