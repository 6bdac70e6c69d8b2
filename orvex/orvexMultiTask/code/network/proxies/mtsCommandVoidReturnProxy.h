// Stand-in for a void-return command of a provided interface of another process.
#pragma once

#include <mtsCommandProxyBase.h>
#include <mtsCommandVoidReturn.h>
#include <mtsProxySerializer.h>

#include <string>

// Built disabled. Waits for the value it asks for; with no server endpoint it sends nothing and
// answers RESULT_UNDEFINED. The prototypes given to it are released by its command base.
class mtsCommandVoidReturnProxy: public mtsCommandVoidReturn, public mtsCommandProxyBase
{
public:
    explicit mtsCommandVoidReturnProxy(const std::string & commandName);
    ~mtsCommandVoidReturnProxy() override;

    void ToStream(std::ostream & outputStream) const override;
    mtsExecutionResult Execute(mtsGenericObject & result) override;
    void SetCommandID(const CommandIDType & commandID) override;

    void SetResultPrototype(mtsGenericObject * resultPrototype) {
        ResultPrototype = resultPrototype;
    }
    void SetResultPrototypeSerialized(const std::string & text) {
        ResultPrototypeSerialized = text;
    }
    const std::string & GetResultPrototypeSerialized(void) const {
        return ResultPrototypeSerialized;
    }

protected:
    mtsProxySerializer Serializer;
    std::string ResultPrototypeSerialized;
};
