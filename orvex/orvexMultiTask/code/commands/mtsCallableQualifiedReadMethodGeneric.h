// A method over generic objects, as a qualified read callable: no class test at all.
#pragma once

#include <mtsCallableMethodBinding.h>
#include <mtsCallableQualifiedReadBase.h>

class mtsGenericObject;

// The method receives the objects as they come and tests them itself; false from it gives
// RESULT_RETURNED_FALSE. The method may be const.
template <class _class>
class mtsCallableQualifiedReadMethodGeneric: public mtsCallableQualifiedReadBase
{
public:
    typedef mtsCallableMethodBinding<_class, bool, const mtsGenericObject &, mtsGenericObject &> BindingType;

    // method: BindingType::MethodType or BindingType::ConstMethodType
    template <class _methodType>
    mtsCallableQualifiedReadMethodGeneric(_methodType method, _class * object):
        Binding(method, object)
    {}

    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsGenericObject & result) override {
        return Binding.Call(argument, result);
    }

    void ToStream(std::ostream & outputStream) const override {
        Binding.ToStream(outputStream, "method based callable write return object using class/object \"");
    }

private:
    const BindingType Binding;
};
