// A write command bound straight to a method taking any generic object.
#pragma once

#include <mtsCallableMethodBinding.h>
#include <mtsCommandWriteBase.h>
#include <mtsGenericObject.h>

#include <cmnAssert.h>
#include <cmnClassServicesBase.h>

#include <ostream>

// Calls void _class::method(const mtsGenericObject &) (const or not) on the object (not owned)
// with the argument as it comes, without a class test, and answers RESULT_SUCCEEDED. The argument
// prototype, when one is given, is the command's own copy, made through the prototype's class
// services: a class that cannot be copied that way is a programming error.
template <class _class>
class mtsCommandWriteGeneric: public mtsCommandWriteBase
{
public:
    typedef mtsCallableMethodBinding<_class, void, const mtsGenericObject &> BindingType;

    // method: BindingType::MethodType or BindingType::ConstMethodType
    template <class _methodType>
    mtsCommandWriteGeneric(_methodType method, _class * object, const std::string & name,
                           const mtsGenericObject * argumentPrototype):
        mtsCommandWriteBase(name),
        Binding(method, object)
    {
        if (argumentPrototype) {
            cmnGenericObject * copy = argumentPrototype->Services()->Create(*argumentPrototype);
            CMN_ASSERT(copy);
            this->ArgumentPrototype = dynamic_cast<mtsGenericObject *>(copy);
            CMN_ASSERT(this->ArgumentPrototype);
        }
    }

    ~mtsCommandWriteGeneric() override {
        delete this->ArgumentPrototype;
    }

    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsBlockingType) override {
        return this->ExecuteIf(Binding.GetObject() != nullptr, [&] { return Binding.Call(argument); });
    }

    void ToStream(std::ostream & outputStream) const override {
        outputStream << "mtsCommandWriteGeneric: ";
        if (Binding.GetObject()) {
            outputStream << this->Name << "(const mtsGenericObject *) using class/object \""
                         << mtsObjectName(Binding.GetObject()) << '"';
            this->EnableStateToStream(outputStream);
        } else {
            outputStream << "Not initialized properly";
        }
    }

private:
    const BindingType Binding;
};
