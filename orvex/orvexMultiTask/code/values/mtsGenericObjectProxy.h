// Value proxies: any plain value as a timestamped generic object, their registered instances, and
// the creation and casting of command arguments.
#pragma once

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>
#include <cmnDynamicCast.h>
#include <cmnGenericObjectProxy.h>
#include <cmnLogger.h>
#include <cmnSerializeRaw.h>
#include <cmnValueProxyTraits.h>

#include <istream>
#include <ostream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

// A value of type T travels as one of two wrappers with a common base:
// - mtsGenericObjectProxy<T>, the value proxy, holds its own T and is registered under a name of
//   its own ("mtsDouble"), so that a value arriving from another process is created by that name;
// - mtsGenericObjectProxyRef<T>, the reference proxy, refers to a T its creator owns, so that a
//   command reads and fills the caller's own variable; it is never registered and reports the value
//   proxy's class services, so on the wire the two cannot be told apart and the receiver always
//   creates a value proxy. A copy made through the class services is always a value proxy.
// Both write the same forms: text "<header> Value: <T>" (" Value(ref): " for a reference), one
// data column "-data" ("-data(ref)") after the header's, and the raw header followed by T's raw
// element encoding. The value is written by T's stream insertion and read by cmnSerializeRaw /
// cmnDeSerializeRaw of T, found where the instance is made (a type of the global namespace may
// declare them after this header). The scalars and FromStreamRaw stay the header's: a value is
// never read back from the column form and never exposed as a scalar.
//
// Assigning one wrapper to another of the same T (any combination of the two kinds) copies the
// value, Valid and Timestamp and keeps the target's AutomaticTimestamp, which belongs to the owner.

// Text forms of standard vectors: "[", the elements separated by ", ", "]" (a list of strings has
// its own in the foundation). Declared ahead of the proxies, whose text forms look them up where
// they are defined: argument-dependent lookup would search namespace std only.
std::ostream & operator<<(std::ostream & outputStream, const std::vector<double> & data);
std::ostream & operator<<(std::ostream & outputStream, const std::vector<char> & data);

template <class _elementType> class mtsGenericObjectProxy;
template <class _elementType> class mtsGenericObjectProxyRef;

template <class _elementType>
class mtsGenericObjectProxyBase: public mtsGenericObject
{
public:
    typedef _elementType value_type;
    typedef mtsGenericObjectProxyBase<value_type> ThisType;

    mtsGenericObjectProxyBase(void) = default;
    mtsGenericObjectProxyBase(const mtsGenericObjectProxyBase &) = default;
    ~mtsGenericObjectProxyBase() override = default;

    ThisType & operator=(const ThisType & other) {
        Assign(other);
        return *this;
    }

    // The value proxy's, whichever kind this is.
    cmnClassServicesBase * Services(void) const override {
        return mtsGenericObjectProxy<value_type>::ClassServices();
    }

    // The value held, or the variable referred to.
    virtual const value_type * GetValuePointer(void) const = 0;
    virtual value_type * GetValuePointer(void) = 0;

    virtual void Assign(const ThisType & other) {
        *GetValuePointer() = *other.GetValuePointer();
        SetValid(other.Valid());
        SetTimestamp(other.Timestamp());
    }

protected:
    // The forms of both kinds, given the value and the kind's labels.
    void ValueToStream(std::ostream & outputStream, const value_type & value, const char * label) const {
        mtsGenericObject::ToStream(outputStream);
        outputStream << label << value;
    }
    void ValueToStreamRaw(std::ostream & outputStream, const value_type & value, const char delimiter,
                          bool headerOnly, const std::string & headerPrefix, const char * dataSuffix) const {
        if (headerOnly) {
            mtsGenericObject::ToStreamRaw(outputStream, delimiter, true, headerPrefix);
            outputStream << delimiter << headerPrefix << dataSuffix;
        } else {
            mtsGenericObject::ToStreamRaw(outputStream, delimiter, false, "");
            outputStream << delimiter << value;
        }
    }
    void ValueSerializeRaw(std::ostream & outputStream, const value_type & value) const {
        mtsGenericObject::SerializeRaw(outputStream);
        cmnSerializeRaw(outputStream, value);
    }
    void ValueDeSerializeRaw(std::istream & inputStream, value_type & value) {
        mtsGenericObject::DeSerializeRaw(inputStream);
        cmnDeSerializeRaw(inputStream, value);
    }
};

