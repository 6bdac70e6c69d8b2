// The goals of a benchmark program's operations, which the ratio lines print beside each ratio:
// the ratio to the anchor an operation should stay at or under, or what its goal is in words, or
// "no goal set". An operation without an anchor may say why none fits, which its line prints in
// place of the missing anchor.
//
// A program states its goals at load time, before its benchmarks run:
//     const bool Goals = benchGoals::Set("VoidCommand", 1.5) && benchGoals::Set("VoidEvent", 0.0, "...");
// An operation is named as its line names it ("VoidEvent/8"), or by its benchmark's name alone
// ("VoidEvent") for every argument.
#pragma once

#include <string>

class benchGoals
{
public:
    // ratio above 0: the goal of the ratio; note: the goal in words, printed as is (with a ratio
    // of 0) or after the ratio's goal
    static bool Set(const std::string & operation, double ratio, const std::string & note = "");
    // why no anchor fits the operation
    static bool SetWithoutAnchor(const std::string & operation, const std::string & reason);

    // "(goal: 1.5 or less)", with ", not met" when the ratio is above it; "(<note>)" or
    // "(no goal set)"
    static std::string Describe(const std::string & operation, double ratio);
    // why no anchor fits, or empty when the operation has not said
    static std::string WithoutAnchor(const std::string & operation);
};
