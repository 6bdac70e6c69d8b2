// A method filling a result, as a read callable: mtsCallableReadMethod (the method returns bool)
// and mtsCallableReadReturnVoidMethod (it returns nothing).
#pragma once

#include <mtsCallableMethodBinding.h>
#include <mtsCallableReadBase.h>
#include <mtsGenericObjectProxy.h>

// The result object must carry a _resultType (the type itself when it is a generic object, else a
// value or reference proxy of it); any other is RESULT_INVALID_INPUT_TYPE, logged by the cast, and
// the method is not called. A method returning false gives RESULT_RETURNED_FALSE, after it may have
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
        _resultType * resultValue = mtsArgumentTraits<_resultType>::CastArg(result);
        if (!resultValue) {
            return mtsExecutionResult::RESULT_INVALID_INPUT_TYPE;
        }
        return Binding.Call(*resultValue);
    }

    void ToStream(std::ostream & outputStream) const override {
        Binding.ToStream(outputStream, "method based callable void return object using class/object \"");
    }

private:
    const BindingType Binding;
};

template <class _class, class _resultType>
using mtsCallableReadReturnVoidMethod = mtsCallableReadMethod<_class, _resultType, void>;
