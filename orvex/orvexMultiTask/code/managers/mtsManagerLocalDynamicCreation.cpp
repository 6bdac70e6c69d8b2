// Components created by class name, as a manager component asks on behalf of another process:
// only classes the register lists as components, with the constructor argument deserialized or
// made from the component's name.
#include <mtsManagerLocal.h>

#include <mtsComponent.h>
#include <mtsGenericObjectProxy.h>

#include <cmnClassRegister.h>
#include <cmnDeSerializer.h>

#include <memory>
#include <sstream>

// Builds one component from its class name and returns it to the caller without keeping a pointer
// or adding it to the component map. The class is looked up in the register and checked before any
// object exists. For a class with a one-argument constructor, the argument comes from the
// serialized text or, when that is empty, from the component's name. If creation with an argument
// yields no component, control falls through to creation without one, after which the name is set.
// A null result means failure, and each such exit has been logged.
mtsComponent * mtsManagerLocal::CreateComponentDynamically(const std::string & className,
                                                           const std::string & componentName,
                                                           const std::string & constructorArgSerialized)
{
    const cmnClassServicesBase * services = cmnClassRegister::FindClassServices(className);
    if (!services) {
        CMN_LOG_CLASS_INIT_ERROR << "CreateComponentDynamically: unable to create component of type \"" << className
                                 << "\" -- no services (make sure the macros CMN_DECLARE_SERVICES and CMN_IMPLEMENT_SERVICES have been used)"
                                 << std::endl;
        return nullptr;
    }
    // Shared by the check before creation and the cast after it, so both refusals read the same in
    // the log.
    const auto logNotAComponent = [&className, this]() {
        CMN_LOG_CLASS_INIT_ERROR << "CreateComponentDynamically: class \"" << className
                                 << "\" is not derived from mtsComponent" << std::endl;
    };
    // Another process may name the class: nothing is built unless the register lists it as a
    // component (mtsComponent itself has no dynamic creation and fails below).
    if ((services != mtsComponent::ClassServices()) && !services->IsDerivedFrom<mtsComponent>()) {
        logNotAComponent();
        return nullptr;
    }
    // May be null, which sends the class to the branch without an argument even if it has a
    // one-argument constructor.
    const cmnClassServicesBase * argumentServices = services->GetArgumentClassServices();
    // Takes ownership of what a creation returned: the component, or nothing (the object is deleted).
    const auto asComponent = [&logNotAComponent](cmnGenericObject * object) -> mtsComponent * {
        // The cast of a null object gives null, so a creation that returned nothing passes through
        // without a log line or a delete.
        mtsComponent * component = dynamic_cast<mtsComponent *>(object);
        if (object && !component) {
            logNotAComponent();
            delete object;
        }
        return component;
    };

    if (services->HasOneArgConstructor() && argumentServices) {
        // Stays null on each failure below that does not return, and asComponent then yields null,
        // which leads on to the creation without an argument.
        cmnGenericObject * created = nullptr;
        if (!constructorArgSerialized.empty()) {
            std::istringstream stream(constructorArgSerialized);
            std::unique_ptr<cmnGenericObject> argument;
            try {
                cmnDeSerializer deSerializer(stream);
                argument.reset(deSerializer.DeSerialize(*argumentServices));
            } catch (const std::exception & exception) {
                CMN_LOG_CLASS_INIT_ERROR << "CreateComponentDynamically: failed to deserialize constructor arg for class \""
                                         << className << "\", error = " << exception.what() << std::endl;
                // Text that throws while being read ends the call here: the component is not built
                // from defaults in place of the argument that was asked for.
                return nullptr;
            }
            if (argument) {
                created = services->CreateWithArg(*argument);
            }
        } else if (argumentServices == mtsStdString::ClassServices()) {
            // The proxy refers to a string instead of holding one, so this local copy is declared
            // first and outlives it.
            std::string name(componentName);
            const mtsGenericObjectProxyRef<std::string> nameArgument(name);
            created = services->CreateWithArg(nameArgument);
        } else {
            // Owned here for the length of the call only: the argument is deleted once
            // CreateWithArg has returned, whether or not it made a component.
            std::unique_ptr<cmnGenericObject> argument(argumentServices->Create());
            if (!argument) {
                CMN_LOG_CLASS_INIT_ERROR << "Could not create constructor argument for " << className << std::endl;
            } else {
                // The argument's type is known only at run time, so the name is written out as raw
                // text and the argument parses its own value from it.
                std::stringstream stream;
                std::string name(componentName);
                mtsGenericObjectProxyRef<std::string>(name).ToStreamRaw(stream, ' ', false, "");
                if (argument->FromStreamRaw(stream, ' ')) {
                    created = services->CreateWithArg(*argument);
                } else {
                    CMN_LOG_CLASS_INIT_ERROR << "CreateComponentDynamically: Could not parse \"" << componentName
                                             << "\" for constructor of " << className << std::endl;
                }
            }
        }
        // SetName is not called on this path: the component keeps the name its constructor gave
        // it, which is why the log asks the component and does not print componentName.
        if (mtsComponent * component = asComponent(created)) {
            CMN_LOG_CLASS_INIT_VERBOSE << "CreateComponentDynamically: successfully created new component: \""
                                       << component->GetName() << "\" of type \"" << className << "\" with arg "
                                       << argumentServices->GetName() << std::endl;
            return component;
        }
    } else if (!constructorArgSerialized.empty()) {
        CMN_LOG_CLASS_INIT_ERROR << "CreateComponentDynamically: class \"" << className
                                 << "\" cannot handle serialized constructor arg" << std::endl;
        // The caller sent an argument that this class has no way to take, so the request is
        // refused instead of dropping the argument silently.
        return nullptr;
    }

    cmnGenericObject * object = services->Create();
    if (!object) {
        CMN_LOG_CLASS_INIT_ERROR << "CreateComponentDynamically: unable to create component of type \"" << className
                                 << "\"" << std::endl;
        return nullptr;
    }
    mtsComponent * component = asComponent(object);
    if (!component) {
        return nullptr;
    }
    // The constructor was given no name on this path, so the requested one is applied before the
    // caller sees the component.
    component->SetName(componentName);
    CMN_LOG_CLASS_INIT_VERBOSE << "CreateComponentDynamically: successfully created new component: \"" << componentName
                               << "\" of type \"" << className << "\"" << std::endl;
    return component;
}
