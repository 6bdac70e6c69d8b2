// One method bound to one object: the part that every method-based callable and command shares.
#pragma once

#include <mtsExecutionResult.h>
#include <mtsObjectName.h>

#include <ostream>
#include <type_traits>

// The method of _class taking _arguments and returning _methodResult, const or not, with the object
// it is called on (not owned). Both are set once, at construction. A method returning bool reports
// false as RESULT_RETURNED_FALSE; any other outcome is RESULT_SUCCEEDED.
template <class _class, class _methodResult, class... _arguments>
class mtsCallableMethodBinding
{
public:
    typedef _methodResult (_class::*MethodType)(_arguments...);
    typedef _methodResult (_class::*ConstMethodType)(_arguments...) const;

    static_assert(std::is_void<_methodResult>::value || std::is_same<_methodResult, bool>::value,
                  "a bound method returns nothing or a bool");

    mtsCallableMethodBinding(MethodType method, _class * object):
        Method(method),
        ConstMethod(nullptr),
        Object(object)
    {}
    mtsCallableMethodBinding(ConstMethodType method, _class * object):
        Method(nullptr),
        ConstMethod(method),
        Object(object)
    {}

    mtsExecutionResult Call(_arguments... arguments) const {
        if constexpr (std::is_void<_methodResult>::value) {
            Invoke(arguments...);
            return mtsExecutionResult::RESULT_SUCCEEDED;
        } else {
            return Invoke(arguments...) ? mtsExecutionResult::RESULT_SUCCEEDED
                                        : mtsExecutionResult::RESULT_RETURNED_FALSE;
        }
    }

    // The kind's text, the object's name and a closing double quote; a binding without object
    // says so instead.
    void ToStream(std::ostream & outputStream, const char * kindText) const {
        if (Object) {
            outputStream << kindText << mtsObjectName(static_cast<const _class *>(Object)) << '"';
        } else {
            outputStream << "invalid method based callable object";
        }
    }

    _class * GetObject(void) const {
        return Object;
    }

private:
    _methodResult Invoke(_arguments... arguments) const {
        return Method ? (Object->*Method)(arguments...) : (Object->*ConstMethod)(arguments...);
    }

    const MethodType Method;
    const ConstMethodType ConstMethod;
    _class * const Object;
};
