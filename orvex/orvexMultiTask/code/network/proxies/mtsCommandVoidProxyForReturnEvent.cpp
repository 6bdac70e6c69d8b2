#include "mtsCommandVoidProxyForReturnEvent.h"

#include <mtsComponentInterfaceProxyClient.h>
#include <mtsFunctionReturnProxyBase.h>
#include <mtsGenericObject.h>
#include <mtsInterfaceRequiredProxy.h>

#include <cmnAssert.h>
#include <cmnLogger.h>

#include <string>

mtsCommandVoidProxyForReturnEvent::mtsCommandVoidProxyForReturnEvent(const std::string & commandName,
                                                                     mtsInterfaceRequired * required):
    mtsCommandVoidProxy(commandName),
    InterfaceRequiredProxy(dynamic_cast<mtsInterfaceRequiredProxy *>(required))
{}

mtsCommandVoidProxyForReturnEvent::~mtsCommandVoidProxyForReturnEvent() = default;

void mtsCommandVoidProxyForReturnEvent::ToStream(std::ostream & outputStream) const
{
    ProxyToStream(outputStream, "mtsCommandVoidProxyForReturnEvent", *this);
}

// A value whose message would not fit the link goes as an empty text, which the caller's end
// takes for a value that did not come: the caller's call fails with RESULT_SERIALIZATION_FAILED,
// and the link stays.
void mtsCommandVoidProxyForReturnEvent::DropOversizedValue(const mtsFunctionReturnProxyBase & function, std::string & text)
{
    const mtsMessageSizeLimit limit = NetworkProxyClient.load() ? NetworkProxyClient.load()->GetMessageSizeLimit() : mtsMessageSizeLimit();
    if (limit.Fits(text.size())) {
        return;
    }
    CMN_LOG_RUN_ERROR << "mtsCommandVoidProxyForReturnEvent: " << GetName() << ": command \""
                      << function.GetCommandName() << "\": value of a queued call refused: "
                      << limit.Describe("its serialized value", text.size()) << std::endl;
    Serializer.DropLastText();
    text.clear();
}

mtsExecutionResult mtsCommandVoidProxyForReturnEvent::Execute(mtsBlockingType)
{
    if (IsDisabled()) {
        return mtsExecutionResult::RESULT_DISABLED;
    }
    CMN_ASSERT(!NetworkProxyServer);
    // taken and read under the return-call lock: no new call of the function fills its
    // placeholders meanwhile
    mtsInterfaceRequiredProxy::PendingCall call{nullptr, 0};
    std::string text;
    if (InterfaceRequiredProxy) {
        std::lock_guard<std::mutex> lock(InterfaceRequiredProxy->ReturnCallLock());
        // A call the provider dropped unrun (its end closed the mailbox) left the placeholder as
        // the previous call had filled it: no value goes back, and its caller's call fails. (A
        // command that has not been through its mailbox yet has no outcome, undefined.)
        if (InterfaceRequiredProxy->TakeLastFunction(call) && call.Function->GetResultPointer()) {
            const mtsExecutionResult outcome = call.Function->GetQueuedCallOutcome();
            if ((outcome.GetResult() == mtsExecutionResult::RESULT_SUCCEEDED)
                || (outcome.GetResult() == mtsExecutionResult::RESULT_UNDEFINED)) {
                Serializer.Serialize(*call.Function->GetResultPointer(), text);
                DropOversizedValue(*call.Function, text);
            } else {
                CMN_LOG_RUN_DEBUG << "mtsCommandVoidProxyForReturnEvent: " << GetName() << ": command \""
                                  << call.Function->GetCommandName() << "\": queued call did not run (" << outcome
                                  << "), no value sent" << std::endl;
            }
        }
    }
    if (!call.Function) {
        CMN_LOG_RUN_ERROR << "mtsCommandVoidProxyForReturnEvent: " << GetName()
                          << ": no pending return call, nothing sent" << std::endl;
        return mtsExecutionResult::RESULT_UNDEFINED;
    }
    return SendToClient([&](mtsComponentInterfaceProxyClient & client) {
        return client.SendExecuteEventReturnSerialized(CommandID, call.ResultAddress, text);
    });
}
