// The process-wide logger and the log statement macros.
#pragma once

#include <cmnClassServicesBase.h>
#include <cmnLogLoD.h>
#include <cmnLoggerStatement.h>

#include <atomic>
#include <fstream>
#include <ostream>
#include <string>

// One logger per process, created on first use and alive until the process ends (it is never
// destroyed, so that lines written by objects torn down at exit still have somewhere to go).
// A line passes when the overall mask, the function mask (free lines) or the writer's class mask
// (class-level lines), and its level share a bit. Masks are read by every statement from any
// thread, hence atomic with relaxed order. The filter is inline and reaches the logger through a
// pointer set once it exists, so a filtered-out statement costs the pointer and mask loads and the
// ANDs: no call, no text. A class-level statement first tests the levels that any class may pass
// at all (ClassLevels), so that most filtered-out class-level lines never ask the object for its
// class services (a virtual call). Masks are only ever changed under one lock, which keeps
// ClassLevels exactly the overall mask ANDed with the union of every class's mask.
class cmnLogger
{
public:
    typedef cmnLODMultiplexerStreambuf<char> StreamBufType;

    static cmnLogger * Instance(void) {
        cmnLogger * const logger = InstancePointer.load(std::memory_order_acquire);
        return logger ? logger : CreateInstance();
    }

    static void SetMask(cmnLogMask mask);
    static cmnLogMask GetMask(void) {
        return Instance()->OverallMask.load(std::memory_order_relaxed);
    }
    static void SetMaskFunction(cmnLogMask mask);
    static cmnLogMask GetMaskFunction(void) {
        return Instance()->FunctionMask.load(std::memory_order_relaxed);
    }

    static StreamBufType * GetMultiplexer(void) {
        return &(Instance()->Multiplexer);
    }

    static bool AddChannel(std::ostream & outputStream, cmnLogMask mask = CMN_LOG_ALLOW_ALL);
    static void RemoveChannel(std::ostream & outputStream);

    // Opens the file on the first call; later calls return the same stream whatever name they pass.
    static std::ofstream & DefaultLogFile(const std::string & defaultLogFileName = "orvexLog.txt");
    static void HaltDefaultLog(void);
    static void ResumeDefaultLog(cmnLogMask mask = CMN_LOG_ALLOW_DEFAULT);
    static void SetMaskDefaultLog(cmnLogMask mask);

    static bool SetMaskClass(const std::string & className, cmnLogMask mask);
    static bool SetMaskClassAll(cmnLogMask mask);
    static bool SetMaskClassMatching(const std::string & substring, cmnLogMask mask);

    // Silences all logging until masks and channels are set again.
    static void Kill(void);

    // Filters of the statement macros.
    static bool IsFunctionEnabled(cmnLogLevel level) {
        const cmnLogger * logger = Instance();
        return (logger->OverallMask.load(std::memory_order_relaxed)
                & logger->FunctionMask.load(std::memory_order_relaxed) & level) != 0;
    }
    static bool IsClassEnabled(const cmnClassServicesBase * services, cmnLogLevel level) {
        return (GetMask() & services->GetLogLoD() & level) != 0;
    }
    // False when no class-level line of that level can pass, whatever its class: one load, no call.
    static bool MayClassBeEnabled(cmnLogLevel level) {
        return (ClassLevels.load(std::memory_order_relaxed) & level) != 0;
    }

    // Sets the mask of one class (the field its class services keep) and counts its levels in
    // ClassLevels; a class services object sets its mask only through this.
    static void SetClassMask(std::atomic<cmnLogMask> & classMask, cmnLogMask mask);

private:
    explicit cmnLogger(const std::string & defaultLogFileName);
    static cmnLogger * CreateInstance(void);

    // Null until the first use creates the logger; constant-initialised, so that load-time code of
    // any unit finds it null rather than unset.
    static std::atomic<cmnLogger *> InstancePointer;
    // The overall mask ANDed with the union of the masks of all class services built so far; no
    // class exists before the first registration, hence 0.
    static std::atomic<cmnLogMask> ClassLevels;

    std::atomic<cmnLogMask> OverallMask;
    std::atomic<cmnLogMask> FunctionMask;
    StreamBufType Multiplexer;
};

// Name shown in class-level lines: the registered name, or the demangled type name of a class
// whose registration was refused (it has no registered name).
const std::string & cmnLogClassName(const cmnClassServicesBase * services);

// Internal building blocks of the statement macros below.
#define CMN_LOG_DETAILS_FILE_LINE \
    "File: " << cmnFileNameWithoutPath(__FILE__) << " Line: " << __LINE__ << " -  "

