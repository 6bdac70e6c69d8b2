// One method bound to one object at run time: the part that every method-based callable and
// command shares.
#pragma once

#include <mtsCallableMethodBindingBase.h>

// The method of _class taking _arguments and returning _methodResult, const or not, with the object
// it is called on; both are set once, at construction. Each call tests which of the two method
// pointers is set and goes through it; mtsCallableFixedMethodBinding, whose method is known at
// compile time, calls it directly.
template <class _class, class _methodResult, class... _arguments>
class mtsCallableMethodBinding: public mtsCallableMethodBindingBase<_class>
{
public:
    typedef _methodResult (_class::*MethodType)(_arguments...);
    typedef _methodResult (_class::*ConstMethodType)(_arguments...) const;

    mtsCallableMethodBinding(MethodType method, _class * object):
        mtsCallableMethodBindingBase<_class>(object),
        Method(method),
        ConstMethod(nullptr)
    {}
    mtsCallableMethodBinding(ConstMethodType method, _class * object):
        mtsCallableMethodBindingBase<_class>(object),
        Method(nullptr),
        ConstMethod(method)
    {}

    mtsExecutionResult Call(_arguments... arguments) const {
        return this->Answer([&]() -> _methodResult {
            return Method ? (this->Object->*Method)(arguments...) : (this->Object->*ConstMethod)(arguments...);
        });
    }

private:
    const MethodType Method;
    const ConstMethodType ConstMethod;
};
