// Stand-in for a write-return command of a provided interface of another process.
#pragma once

#include <mtsCommandProxyBase.h>
#include <mtsCommandWriteReturn.h>
#include <mtsProxySerializer.h>

#include <string>

// Built disabled. Waits for the value it asks for; with no server endpoint it sends nothing and
// answers RESULT_UNDEFINED. The prototypes given to it are released by its command base.
class mtsCommandWriteReturnProxy: public mtsCommandWriteReturn, public mtsCommandProxyBase
{
public:
    explicit mtsCommandWriteReturnProxy(const std::string & commandName);
    ~mtsCommandWriteReturnProxy() override;

    void ToStream(std::ostream & outputStream) const override;
    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsGenericObject & result) override;
    void SetCommandID(const CommandIDType & commandID) override;

    void SetArgumentPrototype(mtsGenericObject * argumentPrototype) {
        ArgumentPrototype = argumentPrototype;
    }
    void SetResultPrototype(mtsGenericObject * resultPrototype) {
        ResultPrototype = resultPrototype;
    }
    void SetArgumentPrototypeSerialized(const std::string & text) {
        ArgumentPrototypeSerialized = text;
    }
    void SetResultPrototypeSerialized(const std::string & text) {
        ResultPrototypeSerialized = text;
    }
    const std::string & GetArgumentPrototypeSerialized(void) const {
        return ArgumentPrototypeSerialized;
    }
    const std::string & GetResultPrototypeSerialized(void) const {
        return ResultPrototypeSerialized;
    }

protected:
    mtsProxySerializer Serializer;
    std::string ResultPrototypeSerialized;
    std::string ArgumentPrototypeSerialized;
};
