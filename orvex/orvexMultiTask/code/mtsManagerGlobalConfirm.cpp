// Confirmation, the two connection steps handed to the processes, the endpoint of each
// connection's provided-interface proxy, and the teardown: still to be built, each answers its
// failure value.
#include <mtsManagerGlobal.h>

// Holds two statements, so it belongs in a braced body: under an unbraced if, the return would run
// whatever the condition. The closing semicolon comes from the place of use and ends the return.
#define MTS_MANAGER_GLOBAL_NOT_BUILT(operation, failure) \
    CMN_LOG_CLASS_RUN_ERROR << operation << ": not built yet" << std::endl; \
    return failure

bool mtsManagerGlobal::ConnectConfirm(const unsigned int)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("ConnectConfirm", false);
}

bool mtsManagerGlobal::InitiateConnect(const unsigned int)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("InitiateConnect", false);
}

bool mtsManagerGlobal::ConnectServerSideInterfaceRequest(const unsigned int)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("ConnectServerSideInterfaceRequest", false);
}

// The macro's second argument is left empty, which turns its last statement into a plain return,
// as a void method needs. The caller's vector is left as it was passed in.
void mtsManagerGlobal::GetListOfConnections(std::vector<mtsDescriptionConnection> &) const
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("GetListOfConnections", );
}

bool mtsManagerGlobal::SetInterfaceProvidedProxyAccessInfo(const unsigned int, const std::string &)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("SetInterfaceProvidedProxyAccessInfo", false);
}

bool mtsManagerGlobal::GetInterfaceProvidedProxyAccessInfo(const std::string &, const std::string &,
                                                           const std::string &, const std::string &, std::string &)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("GetInterfaceProvidedProxyAccessInfo", false);
}

bool mtsManagerGlobal::GetInterfaceProvidedProxyAccessInfo(const unsigned int, std::string &)
{
    MTS_MANAGER_GLOBAL_NOT_BUILT("GetInterfaceProvidedProxyAccessInfo", false);
}

// Returns without a log line, unlike the methods above, so a call to it leaves no trace.
void mtsManagerGlobal::DisconnectInternal(void)
{
}
