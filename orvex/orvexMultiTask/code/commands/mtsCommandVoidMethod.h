// The direct void command of a method: the form an interface makes for a method it is given.
#pragma once

#include <mtsCallableVoidMethod.h>
#include <mtsCommandVoid.h>

// An mtsCommandVoid in every respect (text, callable, enable flag, answers), whose Execute calls
// the bound method itself, from a copy of the callable's binding (both are set once, at
// construction), instead of going through the callable's virtual Execute: one indirect transfer
// and one object fewer on the hottest command; with a method known at compile time (the binding
// mtsCallableFixedMethodBinding), the method is called directly. The callable stays what
// GetCallable answers (a queued copy runs it from the mailbox) and is not owned; the interface
// hands only a valid one.
template <class _class, class _binding = mtsCallableMethodBinding<_class, void> >
class mtsCommandVoidMethod final: public mtsCommandVoid
{
public:
    typedef mtsCallableVoidMethod<_class, _binding> CallableType;

    mtsCommandVoidMethod(CallableType * callable, const std::string & name):
        mtsCommandVoid(callable, name),
        Binding(callable->GetBinding())
    {}

    // the plain command's answers: disabled, else the method's
    mtsExecutionResult Execute(mtsBlockingType) override {
        if (!IsEnabled()) {
            return mtsExecutionResult::RESULT_DISABLED;
        }
        return Binding.Call();
    }

    // for the interface's typed form: the command of a method callable
    static mtsCommandVoid * Make(mtsCallableVoidBase * callable, const std::string & name) {
        return new mtsCommandVoidMethod(static_cast<CallableType *>(callable), name);
    }

private:
    const _binding Binding;
};
