// Test helpers of the local manager's configurations: a log capture with every level of the
// manager's classes, a pause that is counted instead of slept, and the global manager in the process.
#pragma once

#include <cmnClassRegister.h>
#include <cmnLogCapture.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>

#include <mutex>
#include <string>
#include <vector>

class managerLocalTestLog: public cmnLogCapture
{
public:
    managerLocalTestLog(void) {
        for (const char * name : ClassNames()) {
            cmnClassRegister::SetLogMask(name, CMN_LOG_ALLOW_ALL);
        }
        Clear();
    }
    ~managerLocalTestLog() {
        for (const char * name : ClassNames()) {
            cmnClassRegister::SetLogMask(name, CMN_LOG_ALLOW_DEFAULT);
        }
    }
    bool Has(const std::string & text) const {
        return Text().find(text) != std::string::npos;
    }
    size_t Count(const std::string & text) const {
        const std::string all = Text();
        size_t count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) {
            ++count;
        }
        return count;
    }

private:
    static std::vector<const char *> ClassNames(void) {
        return {"mtsManagerLocal", "mtsManagerGlobal", "mtsManagerComponentServer", "mtsManagerComponentClient"};
    }
};

// Replaces the local manager's pauses by a record of them for the scope (any thread may pause).
class managerLocalTestPauses
{
public:
    managerLocalTestPauses(void) {
        std::lock_guard<std::mutex> lock(Mutex());
        Pauses().clear();
        mtsManagerLocal::SetPauseFunction(&Record);
    }
    ~managerLocalTestPauses() {
        mtsManagerLocal::SetPauseFunction(nullptr);
    }
    // the pauses of that length so far
    size_t Count(double seconds) const {
        std::lock_guard<std::mutex> lock(Mutex());
        size_t count = 0;
        for (double pause : Pauses()) {
            count += (pause == seconds) ? 1 : 0;
        }
        return count;
    }
    size_t Total(void) const {
        std::lock_guard<std::mutex> lock(Mutex());
        return Pauses().size();
    }

private:
    static std::vector<double> & Pauses(void) {
        static std::vector<double> pauses;
        return pauses;
    }
    static std::mutex & Mutex(void) {
        static std::mutex mutex;
        return mutex;
    }
    static void Record(double seconds) {
        std::lock_guard<std::mutex> lock(Mutex());
        Pauses().push_back(seconds);
    }
};

// The global manager when it runs in this process; null when the process reaches it over the network.
inline mtsManagerGlobal * managerLocalTestGlobalManager(void)
{
    return dynamic_cast<mtsManagerGlobal *>(mtsManagerLocal::GetInstance()->GetManagerGlobal());
}
