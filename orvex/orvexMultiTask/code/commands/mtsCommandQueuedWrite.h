// A queued write command whose arguments are of one type known at compile time.
#pragma once

#include <mtsCommandQueuedWriteBase.h>
#include <mtsGenericObjectProxy.h>

#include <cmnValueProxyTraits.h>

#include <cmnLogger.h>

#include <ostream>
#include <typeinfo>

// The argument queue holds payload objects: _argumentType itself when it is a generic object, else
// its value proxy (mtsGenericObjectProxy); each slot is a copy of the actual command's prototype
// and takes each argument by assignment, so nothing is allocated per call. A value proxy's value
// arrives in the value proxy or in a reference proxy; anything else answers
// RESULT_INVALID_INPUT_TYPE.
template <class _argumentType>
class mtsCommandQueuedWrite: public mtsCommandQueuedWriteBase
{
public:
    typedef typename mtsArgumentTraits<_argumentType>::ArgumentType PayloadType;

private:
    // What an argument must be to be assigned to a slot: the payload class, or for a value proxy
    // the base it shares with the reference proxy.
    template <class _payloadType, bool _isValueProxy = cmnValueProxyTraits<_payloadType>::IS_VALUE_PROXY>
    struct SourceOf {
        typedef _payloadType Type;
    };
    template <class _payloadType>
    struct SourceOf<_payloadType, true> {
        typedef mtsGenericObjectProxyBase<typename cmnValueProxyTraits<_payloadType>::ValueType> Type;
    };
    typedef typename SourceOf<PayloadType>::Type SourceType;

public:

    mtsCommandQueuedWrite(mtsMailBox * mailBox, mtsCommandWriteBase * actualCommand, size_t size):
        mtsCommandQueuedWriteBase(mailBox, actualCommand, "mtsCommandQueuedWrite")
    {
        SizeQueues(size);
    }

    mtsCommandQueuedWrite * Clone(mtsMailBox * mailBox, size_t size) const override {
        return new mtsCommandQueuedWrite(mailBox, this->ActualCommand, size);
    }

    void Allocate(size_t size) override {
        if (size == ArgumentsQueue.GetSize()) {
            return;
        }
        if (ArgumentsQueue.GetSize() != 0) {
            CMN_LOG_INIT_WARNING << "Class mtsCommandQueuedWrite: Allocate(): changing ArgumentsQueue size from "
                                 << ArgumentsQueue.GetSize() << " to " << size << std::endl;
        }
        SizeQueues(size);
    }

    mtsGenericObject * ArgumentPeek(void) override {
        return ArgumentsQueue.Peek();
    }
    void ArgumentGet(void) override {
        ArgumentsQueue.Get();
    }

protected:
    mtsExecutionResult ArgumentPut(const mtsGenericObject & argument) override {
        // An object of the payload class, or one that reports its class services (a reference
        // proxy reports its value proxy's, a derived class without services of its own its
        // parent's), is a source: the usual cases cost no run-time type test, which is slow across
        // libraries.
        const bool known = (typeid(argument) == typeid(PayloadType))
                           || (argument.Services() == PayloadType::ClassServices());
        const SourceType * source = known ? static_cast<const SourceType *>(&argument)
                                          : dynamic_cast<const SourceType *>(&argument);
        if (!source) {
            return mtsExecutionResult::RESULT_INVALID_INPUT_TYPE;
        }
        return ArgumentsQueue.Put(*source) ? mtsExecutionResult::RESULT_SUCCEEDED
                                           : mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL;
    }
    void ArgumentUnPutNewest(void) override {
        ArgumentsQueue.UnPutNewest();
    }

private:
    void SizeQueues(size_t size) {
        const mtsGenericObject * prototype = this->GetArgumentPrototype();
        const PayloadType * payload = dynamic_cast<const PayloadType *>(prototype);
        if (!payload) {
            CMN_LOG_INIT_ERROR << "Class mtsCommandQueuedWrite: constructor: can't find argument prototype "
                               << "from actual command." << std::endl;
            return;
        }
        ArgumentsQueue.SetSize(size, *payload);
        this->BlockingFlagQueue.SetSize(size, MTS_NOT_BLOCKING_CALL);
    }

    mtsQueue<PayloadType> ArgumentsQueue;
};
