// Stand-in for a void event of a provided interface of another process.
#pragma once

#include <mtsCommandProxyBase.h>
#include <mtsMulticastCommandVoid.h>
#include <mtsProxySerializer.h>

// Raised by the server endpoint when the event arrives from the peer: runs every handler
// registered with it, never blocking, whatever its enable flag; never wired to an endpoint. The
// serializer reads returned results into waiting callers' objects when this proxy stands for the
// return event of blocking calls.
class mtsMulticastCommandVoidProxy: public mtsMulticastCommandVoid, public mtsCommandProxyBase
{
public:
    explicit mtsMulticastCommandVoidProxy(const std::string & eventName);
    ~mtsMulticastCommandVoidProxy() override;

    mtsExecutionResult Execute(mtsBlockingType blocking) override;

    mtsProxySerializer * GetSerializer(void) {
        return &Serializer;
    }

protected:
    mtsProxySerializer Serializer;
};
