/*
 * Supports Ice proxies with property file lookup, port parsing, failure reporting and tracking of
 * one thread's end. Failures go to the Ice logger when there is one, otherwise to the local log or
 * standard output. For thread tracking, Expect comes before the thread starts, a Scope lives on
 * that thread's stack, and WaitForExit blocks until the Scope is destroyed or Cancel is called.
 * They share one mutex-guarded state.
 */
#include <mtsProxyBaseSupport.h>

#include <cmnLogger.h>
#include <cmnPath.h>

#include <IceUtil/Exception.h>

#include <chrono>
#include <iostream>
#include <sstream>

const char * const mtsProxyBaseSupport::PropertyFolder = "orvexMultiTask/Ice";
const char * const mtsProxyBaseSupport::PortKey = "GCM.Port";
const char * const mtsProxyBaseSupport::HostKey = "GCM.Host";
const char * const mtsProxyBaseSupport::DefaultHost = "127.0.0.1";

std::string mtsProxyBaseSupport::FindPropertyFile(const std::string & fileName)
{
    cmnPath path;
    path.AddRelativeToOrvexShare(PropertyFolder, true);
    path.AddFromEnvironment("PATH", false);
    return path.Find(fileName, cmnPath::AccessReadable);
}

bool mtsProxyBaseSupport::ParsePort(const std::string & text, unsigned short & port)
{
    // Five digits at most keep the sum below 100000, so it cannot overflow; signs and spaces fail
    // the digit test.
    if (text.empty() || (text.size() > 5)) {
        return false;
    }
    unsigned int value = 0;
    for (const char character : text) {
        if ((character < '0') || (character > '9')) {
            return false;
        }
        value = value * 10 + static_cast<unsigned int>(character - '0');
    }
    // "65536" passes the length test but stops here, while "00080" gives 80. The caller's port is
    // written only on success.
    if ((value == 0) || (value > 65535)) {
        return false;
    }
    port = static_cast<unsigned short>(value);
    return true;
}

std::string mtsProxyBaseSupport::ExceptionText(const std::exception & exception)
{
    // The cast needs the dynamic type, so catching by value as std::exception would lose the Ice
    // text.
    const IceUtil::Exception * iceException = dynamic_cast<const IceUtil::Exception *>(&exception);
    if (!iceException) {
        return exception.what();
    }
    std::ostringstream text;
    iceException->ice_print(text);
    return text.str();
}

void mtsProxyBaseSupport::ReportFailure(const Ice::LoggerPtr & logger,
                                        const std::string & loggerError,
                                        const std::string & category, const std::string & traceText,
                                        const std::string & logLine, const std::string & secondLogLine)
{
    // With a logger, logLine and secondLogLine are unused; without one, loggerError, category and
    // traceText are.
    if (logger) {
        logger->error(loggerError);
        if (!traceText.empty()) {
            logger->trace(category, traceText);
        }
        return;
    }
    CMN_LOG_RUN_ERROR << logLine << std::endl;
    if (!secondLogLine.empty()) {
        CMN_LOG_RUN_ERROR << secondLogLine << std::endl;
    }
}

mtsProxyBaseSupport::ThreadExit::ThreadExit(void):
    Shared(std::make_shared<State>())
{
}

void mtsProxyBaseSupport::ThreadExit::Expect(void)
{
    // Calling this after the Scope has ended would leave the flag set and make a later wait run to
    // its timeout.
    std::lock_guard<std::mutex> lock(Shared->Mutex);
    Shared->Expected = true;
}

void mtsProxyBaseSupport::ThreadExit::Cancel(void)
{
    // For a thread that never started: no Scope will clear the flag, so waiters are released here.
    std::lock_guard<std::mutex> lock(Shared->Mutex);
    Shared->Expected = false;
    Shared->Changed.notify_all();
}

mtsProxyBaseSupport::ThreadExit::Scope::Scope(const ThreadExit & exit):
    Shared(exit.Shared)
{
    std::lock_guard<std::mutex> lock(Shared->Mutex);
    Shared->Running = true;
    Shared->Thread = pthread_self();
}

mtsProxyBaseSupport::ThreadExit::Scope::~Scope()
{
    std::lock_guard<std::mutex> lock(Shared->Mutex);
    Shared->Running = false;
    Shared->Expected = false;
    Shared->Changed.notify_all();
}

bool mtsProxyBaseSupport::ThreadExit::IsCallingThread(void) const
{
    // Thread is meaningful only while Running is set, hence the order of the test.
    std::lock_guard<std::mutex> lock(Shared->Mutex);
    return Shared->Running && pthread_equal(Shared->Thread, pthread_self());
}

bool mtsProxyBaseSupport::ThreadExit::WaitForExit(double timeoutInSeconds) const
{
    State & state = *Shared;
    std::unique_lock<std::mutex> lock(state.Mutex);
    // The tracked thread cannot wait for its own end, so it gets true at once.
    if (state.Running && pthread_equal(state.Thread, pthread_self())) {
        return true;
    }
    // A zero or negative timeout just tests the flag. False means the exit was still pending when
    // time ran out.
    return state.Changed.wait_for(lock, std::chrono::duration<double>(timeoutInSeconds > 0.0 ? timeoutInSeconds : 0.0),
                                  [&state] { return !state.Expected; });
}

void mtsProxyBaseSupport::LogError(const Ice::LoggerPtr & logger, const std::string & message)
{
    if (logger) {
        logger->error(message);
    } else {
        std::cout << message << std::endl;
    }
}
