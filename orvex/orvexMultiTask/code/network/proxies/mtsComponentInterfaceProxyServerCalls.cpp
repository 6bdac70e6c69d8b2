// The calls a component-interface server sends to its peer (the remote provider's function
// proxies), the results that wait for their return events, and the wake-up of waiting callers
// when the peer is lost.
#include "mtsComponentInterfaceProxyServer.h"

#include <mtsGenericObject.h>
#include <mtsProxySerializer.h>

#include <string>

namespace {
    // what the caller's line says of an answer the peer refused to send
    const char * const UnsentAnswer =
        "its answer was over the link's message size limit: the provider did not send it (see the provider's log)";
}

// Turns the argument into text with the command's own serializer and treats an empty text as a
// failure, so true means there is something to send. Neither failure sets an execution result: the
// Send methods return the false through CallPeer, and their executionResult keeps the value it
// came in with.
bool mtsComponentInterfaceProxyServer::SerializeArgument(const char * operation, const CommandIDType & commandID,
                                                         const mtsGenericObject & argument, std::string & text)
{
    mtsProxySerializer * serializer = FindSerializer(commandID);
    if (!serializer) {
        Error(std::string(operation) + ": cannot find per-command serializer");
        return false;
    }
    serializer->Serialize(argument, text);
    if (text.empty()) {
        Error(std::string(operation) + ": serialization failure: " + argument.ToString());
        return false;
    }
    return true;
}

// True means the text is too long for the link and the caller must not make the remote call; the
// refusal is already logged and stored as RESULT_SERIALIZATION_FAILED. The map entry is used
// without a test, so the command has to be in PerCommandMap: the Send methods come here only after
// SerializeArgument has succeeded for it.
bool mtsComponentInterfaceProxyServer::RefuseOversized(const char * operation, const CommandIDType & commandID,
                                                       const std::string & text, mtsExecutionResult & executionResult)
{
    const mtsMessageSizeLimit limit = GetMessageSizeLimit();
    if (limit.Fits(text.size())) {
        return false;
    }
    const std::map<CommandIDType, PerCommand>::const_iterator found = PerCommandMap.find(commandID);
    // The text just made will never reach the peer, so the serializer is told to drop it.
    found->second.Serializer->DropLastText();
    Error(std::string(operation) + ": command \"" + found->second.Name + "\" refused: "
          + limit.Describe("its serialized argument", text.size()));
    executionResult = mtsExecutionResult::RESULT_SERIALIZATION_FAILED;
    return true;
}

// Recognizes an answer the other side held back by two signs together: RESULT_SERIALIZATION_FAILED
// and an empty text. The same code with some text, or an empty text with another code, gives false
// and logs nothing, which lets SendExecuteCommandReadSerialized fall back to its general message.
// No result is changed here.
bool mtsComponentInterfaceProxyServer::ReportUnsentAnswer(const char * operation, const CommandIDType & commandID,
                                                          const mtsExecutionResult & executionResult,
                                                          const std::string & text, const char * what)
{
    if ((executionResult.GetResult() != mtsExecutionResult::RESULT_SERIALIZATION_FAILED) || !text.empty()) {
        return false;
    }
    const std::map<CommandIDType, PerCommand>::const_iterator found = PerCommandMap.find(commandID);
    // A command that is not in the map is reported with an empty name, since the end iterator must
    // not be dereferenced.
    Error(std::string(operation) + ": command \"" + ((found != PerCommandMap.end()) ? found->second.Name : std::string())
          + "\" failed: " + what);
    return true;
}

// Common frame of the Send methods: finds the client's proxy, runs call with it, and turns an Ice
// exception into a log line, a disconnect of that client and, where executionResult is given,
// RESULT_NETWORK_ERROR. For the execute calls, true means the exchange was carried through, not
// that the command succeeded; its code is in executionResult. Without an active proxy or a peer,
// executionResult is left as it came.
template <class _callType>
bool mtsComponentInterfaceProxyServer::CallPeer(const char * operation, ClientIDType clientID,
                                                mtsExecutionResult * executionResult,
                                                const char * missingText, _callType call)
{
    // the peer first: a call for an unknown client is refused before anything is serialized
    if (!IsActiveProxy()) {
        return false;
    }
    const ComponentInterfaceClientProxyType peer = GetNetworkProxyClient(clientID);
    if (!peer) {
        // A null missingText keeps a missing client out of the log, as for plain reads; an empty
        // string still logs the message, only with nothing added.
        if (missingText) {
            Error(std::string(operation) + ": no proxy client found or inactive proxy: " + std::to_string(clientID) + missingText);
        }
        return false;
    }
    try {
        return call(peer);
    } catch (const IceUtil::Exception & exception) {
        Error(std::string(operation) + ": network exception: " + mtsProxyBaseSupport::ExceptionText(exception));
        // CallBlocking and CallWithResult undo their bookkeeping before they rethrow, so the
        // failed call is no longer listed as waiting when its client is disconnected.
        OnClientDisconnect(clientID);
        if (executionResult) {
            *executionResult = mtsExecutionResult::RESULT_NETWORK_ERROR;
        }
        return false;
    }
}

