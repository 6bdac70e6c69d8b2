// A method without argument or result, as a void callable.
#pragma once

#include <mtsCallableMethodBinding.h>
#include <mtsCallableVoidBase.h>

// Always RESULT_SUCCEEDED. The method may be const. It is held at run time (the default binding,
// built from the method and the object) or known at compile time (mtsCallableFixedMethodBinding,
// built from the object alone).
template <class _class, class _binding = mtsCallableMethodBinding<_class, void> >
class mtsCallableVoidMethod: public mtsCallableVoidBase
{
public:
    typedef _binding BindingType;

    // the binding's arguments: the method (BindingType::MethodType or ConstMethodType) and the
    // object, or the object alone
    template <class... _bindingArguments>
    explicit mtsCallableVoidMethod(_bindingArguments... bindingArguments):
        Binding(bindingArguments...)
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
