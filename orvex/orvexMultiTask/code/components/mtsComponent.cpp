// mtsComponent: construction, the life cycle of a component without a thread, and the separate
// log file. The registries, the text form and the queued calls are in mtsComponentInterfaces.cpp,
// the link to the managers in mtsComponentManagerLink.cpp.
#include <mtsComponent.h>

#include <cmnLogger.h>
#include <cmnThrow.h>
#include <osaGetTime.h>

#include <stdexcept>

CMN_IMPLEMENT_SERVICES(mtsComponent)

namespace {
    // A component's name may come from another process: it must not choose a path.
    std::string SafeFileName(const std::string & name)
    {
        // Works on a copy, one byte at a time and keeping the length: "arm/left 1" gives
        // "arm_left_1", and a character encoded in two bytes gives two underscores. Dots stay, but
        // without a separator "../x" is just the file name ".._x".
        std::string result(name);
        for (char & character : result) {
            const bool allowed = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
                || (character >= '0' && character <= '9') || character == '_' || character == '.' || character == '-';
            if (!allowed) {
                character = '_';
            }
        }
        return result;
    }
}

mtsComponent::mtsComponent(void):
    mtsComponent(std::string())
{
}

mtsComponent::mtsComponent(const std::string & componentName):
    Name(componentName),
    InterfacesProvidedOrOutput("InterfacesProvided"),
    InterfacesRequiredOrInput("InterfacesRequiredOrInput"),
    StateTables("StateTables"),
    EventGeneratorChangeState(false)
{
    Initialize();
}

// The throw leaves the object unfinished, so ~mtsComponent does not run for it; only the base and
// the members already built are destroyed.
mtsComponent::mtsComponent(const mtsComponent & other):
    cmnGenericObject(other),
    EventGeneratorChangeState(false)
{
    Initialize();
    cmnThrow(std::runtime_error("Class mtsComponent: copy constructor for mtsComponent should never be called"));
}

// Shared by the constructors that do not delegate. The null pointers matter: UseSeparateLogFile
// and CloseLogFile decide by them what exists and what must be deleted.
void mtsComponent::Initialize(void)
{
    InterfaceProvidedToManager = nullptr;
    UseSeparateLogFileFlag = false;
    LoDMultiplexerStreambuf = nullptr;
    LogFile = nullptr;
    ManagerComponentServices = nullptr;
    InterfacesProvidedOrOutput.SetOwner(*this);
    InterfacesRequiredOrInput.SetOwner(*this);
    StateTables.SetOwner(*this);
}

mtsComponent::~mtsComponent()
{
    CloseLogFile();
    DeleteManagerComponentServices();
    DeleteInterfaces();
}

cmnLODMultiplexerStreambuf<char> * mtsComponent::GetLogMultiplexer(void) const
{
    // Tests the flag, not the pointer: after a failed open the multiplexer exists but has no
    // channel, and the component's lines must still go to the base class's multiplexer.
    if (UseSeparateLogFileFlag) {
        return LoDMultiplexerStreambuf;
    }
    return cmnGenericObject::GetLogMultiplexer();
}

void mtsComponent::Configure(const std::string & filename)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Configure: default configure method for component \"" << Name
                               << "\" called with \"" << filename << "\"" << std::endl;
}

// Sets State directly, whatever it was, without AnnounceStateChange; the same holds for Start,
// Suspend and Kill below.
void mtsComponent::Create(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Create: default create method for component \"" << Name << "\"" << std::endl;
    State = mtsComponentState::READY;
}

void mtsComponent::Start(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Start: default start method for component \"" << Name << "\"" << std::endl;
    State = mtsComponentState::ACTIVE;
}

// Back to READY, the state Create gives, so a later Start makes the component active again.
void mtsComponent::Suspend(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Suspend: default suspend method for component \"" << Name << "\"" << std::endl;
    State = mtsComponentState::READY;
}

// Goes straight to FINISHED without passing through FINISHING, and does not call Cleanup.
void mtsComponent::Kill(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Kill: default kill method for component \"" << Name << "\"" << std::endl;
    State = mtsComponentState::FINISHED;
}

