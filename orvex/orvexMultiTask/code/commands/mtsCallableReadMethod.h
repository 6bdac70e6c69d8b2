// A method filling a result, as a read callable: mtsCallableReadMethod (the method returns bool)
// and mtsCallableReadReturnVoidMethod (it returns nothing).
#pragma once

#include <mtsCallableMethodBinding.h>
#include <mtsCallableReadBase.h>
#include <mtsGenericObjectProxy.h>

#include <cmnLogger.h>
#include <cmnValueProxyTraits.h>

#include <typeinfo>

// The result object must carry a _resultType (the type itself when it is a generic object, else a
// value or reference proxy of it; a value proxy type takes its reference proxy too); any other is
// RESULT_INVALID_INPUT_TYPE, logged, and the method is not called. A method returning false gives RESULT_RETURNED_FALSE, after it may have
// written the result. The method may be const.
template <class _class, class _resultType, class _methodResult = bool>
class mtsCallableReadMethod: public mtsCallableReadBase
{
public:
    typedef mtsCallableMethodBinding<_class, _methodResult, _resultType &> BindingType;

    // method: BindingType::MethodType or BindingType::ConstMethodType
    template <class _methodType>
    mtsCallableReadMethod(_methodType method, _class * object):
        Binding(method, object)
    {}

    mtsExecutionResult Execute(mtsGenericObject & result) override {
        if constexpr (cmnValueProxyTraits<_resultType>::IS_VALUE_PROXY) {
            return CallWithValueProxy(result);
        } else {
            _resultType * resultValue = mtsArgumentTraits<_resultType>::CastArg(result);
            if (!resultValue) {
                return mtsExecutionResult::RESULT_INVALID_INPUT_TYPE;
            }
            return Binding.Call(*resultValue);
        }
    }

    void ToStream(std::ostream & outputStream) const override {
        Binding.ToStream(outputStream, "method based callable void return object using class/object \"");
    }

private:
    // A method filling a value proxy (mtsDouble, say) takes the value proxy class; the same value
    // behind a reference proxy is filled through a temporary value proxy, which is then assigned
    // to it (value, Valid, Timestamp).
    mtsExecutionResult CallWithValueProxy(mtsGenericObject & result) const {
        typedef typename cmnValueProxyTraits<_resultType>::ReferenceProxyType ReferenceProxyType;
        if (_resultType * data = dynamic_cast<_resultType *>(&result)) {
            return Binding.Call(*data);
        }
        if (ReferenceProxyType * reference = dynamic_cast<ReferenceProxyType *>(&result)) {
            _resultType temporary;
            const mtsExecutionResult executionResult = Binding.Call(temporary);
            reference->Assign(temporary);
            return executionResult;
        }
        CMN_LOG_INIT_ERROR << "mtsCallableReadReturnVoid: CallMethod could not cast from " << cmnDemangle(typeid(result))
                           << " to " << cmnDemangle(typeid(ReferenceProxyType)) << std::endl;
        return mtsExecutionResult::RESULT_INVALID_INPUT_TYPE;
    }

    const BindingType Binding;
};

template <class _class, class _resultType>
using mtsCallableReadReturnVoidMethod = mtsCallableReadMethod<_class, _resultType, void>;
