// Interfaces, connections, confirmation and disconnection: operations still to be built answer
// their failure value.
#include <mtsManagerGlobal.h>

// The operation is streamed into the log and the failure value becomes the operand of the return,
// so that value must convert to the return type of the method using it. Two statements without a
// block of their own: use it as the whole body of a method, not under an unbraced if.
#define MTS_MANAGER_GLOBAL_NOT_BUILT(operation, failure) \
    CMN_LOG_CLASS_RUN_ERROR << operation << ": not built yet" << std::endl; \
    return failure

bool mtsManagerGlobal::AddInterfaceProvidedOrOutput(const std::string &, const std::string &, const std::string &)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("AddInterfaceProvidedOrOutput", false);
}

bool mtsManagerGlobal::AddInterfaceRequiredOrInput(const std::string &, const std::string &, const std::string &)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("AddInterfaceRequiredOrInput", false);
}

// False is also what a caller reads as "not registered": mtsManagerLocal::RegisterInterfaces goes
// on to the matching add call after it.
bool mtsManagerGlobal::FindInterfaceProvidedOrOutput(const std::string &, const std::string &,
                                                     const std::string &) const
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("FindInterfaceProvidedOrOutput", false);
}

bool mtsManagerGlobal::FindInterfaceRequiredOrInput(const std::string &, const std::string &,
                                                    const std::string &) const
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("FindInterfaceRequiredOrInput", false);
}

bool mtsManagerGlobal::RemoveInterfaceProvidedOrOutput(const std::string &, const std::string &,
                                                       const std::string &, const bool)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("RemoveInterfaceProvidedOrOutput", false);
}

bool mtsManagerGlobal::RemoveInterfaceRequiredOrInput(const std::string &, const std::string &,
                                                      const std::string &, const bool)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("RemoveInterfaceRequiredOrInput", false);
}

// The result is a connection id, so failure is InvalidConnectionID. A plain false would compile as
// well but turn into the number 0, which callers comparing with the named constant need not
// recognise.
unsigned int mtsManagerGlobal::Connect(const std::string &, const std::string &, const std::string &,
                                       const std::string &, const std::string &, const std::string &,
                                       const std::string &)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("Connect", InvalidConnectionID);
}

bool mtsManagerGlobal::ConnectConfirm(const unsigned int)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("ConnectConfirm", false);
}

// The three overloads log the same operation name, so a log line alone does not tell whether
// names, an id or a description was passed.
bool mtsManagerGlobal::Disconnect(const std::string &, const std::string &, const std::string &,
                                  const std::string &, const std::string &, const std::string &)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("Disconnect", false);
}

bool mtsManagerGlobal::Disconnect(const unsigned int)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("Disconnect", false);
}

bool mtsManagerGlobal::Disconnect(const mtsDescriptionConnection &)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("Disconnect", false);
}

bool mtsManagerGlobal::InitiateConnect(const unsigned int)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("InitiateConnect", false);
}

bool mtsManagerGlobal::ConnectServerSideInterfaceRequest(const unsigned int)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("ConnectServerSideInterfaceRequest", false);
}

// With an empty failure argument the macro ends in a bare return, and the vector passed in keeps
// its content.
void mtsManagerGlobal::GetListOfConnections(std::vector<mtsDescriptionConnection> &) const
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("GetListOfConnections", );
}

bool mtsManagerGlobal::SetInterfaceProvidedProxyAccessInfo(const unsigned int, const std::string &)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("SetInterfaceProvidedProxyAccessInfo", false);
}

// The last parameter, meant for the answer, is not written in either overload, so a caller has to
// test the result before reading its string.
bool mtsManagerGlobal::GetInterfaceProvidedProxyAccessInfo(const std::string &, const std::string &,
                                                           const std::string &, const std::string &, std::string &)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("GetInterfaceProvidedProxyAccessInfo", false);
}

bool mtsManagerGlobal::GetInterfaceProvidedProxyAccessInfo(const unsigned int, std::string &)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("GetInterfaceProvidedProxyAccessInfo", false);
}

// An empty body: it neither logs nor changes any state.
void mtsManagerGlobal::DisconnectInternal(void)
{
}
