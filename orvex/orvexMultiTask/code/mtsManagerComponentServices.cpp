/*
 * Ties the function objects and event receivers of this class to the names in
 * mtsManagerComponentBase, on a required interface supplied by the creator. Construction only
 * stores the interface pointer; InitializeInterfaceInternalRequired then does the registering, and
 * has to run before the functions can be reached through that interface.
 */
#include <mtsManagerComponentServices.h>

#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentBase.h>

CMN_IMPLEMENT_SERVICES(mtsManagerComponentServices)

mtsManagerComponentServices::mtsManagerComponentServices(mtsInterfaceRequired * internalInterfaceRequired):
    InternalInterfaceRequired(internalInterfaceRequired)
{
}

// The interface is not deleted here; this class only uses it.
mtsManagerComponentServices::~mtsManagerComponentServices()
{
}

bool mtsManagerComponentServices::InitializeInterfaceInternalRequired(void)
{
    // A null interface can be passed to the constructor; it is found here, and nothing is
    // registered.
    if (!InternalInterfaceRequired) {
        return false;
    }
    typedef mtsManagerComponentBase::CommandNames Commands;
    typedef mtsManagerComponentBase::EventNames Events;
    mtsInterfaceRequired & required = *InternalInterfaceRequired;
    // Each add logs its own refusal; none stops the others.
    required.AddFunction(Commands::ComponentCreate, ServiceComponentManagement.Create, MTS_REQUIRED);
    // The name decides what a function object gets connected to, so name and object have to be
    // paired correctly on each line.
    required.AddFunction(Commands::ComponentConfigure, ServiceComponentManagement.Configure, MTS_REQUIRED);
    required.AddFunction(Commands::ComponentConnect, ServiceComponentManagement.Connect, MTS_REQUIRED);
    required.AddFunction(Commands::ComponentDisconnect, ServiceComponentManagement.Disconnect, MTS_REQUIRED);
    required.AddFunction(Commands::ComponentStart, ServiceComponentManagement.Start, MTS_REQUIRED);
    required.AddFunction(Commands::ComponentStop, ServiceComponentManagement.Stop, MTS_REQUIRED);
    required.AddFunction(Commands::ComponentResume, ServiceComponentManagement.Resume, MTS_REQUIRED);
    required.AddFunction(Commands::ComponentGetState, ServiceComponentManagement.GetState, MTS_REQUIRED);
    required.AddFunction(Commands::LoadLibrary, ServiceComponentManagement.LoadLibrary, MTS_REQUIRED);
    // The log functions have shorter member names than their commands: Enable goes under
    // "EnableLogForwarding".
    required.AddFunction(Commands::EnableLogForwarding, ServiceLogManagement.Enable, MTS_REQUIRED);
    required.AddFunction(Commands::DisableLogForwarding, ServiceLogManagement.Disable, MTS_REQUIRED);
    required.AddFunction(Commands::GetLogForwardingStates, ServiceLogManagement.GetStates, MTS_REQUIRED);
    // The queries are all kept in ServiceGetInfo, with members named like their commands.
    required.AddFunction(Commands::GetNamesOfProcesses, ServiceGetInfo.GetNamesOfProcesses, MTS_REQUIRED);
    required.AddFunction(Commands::GetNamesOfComponents, ServiceGetInfo.GetNamesOfComponents, MTS_REQUIRED);
    required.AddFunction(Commands::GetNamesOfInterfaces, ServiceGetInfo.GetNamesOfInterfaces, MTS_REQUIRED);
    required.AddFunction(Commands::GetListOfConnections, ServiceGetInfo.GetListOfConnections, MTS_REQUIRED);
    required.AddFunction(Commands::GetListOfComponentClasses, ServiceGetInfo.GetListOfComponentClasses, MTS_REQUIRED);
    required.AddFunction(Commands::GetInterfaceProvidedDescription, ServiceGetInfo.GetInterfaceProvidedDescription,
                         MTS_REQUIRED);
    required.AddFunction(Commands::GetInterfaceRequiredDescription, ServiceGetInfo.GetInterfaceRequiredDescription,
                         MTS_REQUIRED);
    required.AddFunction(Commands::GetAbsoluteTimeDiffs, ServiceGetInfo.GetAbsoluteTimeDiffs, MTS_REQUIRED);
    // Events come in through receivers rather than functions, under the EventNames texts, such as
    // "AddComponentEvent" for AddComponent.
    required.AddEventReceiver(Events::AddComponent, EventReceivers.AddComponent, MTS_REQUIRED);
    required.AddEventReceiver(Events::AddConnection, EventReceivers.AddConnection, MTS_REQUIRED);
    required.AddEventReceiver(Events::RemoveConnection, EventReceivers.RemoveConnection, MTS_REQUIRED);
    required.AddEventReceiver(Events::ChangeState, EventReceivers.ChangeState, MTS_REQUIRED);
    // True says only that an interface was there; the results of the single adds are not
    // collected, so a refused one shows up in the log alone.
    return true;
}
