// A write command bound straight to a method taking a typed argument.
#pragma once

#include <mtsArgumentAccess.h>
#include <mtsCallableMethodBinding.h>
#include <mtsCommandWriteBase.h>
#include <mtsGenericObjectProxy.h>

#include <cmnClassServicesBase.h>
#include <cmnLogger.h>
#include <cmnValueProxyTraits.h>

#include <ostream>
#include <typeinfo>

// Calls void _class::method(const _argumentType &) (const or not) on the object (not owned) with
// the argument converted to _argumentType, and answers RESULT_SUCCEEDED; an argument of another
// class answers RESULT_INVALID_INPUT_TYPE after an init-error line and calls nothing. The argument
// prototype is the command's own, made from the value given at construction: an object of
// _argumentType when that is a generic object, else the value proxy of it.
//
// When _argumentType is itself a value proxy (mtsDouble, say), the same value held by a reference
// proxy is accepted too, through a temporary value proxy (mtsArgumentAccess).
template <class _class, class _argumentType>
class mtsCommandWrite: public mtsCommandWriteBase
{
public:
    typedef mtsCallableMethodBinding<_class, void, const _argumentType &> BindingType;

    // method: BindingType::MethodType or BindingType::ConstMethodType
    template <class _methodType>
    mtsCommandWrite(_methodType method, _class * object, const std::string & name,
                    const _argumentType & argumentPrototype):
        mtsCommandWriteBase(name),
        Binding(method, object)
    {
        this->ArgumentPrototype = mtsArgumentTraits<_argumentType>::ConditionalCreate(argumentPrototype, name);
    }

    ~mtsCommandWrite() override {
        delete this->ArgumentPrototype;
    }

    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsBlockingType) override {
        return this->ExecuteIf(Binding.GetObject() != nullptr, [&] { return CallMethod(argument); });
    }

    void ToStream(std::ostream & outputStream) const override {
        outputStream << "mtsCommandWrite: ";
        if (Binding.GetObject()) {
            outputStream << this->Name << "(const " << this->ClassNameOf(this->ArgumentPrototype)
                         << "&) using class/object \"" << mtsObjectName(Binding.GetObject()) << '"';
            this->EnableStateToStream(outputStream);
        } else {
            outputStream << "Not initialized properly";
        }
    }

private:
    mtsExecutionResult CallMethod(const mtsGenericObject & argument) const {
        return mtsArgumentAccess<_argumentType>::WithInput(
            argument, [this](const _argumentType & data) { return Binding.Call(data); }, &LogRefusal);
    }

    // the refusal of a value proxy class; the other types' is CastArg's
    static void LogRefusal(const mtsGenericObject & argument) {
        if constexpr (cmnValueProxyTraits<_argumentType>::IS_VALUE_PROXY) {
            typedef typename cmnValueProxyTraits<_argumentType>::ReferenceProxyType ReferenceProxyType;
            CMN_LOG_INIT_ERROR << "Write CallMethod could not cast from " << cmnDemangle(typeid(argument))
                               << " to const " << cmnDemangle(typeid(ReferenceProxyType)) << std::endl;
        }
    }

    const BindingType Binding;
};
