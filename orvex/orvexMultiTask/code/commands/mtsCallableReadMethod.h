// A method filling a result, as a read callable: mtsCallableReadMethod (the method returns bool)
// and mtsCallableReadReturnVoidMethod (it returns nothing).
#pragma once

#include <mtsArgumentAccess.h>
#include <mtsCallableMethodBinding.h>
#include <mtsCallableReadBase.h>
#include <mtsGenericObjectProxy.h>

#include <cmnLogger.h>
#include <cmnValueProxyTraits.h>

#include <typeinfo>

// The result object must carry a _resultType (the type itself when it is a generic object, else a
// value or reference proxy of it; a value proxy type takes its reference proxy too, through
// mtsArgumentAccess); any other is RESULT_INVALID_INPUT_TYPE, logged, and the method is not
// called. A method returning false gives RESULT_RETURNED_FALSE, after it may have written the
// result. The method may be const.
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
        return mtsArgumentAccess<_resultType>::WithOutput(
            result, [this](_resultType & data) { return Binding.Call(data); }, &LogRefusal);
    }

    void ToStream(std::ostream & outputStream) const override {
        Binding.ToStream(outputStream, "method based callable void return object using class/object \"");
    }

private:
    // the refusal of a value proxy class; the other types' is CastArg's
    static void LogRefusal(const mtsGenericObject & result) {
        if constexpr (cmnValueProxyTraits<_resultType>::IS_VALUE_PROXY) {
            typedef typename cmnValueProxyTraits<_resultType>::ReferenceProxyType ReferenceProxyType;
            CMN_LOG_INIT_ERROR << "mtsCallableReadReturnVoid: CallMethod could not cast from " << cmnDemangle(typeid(result))
                               << " to " << cmnDemangle(typeid(ReferenceProxyType)) << std::endl;
        }
    }

    const BindingType Binding;
};

template <class _class, class _resultType>
using mtsCallableReadReturnVoidMethod = mtsCallableReadMethod<_class, _resultType, void>;
