// The function, in the process of a server component, that runs a remote client's write calls.
#pragma once

#include <mtsFunctionWrite.h>
#include <mtsProxySerializer.h>

// A write function with the proxy flag (a queued blocking call answers RESULT_QUEUED at once: the
// real caller waits in the other process) and the serializer that reads each argument text.
class mtsFunctionWriteProxy: public mtsFunctionWrite
{
public:
    mtsFunctionWriteProxy(void):
        mtsFunctionWrite(true)
    {}
    ~mtsFunctionWriteProxy() override = default;

    mtsProxySerializer * GetSerializer(void) {
        return &Serializer;
    }

private:
    mtsProxySerializer Serializer;
};
