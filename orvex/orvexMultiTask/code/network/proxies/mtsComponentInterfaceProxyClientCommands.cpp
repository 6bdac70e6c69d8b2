// The peer's commands, run by a component-interface client on the provider's function proxies: the
// ids it hands out, the checks of every id and argument, and the answers.
#include "mtsComponentInterfaceProxyClient.h"

#include <mtsFunctionQualifiedReadProxy.h>
#include <mtsFunctionReadProxy.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturnProxy.h>
#include <mtsFunctionWriteProxy.h>
#include <mtsFunctionWriteReturnProxy.h>
#include <mtsGenericObject.h>
#include <mtsProxySerializer.h>

#include <cmnClassServicesBase.h>

#include <iostream>
#include <memory>
#include <string>

namespace {

// A new object of the prototype's class, or null.
mtsGenericObject * CreateLike(const mtsGenericObject * prototype)
{
    // A null prototype gives null, as a failed creation does, so the callers have one case to test
    // and answer it with RESULT_ARGUMENT_CREATION_FAILED.
    if (!prototype) {
        return nullptr;
    }
    // The class services come from the object itself, so the new object has the prototype's
    // run-time class and not merely its static type. The caller owns it.
    cmnGenericObject * object = prototype->Services()->Create();
    mtsGenericObject * created = dynamic_cast<mtsGenericObject *>(object);
    // Create hands back a cmnGenericObject, which need not be an mtsGenericObject. When the cast
    // fails the object is deleted through its original pointer, since the caller sees only null
    // and could not free it; a null from Create passes through both the cast and the delete
    // unharmed.
    if (!created) {
        delete object;
    }
    return created;
}

// An argument from the peer, created only of the prototype's class (or one derived from it).
mtsGenericObject * ReadArgument(mtsProxySerializer & serializer, const std::string & text,
                                const mtsGenericObject * prototype)
{
    // The services of the prototype tell DeSerialize which class to expect. A missing prototype
    // ends as null just as a text that cannot be read does, and the handlers answer both with
    // RESULT_DESERIALIZATION_FAILED. The object returned belongs to the caller.
    return prototype ? serializer.DeSerialize(text, *prototype->Services()) : nullptr;
}

// An answer whose message would not fit the link is not sent: Ice would close the connection at
// the caller's end. The text is emptied (the serializer's next text describes its class again)
// and the result becomes RESULT_SERIALIZATION_FAILED, for the caller; the refusal's line, which
// names the command, the size and the limit, is returned for the endpoint's log. Empty when the
// answer fits.
template <class _functionType>
std::string RefuseOversizedAnswer(const mtsMessageSizeLimit & limit, const char * operation, const _functionType & function,
                                  mtsProxySerializer & serializer, std::string & answer,
                                  mtsExecutionResult & executionResult)
{
    // The empty string is the sign for "nothing refused", which the handlers test with empty().
    // With a limit of 1000 bytes, for example, an answer of 1200 goes on to the steps below and
    // comes back as an empty text, a failed result and a line to log.
    if (limit.Fits(answer.size())) {
        return std::string();
    }
    // A function without a command gives an empty name in the line. The line has to be built
    // before the answer is cleared, because it reports the size that was refused.
    const auto * command = function.GetCommand();
    const std::string line = std::string(operation) + ": command \"" + (command ? command->GetName() : std::string())
        + "\" refused: " + limit.Describe("its serialized answer", answer.size());
    serializer.DropLastText();
    answer.clear();
    // This replaces whatever the command returned, success included: the command has run by now,
    // and only its value is withheld from the caller.
    executionResult = mtsExecutionResult::RESULT_SERIALIZATION_FAILED;
    return line;
}

} // namespace

void mtsComponentInterfaceProxyClient::ReceiveTestMessageFromServerToClient(const std::string & message) const
{
    std::cout << "Client received (Server -> Client): " << message << std::endl;
}

