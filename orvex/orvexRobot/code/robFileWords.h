/*
  The words of a robot description file, in one table: the kinematic conventions (with the
  kinematics class each creates), the joint types and the joint modes.  Words are compared
  in upper case; the first word of a meaning is the one written, the others are accepted
  on reading (REVOLUTE for HINGE, PRISMATIC for SLIDER).
*/
#pragma once

#include <string>

class robKinematics;

class robFileWords {
public:
    // Code of the word (convention, joint type or mode); false, code untouched, for a word
    // that is none.
    static bool Convention(const std::string & word, int & convention);
    static bool JointType(const std::string & word, int & type);
    static bool JointMode(const std::string & word, int & mode);

    // The word written for a code; null for a code that has none.
    static const char * ConventionWord(int convention);
    static const char * JointTypeWord(int type);
    static const char * JointModeWord(int mode);

    // "STANDARD, MODIFIED or HAYATI": the convention words, for error messages.
    static std::string ConventionWordList();

    // A new kinematics object (owned by the caller) for a convention word in any case; null
    // for any other word.
    static robKinematics * CreateKinematics(const std::string & word);
};
