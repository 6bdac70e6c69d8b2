// The function, in the process of a server component, that runs a remote client's qualified reads.
#pragma once

#include <mtsFunctionQualifiedRead.h>
#include <mtsProxySerializer.h>

// A plain qualified-read function with the serializer that reads argument 1 and writes argument 2.
class mtsFunctionQualifiedReadProxy: public mtsFunctionQualifiedRead
{
public:
    mtsFunctionQualifiedReadProxy(void) = default;
    ~mtsFunctionQualifiedReadProxy() override = default;

    mtsProxySerializer * GetSerializer(void) {
        return &Serializer;
    }

private:
    mtsProxySerializer Serializer;
};