// Fills the answer from the owner, then records each id in it under its kind. The recording ends
// before the method returns, so an id is already known here when the peer can first use it in a
// call.
bool mtsComponentInterfaceProxyClient::ReceiveFetchFunctionProxyPointers(
    const std::string & requiredInterfaceName, mtsComponentInterfaceProxy::FunctionProxyPointerSet & functionProxyPointers)
{
    if (!ProxyOwner) {
        Error("ReceiveFetchFunctionProxyPointers: invalid proxy owner");
        return false;
    }
    // On failure nothing is recorded, so ids that may have been put in a partly filled answer do
    // not become callable.
    if (!ProxyOwner->GetFunctionProxyPointers(requiredInterfaceName, functionProxyPointers)) {
        return false;
    }
    // The position in this array is the FunctionKind value, so its order must follow the
    // enumeration: sequences[3] holds the qualified reads because FUNCTION_QUALIFIED_READ is 3.
    // With two entries swapped, the ids would be recorded under the wrong kind and
    // AcceptedFunction would turn down valid calls.
    const mtsComponentInterfaceProxy::FunctionProxySeq * sequences[FUNCTION_KIND_COUNT] = {
        &functionProxyPointers.FunctionVoidProxies, &functionProxyPointers.FunctionWriteProxies,
        &functionProxyPointers.FunctionReadProxies, &functionProxyPointers.FunctionQualifiedReadProxies,
        &functionProxyPointers.FunctionVoidReturnProxies, &functionProxyPointers.FunctionWriteReturnProxies};
    // Taken after the owner has been asked, so its look-up does not run under this lock, and held
    // over all kinds, so a call on another thread sees the ids of this answer completely or not at
    // all. An id fetched twice is kept once by the set.
    std::lock_guard<std::mutex> lock(HandedOutLock);
    for (int kind = 0; kind < FUNCTION_KIND_COUNT; ++kind) {
        for (const auto & element : *sequences[kind]) {
            HandedOutFunctions[kind].insert(element.FunctionProxyId);
        }
    }
    return true;
}

template <class _functionType>
_functionType * mtsComponentInterfaceProxyClient::AcceptedFunction(FunctionKind kind, const CommandIDType & commandID,
                                                                   const char * invalidText,
                                                                   mtsExecutionResult & executionResult)
{
    bool accepted;
    {
        // Held for the look-up alone. The command runs after its release, so a long or blocking
        // one does not keep other dispatch threads from checking their ids.
        std::lock_guard<std::mutex> lock(HandedOutLock);
        // This test must come before the cast below: dynamic_cast reads the object at the address,
        // which is only allowed for an address known to be a function. An id handed out as a read
        // and sent to the void handler is not in the void set, so it is refused without being
        // dereferenced. Zero is refused in any case.
        accepted = commandID != 0 && HandedOutFunctions[kind].count(commandID) > 0;
    }
    // the ids are addresses of the functions of the owner's records, as handed out for this kind
    _functionType * function =
        accepted ? dynamic_cast<_functionType *>(reinterpret_cast<mtsFunctionBase *>(static_cast<intptr_t>(commandID)))
                 : nullptr;
    // Reached for an id that is not recorded under this kind and for a recorded one whose object
    // is of another class. The result is set here, so a handler that gets null has only to return.
    if (!function) {
        Error(std::string(invalidText) + std::to_string(commandID));
        executionResult = mtsExecutionResult::RESULT_INVALID_NETWORK_ID;
    }
    return function;
}

void mtsComponentInterfaceProxyClient::ReceiveExecuteCommandVoid(const CommandIDType & commandID,
                                                                 mtsBlockingType blocking,
                                                                 mtsExecutionResult & executionResult)
{
    // The template argument and the kind have to agree, here and in the other handlers: the kind
    // selects the set of ids, the type is what the cast demands.
    mtsFunctionVoid * function = AcceptedFunction<mtsFunctionVoid>(
        FUNCTION_VOID, commandID, "ReceiveExecuteCommandVoid: invalid proxy id of function void: ", executionResult);
    if (function) {
        // Without a function the result keeps the invalid-id value that AcceptedFunction stored.
        // Any blocking value other than MTS_BLOCKING_CALL takes the plain Execute.
        executionResult = (blocking == MTS_BLOCKING_CALL) ? function->ExecuteBlocking() : function->Execute();
    }
}

void mtsComponentInterfaceProxyClient::ReceiveExecuteCommandWriteSerialized(const CommandIDType & commandID,
                                                                            mtsBlockingType blocking,
                                                                            mtsExecutionResult & executionResult,
                                                                            const std::string & argument)
{
    static const char * const operation = "ReceiveExecuteCommandWriteSerialized";
    mtsFunctionWriteProxy * function = AcceptedFunction<mtsFunctionWriteProxy>(
        FUNCTION_WRITE, commandID, "ReceiveExecuteCommandWriteSerialized: invalid proxy id of function write: ",
        executionResult);
    if (!function) {
        return;
    }
    // A new object for this call, freed on every way out of the handler, unlike the placeholders
    // that the return functions keep between calls.
    const std::unique_ptr<mtsGenericObject> object(
        ReadArgument(*function->GetSerializer(), argument, function->GetArgumentPrototype()));
    // The command has not run at this point, so the peer can take this result to mean that the
    // write had no effect.
    if (!object) {
        Error(std::string(operation) + ": Deserialization failed");
        executionResult = mtsExecutionResult::RESULT_DESERIALIZATION_FAILED;
        return;
    }
    executionResult = (blocking == MTS_BLOCKING_CALL) ? function->ExecuteBlocking(*object) : function->Execute(*object);
}

