// A method reading an argument and filling a result, as a write-return or qualified read callable:
// mtsCallableWriteReturnMethod, mtsCallableQualifiedReadMethod (the method returns bool) and
// mtsCallableQualifiedReadReturnVoidMethod.
#pragma once

#include <mtsArgumentAccess.h>
#include <mtsCallableMethodBinding.h>
#include <mtsCallableQualifiedReadBase.h>
#include <mtsCallableWriteReturnBase.h>
#include <mtsGenericObjectProxy.h>

// The argument must carry an _argumentType and the result a _resultType (the type itself when it
// is a generic object, else a value or reference proxy of it; a value proxy type takes its
// reference proxy too, as a function hands a plain value: mtsArgumentAccess). The argument is
// tested first: a wrong one is RESULT_INVALID_INPUT_TYPE without a look at the result; either
// failure is logged by the cast and calls nothing. A method returning false gives
// RESULT_RETURNED_FALSE. The method may be const. _base is the calling form:
// mtsCallableWriteReturnBase or mtsCallableQualifiedReadBase.
template <class _base, class _class, class _argumentType, class _resultType, class _methodResult>
class mtsCallableArgumentResultMethod: public _base
{
public:
    typedef mtsCallableMethodBinding<_class, _methodResult, const _argumentType &, _resultType &> BindingType;

    // method: BindingType::MethodType or BindingType::ConstMethodType
    template <class _methodType>
    mtsCallableArgumentResultMethod(_methodType method, _class * object):
        Binding(method, object)
    {}

    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsGenericObject & result) override {
        return mtsArgumentAccess<_argumentType>::WithInput(argument, [this, &result](const _argumentType & argumentValue) {
            return mtsArgumentAccess<_resultType>::WithOutput(result, [this, &argumentValue](_resultType & resultValue) {
                return Binding.Call(argumentValue, resultValue);
            });
        });
    }

    void ToStream(std::ostream & outputStream) const override {
        Binding.ToStream(outputStream, "method based callable write return object using class/object \"");
    }

private:
    const BindingType Binding;
};

template <class _class, class _argumentType, class _resultType>
using mtsCallableWriteReturnMethod =
    mtsCallableArgumentResultMethod<mtsCallableWriteReturnBase, _class, _argumentType, _resultType, void>;

template <class _class, class _argumentType, class _resultType>
using mtsCallableQualifiedReadMethod =
    mtsCallableArgumentResultMethod<mtsCallableQualifiedReadBase, _class, _argumentType, _resultType, bool>;

template <class _class, class _argumentType, class _resultType>
using mtsCallableQualifiedReadReturnVoidMethod =
    mtsCallableArgumentResultMethod<mtsCallableQualifiedReadBase, _class, _argumentType, _resultType, void>;