// A value type whose own default constructor leaves its elements unset (the vector library's
// fixed-size vectors and matrices) says so by specialising this trait where its proxies are
// declared; its proxies then start from the value with every element zero (T(0)), so that a
// default value always has the same bytes.
template <class _elementType>
struct mtsProxyZeroesDefaultValue: std::false_type {};

// The registered value type. The default value is T's value-initialised one (zero for numbers), or
// T(0) as the trait above asks; construction from a value or assignment of a value marks the proxy
// valid.
template <class _elementType>
class mtsGenericObjectProxy: public mtsGenericObjectProxyBase<_elementType>
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef _elementType value_type;
    typedef mtsGenericObjectProxyBase<value_type> BaseType;
    using BaseType::operator=;

    mtsGenericObjectProxy(void):
        Value(DefaultValue())
    {}
    // Header and value.
    mtsGenericObjectProxy(const mtsGenericObjectProxy & other) = default;
    // Default header, then valid.
    explicit mtsGenericObjectProxy(const value_type & value):
        Value(value)
    {
        this->SetValid(true);
    }
    ~mtsGenericObjectProxy() override = default;

    mtsGenericObjectProxy & operator=(const mtsGenericObjectProxy & other) {
        this->Assign(other);
        return *this;
    }
    // Timestamp and AutomaticTimestamp stay as they are.
    mtsGenericObjectProxy & operator=(const value_type & value) {
        Value = value;
        this->SetValid(true);
        return *this;
    }

    const value_type * GetValuePointer(void) const override {
        return &Value;
    }
    value_type * GetValuePointer(void) override {
        return &Value;
    }

    void ToStream(std::ostream & outputStream) const override {
        this->ValueToStream(outputStream, Value, " Value: ");
    }
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                     bool headerOnly = false, const std::string & headerPrefix = "") const override {
        this->ValueToStreamRaw(outputStream, Value, delimiter, headerOnly, headerPrefix, "-data");
    }
    void SerializeRaw(std::ostream & outputStream) const override {
        this->ValueSerializeRaw(outputStream, Value);
    }
    void DeSerializeRaw(std::istream & inputStream) override {
        this->ValueDeSerializeRaw(inputStream, Value);
    }

    value_type Value;

private:
    static value_type DefaultValue(void) {
        if constexpr (mtsProxyZeroesDefaultValue<value_type>::value) {
            return value_type(0);
        } else {
            return value_type();
        }
    }
};

// Refers to a variable its creator owns and must keep alive; the proxy never frees or moves it.
// Built only from that variable (default header, then valid); a new proxy is never made from
// another one.
template <class _elementType>
class mtsGenericObjectProxyRef: public mtsGenericObjectProxyBase<_elementType>
{
public:
    typedef _elementType value_type;
    typedef mtsGenericObjectProxyBase<value_type> BaseType;
    using BaseType::operator=;

    explicit mtsGenericObjectProxyRef(value_type & value):
        ValuePointer(&value)
    {
        this->SetValid(true);
    }
    mtsGenericObjectProxyRef(const mtsGenericObjectProxyRef &) = delete;
    ~mtsGenericObjectProxyRef() override = default;

    // Writes into the referred variable.
    mtsGenericObjectProxyRef & operator=(const mtsGenericObjectProxyRef & other) {
        this->Assign(other);
        return *this;
    }

    const value_type * GetValuePointer(void) const override {
        return ValuePointer;
    }
    value_type * GetValuePointer(void) override {
        return ValuePointer;
    }

