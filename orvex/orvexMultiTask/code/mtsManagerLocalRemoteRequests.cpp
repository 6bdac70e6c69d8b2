// What the global manager asks of this process that is still to be built: each request answers
// its failure value.
#include <mtsManagerLocal.h>

#include <mtsDescriptionConnection.h>

// Expands to two statements, the second a return, so it has to stand in a braced body and nothing
// after it would run. The failure argument becomes the returned value; void methods pass it empty,
// which leaves a plain return. The operation text is what tells the log entries apart, so it has
// to match the method that uses it.
#define MTS_MANAGER_LOCAL_NOT_BUILT(operation, failure) \
    CMN_LOG_CLASS_RUN_ERROR << operation << ": not built yet" << std::endl; \
    return failure

// Answers false whatever the arguments are. They are left unnamed because the body does not read
// them, which also avoids warnings about unused parameters.
bool mtsManagerLocal::CreateComponentProxy(const std::string &, const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("CreateComponentProxy", false);
}

bool mtsManagerLocal::RemoveComponentProxy(const std::string &, const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("RemoveComponentProxy", false);
}

// The description is not looked at, so even an empty or malformed one gets the same false and the
// same log entry.
bool mtsManagerLocal::CreateInterfaceProvidedProxy(const std::string &,
                                                   const mtsInterfaceCommon::InterfaceProvidedDescription &,
                                                   const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("CreateInterfaceProvidedProxy", false);
}

bool mtsManagerLocal::CreateInterfaceRequiredProxy(const std::string &,
                                                   const mtsInterfaceCommon::InterfaceRequiredDescription &,
                                                   const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("CreateInterfaceRequiredProxy", false);
}

// False here means that nothing was removed, whether or not a proxy of that name exists.
bool mtsManagerLocal::RemoveInterfaceProvidedProxy(const std::string &, const std::string &, const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("RemoveInterfaceProvidedProxy", false);
}

bool mtsManagerLocal::RemoveInterfaceRequiredProxy(const std::string &, const std::string &, const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("RemoveInterfaceRequiredProxy", false);
}

// No connection is made for either side: this method and ConnectClientSideInterface both report
// false, so a caller that checks the result sees the connection as failed.
bool mtsManagerLocal::ConnectServerSideInterface(const mtsDescriptionConnection &, const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("ConnectServerSideInterface", false);
}

bool mtsManagerLocal::ConnectClientSideInterface(const mtsDescriptionConnection &, const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("ConnectClientSideInterface", false);
}

// With no return value, the log entry is the only sign of failure. The vector is neither cleared
// nor filled, so names that a caller left in it from an earlier query are still there afterwards.
void mtsManagerLocal::GetNamesOfCommands(std::vector<std::string> &, const std::string &, const std::string &,
                                         const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("GetNamesOfCommands", );
}

void mtsManagerLocal::GetNamesOfEventGenerators(std::vector<std::string> &, const std::string &, const std::string &,
                                                const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("GetNamesOfEventGenerators", );
}

void mtsManagerLocal::GetNamesOfFunctions(std::vector<std::string> &, const std::string &, const std::string &,
                                          const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("GetNamesOfFunctions", );
}

void mtsManagerLocal::GetNamesOfEventHandlers(std::vector<std::string> &, const std::string &, const std::string &,
                                              const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("GetNamesOfEventHandlers", );
}

// The string is left as the caller passed it. A caller that wants to tell an answer from none has
// to start with a value it can recognise, such as an empty string.
void mtsManagerLocal::GetDescriptionOfCommand(std::string &, const std::string &, const std::string &,
                                              const std::string &, const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("GetDescriptionOfCommand", );
}

void mtsManagerLocal::GetDescriptionOfEventGenerator(std::string &, const std::string &, const std::string &,
                                                     const std::string &, const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("GetDescriptionOfEventGenerator", );
}

void mtsManagerLocal::GetDescriptionOfFunction(std::string &, const std::string &, const std::string &,
                                               const std::string &, const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("GetDescriptionOfFunction", );
}

void mtsManagerLocal::GetDescriptionOfEventHandler(std::string &, const std::string &, const std::string &,
                                                   const std::string &, const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("GetDescriptionOfEventHandler", );
}

// Unlike the void queries above, this one has a result to check: on false the description still
// holds what the caller put in, and must not be taken for an answer.
bool mtsManagerLocal::GetInterfaceProvidedDescription(const std::string &, const std::string &,
                                                      mtsInterfaceCommon::InterfaceProvidedDescription &,
                                                      const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("GetInterfaceProvidedDescription", false);
}

bool mtsManagerLocal::GetInterfaceRequiredDescription(const std::string &, const std::string &,
                                                      mtsInterfaceCommon::InterfaceRequiredDescription &,
                                                      const std::string &)
{
    MTS_MANAGER_LOCAL_NOT_BUILT("GetInterfaceRequiredDescription", false);
}