// The statement's stream starts with the line's head: "<prefix> " or "<prefix> Class <name>: ".
// Filtered-out is the expected case, so that the compiler keeps the test where the statement is
// and may put the rest of it out of the way.
#define CMN_LOG_FREE_STATEMENT(level) \
    if (__builtin_expect(!cmnLogger::IsFunctionEnabled(level), 1)) {} else \
        cmnLoggerStatement(cmnLogger::GetMultiplexer(), level).AsStream()

#define CMN_LOG_CLASS_STATEMENT(object, level) \
    if (__builtin_expect(!cmnLogger::MayClassBeEnabled(level), 1)) {} else \
    if (const cmnClassServicesBase * const cmnLogStatementServices = (object)->Services(); \
        !cmnLogger::IsClassEnabled(cmnLogStatementServices, level)) {} else \
        cmnLoggerStatement((object)->GetLogMultiplexer(), level, cmnLogStatementServices).AsStream()

// Free-function lines at a fixed level. The error levels carry the source file and line.
#define CMN_LOG_INIT_ERROR    CMN_LOG_FREE_STATEMENT(CMN_LOG_LEVEL_INIT_ERROR) << CMN_LOG_DETAILS_FILE_LINE
#define CMN_LOG_INIT_WARNING  CMN_LOG_FREE_STATEMENT(CMN_LOG_LEVEL_INIT_WARNING)
#define CMN_LOG_INIT_VERBOSE  CMN_LOG_FREE_STATEMENT(CMN_LOG_LEVEL_INIT_VERBOSE)
#define CMN_LOG_INIT_DEBUG    CMN_LOG_FREE_STATEMENT(CMN_LOG_LEVEL_INIT_DEBUG)
#define CMN_LOG_RUN_ERROR     CMN_LOG_FREE_STATEMENT(CMN_LOG_LEVEL_RUN_ERROR) << CMN_LOG_DETAILS_FILE_LINE
#define CMN_LOG_RUN_WARNING   CMN_LOG_FREE_STATEMENT(CMN_LOG_LEVEL_RUN_WARNING)
#define CMN_LOG_RUN_VERBOSE   CMN_LOG_FREE_STATEMENT(CMN_LOG_LEVEL_RUN_VERBOSE)
#define CMN_LOG_RUN_DEBUG     CMN_LOG_FREE_STATEMENT(CMN_LOG_LEVEL_RUN_DEBUG)
// Level computed at run time: never the file and line.
#define CMN_LOG(level)        CMN_LOG_FREE_STATEMENT(level)

// Class-level lines of another object.
#define CMN_LOG_CLASS_INSTANCE(object, level) CMN_LOG_CLASS_STATEMENT(object, level)
#define CMN_LOG_CLASS_INSTANCE_INIT_ERROR(object) \
    CMN_LOG_CLASS_STATEMENT(object, CMN_LOG_LEVEL_INIT_ERROR) << CMN_LOG_DETAILS_FILE_LINE
#define CMN_LOG_CLASS_INSTANCE_RUN_ERROR(object) \
    CMN_LOG_CLASS_STATEMENT(object, CMN_LOG_LEVEL_RUN_ERROR) << CMN_LOG_DETAILS_FILE_LINE

// Class-level lines inside a member function of a registered class.
#define CMN_LOG_CLASS_INIT_ERROR   CMN_LOG_CLASS_INSTANCE_INIT_ERROR(this)
#define CMN_LOG_CLASS_INIT_WARNING CMN_LOG_CLASS_STATEMENT(this, CMN_LOG_LEVEL_INIT_WARNING)
#define CMN_LOG_CLASS_INIT_VERBOSE CMN_LOG_CLASS_STATEMENT(this, CMN_LOG_LEVEL_INIT_VERBOSE)
#define CMN_LOG_CLASS_INIT_DEBUG   CMN_LOG_CLASS_STATEMENT(this, CMN_LOG_LEVEL_INIT_DEBUG)
#define CMN_LOG_CLASS_RUN_ERROR    CMN_LOG_CLASS_INSTANCE_RUN_ERROR(this)
#define CMN_LOG_CLASS_RUN_WARNING  CMN_LOG_CLASS_STATEMENT(this, CMN_LOG_LEVEL_RUN_WARNING)
#define CMN_LOG_CLASS_RUN_VERBOSE  CMN_LOG_CLASS_STATEMENT(this, CMN_LOG_LEVEL_RUN_VERBOSE)
#define CMN_LOG_CLASS_RUN_DEBUG    CMN_LOG_CLASS_STATEMENT(this, CMN_LOG_LEVEL_RUN_DEBUG)
#define CMN_LOG_CLASS(level)       CMN_LOG_CLASS_STATEMENT(this, level)