// True does not mean that the state was reached: asked for ACTIVE before Start, it still answers
// true and State stays as it was. The timeout is ignored.
bool mtsComponent::WaitForState(mtsComponentState desiredState, double)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "WaitForState: called for component \"" << Name << "\" for state \""
                               << desiredState.GetStateName() << "\" has no effect for mtsComponent" << std::endl;
    return true;
}

void mtsComponent::UseSeparateLogFile(const std::string & filename, bool forwardToLogger)
{
    // The flag is set only after a successful open, so this refuses a second file but lets a
    // failed attempt be repeated.
    if (UseSeparateLogFileFlag) {
        CMN_LOG_CLASS_INIT_ERROR << "UseSeparateLogFile: flag already set for component \"" << Name << "\", no-op"
                                 << std::endl;
        return;
    }
    CMN_LOG_CLASS_INIT_DEBUG << "UseSeparateLogFile: called for component \"" << Name << "\"" << std::endl;
    if (!LoDMultiplexerStreambuf) {
        LoDMultiplexerStreambuf = new cmnLODMultiplexerStreambuf<char>();
    }
    // A stream is found here only after a failed open, since a successful one returns above; it is
    // dropped before the new attempt.
    if (LogFile) {
        LoDMultiplexerStreambuf->RemoveChannel(*LogFile);
        LogFile->close();
        delete LogFile;
        LogFile = nullptr;
        CMN_LOG_CLASS_INIT_DEBUG << "UseSeparateLogFile: closed and removed previous log file for component \""
                                 << Name << "\"" << std::endl;
    }
    // Truncates: what an earlier run left in a file of the same name is lost.
    LogFile = new std::ofstream(filename.c_str(), std::ios::out | std::ios::trunc);
    // On failure the flag stays false and both objects are kept, for the next attempt to reuse or
    // replace, or for CloseLogFile to delete.
    if (!LogFile->is_open()) {
        CMN_LOG_CLASS_INIT_ERROR << "UseSeparateLogFile: can't open log file \"" << filename << "\" for component \""
                                 << Name << "\"" << std::endl;
        return;
    }
    CMN_LOG_CLASS_INIT_DEBUG << "UseSeparateLogFile: opened log file \"" << filename << "\" for component \"" << Name
                             << "\"" << std::endl;
    LoDMultiplexerStreambuf->AddChannel(*LogFile, 0xFF);
    if (forwardToLogger) {
        LoDMultiplexerStreambuf->AddMultiplexer(cmnLogger::GetMultiplexer());
    }
    // Set last, once the channels are in place: from here GetLogMultiplexer answers the
    // component's own multiplexer.
    UseSeparateLogFileFlag = true;
}

// Only the component name is made safe; dateTime is used as given. "arm/left" without a date gives
// "arm_left-log.txt".
std::string mtsComponent::DefaultLogFileName(const std::string & componentName, const std::string & dateTime)
{
    return SafeFileName(componentName) + (dateTime.empty() ? std::string() : "-" + dateTime) + "-log.txt";
}

// Uses the name the component has now; a later SetName does not rename the file. The name has no
// directory, so the file opens in the process's working directory.
void mtsComponent::UseSeparateLogFileDefault(bool forwardToLogger)
{
    UseSeparateLogFile(DefaultLogFileName(Name), forwardToLogger);
}

void mtsComponent::UseSeparateLogFileDefaultWithDate(bool forwardToLogger)
{
    std::string dateTime;
    osaGetDateTimeString(dateTime, '-');
    UseSeparateLogFile(DefaultLogFileName(Name, dateTime), forwardToLogger);
}

void mtsComponent::CloseLogFile(void)
{
    // The multiplexer goes first because it may hold LogFile as a channel, which must not outlive
    // the stream. Both pointers are nulled, so a second call does nothing.
    if (LoDMultiplexerStreambuf) {
        LoDMultiplexerStreambuf->RemoveAllChannels();
        delete LoDMultiplexerStreambuf;
        LoDMultiplexerStreambuf = nullptr;
    }
    if (LogFile) {
        LogFile->close();
        delete LogFile;
        LogFile = nullptr;
    }
}

// The component must not be null; its name is read at the call, so the text does not follow a
// later SetName.
std::string mtsObjectName(const mtsComponent * component)
{
    return "mtsComponent: " + component->GetName();
}