bool mtsComponentInterfaceProxyServer::SendFetchFunctionProxyPointers(ClientIDType clientID,
                                                                      const std::string & requiredInterfaceName,
                                                                      mtsComponentInterfaceProxy::FunctionProxyPointerSet & functionProxyPointers)
{
    // This call has no execution result, hence the null: a network exception shows only as false,
    // and otherwise the peer's own answer is returned.
    return CallPeer("SendFetchFunctionProxyPointers", clientID, nullptr, "",
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        return peer->FetchFunctionProxyPointers(requiredInterfaceName, functionProxyPointers);
                    });
}

bool mtsComponentInterfaceProxyServer::SendExecuteCommandVoid(ClientIDType clientID, CommandIDType commandID,
                                                              mtsBlockingType blocking,
                                                              mtsExecutionResult & executionResult)
{
    return CallPeer("SendExecuteCommandVoid", clientID, &executionResult, "",
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        return CallBlocking(blocking, executionResult, [&] {
                            Ice::Byte result = 0;
                            peer->ExecuteCommandVoid(commandID, blocking == MTS_BLOCKING_CALL, result);
                            // Has to be set inside the lambda, because CallBlocking reads
                            // executionResult right after it to see whether the command was
                            // queued.
                            executionResult = static_cast<mtsExecutionResult::Enum>(result);
                        });
                    });
}

bool mtsComponentInterfaceProxyServer::SendExecuteCommandWriteSerialized(ClientIDType clientID, CommandIDType commandID,
                                                                         mtsBlockingType blocking,
                                                                         mtsExecutionResult & executionResult,
                                                                         const mtsGenericObject & argument)
{
    static const char * const operation = "SendExecuteCommandWriteSerialized";
    return CallPeer(operation, clientID, &executionResult,
                    blocking == MTS_BLOCKING_CALL ? ", BLOCKING" : ", NON-BLOCKING",
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        std::string text;
                        if (!SerializeArgument(operation, commandID, argument, text)) {
                            return false;
                        }
                        // An oversized argument is a failure of this command and not of the link,
                        // so the exchange returns true with the code in executionResult.
                        // CallBlocking is not reached, and a call that sends nothing is never
                        // counted as waiting.
                        if (RefuseOversized(operation, commandID, text, executionResult)) {
                            return true;
                        }
                        return CallBlocking(blocking, executionResult, [&] {
                            Ice::Byte result = 0;
                            peer->ExecuteCommandWriteSerialized(commandID, text, blocking == MTS_BLOCKING_CALL, result);
                            executionResult = static_cast<mtsExecutionResult::Enum>(result);
                        });
                    });
}

// The value comes back in the same round trip, so nothing is registered as waiting. A failing code
// from the peer leaves argument untouched and still returns true.
bool mtsComponentInterfaceProxyServer::SendExecuteCommandReadSerialized(ClientIDType clientID, CommandIDType commandID,
                                                                        mtsExecutionResult & executionResult,
                                                                        mtsGenericObject & argument)
{
    static const char * const operation = "SendExecuteCommandReadSerialized";
    return CallPeer(operation, clientID, &executionResult, nullptr,
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        std::string text;
                        Ice::Byte result = 0;
                        peer->ExecuteCommandReadSerialized(commandID, text, result);
                        executionResult = static_cast<mtsExecutionResult::Enum>(result);
                        if (executionResult.GetResult() != mtsExecutionResult::RESULT_SUCCEEDED) {
                            // The specific report is tried first because it names the cause; the
                            // general line covers the other failures, so one failure gives one
                            // line.
                            if (!ReportUnsentAnswer(operation, commandID, executionResult, text, UnsentAnswer)) {
                                Error(std::string(operation) + ": command execution failed, "
                                      + mtsExecutionResult::ToString(executionResult));
                            }
                            return true;
                        }
                        mtsProxySerializer * serializer = FindSerializer(commandID);
                        if (!serializer) {
                            Error(std::string(operation) + ": cannot find per-command serializer");
                            return false;
                        }
                        // an answer that cannot be read into the caller's object is no success
                        if (!serializer->DeSerialize(text, argument)) {
                            executionResult = mtsExecutionResult::RESULT_SERIALIZATION_FAILED;
                        }
                        return true;
                    });
}

