// Stand-in for a write command of a provided interface of another process.
#pragma once

#include <mtsCommandProxyBase.h>
#include <mtsCommandWriteBase.h>
#include <mtsProxySerializer.h>

#include <string>

// Built disabled. Owns its argument prototype (released with the proxy) and the serializer that
// its endpoint uses: for a command's arguments through the server endpoint, for an event handler's
// payloads through the client endpoint.
class mtsCommandWriteProxy: public mtsCommandWriteBase, public mtsCommandProxyBase
{
public:
    explicit mtsCommandWriteProxy(const std::string & commandName);
    ~mtsCommandWriteProxy() override;

    void ToStream(std::ostream & outputStream) const override;
    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsBlockingType blocking) override;
    void SetCommandID(const CommandIDType & commandID) override;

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
