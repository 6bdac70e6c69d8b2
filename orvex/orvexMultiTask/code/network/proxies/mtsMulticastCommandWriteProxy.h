// Stand-in for a write event of a provided interface of another process.
#pragma once

#include <mtsCommandProxyBase.h>
#include <mtsMulticastCommandWriteBase.h>
#include <mtsProxySerializer.h>

#include <string>

// Raised by the server endpoint with a payload it built with this proxy's own serializer, so the
// payload's class is not tested again here; never wired to an endpoint. Owns its argument
// prototype. Answers RESULT_ARGUMENT_CREATION_FAILED, running nothing, when the payload's class
// cannot be built in this process.
class mtsMulticastCommandWriteProxy: public mtsMulticastCommandWriteBase, public mtsCommandProxyBase
{
public:
    explicit mtsMulticastCommandWriteProxy(const std::string & eventName);
    ~mtsMulticastCommandWriteProxy() override;

    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsBlockingType blocking) override;

    void SetArgumentPrototypeSerialized(const std::string & text) {
        ArgumentPrototypeSerialized = text;
    }
    const std::string & GetArgumentPrototypeSerialized(void) const {
        return ArgumentPrototypeSerialized;
    }
    mtsProxySerializer * GetSerializer(void) {
        return &Serializer;
    }

protected:
    mtsProxySerializer Serializer;
    std::string ArgumentPrototypeSerialized;
};
