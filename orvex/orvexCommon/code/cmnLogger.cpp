#include <cmnLogger.h>
#include <cmnClassRegister.h>
#include <cmnClassServicesBase.h>

#include <chrono>
#include <cstdlib>

std::atomic<cmnLogger *> cmnLogger::InstancePointer(nullptr);

namespace {
    // Run by the exit list: from then on only the exiting thread writes, so a thread still
    // running cannot be cut by the end of the process in the middle of writing a line.
    void cmnLoggerHoldOutputAtExit(void)
    {
        cmnLogger::GetMultiplexer()->HoldForExit(std::chrono::seconds(1));
    }
}

// The local static makes threads that race to the first use build one logger.
cmnLogger * cmnLogger::CreateInstance(void)
{
    static cmnLogger * const instance = new cmnLogger("orvexLog.txt");
    static const bool heldAtExit __attribute__((unused)) = (std::atexit(cmnLoggerHoldOutputAtExit) == 0);
    InstancePointer.store(instance, std::memory_order_release);
    return instance;
}

cmnLogger::cmnLogger(const std::string & defaultLogFileName):
    OverallMask(CMN_LOG_ALLOW_ALL),
    FunctionMask(CMN_LOG_ALLOW_ERRORS)
{
    std::ofstream & file = DefaultLogFile(defaultLogFileName);
    Multiplexer.AddChannel(file, CMN_LOG_ALLOW_DEFAULT);
    file << cmnLogLevelToString(CMN_LOG_LEVEL_INIT_VERBOSE) << " orvex 1.0, revision: undefined" << std::endl;
}

std::ofstream & cmnLogger::DefaultLogFile(const std::string & defaultLogFileName)
{
    // Never destroyed: the multiplexer keeps a pointer to its buffer for the whole process; each
    // line is flushed, so nothing is lost at exit.
    static std::ofstream * const file = new std::ofstream(defaultLogFileName.c_str(),
                                                          std::ios::out | std::ios::trunc);
    return *file;
}

void cmnLogger::SetMask(cmnLogMask mask)
{
    CMN_LOG_INIT_VERBOSE << "Class cmnLogger: SetMask: overall mask set to \""
                         << cmnLogMaskToString(mask) << "\"" << std::endl;
    Instance()->OverallMask.store(mask, std::memory_order_relaxed);
}

void cmnLogger::SetMaskFunction(cmnLogMask mask)
{
    CMN_LOG_INIT_VERBOSE << "Class cmnLogger: SetMaskFunction: function mask set to \""
                         << cmnLogMaskToString(mask) << "\"" << std::endl;
    Instance()->FunctionMask.store(mask, std::memory_order_relaxed);
}

bool cmnLogger::AddChannel(std::ostream & outputStream, cmnLogMask mask)
{
    return GetMultiplexer()->AddChannel(outputStream, mask);
}

void cmnLogger::RemoveChannel(std::ostream & outputStream)
{
    GetMultiplexer()->RemoveChannel(outputStream);
}

void cmnLogger::HaltDefaultLog(void)
{
    GetMultiplexer()->RemoveChannel(DefaultLogFile());
}

void cmnLogger::ResumeDefaultLog(cmnLogMask mask)
{
    GetMultiplexer()->AddChannel(DefaultLogFile(), mask);
}

void cmnLogger::SetMaskDefaultLog(cmnLogMask mask)
{
    HaltDefaultLog();
    ResumeDefaultLog(mask);
}

bool cmnLogger::SetMaskClass(const std::string & className, cmnLogMask mask)
{
    return cmnClassRegister::SetLogMask(className, mask);
}

bool cmnLogger::SetMaskClassAll(cmnLogMask mask)
{
    return cmnClassRegister::SetLogMaskClassAll(mask);
}

bool cmnLogger::SetMaskClassMatching(const std::string & substring, cmnLogMask mask)
{
    return cmnClassRegister::SetLogMaskClassMatching(substring, mask);
}

void cmnLogger::Kill(void)
{
    SetMaskClassAll(CMN_LOG_ALLOW_NONE);
    SetMaskFunction(CMN_LOG_ALLOW_NONE);
    SetMask(CMN_LOG_ALLOW_NONE);
    GetMultiplexer()->RemoveAllChannels();
}

const std::string & cmnLogClassName(const cmnClassServicesBase * services)
{
    return services->HasName() ? services->GetName() : services->GetTypeName();
}