// The command's one serializer works in both directions here: it writes argument1 into the request
// and later reads the answer into argument2.
bool mtsComponentInterfaceProxyServer::SendExecuteCommandQualifiedReadSerialized(ClientIDType clientID,
                                                                                 CommandIDType commandID,
                                                                                 mtsExecutionResult & executionResult,
                                                                                 const mtsGenericObject & argument1,
                                                                                 mtsGenericObject & argument2)
{
    static const char * const operation = "SendExecuteCommandQualifiedReadSerialized";
    return CallPeer(operation, clientID, &executionResult, "",
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        std::string text;
                        if (!SerializeArgument(operation, commandID, argument1, text)) {
                            return false;
                        }
                        if (RefuseOversized(operation, commandID, text, executionResult)) {
                            return true;
                        }
                        std::string answer;
                        Ice::Byte result = 0;
                        peer->ExecuteCommandQualifiedReadSerialized(commandID, text, answer, result);
                        executionResult = static_cast<mtsExecutionResult::Enum>(result);
                        // Called only for its log line. The code is already a failure in that
                        // case, and the test below skips an empty answer that comes with a failing
                        // code.
                        ReportUnsentAnswer(operation, commandID, executionResult, answer, UnsentAnswer);
                        // an answer the peer refused to send carries no text to read
                        if ((!answer.empty() || executionResult.GetResult() == mtsExecutionResult::RESULT_SUCCEEDED)
                            && !FindSerializer(commandID)->DeSerialize(answer, argument2)
                            && (executionResult.GetResult() == mtsExecutionResult::RESULT_SUCCEEDED)) {
                            // Only a success is turned into a failure. If the peer sends a failing
                            // code together with some text, argument2 is still read, but the
                            // peer's code stands.
                            executionResult = mtsExecutionResult::RESULT_SERIALIZATION_FAILED;
                        }
                        return true;
                    });
}

bool mtsComponentInterfaceProxyServer::SendExecuteCommandVoidReturnSerialized(ClientIDType clientID,
                                                                              CommandIDType commandID,
                                                                              mtsExecutionResult & executionResult,
                                                                              mtsGenericObject & result)
{
    static const char * const operation = "SendExecuteCommandVoidReturnSerialized";
    return CallPeer(operation, clientID, &executionResult, "",
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        // There is no argument to serialize, so nothing has looked for the
                        // serializer yet. Doing it before the call keeps the peer from running a
                        // command whose result could not be read here.
                        mtsProxySerializer * serializer = FindSerializer(commandID);
                        if (!serializer) {
                            Error(std::string(operation) + ": cannot find per-command serializer");
                            return false;
                        }
                        // The address handed to the lambda is the key made by CallWithResult; for
                        // a queued call it comes back as resultAddress in
                        // ReceiveExecuteEventReturnSerialized.
                        return CallWithResult(operation, commandID, serializer, executionResult, result,
                                              [&](Ice::Long address, std::string & text, Ice::Byte & code) {
                            peer->ExecuteCommandVoidReturnSerialized(commandID, address, text, code);
                        });
                    });
}

