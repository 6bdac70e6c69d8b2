/*
 * Translates between the words of a robot file and the integer codes of the model, and creates the
 * kinematics object a convention word names. Three constant tables hold the words, and the public
 * functions are thin calls into shared templates that search them. FindWord goes from text to
 * entry and serves both CodeOf and CreateKinematics, while TextOf goes from code to text. A new
 * word needs only a new table row.
 */
#include <robFileWords.h>
#include <robDH.h>
#include <robHayati.h>
#include <robModifiedDH.h>
#include <robTextInput.h>

#include <cstddef>
#include <cstring>

namespace {
struct Word {
    const char * text;
    int code;
};

// Gives every class the same plain function signature, so that a table row can hold its creation
// as a pointer.
template <class _kinematicsType>
robKinematics * Create()
{
    return new _kinematicsType();
}

struct ConventionEntry {
    Word word;
    robKinematics * (*create)();
};

// The order of the rows is also the order in which ConventionWordList names them.
const ConventionEntry Conventions[] = {
    {{"STANDARD", robKinematics::STANDARD_DH}, &Create<robDH>},
    {{"MODIFIED", robKinematics::MODIFIED_DH}, &Create<robModifiedDH>},
    {{"HAYATI", robKinematics::HAYATI}, &Create<robHayati>},
};

// Where two rows share a code, the upper one is the word TextOf returns: HINGE must stay above
// REVOLUTE, and SLIDER above PRISMATIC.
const Word JointTypes[] = {
    {"HINGE", robJoint::HINGE},
    {"REVOLUTE", robJoint::HINGE},
    {"SLIDER", robJoint::SLIDER},
    {"PRISMATIC", robJoint::SLIDER},
    {"UNIVERSAL", robJoint::UNIVERSAL},
    {"BALLSOCKET", robJoint::BALLSOCKET},
};

const Word JointModes[] = {
    {"ACTIVE", robJoint::ACTIVE},
    {"PASSIVE", robJoint::PASSIVE},
};

// These two overloads let the templates below search plain words and convention rows alike.
const Word & WordOf(const Word & word)
{
    return word;
}

const Word & WordOf(const ConventionEntry & entry)
{
    return entry.word;
}

// Only the text is converted, so table words must be in upper case to be found: "Revolute" becomes
// "REVOLUTE" and matches. The result points into the constant table and must not be deleted.
template <class _entryType, std::size_t _count>
const _entryType * FindWord(const _entryType (&entries)[_count], const std::string & text)
{
    const std::string upperCase = robUpperCase(text);
    for (const _entryType & entry : entries) {
        if (upperCase == WordOf(entry).text) {
            return &entry;
        }
    }
    return nullptr;
}

template <class _entryType, std::size_t _count>
bool CodeOf(const _entryType (&entries)[_count], const std::string & text, int & code)
{
    const _entryType * entry = FindWord(entries, text);
    if (!entry) {
        return false;
    }
    // Reached only on a match, which is what keeps the caller's code unchanged for an unknown
    // word.
    code = WordOf(*entry).code;
    return true;
}

template <class _entryType, std::size_t _count>
const char * TextOf(const _entryType (&entries)[_count], int code)
{
    for (const _entryType & entry : entries) {
        if (WordOf(entry).code == code) {
            return WordOf(entry).text;
        }
    }
    return nullptr;
}
}

bool robFileWords::Convention(const std::string & word, int & convention)
{
    return CodeOf(Conventions, word, convention);
}

bool robFileWords::JointType(const std::string & word, int & type)
{
    return CodeOf(JointTypes, word, type);
}

bool robFileWords::JointMode(const std::string & word, int & mode)
{
    return CodeOf(JointModes, word, mode);
}

const char * robFileWords::ConventionWord(int convention)
{
    return TextOf(Conventions, convention);
}

const char * robFileWords::JointTypeWord(int type)
{
    return TextOf(JointTypes, type);
}

const char * robFileWords::JointModeWord(int mode)
{
    return TextOf(JointModes, mode);
}

std::string robFileWords::ConventionWordList()
{
    const std::size_t count = sizeof(Conventions) / sizeof(Conventions[0]);
    std::string list;
    for (std::size_t index = 0; index < count; ++index) {
        if (index > 0) {
            // The last word is joined with " or ", those between with a comma: of three words,
            // index 1 gets ", " and index 2 gets " or ".
            list += (index + 1 == count) ? " or " : ", ";
        }
        list += Conventions[index].word.text;
    }
    return list;
}

robKinematics * robFileWords::CreateKinematics(const std::string & word)
{
    const ConventionEntry * entry = FindWord(Conventions, word);
    // Each call makes a separate object with zero parameters and an undefined joint type, to be
    // filled by Read or the setters.
    return entry ? entry->create() : nullptr;
}

// Creation by convention lives with the table of words, so that the kinematics sources need
// not know the classes derived from them.
robKinematics * robKinematics::CreateForConvention(const std::string & word)
{
    return robFileWords::CreateKinematics(word);
}
