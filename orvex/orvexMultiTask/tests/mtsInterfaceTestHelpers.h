// Test helpers of the interface layer: log capture with every level of the interface classes let
// through, and a provider whose methods become queued and direct commands.
#pragma once

#include "cmnLogCapture.h"
#include "mtsCommandTestHelpers.h"

#include <mtsCallableArgumentResultMethod.h>
#include <mtsCallableReadMethod.h>
#include <mtsCallableVoidMethod.h>
#include <mtsCommandWrite.h>
#include <mtsInterfaceProvided.h>

#include <cmnClassRegister.h>

#include <regex>
#include <string>
#include <vector>

// Captures the log with every level of the interface classes passing; restores their masks.
class interfaceTestLog
{
public:
    interfaceTestLog() {
        for (const std::string & name : ClassNames()) {
            cmnClassRegister::SetLogMask(name, CMN_LOG_ALLOW_ALL);
        }
        // the register's own lines about the change
        Capture.Clear();
    }
    ~interfaceTestLog() {
        for (const std::string & name : ClassNames()) {
            cmnClassRegister::SetLogMask(name, CMN_LOG_ALLOW_DEFAULT);
        }
    }
    // the lines without the file and line number of error lines
    std::string Text(void) const {
        return Capture.TextWithoutFileAndLine();
    }
    bool Has(const std::string & line) const {
        return Text().find(line) != std::string::npos;
    }
    void Clear(void) {
        Capture.Clear();
    }

private:
    static const std::vector<std::string> & ClassNames(void) {
        static const std::vector<std::string> names = {"mtsInterfaceProvided", "mtsInterfaceProvidedOrOutput"};
        return names;
    }
    cmnLogCapture Capture;
};

// A prototype holding the value, as the typed adding forms make them.
template <class _valueType>
mtsGenericObjectProxy<_valueType> * interfaceTestValue(const _valueType & value)
{
    return new mtsGenericObjectProxy<_valueType>(value);
}

// Commands over a commandTestComponent, as a component's configuration makes them.
struct interfaceTestCommands
{
    static mtsCallableVoidBase * Reset(commandTestComponent & provider) {
        return new mtsCallableVoidMethod<commandTestComponent>(&commandTestComponent::Reset, &provider);
    }
    static mtsCallableReadBase * GetValue(commandTestComponent & provider) {
        return new mtsCallableReadReturnVoidMethod<commandTestComponent, double>(&commandTestComponent::GetValue, &provider);
    }
    static mtsCallableWriteReturnBase * Scale(commandTestComponent & provider) {
        return new mtsCallableWriteReturnMethod<commandTestComponent, double, double>(&commandTestComponent::Scale, &provider);
    }
    static mtsCallableQualifiedReadBase * ScaleIfPositive(commandTestComponent & provider) {
        return new mtsCallableQualifiedReadMethod<commandTestComponent, double, double>(
            &commandTestComponent::ScaleIfPositive, &provider);
    }
    static mtsCommandWriteBase * SetValue(commandTestComponent & provider, const std::string & name = "SetValue") {
        return new mtsCommandWrite<commandTestComponent, double>(&commandTestComponent::SetValue, &provider, name, 0.0);
    }
    // "Read", "Qualified", "Get" and "Scale", then the events "Moved" and "Progress", with
    // prototypes 3 to 9 in the order a description lists them
    static void AddReadsReturnsAndEvents(mtsInterfaceProvided & provided, commandTestComponent & provider) {
        provided.AddCommandRead(GetValue(provider), "Read", interfaceTestValue(3.0));
        provided.AddCommandQualifiedRead(ScaleIfPositive(provider), "Qualified", interfaceTestValue(4.0), interfaceTestValue(5u));
        provided.AddCommandVoidReturn(GetValue(provider), "Get", interfaceTestValue(6.0));
        provided.AddCommandWriteReturn(Scale(provider), "Scale", interfaceTestValue(7.0), interfaceTestValue(8u));
        provided.AddEventVoid("Moved");
        provided.AddEventWrite("Progress", mtsUInt(9u));
    }
};
