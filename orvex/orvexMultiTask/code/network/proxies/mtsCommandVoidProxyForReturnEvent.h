// The handler, in a required-interface proxy, of the server component's
// "BlockingCommandReturnExecuted" event: sends the value of a finished queued return call back to
// the caller's process.
#pragma once

#include <mtsCommandVoidProxy.h>
#include <mtsProxySerializer.h>

#include <string>

class mtsFunctionReturnProxyBase;
class mtsInterfaceRequired;
class mtsInterfaceRequiredProxy;

// Runs on the server component's thread right after each queued return command, so the oldest
// pending call of its required-interface proxy is the one that just finished. Wired to the
// connection's client endpoint only; its serializer pairs with the peer's return-event proxy.
class mtsCommandVoidProxyForReturnEvent: public mtsCommandVoidProxy
{
public:
    mtsCommandVoidProxyForReturnEvent(const std::string & commandName, mtsInterfaceRequired * required);
    ~mtsCommandVoidProxyForReturnEvent() override;

    void ToStream(std::ostream & outputStream) const override;
    // 5 when disabled (the pending call stays), 0 after a send, 10 when the client endpoint is
    // inactive or the send failed (the call is then dropped); with nothing pending, a run error
    // and 0 without sending. The value of a call that did not run is not sent: an empty text goes
    // in its place, which fails the caller's call.
    mtsExecutionResult Execute(mtsBlockingType blocking) override;

    mtsProxySerializer * GetSerializer(void) {
        return &Serializer;
    }

private:
    // empties a text whose message would not fit the client endpoint's link, after its line
    void DropOversizedValue(const mtsFunctionReturnProxyBase & function, std::string & text);

    mtsProxySerializer Serializer;
    mtsInterfaceRequiredProxy * InterfaceRequiredProxy;
};
