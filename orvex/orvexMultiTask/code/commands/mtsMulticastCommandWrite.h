// An event whose payload has a type known at compile time.
#pragma once

#include <mtsGenericObjectProxy.h>
#include <mtsMulticastCommandWriteBase.h>

#include <type_traits>

// The payload must be an _argumentType (or derived from it) when that is a generic object, else a
// value or reference proxy of it; anything else answers RESULT_INVALID_INPUT_TYPE, silently, and
// no observer runs. The argument prototype is the event's own, made from the value given at
// construction.
template <class _argumentType>
class mtsMulticastCommandWrite: public mtsMulticastCommandWriteBase
{
public:
    typedef typename std::conditional<std::is_base_of<mtsGenericObject, _argumentType>::value,
                                      _argumentType,
                                      mtsGenericObjectProxyBase<_argumentType> >::type PayloadType;

    mtsMulticastCommandWrite(const std::string & name, const _argumentType & argumentPrototype):
        mtsMulticastCommandWriteBase(name)
    {
        this->ArgumentPrototype = mtsArgumentTraits<_argumentType>::ConditionalCreate(argumentPrototype, name);
    }

    ~mtsMulticastCommandWrite() override {
        delete this->ArgumentPrototype;
    }

    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsBlockingType) override {
        if (!cmnDynamicCast<const PayloadType *>(&argument)) {
            return mtsExecutionResult::RESULT_INVALID_INPUT_TYPE;
        }
        return this->CallObservers(argument);
    }
};
