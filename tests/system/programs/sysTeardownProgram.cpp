// A process that ends while a worker thread still logs, looks classes up, creates objects by
// name and reads the process clock. Run by the teardown tests, which check its exit status and
// that every line of its log file is whole.
//   sysTeardownProgram return   the program entry returns
//   sysTeardownProgram exit     a second worker thread calls exit
// Exit status 0 on a clean end; 2 when the workers did not get going in time; 3 on bad arguments.
#include <mtsManagerLocal.h>

#include <cmnClassRegister.h>
#include <cmnLogger.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
    std::atomic<long> Rounds(0);

    // Rounds the logging worker makes before the process is ended, so that the end finds the
    // workers mid-loop.
    const long RoundsBeforeEnd = 200;

    // Only one worker logs: the test looks for lines cut by the end of the process, and a line
    // of one worker could otherwise sit between another's that was cut.
    void Work(const char * workerName, bool logs, bool exitAfterwards)
    {
        const osaTimeServer & timeServer = mtsManagerLocal::GetInstance()->GetTimeServer();
        for (long round = 0; ; ++round) {
            const double now = timeServer.GetRelativeTime();
            if (logs) {
                CMN_LOG_INIT_ERROR << "worker " << workerName << " round " << round << " at " << now << " s"
                                   << std::endl;
            }
            cmnGenericObject * object = cmnClassRegister::Create("mtsDouble");
            if (object && logs) {
                CMN_LOG_CLASS_INSTANCE(object, CMN_LOG_LEVEL_RUN_WARNING)
                    << "worker " << workerName << " created by name" << std::endl;
            }
            delete object;
            cmnClassRegister::FindClassServices("mtsComponent");
            cmnClassRegister::FindClassServices("noSuchClass");
            // the rounds of the logging worker decide when the process ends
            if (logs) {
                ++Rounds;
            } else if (exitAfterwards && Rounds.load() >= RoundsBeforeEnd) {
                std::exit(0);
            }
        }
    }

    bool WaitForRounds(void)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Rounds.load() < RoundsBeforeEnd) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void NoPause(double)
    {
    }
}

int main(int argc, char * argv[])
{
    if (argc != 2) {
        return 3;
    }
    // The local manager paces the registration of its manager components' interfaces; the test
    // runs this program a hundred times and needs none of it.
    mtsManagerLocal::SetPauseFunction(&NoPause);
    if (std::strcmp(argv[1], "return") == 0) {
        std::thread(Work, "A", true, false).detach();
        return WaitForRounds() ? 0 : 2;
    }
    if (std::strcmp(argv[1], "exit") == 0) {
        std::thread(Work, "A", true, false).detach();
        std::thread exiting(Work, "B", false, true);
        // not reached when worker B ends the process
        exiting.join();
        return 2;
    }
    return 3;
}
