#include <mtsManagerComponentBase.h>

#include <mtsInterfaceRequired.h>
#include <mtsManagerLocal.h>

#include <cmnNeverDestroyed.h>

CMN_IMPLEMENT_SERVICES_DERIVED(mtsManagerComponentBase, mtsTaskFromSignal)

namespace {
    typedef mtsManagerComponentBase::ComponentNames Components;
    typedef mtsManagerComponentBase::InterfaceNames Interfaces;

    bool StartsWith(const std::string & name, const std::string & prefix)
    {
        return name.compare(0, prefix.size(), prefix) == 0;
    }
    bool StartsWith(const std::string & name, const std::string & prefix, const std::string & joiner)
    {
        return StartsWith(name, prefix) && name.compare(prefix.size(), joiner.size(), joiner) == 0;
    }
}

#define MTS_MANAGER_COMPONENT_NAME_DEFINE(group, member, text) \
    static cmnNeverDestroyed<std::string> group##member##Storage(text); \
    const std::string & mtsManagerComponentBase::group::member = group##member##Storage.Get();
#define MTS_MANAGER_COMPONENT_COMPONENT_NAME(member, text) MTS_MANAGER_COMPONENT_NAME_DEFINE(ComponentNames, member, text)
#define MTS_MANAGER_COMPONENT_INTERFACE_NAME(member, text) MTS_MANAGER_COMPONENT_NAME_DEFINE(InterfaceNames, member, text)
#define MTS_MANAGER_COMPONENT_COMMAND_NAME(member, text) MTS_MANAGER_COMPONENT_NAME_DEFINE(CommandNames, member, text)
#define MTS_MANAGER_COMPONENT_EVENT_NAME(member, text) MTS_MANAGER_COMPONENT_NAME_DEFINE(EventNames, member, text)
#define MTS_MANAGER_COMPONENT_OTHER_NAME(member, text) MTS_MANAGER_COMPONENT_NAME_DEFINE(OtherNames, member, text)
MTS_MANAGER_COMPONENT_COMPONENT_NAMES(MTS_MANAGER_COMPONENT_COMPONENT_NAME)
MTS_MANAGER_COMPONENT_INTERFACE_NAMES(MTS_MANAGER_COMPONENT_INTERFACE_NAME)
MTS_MANAGER_COMPONENT_COMMAND_NAMES(MTS_MANAGER_COMPONENT_COMMAND_NAME)
MTS_MANAGER_COMPONENT_EVENT_NAMES(MTS_MANAGER_COMPONENT_EVENT_NAME)
MTS_MANAGER_COMPONENT_OTHER_NAMES(MTS_MANAGER_COMPONENT_OTHER_NAME)
#undef MTS_MANAGER_COMPONENT_OTHER_NAME
#undef MTS_MANAGER_COMPONENT_EVENT_NAME
#undef MTS_MANAGER_COMPONENT_COMMAND_NAME
#undef MTS_MANAGER_COMPONENT_INTERFACE_NAME
#undef MTS_MANAGER_COMPONENT_COMPONENT_NAME
#undef MTS_MANAGER_COMPONENT_NAME_DEFINE

mtsManagerComponentBase::mtsManagerComponentBase(const std::string & componentName):
    mtsTaskFromSignal(componentName, 50)
{
}

mtsManagerComponentBase::~mtsManagerComponentBase()
{
}

void mtsManagerComponentBase::Run(void)
{
    ProcessQueuedCommands();
    ProcessQueuedEventHandlers();
}

void mtsManagerComponentBase::Start(void)
{
    // kept before the base looks at the state, so that the thread, once ready, finds it
    const bool kept = (State == mtsComponentState::INITIALIZING);
    if (kept) {
        StartWhenReady = true;
    }
    // waits a while for the set-up, and starts the component only if it was ready already
    mtsTaskFromSignal::Start();
    if (State == mtsComponentState::INITIALIZING) {
        return;
    }
    // Once the set-up is over the kept start is this call's own: dropped when the component runs
    // already (or else a later stop would be undone by its thread), carried out when it does not.
    if (StartWhenReady.exchange(false)) {
        if (State == mtsComponentState::READY) {
            mtsTaskFromSignal::Start();
        }
    } else if (kept) {
        // the thread took the kept start and is carrying it out: this call ends once it has
        WaitForStateReached(mtsComponentState::ACTIVE, StartWaitTimeout, true);
    }
}

