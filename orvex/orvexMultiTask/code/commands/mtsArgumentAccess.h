// How a command hands its method the typed value carried by the generic object of one call.
#pragma once

#include <mtsExecutionResult.h>
#include <mtsGenericObjectProxy.h>

#include <cmnDynamicCast.h>
#include <cmnValueProxyTraits.h>

// The object must carry a _type, as mtsArgumentTraits::CastArg finds it: be one (a generic object
// type), or be a value or reference proxy of it (a plain type). When _type is itself a value proxy
// class (mtsDouble, say), the same value behind its reference proxy is accepted as well, since a
// function hands a plain value in one (mtsFunctionCommand::WithGenericObject): the method, which
// takes the value proxy class, is given a temporary value proxy, assigned from the reference before
// the call (an argument, WithInput) or assigned to the reference after it (a result, WithOutput:
// value, Valid, Timestamp). The temporary lives on the caller's stack for the call only.
//
// Any other object is refused: the method is not called and the answer is
// RESULT_INVALID_INPUT_TYPE, after one init-error line. For a value proxy class the line is the
// given refusal's, or CastArg's without one; for the other types it is always CastArg's.
template <class _type>
class mtsArgumentAccess
{
public:
    typedef void (*RefusalLog)(const mtsGenericObject & object);

    mtsArgumentAccess(void) = delete;

    // method(const _type &) answers the call's mtsExecutionResult
    template <class _method>
    static mtsExecutionResult WithInput(const mtsGenericObject & argument, _method && method,
                                        RefusalLog refusal = nullptr) {
        if constexpr (cmnValueProxyTraits<_type>::IS_VALUE_PROXY) {
            typedef typename cmnValueProxyTraits<_type>::ReferenceProxyType ReferenceProxyType;
            if (const _type * value = cmnDynamicCast<const _type *>(&argument)) {
                return method(*value);
            }
            if (const ReferenceProxyType * reference = cmnDynamicCast<const ReferenceProxyType *>(&argument)) {
                _type temporary;
                temporary.Assign(*reference);
                return method(static_cast<const _type &>(temporary));
            }
            return Refuse(argument, refusal);
        } else {
            const _type * value = mtsArgumentTraits<_type>::CastArg(argument);
            return value ? method(*value) : mtsExecutionResult(mtsExecutionResult::RESULT_INVALID_INPUT_TYPE);
        }
    }

    // method(_type &) answers the call's mtsExecutionResult
    template <class _method>
    static mtsExecutionResult WithOutput(mtsGenericObject & result, _method && method, RefusalLog refusal = nullptr) {
        if constexpr (cmnValueProxyTraits<_type>::IS_VALUE_PROXY) {
            typedef typename cmnValueProxyTraits<_type>::ReferenceProxyType ReferenceProxyType;
            if (_type * value = cmnDynamicCast<_type *>(&result)) {
                return method(*value);
            }
            if (ReferenceProxyType * reference = cmnDynamicCast<ReferenceProxyType *>(&result)) {
                _type temporary;
                const mtsExecutionResult executionResult = method(temporary);
                reference->Assign(temporary);
                return executionResult;
            }
            return Refuse(result, refusal);
        } else {
            _type * value = mtsArgumentTraits<_type>::CastArg(result);
            return value ? method(*value) : mtsExecutionResult(mtsExecutionResult::RESULT_INVALID_INPUT_TYPE);
        }
    }

private:
    // Without a refusal of its own, CastArg, which fails again on the object, writes its line.
    template <class _object>
    static mtsExecutionResult Refuse(_object & object, RefusalLog refusal) {
        if (refusal) {
            refusal(object);
        } else {
            mtsArgumentTraits<_type>::CastArg(object);
        }
        return mtsExecutionResult::RESULT_INVALID_INPUT_TYPE;
    }
};
