// Stand-in for a qualified read command of a provided interface of another process.
#pragma once

#include <mtsCommandProxyBase.h>
#include <mtsCommandQualifiedRead.h>
#include <mtsProxySerializer.h>

#include <string>

// Built disabled. Waits for the value it asks for; with no server endpoint it sends nothing and
// answers RESULT_UNDEFINED. The prototypes given to it are released by its command base.
class mtsCommandQualifiedReadProxy: public mtsCommandQualifiedRead, public mtsCommandProxyBase
{
public:
    explicit mtsCommandQualifiedReadProxy(const std::string & commandName);
    ~mtsCommandQualifiedReadProxy() override;

    void ToStream(std::ostream & outputStream) const override;
    mtsExecutionResult Execute(const mtsGenericObject & argument1, mtsGenericObject & argument2) override;
    void SetCommandID(const CommandIDType & commandID) override;

    void SetArgumentPrototype(mtsGenericObject * argument1Prototype, mtsGenericObject * argument2Prototype) {
        Argument1Prototype = argument1Prototype;
        Argument2Prototype = argument2Prototype;
    }
    void SetArgumentPrototypeSerialized(const std::string & argument1Text, const std::string & argument2Text) {
        Argument1PrototypeSerialized = argument1Text;
        Argument2PrototypeSerialized = argument2Text;
    }
    const std::string & GetArgument1PrototypeSerialized(void) const {
        return Argument1PrototypeSerialized;
    }
    const std::string & GetArgument2PrototypeSerialized(void) const {
        return Argument2PrototypeSerialized;
    }

protected:
    mtsProxySerializer Serializer;
    std::string Argument1PrototypeSerialized;
    std::string Argument2PrototypeSerialized;
};