void mtsComponentInterfaceProxyClient::ReceiveExecuteCommandReadSerialized(const CommandIDType & commandID,
                                                                           mtsExecutionResult & executionResult,
                                                                           std::string & argument)
{
    mtsFunctionReadProxy * function = AcceptedFunction<mtsFunctionReadProxy>(
        FUNCTION_READ, commandID, "ReceiveExecuteCommandReadSerialized: invalid proxy id of function read: ",
        executionResult);
    if (!function) {
        return;
    }
    // The command needs an object of its exact argument class to write into; the peer sends none
    // for a read, so the prototype supplies the class.
    const std::unique_ptr<mtsGenericObject> temporary(CreateLike(function->GetArgumentPrototype()));
    if (!temporary) {
        Error("ReceiveExecuteCommandReadSerialized: failed to create a temporary argument");
        executionResult = mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED;
        return;
    }
    executionResult = function->Execute(*temporary);
    // The temporary is serialized whatever Execute returned, so the text alone does not tell the
    // caller that the read succeeded; the execution result does. The size can be checked only now,
    // on the finished text.
    function->GetSerializer()->Serialize(*temporary, argument);
    const std::string refusal = RefuseOversizedAnswer(GetMessageSizeLimit(), "ReceiveExecuteCommandReadSerialized", *function,
                                                      *function->GetSerializer(), argument, executionResult);
    // The helper is a free function without access to the endpoint's Error, so it returns the line
    // and the handler logs it.
    if (!refusal.empty()) {
        Error(refusal);
    }
}

void mtsComponentInterfaceProxyClient::ReceiveExecuteCommandQualifiedReadSerialized(const CommandIDType & commandID,
                                                                                    mtsExecutionResult & executionResult,
                                                                                    const std::string & argumentIn,
                                                                                    std::string & argumentOut)
{
    static const char * const operation = "ReceiveExecuteCommandQualifiedReadSerialized";
    mtsFunctionQualifiedReadProxy * function = AcceptedFunction<mtsFunctionQualifiedReadProxy>(
        FUNCTION_QUALIFIED_READ, commandID,
        "ReceiveExecuteCommandQualifiedReadSerialized: invalid proxy id of function qualified read: ", executionResult);
    if (!function) {
        return;
    }
    // Both arguments are made before the command runs, so a failure with either leaves it
    // unexecuted. The input comes first, and a text that cannot be read ends the call before an
    // output object is created.
    const std::unique_ptr<mtsGenericObject> argument1(
        ReadArgument(*function->GetSerializer(), argumentIn, function->GetArgument1Prototype()));
    if (!argument1) {
        Error(std::string(operation) + ": Deserialization failed");
        executionResult = mtsExecutionResult::RESULT_DESERIALIZATION_FAILED;
        return;
    }
    const std::unique_ptr<mtsGenericObject> argument2(CreateLike(function->GetArgument2Prototype()));
    if (!argument2) {
        Error(std::string(operation) + ": failed to create a temporary argument");
        executionResult = mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED;
        return;
    }
    // The first argument is the peer's input, the second receives the output, and only the second
    // is serialized for the reply.
    executionResult = function->Execute(*argument1, *argument2);
    function->GetSerializer()->Serialize(*argument2, argumentOut);
    const std::string refusal = RefuseOversizedAnswer(GetMessageSizeLimit(), operation, *function,
                                                      *function->GetSerializer(), argumentOut, executionResult);
    if (!refusal.empty()) {
        Error(refusal);
    }
}

namespace {

// The placeholder a return function keeps: made on the first call of the prototype's class and
// reused; null after the handler's line when it cannot be made.
template <class _getType, class _setType>
mtsGenericObject * Placeholder(_getType get, _setType set, const mtsGenericObject * prototype)
{
    // The accessors are passed in so that the same steps serve the argument and the result of a
    // function. The test and the later set are separate steps, so this belongs inside the
    // RunRegistered callback, where both return handlers call it.
    mtsGenericObject * placeholder = get();
    if (!placeholder) {
        // A failed creation stores null, which is what the test above looks for, so the next call
        // tries again.
        placeholder = CreateLike(prototype);
        set(placeholder);
    }
    return placeholder;
}

// The end of both return kinds, under the function's lock: a value that is ready goes back in the
// reply, unless it would not fit (refusal then holds the line); a queued call's value goes later
// with the return event.
template <class _functionType>
mtsExecutionResult Answer(const mtsMessageSizeLimit & limit, const char * operation, _functionType & function,
                          mtsGenericObject & resultPlaceholder, const mtsExecutionResult & executionResult,
                          std::string & result, std::string & refusal)
{
    // A copy, because a refused answer changes the result while the one passed in is const.
    mtsExecutionResult answered(executionResult);
    // Any other result, a queued call or a failure, leaves the result text and the refusal as they
    // were. A queued call's placeholder has no value yet, so serializing it here would send stale
    // contents.
    if (executionResult.GetResult() == mtsExecutionResult::RESULT_SUCCEEDED) {
        function.GetSerializer()->Serialize(resultPlaceholder, result);
        refusal = RefuseOversizedAnswer(limit, operation, function, *function.GetSerializer(), result, answered);
    }
    return answered;
}

} // namespace

