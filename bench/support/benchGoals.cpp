/*
 * Holds one table of goals and reasons keyed by operation name: Set and SetWithoutAnchor fill it,
 * Describe and WithoutAnchor look it up through Find. Both setters write to the same entry, so a
 * goal and a reason can come in either order without erasing each other.
 */
#include "benchGoals.h"

#include <cstdio>
#include <map>

namespace {
    struct benchGoal {
        double Ratio = 0.0;
        std::string Note;
        std::string WithoutAnchor;
    };

    // filled while the program loads, read once its benchmarks have run
    std::map<std::string, benchGoal> & Goals(void)
    {
        // Built on first use, so static initializers in other source files can add goals whatever
        // order they run in.
        static std::map<std::string, benchGoal> goals;
        return goals;
    }

    // the operation's own entry, else its benchmark's (the name before the first '/'), else none
    const benchGoal * Find(const std::string & operation)
    {
        const std::map<std::string, benchGoal> & goals = Goals();
        auto found = goals.find(operation);
        if (found == goals.end()) {
            // "VoidEvent/8" falls back to "VoidEvent" as a whole: an own entry holding only a
            // reason hides the benchmark's goal.
            found = goals.find(operation.substr(0, operation.find('/')));
        }
        return (found == goals.end()) ? nullptr : &found->second;
    }
}

bool benchGoals::Set(const std::string & operation, double ratio, const std::string & note)
{
    benchGoal & goal = Goals()[operation];
    goal.Ratio = ratio;
    goal.Note = note;
    return true;
}

bool benchGoals::SetWithoutAnchor(const std::string & operation, const std::string & reason)
{
    Goals()[operation].WithoutAnchor = reason;
    return true;
}

std::string benchGoals::Describe(const std::string & operation, double ratio)
{
    const benchGoal * goal = Find(operation);
    if (!goal || ((goal->Ratio <= 0.0) && goal->Note.empty())) {
        return "(no goal set)";
    }
    if (goal->Ratio <= 0.0) {
        return "(" + goal->Note + ")";
    }
    char text[64];
    // Left open for the note: ratio 1.3 against goal 1.1 gives "(goal: 1.1 or less, not met".
    std::snprintf(text, sizeof(text), "(goal: %.2g or less%s", goal->Ratio, (ratio > goal->Ratio) ? ", not met" : "");
    return text + (goal->Note.empty() ? std::string() : "; " + goal->Note) + ")";
}

std::string benchGoals::WithoutAnchor(const std::string & operation)
{
    const benchGoal * goal = Find(operation);
    return goal ? goal->WithoutAnchor : std::string();
}
