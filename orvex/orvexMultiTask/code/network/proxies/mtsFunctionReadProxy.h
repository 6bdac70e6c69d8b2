// The function, in the process of a server component, that runs a remote client's read calls.
#pragma once

#include <mtsFunctionRead.h>
#include <mtsProxySerializer.h>

// A plain read function (reads never wait) with the serializer that writes each value for the
// peer; used by the connection's client endpoint on its dispatch threads, one call at a time.
class mtsFunctionReadProxy: public mtsFunctionRead
{
public:
    mtsFunctionReadProxy(void) = default;
    ~mtsFunctionReadProxy() override = default;

    mtsProxySerializer * GetSerializer(void) {
        return &Serializer;
    }

private:
    mtsProxySerializer Serializer;
};
