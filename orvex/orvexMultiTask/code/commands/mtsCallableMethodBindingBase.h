// What a binding of a method to an object has whichever way it holds the method: the object, the
// answer the method's outcome gives and the text.
#pragma once

#include <mtsExecutionResult.h>
#include <mtsObjectName.h>

#include <ostream>
#include <type_traits>

// The object is not owned and is set once, at construction. A method returning bool reports false
// as RESULT_RETURNED_FALSE; any other outcome is RESULT_SUCCEEDED.
template <class _class>
class mtsCallableMethodBindingBase
{
public:
    explicit mtsCallableMethodBindingBase(_class * object):
        Object(object)
    {}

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

protected:
    // invoke() calls the method and answers what it returns (nothing or a bool)
    template <class _invoke>
    static mtsExecutionResult Answer(_invoke invoke) {
        typedef decltype(invoke()) methodResult;
        static_assert(std::is_void<methodResult>::value || std::is_same<methodResult, bool>::value,
                      "a bound method returns nothing or a bool");
        if constexpr (std::is_void<methodResult>::value) {
            invoke();
            return mtsExecutionResult::RESULT_SUCCEEDED;
        } else {
            return invoke() ? mtsExecutionResult::RESULT_SUCCEEDED : mtsExecutionResult::RESULT_RETURNED_FALSE;
        }
    }

    _class * const Object;
};
