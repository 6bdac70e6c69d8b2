// One method, known at compile time, bound to one object.
#pragma once

#include <mtsCallableMethodBindingBase.h>
#include <mtsMethodTraits.h>

#include <utility>

// _method is a pointer to a method (const or not); Call calls it on the object directly, with no
// pointer to test or follow, so that a command over it costs what a hand-written call does.
template <auto _method>
class mtsCallableFixedMethodBinding:
    public mtsCallableMethodBindingBase<typename mtsMethodTraits<decltype(_method)>::ClassType>
{
public:
    typedef typename mtsMethodTraits<decltype(_method)>::ClassType ClassType;

    explicit mtsCallableFixedMethodBinding(ClassType * object):
        mtsCallableMethodBindingBase<ClassType>(object)
    {}

    template <class... _arguments>
    mtsExecutionResult Call(_arguments &&... arguments) const {
        return this->Answer([&]() {
            return (this->Object->*_method)(std::forward<_arguments>(arguments)...);
        });
    }
};
