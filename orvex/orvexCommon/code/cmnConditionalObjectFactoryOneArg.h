// Creation of a registered class from one constructor argument, enabled for creation kind 8 only.
#ifndef _cmnConditionalObjectFactoryOneArg_h
#define _cmnConditionalObjectFactoryOneArg_h

#include <cmnClassServicesBase.h>
#include <cmnGenericObject.h>
#include <cmnLogger.h>

template <bool _enabled, class _class, class _argumentType>
class cmnConditionalObjectFactoryOneArg
{
public:
    static cmnGenericObject * Create(const cmnGenericObject &) {
        return nullptr;
    }
    static bool HasOneArgConstructor(void) {
        return false;
    }
    static cmnClassServicesBase * GetArgumentClassServices(void) {
        return nullptr;
    }
};

template <class _class, class _argumentType>
class cmnConditionalObjectFactoryOneArg<true, _class, _argumentType>
{
public:
    static cmnGenericObject * Create(const cmnGenericObject & argument) {
        const _argumentType * typed = dynamic_cast<const _argumentType *>(&argument);
        if (!typed) {
            CMN_LOG_INIT_WARNING << "cmnConditionalObjectFactoryOneArg: failed to dynamic cast from "
                                 << argument.Services()->GetName() << " to "
                                 << _argumentType::ClassServices()->GetName() << std::endl;
            return nullptr;
        }
        return new _class(*typed);
    }
    static bool HasOneArgConstructor(void) {
        return true;
    }
    static cmnClassServicesBase * GetArgumentClassServices(void) {
        return _argumentType::ClassServices();
    }
};

#endif // _cmnConditionalObjectFactoryOneArg_h
