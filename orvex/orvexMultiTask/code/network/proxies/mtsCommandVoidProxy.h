// Stand-in for a void command of a provided interface of another process.
#pragma once

#include <mtsCommandProxyBase.h>
#include <mtsCommandVoid.h>

// Built disabled. As a command it sends each call, with its blocking type, through the
// connection's server endpoint and answers the peer's result; as an event handler it sends the
// event through the client endpoint and answers 0.
class mtsCommandVoidProxy: public mtsCommandVoid, public mtsCommandProxyBase
{
public:
    explicit mtsCommandVoidProxy(const std::string & commandName);
    ~mtsCommandVoidProxy() override;

    void ToStream(std::ostream & outputStream) const override;
    mtsExecutionResult Execute(mtsBlockingType blocking) override;
};
