// Stand-in for a read command of a provided interface of another process.
#pragma once

#include <mtsCommandProxyBase.h>
#include <mtsCommandRead.h>
#include <mtsProxySerializer.h>

#include <string>

// Built disabled. Waits for the value it asks for; with no server endpoint it sends nothing and
// answers RESULT_UNDEFINED. The prototypes given to it are released by its command base.
class mtsCommandReadProxy: public mtsCommandRead, public mtsCommandProxyBase
{
public:
    explicit mtsCommandReadProxy(const std::string & commandName);
    ~mtsCommandReadProxy() override;

    void ToStream(std::ostream & outputStream) const override;
    mtsExecutionResult Execute(mtsGenericObject & argument) override;
    void SetCommandID(const CommandIDType & commandID) override;

    void SetArgumentPrototype(mtsGenericObject * argumentPrototype) {
        ArgumentPrototype = argumentPrototype;
    }
    void SetArgumentPrototypeSerialized(const std::string & text) {
        ArgumentPrototypeSerialized = text;
    }
    const std::string & GetArgumentPrototypeSerialized(void) const {
        return ArgumentPrototypeSerialized;
    }

protected:
    mtsProxySerializer Serializer;
    std::string ArgumentPrototypeSerialized;
};
