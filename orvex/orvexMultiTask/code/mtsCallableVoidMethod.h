// A method without argument or result, as a void callable.
#pragma once

#include <mtsCallableMethodBinding.h>
#include <mtsCallableVoidBase.h>

// Always RESULT_SUCCEEDED. The method may be const.
template <class _class>
class mtsCallableVoidMethod: public mtsCallableVoidBase
{
public:
    typedef mtsCallableMethodBinding<_class, void> BindingType;

    // method: BindingType::MethodType or BindingType::ConstMethodType
    template <class _methodType>
    mtsCallableVoidMethod(_methodType method, _class * object):
        Binding(method, object)
    {}

    mtsExecutionResult Execute(void) override {
        return Binding.Call();
    }

    const BindingType & GetBinding(void) const {
        return Binding;
    }

    void ToStream(std::ostream & outputStream) const override {
        Binding.ToStream(outputStream, "method based callable void object using class/object \"");
    }

private:
    const BindingType Binding;
};