    void ToStream(std::ostream & outputStream) const override {
        this->ValueToStream(outputStream, *ValuePointer, " Value(ref): ");
    }
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                     bool headerOnly = false, const std::string & headerPrefix = "") const override {
        this->ValueToStreamRaw(outputStream, *ValuePointer, delimiter, headerOnly, headerPrefix, "-data(ref)");
    }
    void SerializeRaw(std::ostream & outputStream) const override {
        this->ValueSerializeRaw(outputStream, *ValuePointer);
    }
    void DeSerializeRaw(std::istream & inputStream) override {
        this->ValueDeSerializeRaw(inputStream, *ValuePointer);
    }

private:
    value_type * const ValuePointer;
};

// Command arguments. A command declared with a type T keeps an argument prototype and is handed
// generic objects; the argument class of T is the generic object that carries a T: T itself when
// T is a generic object (a payload, or a value proxy such as mtsDouble), else the value proxy of T.
// Chosen at compile time; nothing is kept between calls.
// - ConditionalCreate (once, when the command is built): a new argument object, owned by the
//   caller. A generic object is copied through its class's services (a prototype of another class
//   than T is logged and its T part copied; a class that cannot be created gives null, logged); a
//   plain value is wrapped in a new value proxy, valid, nothing logged.
// - CastArg (at every execution): the T carried by the argument, or null after one init-error line.
//   The form follows the argument's constness: a const argument (input, read by the method) gives
//   const T *, a modifiable one (output, filled by the method) gives T *. A plain value is found in
//   a value proxy or a reference proxy of T, so that a method filling it writes into the caller's
//   variable behind a reference.
template <class _argumentType, bool _isGenericObject = std::is_base_of<mtsGenericObject, _argumentType>::value>
class mtsArgumentTraits
{
public:
    typedef _argumentType ArgumentType;

    mtsArgumentTraits(void) = delete;

    static ArgumentType * ConditionalCreate(const _argumentType & prototype, const std::string & commandName) {
        const cmnClassServicesBase * prototypeServices = prototype.Services();
        if (*prototypeServices->TypeInfo() != typeid(_argumentType)) {
            CMN_LOG_INIT_ERROR << "ConditionalCreate: argument prototype is wrong type for command \""
                               << commandName << "\" (expected \"" << cmnDemangle(typeid(_argumentType))
                               << "\", got \"" << prototypeServices->GetTypeName() << "\")" << std::endl;
        }
        // T's own class services take T's part of a derived prototype. A class without services of
        // its own answers its parent's, whose copy is no T: it is dropped, as no copy at all.
        cmnGenericObject * copy = ArgumentType::ClassServices()->Create(prototype);
        ArgumentType * created = dynamic_cast<ArgumentType *>(copy);
        if (!created) {
            delete copy;
            CMN_LOG_INIT_ERROR << "ConditionalCreate returning NULL for " << commandName
                               << " (maybe you should use CMN_DECLARE_SERVICES with CMN_DYNAMIC_CREATION)"
                               << std::endl;
        }
        return created;
    }

    static const _argumentType * CastArg(const mtsGenericObject & argument) {
        const _argumentType * data = cmnDynamicCast<const _argumentType *>(&argument);
        if (!data) {
            CMN_LOG_INIT_ERROR << "CastArg for mts, could not cast from const " << argument.Services()->GetName()
                               << " to " << ArgumentType::ClassServices()->GetName() << std::endl;
        }
        return data;
    }
    static _argumentType * CastArg(mtsGenericObject & argument) {
        _argumentType * data = cmnDynamicCast<_argumentType *>(&argument);
        if (!data) {
            CMN_LOG_INIT_ERROR << "CastArg for mts, could not cast from " << argument.Services()->GetName()
                               << " to " << ArgumentType::ClassServices()->GetName() << std::endl;
        }
        return data;
    }
};

template <class _argumentType>
class mtsArgumentTraits<_argumentType, false>
{
public:
    typedef mtsGenericObjectProxy<_argumentType> ArgumentType;
    typedef mtsGenericObjectProxyBase<_argumentType> ProxyBaseType;

    mtsArgumentTraits(void) = delete;

    // new throws rather than answer null, so there is no null to report.
    static ArgumentType * ConditionalCreate(const _argumentType & prototype, const std::string &) {
        return new ArgumentType(prototype);
    }