bool mtsComponentInterfaceProxyServer::SendExecuteCommandWriteReturnSerialized(ClientIDType clientID,
                                                                               CommandIDType commandID,
                                                                               mtsExecutionResult & executionResult,
                                                                               const mtsGenericObject & argument,
                                                                               mtsGenericObject & result)
{
    static const char * const operation = "SendExecuteCommandWriteReturnSerialized";
    return CallPeer(operation, clientID, &executionResult, "",
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        std::string text;
                        if (!SerializeArgument(operation, commandID, argument, text)) {
                            return false;
                        }
                        if (RefuseOversized(operation, commandID, text, executionResult)) {
                            return true;
                        }
                        // SerializeArgument has just found the serializer for the same command, so
                        // it is passed on without a null test. A refused argument has returned
                        // before this point and leaves no waiting entry behind.
                        return CallWithResult(operation, commandID, FindSerializer(commandID), executionResult, result,
                                              [&](Ice::Long address, std::string & answer, Ice::Byte & code) {
                            peer->ExecuteCommandWriteReturnSerialized(commandID, text, address, answer, code);
                        });
                    });
}

// Counts a blocking call as waiting for its completion event. Starting from 0, the count goes to 1
// before the call; an exception or an answer other than RESULT_QUEUED takes it back to 0.
// RESULT_QUEUED leaves it at 1 until ReceiveExecuteEventVoid receives the event BlockingEventID,
// or WakeWaitingCallers clears it. Other calls have nothing to wait for and are not counted.
template <class _callType>
bool mtsComponentInterfaceProxyServer::CallBlocking(mtsBlockingType blocking, mtsExecutionResult & executionResult,
                                                    _callType call)
{
    if (blocking != MTS_BLOCKING_CALL) {
        call();
        return true;
    }
    {
        // Counted before the call, since the completion event may overtake the answer and would
        // then lower a count not yet raised. The lock is released before call runs, so that such
        // an event can get through.
        std::lock_guard<std::mutex> lock(NumbersLock);
        ++WaitingBlockingCalls;
    }
    bool waits = false;
    try {
        call();
        waits = executionResult.GetResult() == mtsExecutionResult::RESULT_QUEUED;
    } catch (...) {
        std::lock_guard<std::mutex> lock(NumbersLock);
        --WaitingBlockingCalls;
        throw;
    }
    if (!waits) {
        std::lock_guard<std::mutex> lock(NumbersLock);
        --WaitingBlockingCalls;
    }
    return true;
}

// Sends a call that returns a value and registers where a late value has to go. A value that comes
// with the answer is read here; after RESULT_QUEUED the entry stays, and
// ReceiveExecuteEventReturnSerialized writes to result through the stored pointer. The object must
// therefore live until its value has come, the peer is lost or WithdrawWaitingResult has released
// it.
template <class _callType>
bool mtsComponentInterfaceProxyServer::CallWithResult(const char * operation, const CommandIDType & commandID,
                                                      mtsProxySerializer * serializer,
                                                      mtsExecutionResult & executionResult,
                                                      mtsGenericObject & result, _callType call)
{
    // waiting before the call: the return event of a queued call may come before its answer
    Ice::Long key;
    {
        std::lock_guard<std::mutex> lock(NumbersLock);
        // The peer gets a running number instead of the object's address, so a number that is no
        // longer registered simply finds no entry. With LastResultKey at 7, this call registers
        // and sends 8.
        key = ++LastResultKey;
        // The services are kept beside the pointer so that a late value can still be read into a
        // temporary of the right class once the caller has withdrawn its object.
        WaitingResults[key] = WaitingResult{&result, result.Services(), commandID};
        // an earlier call's outcome that nobody took is not this call's
        UnsentValues.erase(&result);
    }
    std::string text;
    Ice::Byte code = 0;
    try {
        call(key, text, code);
    } catch (...) {
        // An entry left behind would let a later event or wake-up write to an object the caller
        // may have destroyed by then.
        WaitingResult taken;
        TakeWaitingResult(key, taken);
        throw;
    }
    executionResult = static_cast<mtsExecutionResult::Enum>(code);
    // Any other code is final, so no return event is expected for the key. For a queued call the
    // entry may already be gone here, if its event was quicker than the answer.
    if (executionResult.GetResult() != mtsExecutionResult::RESULT_QUEUED) {
        WaitingResult taken;
        TakeWaitingResult(key, taken);
    }
    ReportUnsentAnswer(operation, commandID, executionResult, text, UnsentAnswer);
    // Only a direct success has its value in text; how the value of a queued call ended is told
    // later by TakeValueOutcome.
    if ((executionResult.GetResult() == mtsExecutionResult::RESULT_SUCCEEDED) && !serializer->DeSerialize(text, result)) {
        executionResult = mtsExecutionResult::RESULT_SERIALIZATION_FAILED;
    }
    return true;
}

