#include <cmnLogger.h>
#include <cmnLogNumPut.h>
#include <cmnClassRegister.h>
#include <cmnClassServicesBase.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

std::atomic<cmnLogger *> cmnLogger::InstancePointer(nullptr);
std::atomic<cmnLogMask> cmnLogger::ClassLevels(CMN_LOG_ALLOW_NONE);

namespace {
    // Guards every change of the overall mask and of class masks, and the counts below; both are
    // constant-initialised, so that classes registering at load time find them ready.
    std::mutex cmnLoggerMaskMutex;
    // Per bit of a mask (all of them count in the filters), the number of class services whose
    // mask has it.
    const unsigned cmnLoggerMaskBits = 8 * sizeof(cmnLogMask);
    unsigned cmnLoggerClassesWithLevel[cmnLoggerMaskBits];

    // Under cmnLoggerMaskMutex.
    void cmnLoggerUpdateClassLevels(std::atomic<cmnLogMask> & classLevels, cmnLogMask overallMask)
    {
        unsigned levels = 0;
        for (unsigned bit = 0; bit < cmnLoggerMaskBits; ++bit) {
            if (cmnLoggerClassesWithLevel[bit] != 0) {
                levels |= 1u << bit;
            }
        }
        classLevels.store(static_cast<cmnLogMask>(levels & static_cast<unsigned short>(overallMask)),
                          std::memory_order_relaxed);
    }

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
    // the streams' locale is made once, here, rather than by the first line
    cmnLogNumPut::Locale();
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
    cmnLogger * const logger = Instance();
    std::lock_guard<std::mutex> lock(cmnLoggerMaskMutex);
    logger->OverallMask.store(mask, std::memory_order_relaxed);
    cmnLoggerUpdateClassLevels(ClassLevels, mask);
}

void cmnLogger::SetClassMask(std::atomic<cmnLogMask> & classMask, cmnLogMask mask)
{
    std::lock_guard<std::mutex> lock(cmnLoggerMaskMutex);
    const cmnLogMask previous = classMask.load(std::memory_order_relaxed);
    classMask.store(mask, std::memory_order_relaxed);
    const unsigned added = static_cast<unsigned short>(mask);
    const unsigned removed = static_cast<unsigned short>(previous);
    for (unsigned bit = 0; bit < cmnLoggerMaskBits; ++bit) {
        cmnLoggerClassesWithLevel[bit] += ((added >> bit) & 1u);
        cmnLoggerClassesWithLevel[bit] -= ((removed >> bit) & 1u);
    }
    // Before the logger exists, the overall mask is the one it starts with.
    const cmnLogger * const logger = InstancePointer.load(std::memory_order_acquire);
    cmnLoggerUpdateClassLevels(ClassLevels, logger ? logger->OverallMask.load(std::memory_order_relaxed)
                                                   : CMN_LOG_ALLOW_ALL);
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
