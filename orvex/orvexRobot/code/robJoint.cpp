/*
 * Stores the description of one joint and reads and writes it as text. Read accepts the words
 * through robFileWords, while Write has its own lower-case words, which Read takes back because it
 * converts to upper case first. The functions for position, velocity and force hold no state and
 * only log a warning.
 */
#include <robJoint.h>
#include <robFileWords.h>
#include <robTextInput.h>

#include <cmnLogger.h>

#include <iomanip>
#include <istream>
#include <ostream>
#include <string>

namespace {
void LogNotImplemented()
{
    CMN_LOG_RUN_WARNING << "Not implemented" << std::endl;
}
}

robJoint::robJoint() :
    type(UNDEFINED), mode(ACTIVE), offset(0.0), minimum(0.0), maximum(0.0), maximumEffort(0.0)
{
}

robJoint::robJoint(int type, int mode, double offset, double minimum, double maximum, double maximumEffort) :
    type(type), mode(mode), offset(offset), minimum(minimum), maximum(maximum), maximumEffort(maximumEffort)
{
}

int robJoint::Type() const
{
    return type;
}

int robJoint::Mode() const
{
    return mode;
}

double robJoint::Offset() const
{
    return offset;
}

double robJoint::Minimum() const
{
    return minimum;
}

double robJoint::Maximum() const
{
    return maximum;
}

double robJoint::MaximumEffort() const
{
    return maximumEffort;
}

double robJoint::GetPosition() const
{
    LogNotImplemented();
    return 0.0;
}

double robJoint::GetVelocity() const
{
    LogNotImplemented();
    return 0.0;
}

double robJoint::GetForceTorque() const
{
    LogNotImplemented();
    return 0.0;
}

void robJoint::SetPosition(double)
{
    LogNotImplemented();
}

void robJoint::SetVelocity(double)
{
    LogNotImplemented();
}

void robJoint::SetForceTorque(double)
{
    LogNotImplemented();
}

int robJoint::Read(std::istream & inputStream)
{
    std::string typeWord, modeWord;
    inputStream >> typeWord >> modeWord;
    // All six fields are taken from the stream before a word is judged, so an unknown word does
    // not leave the numbers behind to be read as the next item.
    robReadNumber(inputStream, offset);
    robReadNumber(inputStream, minimum);
    robReadNumber(inputStream, maximum);
    robReadNumber(inputStream, maximumEffort);
    typeWord = robUpperCase(typeWord);
    modeWord = robUpperCase(modeWord);

    // The lookup writes directly into type, which is why type and mode are plain int members. On
    // an unknown word it writes nothing.
    if (!robFileWords::JointType(typeWord, type)) {
        CMN_LOG_RUN_ERROR << ": Expected a joint type. Got " << typeWord << "." << std::endl;
        return 1;
    }

    // By now type already has its new value, and it keeps it even if the mode word is unknown.
    if (!robFileWords::JointMode(modeWord, mode)) {
        CMN_LOG_RUN_ERROR << ": Expected a joint mode. Got " << modeWord << "." << std::endl;
        return 1;
    }
    return 0;
}

int robJoint::Write(std::ostream & outputStream) const
{
    const char * typeWord;
    switch (type) {
    case HINGE:
        typeWord = "hinge ";
        break;
    case SLIDER:
        typeWord = "slider ";
        break;
    case UNIVERSAL:
        typeWord = "universal ";
        break;
    case BALLSOCKET:
        typeWord = "ballsocket ";
        break;
    default:
        // Read does not know this word, so a joint written without a valid type gives 1 when read
        // back.
        typeWord = "undefined ";
        break;
    }
    // The blank at the end of each word counts towards the width: "hinge " fills 6 of 15 places,
    // after 9 blanks. The width applies to one output only, so it is set again for each number.
    // Any mode other than ACTIVE is written as passive.
    outputStream << std::setw(15) << typeWord
                 << ((mode == ACTIVE) ? "active " : "passive ")
                 << std::setw(13) << offset
                 << std::setw(13) << minimum
                 << std::setw(13) << maximum
                 << std::setw(13) << maximumEffort;
    return 0;
}
