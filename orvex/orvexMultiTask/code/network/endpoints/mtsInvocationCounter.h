/*
  Counts the two-way invocations this process makes, to show how many round trips a job (one
  connection, one start-up) costs across a slow link. Off unless the environment variable
  ORVEX_INVOCATION_COUNTS names a folder: every communicator an endpoint makes from then on gets
  the observer, and the process keeps its counts in the file "<folder>/<process id>", rewritten
  (whole, through a rename) after each counted invocation ends, so that another process can read
  them at any time.

  The counts:
  - "invocations": two-way invocations, and one line per operation name;
  - "waits": the times a thread that had no invocation of its own in flight started one. A
    synchronous call is one wait; invocations that one thread sends together before it waits on
    their answers are one wait. Summed over the threads of every process of a job, the waits
    bound the round trips one after another on its critical path from above (branches that run
    at once in two processes are both counted). Events ("ExecuteEvent...") are left out of
    the waits: the peer's send queue sends them on a thread of its own that nobody waits on;
  - "connections": links this process opened (each costs a round trip of its own before its first
    message).
  The keep-alives ("Refresh", and the "ice_ping" of a server's clients) are left out: they run
  on their own clocks, not on a job's; so is "ice_getConnection", which sends nothing.

  Threads: invocations start on any thread and end on Ice's; the counts are guarded by one mutex,
  taken only while counting is on.
*/
#pragma once

#include <Ice/Instrumentation.h>

#include <cstddef>
#include <map>
#include <string>

class mtsInvocationCounter
{
public:
    struct Counts {
        size_t Invocations = 0;
        size_t Waits = 0;
        size_t Connections = 0;
        std::map<std::string, size_t> ByOperation;
    };

    // the observer a new communicator gets: null when counting is off
    static Ice::Instrumentation::CommunicatorObserverPtr Observer(void);

    // this process's counts so far (all zero when counting is off)
    static Counts Snapshot(void);

    // The text of a counts file ("invocations N", "waits N", "connections N", then
    // "operation <name> N" lines), and its reading; Read gives false for a text that is not one.
    static std::string Write(const Counts & counts);
    static bool Read(const std::string & text, Counts & counts);

    // the counts of every process that keeps its file in the folder, summed (files that cannot be
    // read are left out)
    static Counts ReadFolder(const std::string & folder);
    // what was counted from before to after (after taken later, so no count is below before's)
    static Counts Difference(const Counts & after, const Counts & before);
};