    static const _argumentType * CastArg(const mtsGenericObject & argument) {
        const ProxyBaseType * proxy = cmnDynamicCast<const ProxyBaseType *, ArgumentType>(&argument);
        if (!proxy) {
            CMN_LOG_INIT_ERROR << "CastArg could not cast from const " << cmnDemangle(typeid(argument))
                               << " to const " << cmnDemangle(typeid(ProxyBaseType)) << std::endl;
            return nullptr;
        }
        return proxy->GetValuePointer();
    }
    static _argumentType * CastArg(mtsGenericObject & argument) {
        ProxyBaseType * proxy = cmnDynamicCast<ProxyBaseType *, ArgumentType>(&argument);
        if (!proxy) {
            CMN_LOG_INIT_ERROR << "CastArg could not cast from " << cmnDemangle(typeid(argument))
                               << " to " << cmnDemangle(typeid(ProxyBaseType)) << std::endl;
            return nullptr;
        }
        return proxy->GetValuePointer();
    }
};

// What the class-services factories need of a value proxy: a copy of either kind of proxy is a
// value proxy, and a class built from one value takes either kind as its argument.
template <class _elementType>
class cmnValueProxyTraits<mtsGenericObjectProxy<_elementType> >
{
public:
    enum { IS_VALUE_PROXY = true };
    typedef _elementType ValueType;
    typedef mtsGenericObjectProxyRef<_elementType> ReferenceProxyType;
    typedef mtsGenericObject GenericObjectType;
    static const ValueType * CastArg(const GenericObjectType & argument) {
        return mtsArgumentTraits<_elementType>::CastArg(argument);
    }
};

// Declares a registered value proxy: its type name, which is also its registered name, over a
// value type. The library that declares it implements its services once, in a source file, with
// CMN_IMPLEMENT_SERVICES_TEMPLATED(name).
#define MTS_GENERIC_OBJECT_PROXY_DECLARE(name, type) \
    typedef mtsGenericObjectProxy<type> name; \
    CMN_DECLARE_SERVICES_INSTANTIATION(name)

// The registered proxies of the basic values: registered name and value type. The proxies of
// higher layers' values are declared and implemented with their value (mtsComponentState's in
// mtsComponentState.h/.cpp): this layer includes none of theirs.
#define MTS_GENERIC_OBJECT_PROXY_TYPES(action) \
    action(mtsDouble, double) \
    action(mtsFloat, float) \
    action(mtsLong, long) \
    action(mtsULong, unsigned long) \
    action(mtsLongLong, long long) \
    action(mtsInt, int) \
    action(mtsUInt, unsigned int) \
    action(mtsShort, short) \
    action(mtsUShort, unsigned short) \
    action(mtsChar, char) \
    action(mtsUChar, unsigned char) \
    action(mtsBool, bool) \
    action(mtsStdString, std::string) \
    action(mtsStdStringVecProxy, std::vector<std::string>) \
    action(mtsStdDoubleVecProxy, std::vector<double>) \
    action(mtsStdCharVecProxy, std::vector<char>)

// Each instance of the library is compiled once: declared extern with its value type, and
// implemented (services and instances) in one source file of the library.
#define MTS_GENERIC_OBJECT_PROXY_EXTERN(name, type) \
    MTS_GENERIC_OBJECT_PROXY_DECLARE(name, type) \
    extern template class mtsGenericObjectProxyBase<type>; \
    extern template class mtsGenericObjectProxy<type>; \
    extern template class mtsGenericObjectProxyRef<type>;
#define MTS_GENERIC_OBJECT_PROXY_IMPLEMENT(name, type) \
    CMN_IMPLEMENT_SERVICES_TEMPLATED(name) \
    template class mtsGenericObjectProxyBase<type>; \
    template class mtsGenericObjectProxy<type>; \
    template class mtsGenericObjectProxyRef<type>;
MTS_GENERIC_OBJECT_PROXY_TYPES(MTS_GENERIC_OBJECT_PROXY_EXTERN)