void mtsManagerComponentBase::WaitForWakeup(void)
{
    // the state first: a start kept for a component still setting up stays kept
    if ((State == mtsComponentState::READY) && StartWhenReady.exchange(false)) {
        CMN_LOG_CLASS_INIT_VERBOSE << "WaitForWakeup: carrying out the start kept for \"" << Name << "\"" << std::endl;
        // started from its own thread: the loop goes on with a cycle
        mtsTaskFromSignal::Start();
        return;
    }
    mtsTaskFromSignal::WaitForWakeup();
}

bool mtsManagerComponentBase::IsManagerComponentServer(const std::string & componentName)
{
    return componentName == Components::Server;
}

bool mtsManagerComponentBase::IsManagerComponentClient(const std::string & componentName)
{
    const size_t size = Components::ClientSuffix.size();
    return componentName.size() >= size
        && componentName.compare(componentName.size() - size, size, Components::ClientSuffix) == 0;
}

const std::string & mtsManagerComponentBase::GetNameOfManagerComponentServer(void)
{
    return Components::Server;
}

std::string mtsManagerComponentBase::GetNameOfManagerComponentClientFor(const std::string & processName)
{
    return processName + Components::ClientSuffix;
}

bool mtsManagerComponentBase::IsNameOfInterfaceGCMRequired(const std::string & interfaceName)
{
    return StartsWith(interfaceName, Interfaces::GCMRequired, Interfaces::For);
}

bool mtsManagerComponentBase::IsNameOfInterfaceGCMProvided(const std::string & interfaceName)
{
    return StartsWith(interfaceName, Interfaces::GCMProvided);
}

bool mtsManagerComponentBase::IsNameOfInterfaceLCMRequired(const std::string & interfaceName)
{
    return interfaceName == Interfaces::LCMRequired;
}

bool mtsManagerComponentBase::IsNameOfInterfaceLCMProvided(const std::string & interfaceName)
{
    return StartsWith(interfaceName, Interfaces::LCMProvided);
}

bool mtsManagerComponentBase::IsNameOfInterfaceComponentRequired(const std::string & interfaceName)
{
    return StartsWith(interfaceName, Interfaces::ComponentRequired, Interfaces::For);
}

bool mtsManagerComponentBase::IsNameOfInterfaceComponentProvided(const std::string & interfaceName)
{
    return StartsWith(interfaceName, Interfaces::ComponentProvided);
}

bool mtsManagerComponentBase::IsNameOfInterfaceInternalRequired(const std::string & interfaceName)
{
    return interfaceName == Interfaces::InternalRequired;
}

bool mtsManagerComponentBase::IsNameOfInterfaceInternalProvided(const std::string & interfaceName)
{
    return StartsWith(interfaceName, Interfaces::InternalProvided);
}

std::string mtsManagerComponentBase::GetNameOfInterfaceGCMRequiredFor(const std::string & processName)
{
    return Interfaces::GCMRequired + Interfaces::For + processName;
}

const std::string & mtsManagerComponentBase::GetNameOfInterfaceGCMProvided(void)
{
    return Interfaces::GCMProvided;
}

const std::string & mtsManagerComponentBase::GetNameOfInterfaceLCMRequired(void)
{
    return Interfaces::LCMRequired;
}

const std::string & mtsManagerComponentBase::GetNameOfInterfaceLCMProvided(void)
{
    return Interfaces::LCMProvided;
}

std::string mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor(const std::string & componentName)
{
    return Interfaces::ComponentRequired + Interfaces::For + componentName;
}

const std::string & mtsManagerComponentBase::GetNameOfInterfaceComponentProvided(void)
{
    return Interfaces::ComponentProvided;
}

const std::string & mtsManagerComponentBase::GetNameOfInterfaceInternalRequired(void)
{
    return Interfaces::InternalRequired;
}

const std::string & mtsManagerComponentBase::GetNameOfInterfaceInternalProvided(void)
{
    return Interfaces::InternalProvided;
}

void mtsManagerComponentBase::RemovePeerInterface(const std::string & interfaceName)
{
    // The same lock as every other unbinding of the process (a local disconnection on the client's
    // thread, a removal of a component or a proxy's interface on another).
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    const std::unique_lock<std::recursive_mutex> unbinding = manager->HoldUnbinding();
    if (mtsInterfaceRequired * required = GetInterfaceRequired(interfaceName)) {
        manager->UnbindRequiredInterface(*this, required);
        RemoveInterfaceRequired(interfaceName, true);
    }
}