void mtsComponentInterfaceProxyClient::ReceiveExecuteCommandVoidReturnSerialized(const CommandIDType & commandID,
                                                                                 const CommandIDType & resultAddress,
                                                                                 mtsExecutionResult & executionResult,
                                                                                 std::string & result)
{
    static const char * const operation = "ReceiveExecuteCommandVoidReturnSerialized";
    mtsFunctionVoidReturnProxy * function = AcceptedFunction<mtsFunctionVoidReturnProxy>(
        FUNCTION_VOID_RETURN, commandID,
        "ReceiveExecuteCommandVoidReturnSerialized: invalid proxy id of function void return: ", executionResult);
    if (!function) {
        return;
    }
    // Declared outside the callback so that the line survives it and is written after
    // RunRegistered has returned, no longer under the function's lock.
    std::string refusal;
    // The callback does the whole call, from placeholder to serialized answer, so that another
    // call of the same function cannot overwrite the shared placeholder in between. Its return
    // type is spelled out because its returns differ: some give a bare enumeration value, the last
    // an mtsExecutionResult.
    executionResult = function->RunRegistered(resultAddress, [&]() -> mtsExecutionResult {
        mtsGenericObject * placeholder = Placeholder([function] { return function->GetResultPointer(); },
                                                     [function](mtsGenericObject * object) { function->SetResultPointer(object); },
                                                     function->GetResultPrototype());
        if (!placeholder) {
            Error(std::string(operation) + ": failed to create a temporary argument");
            return mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED;
        }
        // Execute is an argument of Answer and so has finished before Answer's body starts; the
        // placeholder is filled by then if the command completed at once.
        return Answer(GetMessageSizeLimit(), operation, *function, *placeholder, function->Execute(*placeholder), result,
                      refusal);
    });
    if (!refusal.empty()) {
        Error(refusal);
    }
}

void mtsComponentInterfaceProxyClient::ReceiveExecuteCommandWriteReturnSerialized(const CommandIDType & commandID,
                                                                                  const CommandIDType & resultAddress,
                                                                                  mtsExecutionResult & executionResult,
                                                                                  const std::string & argument,
                                                                                  std::string & result)
{
    static const char * const operation = "ReceiveExecuteCommandWriteReturnSerialized";
    mtsFunctionWriteReturnProxy * function = AcceptedFunction<mtsFunctionWriteReturnProxy>(
        FUNCTION_WRITE_RETURN, commandID,
        "ReceiveExecuteCommandWriteReturnSerialized: invalid proxy id of function write return: ", executionResult);
    if (!function) {
        return;
    }
    std::string refusal;
    // The order inside matters: both placeholders, then the peer's argument, then the command.
    // Each failure returns before Execute, so the command runs only with a complete argument and a
    // place for its value.
    executionResult = function->RunRegistered(resultAddress, [&]() -> mtsExecutionResult {
        mtsGenericObject * argumentPlaceholder = Placeholder(
            [function] { return function->GetArgumentPointer(); },
            [function](mtsGenericObject * object) { function->SetArgumentPointer(object); },
            function->GetArgumentPrototype());
        if (!argumentPlaceholder) {
            Error(std::string(operation) + ": failed to create a placeholder for argument");
            return mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED;
        }
        // Made before the argument is read, so a missing result object is reported as a creation
        // failure even when the argument text is bad as well.
        mtsGenericObject * resultPlaceholder = Placeholder(
            [function] { return function->GetResultPointer(); },
            [function](mtsGenericObject * object) { function->SetResultPointer(object); },
            function->GetResultPrototype());
        if (!resultPlaceholder) {
            Error(std::string(operation) + ": failed to create a placeholder for return value");
            return mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED;
        }
        // read into the placeholder, whose class the text must name
        if (!function->GetSerializer()->DeSerialize(argument, *argumentPlaceholder)) {
            // The argument placeholder stays with the function after this failure. The next call
            // reads its own text into it before executing, so what is left in it is not passed to
            // a command.
            Error(std::string(operation) + ": deserialization failed");
            return mtsExecutionResult::RESULT_DESERIALIZATION_FAILED;
        }
        // Only the result placeholder goes to Answer; the argument is not sent back.
        return Answer(GetMessageSizeLimit(), operation, *function, *resultPlaceholder,
                      function->Execute(*argumentPlaceholder, *resultPlaceholder), result, refusal);
    });
    // Empty unless the value was ready and too large for the reply, so queued and failed calls
    // write no line here.
    if (!refusal.empty()) {
        Error(refusal);
    }
}
