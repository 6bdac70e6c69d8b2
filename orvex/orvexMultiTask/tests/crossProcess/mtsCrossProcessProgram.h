// What the cross-process helper programs share: options of the form "--name value" or
// "--name=value", one report line per write on standard output (lines of several threads never
// mix), a bounded wait for a condition, and the wait for SIGINT or SIGTERM.
#pragma once

#include <osaStopSignals.h>
#include <cmnClassRegister.h>
#include <cmnLogger.h>
#include <mtsManagerLocal.h>

#include <osaSleep.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include <pthread.h>
#include <unistd.h>

namespace mtsCrossProcess {

// true once the condition holds, false when the bound passed first; looks every 10 ms
template <class _condition>
bool WaitFor(_condition condition, double boundInSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundInSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        osaSleep(0.01);
    }
    return true;
}

// The options given, over the defaults; false (with the reason on standard error) for an unknown
// name or a name without a value.
inline bool ParseOptions(int argc, char * argv[], std::map<std::string, std::string> & options)
{
    for (int index = 1; index < argc; ++index) {
        std::string name = argv[index];
        std::string value;
        const size_t equal = name.find('=');
        if (equal != std::string::npos) {
            value = name.substr(equal + 1);
            name.erase(equal);
        } else if (index + 1 < argc) {
            value = argv[++index];
        } else {
            std::fprintf(stderr, "%s needs a value\n", name.c_str());
            return false;
        }
        if ((name.size() < 3) || (name.compare(0, 2, "--") != 0) || !options.count(name.substr(2))) {
            std::fprintf(stderr, "unknown option \"%s\"\n", name.c_str());
            return false;
        }
        options[name.substr(2)] = value;
    }
    return true;
}

// Every line of the named classes (a comma-separated list) goes to the log file orvexLog.txt of
// the working folder.
inline void LogClassesFully(const std::string & classNames)
{
    if (classNames.empty()) {
        return;
    }
    cmnLogger::SetMaskDefaultLog(CMN_LOG_ALLOW_ALL);
    std::stringstream names(classNames);
    std::string name;
    while (std::getline(names, name, ',')) {
        cmnClassRegister::SetLogMask(name, CMN_LOG_ALLOW_ALL);
    }
}

// Joins the global manager at --gcm as process --process, its servers on --address when the
// program takes that option (127.0.0.1 otherwise), after --log-classes took effect; null, with the
// reason on standard error, when that fails.
inline mtsManagerLocal * Join(std::map<std::string, std::string> & options)
{
    LogClassesFully(options["log-classes"]);
    try {
        const std::map<std::string, std::string>::const_iterator address = options.find("address");
        return mtsManagerLocal::GetInstance(options["gcm"], options["process"],
                                            (address != options.end()) ? address->second : "127.0.0.1");
    } catch (const std::exception & exception) {
        std::fprintf(stderr, "failed to join the global manager: %s\n", exception.what());
        return nullptr;
    }
}

// one whole line in one write
inline void Report(const std::string & line)
{
    static std::mutex mutex;
    const std::string text = line + "\n";
    std::lock_guard<std::mutex> lock(mutex);
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(STDOUT_FILENO, text.data() + written, text.size() - written);
        if (count <= 0) {
            return;
        }
        written += static_cast<size_t>(count);
    }
}


} // namespace mtsCrossProcess