// Finds, copies and erases under one lock, so an entry is given out once: of two threads asking
// for the same key, the second gets false and its waiting stays unchanged.
bool mtsComponentInterfaceProxyServer::TakeWaitingResult(CommandIDType resultAddress, WaitingResult & waiting)
{
    std::lock_guard<std::mutex> lock(NumbersLock);
    const std::map<CommandIDType, WaitingResult>::iterator found = WaitingResults.find(resultAddress);
    if (found == WaitingResults.end()) {
        return false;
    }
    waiting = found->second;
    WaitingResults.erase(found);
    return true;
}

// Asking consumes the mark: for an object whose queued value failed, the first call gives
// RESULT_SERIALIZATION_FAILED and a second one RESULT_SUCCEEDED. The marks are set by
// ReceiveExecuteEventReturnSerialized; a lost peer leaves none and shows in the object's valid
// flag instead.
mtsExecutionResult mtsComponentInterfaceProxyServer::TakeValueOutcome(const mtsGenericObject & result)
{
    std::lock_guard<std::mutex> lock(NumbersLock);
    return (UnsentValues.erase(&result) > 0) ? mtsExecutionResult::RESULT_SERIALIZATION_FAILED
                                             : mtsExecutionResult::RESULT_SUCCEEDED;
}

// The map is ordered by key, so the object's address is looked for entry by entry. A withdrawn
// entry holds a null pointer and no longer matches.
bool mtsComponentInterfaceProxyServer::IsValueOwed(const mtsGenericObject & result)
{
    std::lock_guard<std::mutex> lock(NumbersLock);
    for (const auto & waiting : WaitingResults) {
        if (waiting.second.Result == &result) {
            return true;
        }
    }
    return false;
}

// Lets a caller give up on a queued value. False means that no entry points to the object, as
// after its value was taken or the peer was lost.
bool mtsComponentInterfaceProxyServer::WithdrawWaitingResult(const mtsGenericObject & result)
{
    // EventReadLock comes before NumbersLock, as in WakeWaitingCallers and
    // ReceiveExecuteEventReturnSerialized; the reverse order could deadlock with them. Holding it
    // also means that no value is still being written into the object when this returns.
    std::lock_guard<std::mutex> writeLock(EventReadLock);
    std::lock_guard<std::mutex> lock(NumbersLock);
    for (auto & waiting : WaitingResults) {
        if (waiting.second.Result == &result) {
            // Cleared and not erased, so that a late value still finds its entry and is dropped
            // there.
            waiting.second.Result = nullptr;
            return true;
        }
    }
    return false;
}

// Ends the waits that the lost peer can no longer end. With three entries, one of them withdrawn,
// and two blocking calls queued, two objects are marked invalid, the return event is raised twice
// and the blocking event twice.
void mtsComponentInterfaceProxyServer::WakeWaitingCallers(void)
{
    PeerLost = true;
    long blockingCalls;
    CommandIDType blockingEvent;
    {
        // under the write lock: a caller that withdraws afterwards finds its object marked and
        // its wake-up raised
        std::lock_guard<std::mutex> writeLock(EventReadLock);
        std::map<CommandIDType, WaitingResult> results;
        CommandIDType returnEvent;
        {
            std::lock_guard<std::mutex> lock(NumbersLock);
            // Entries and count are taken in one step, so a call is not woken twice: a return
            // event that arrives later finds no key, and another run finds only what was added
            // since.
            results.swap(WaitingResults);
            blockingCalls = WaitingBlockingCalls;
            WaitingBlockingCalls = 0;
            blockingEvent = BlockingEventID;
            returnEvent = ReturnEventID;
        }
        size_t waitingCallers = 0;
        for (const auto & waiting : results) {
            if (waiting.second.Result) {
                waiting.second.Result->SetValid(false);
                ++waitingCallers;
            }
        }
        // Raised after the marks are set, so that a woken caller sees its object as invalid.
        // NumbersLock has to be free again by now, because RaiseSystemEvent takes it through
        // AcceptedEvent and a std::mutex cannot be locked twice by one thread.
        RaiseSystemEvent(returnEvent, waitingCallers);
    }
    // A negative count cast to size_t would become a huge number of raises, so it is taken as
    // zero, which raises nothing.
    RaiseSystemEvent(blockingEvent, blockingCalls > 0 ? static_cast<size_t>(blockingCalls) : 0);
}
