// The robot description file: reading and writing the chain.
#include <robManipulator.h>
#include <robFileWords.h>

#include <cmnLogger.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <limits>
#include <new>
#include <sstream>
#include <utility>
#include <vector>

namespace {
// Fields of a link line: the convention word, then the fields that must be numbers; the
// joint words are fields 6 and 7.  Fields after the joint's are the mass's, which may stop
// early and keep their presets.
const std::size_t LinkLineMinimumFields = 11;
const std::size_t LinkLineJointTypeField = 6;
const std::size_t LinkLineJointModeField = 7;

// A robot file line is a few dozen fields; a longer one is not a robot file (a device or a
// binary file may have no line end at all), and is refused before it fills the memory.
const std::size_t MaximumLineLength = 65536;

enum LineResult { LINE_READ, END_OF_FILE, LINE_TOO_LONG };

// One line without its line end, as std::getline reads it, but of at most
// MaximumLineLength characters.
LineResult ReadLine(std::istream & input, std::string & line)
{
    line.clear();
    bool anyCharacter = false;
    char character;
    while (input.get(character)) {
        anyCharacter = true;
        if (character == '\n') {
            return LINE_READ;
        }
        if (line.size() == MaximumLineLength) {
            return LINE_TOO_LONG;
        }
        line.push_back(character);
    }
    return anyCharacter ? LINE_READ : END_OF_FILE;
}

void LogLineTooLong(unsigned long long lineNumber, const std::string & fileName)
{
    CMN_LOG_RUN_ERROR << ": Line " << lineNumber << " of " << fileName << " is longer than " << MaximumLineLength
                      << " characters." << std::endl;
}

bool IsNumber(const std::string & token)
{
    std::istringstream stream(token);
    double value;
    return (stream >> value) && (stream >> std::ws).eof();
}

// One line about the first field of a link line that can not be what the file format says;
// nothing when the line is whole.
void CheckLinkLine(const std::string & line, unsigned long long lineNumber, const std::string & fileName)
{
    std::istringstream stream(line);
    std::vector<std::string> fields;
    std::string field;
    while (stream >> field) {
        fields.push_back(field);
    }
    if (fields.size() < LinkLineMinimumFields) {
        CMN_LOG_RUN_ERROR << ": Line " << lineNumber << " of " << fileName << " has " << fields.size()
                          << " fields, expected at least " << LinkLineMinimumFields
                          << " (convention, four parameters, joint type, mode, offset, minimum, maximum, maximum effort)."
                          << std::endl;
        return;
    }
    for (std::size_t index = 1; index < fields.size(); ++index) {
        const std::size_t position = index + 1;
        if ((position == LinkLineJointTypeField) || (position == LinkLineJointModeField)) {
            continue;
        }
        if (!IsNumber(fields[index])) {
            CMN_LOG_RUN_ERROR << ": Line " << lineNumber << " of " << fileName << ": field " << position
                              << " is not a number: \"" << fields[index] << "\"." << std::endl;
            return;
        }
    }
}
}

robManipulator::Errno robManipulator::LoadRobot(const std::string & fileName)
{
    loadResult = ReadRobotFile(fileName);
    return loadResult;
}

robManipulator::Errno robManipulator::ReadRobotFile(const std::string & fileName)
{
    if (fileName.empty()) {
        CMN_LOG_RUN_ERROR << " No configuration file!." << std::endl;
        return FAILURE;
    }
    // A folder opens like a file here and then reads as an empty one.
    std::error_code ignored;
    if (std::filesystem::is_directory(fileName, ignored)) {
        CMN_LOG_RUN_ERROR << ": " << fileName << " is a folder, not a robot file." << std::endl;
        return FAILURE;
    }
    std::ifstream file(fileName.c_str());
    if (!file.is_open()) {
        CMN_LOG_RUN_ERROR << " Couldn't open configuration file " << fileName << std::endl;
        return FAILURE;
    }

    Errno result = SUCCESS;
    std::string line;
    unsigned long long count = 0;
    const LineResult firstLine = ReadLine(file, line);
    if (firstLine == END_OF_FILE) {
        CMN_LOG_RUN_ERROR << ": Expected the number of links on the first line of " << fileName
                          << ". The file is empty." << std::endl;
        result = FAILURE;
    } else if (firstLine == LINE_TOO_LONG) {
        LogLineTooLong(1, fileName);
        result = FAILURE;
    } else {
        // The count is the first word of the line, an unsigned decimal number: a sign, a word
        // or a value too large for the counter is refused, and so is a number that goes on
        // into the word ("1.5" or "2x" would otherwise be read as 1 or 2 links).  Words after
        // the count are a comment.
        std::istringstream countStream(line);
        countStream >> std::ws;
        if (!std::isdigit(countStream.peek()) || !(countStream >> count)) {
            CMN_LOG_RUN_ERROR << ": Expected the number of links on the first line of " << fileName
                              << ". Got \"" << line << "\"." << std::endl;
            result = FAILURE;
            count = 0;
        } else if (!countStream.eof() && !std::isspace(countStream.peek())) {
            CMN_LOG_RUN_ERROR << ": Expected a whole number of links on the first line of " << fileName
                              << ". Got \"" << line << "\"." << std::endl;
            result = FAILURE;
            count = 0;
        }
    }

    for (unsigned long long index = 0; index < count; ++index) {
        const unsigned long long lineNumber = index + 2;
        const LineResult linkLine = ReadLine(file, line);
        if (linkLine == END_OF_FILE) {
            CMN_LOG_RUN_ERROR << ": Expected " << count << " links in " << fileName << " but the file ends after "
                              << index << " link lines." << std::endl;
            result = FAILURE;
            break;
        }
        if (linkLine == LINE_TOO_LONG) {
            LogLineTooLong(lineNumber, fileName);
            result = FAILURE;
            break;
        }
        std::istringstream lineStream(line);
        std::string word;
        lineStream >> word;
        robKinematics * kinematics = nullptr;
        try {
            kinematics = robKinematics::CreateForConvention(word);
        } catch (const std::bad_alloc &) {
            CMN_LOG_RUN_ERROR << "Failed to allocate a kinematics of type: " << word << std::endl;
            result = FAILURE;
            break;
        }
        if (!kinematics) {
            CMN_LOG_RUN_ERROR << ": Unknown kinematic convention \"" << word << "\" on line " << lineNumber
                              << " of " << fileName << ". Expected " << robFileWords::ConventionWordList() << "."
                              << std::endl;
            result = FAILURE;
            break;
        }
        CheckLinkLine(line, lineNumber, fileName);
        robLink link(kinematics, robMass());
        link.Read(lineStream);
        chain.push_back(std::move(link));
    }

    // Also after a failure: the work matrices always match the links that were read.
    AllocateWorkMatrices();
    return result;
}

robManipulator::Errno robManipulator::SaveRobot(const std::string & fileName) const
{
    std::ostringstream text;
    text.precision(std::numeric_limits<double>::max_digits10);
    text << chain.size() << std::endl;
    for (std::size_t index = 0; index < chain.size(); ++index) {
        const robKinematics * kinematics = chain[index].GetKinematics();
        const char * conventionWord = kinematics ? robFileWords::ConventionWord(kinematics->GetConvention()) : nullptr;
        if (!conventionWord) {
            CMN_LOG_RUN_ERROR << ": Link " << index << " has no kinematics to write." << std::endl;
            return FAILURE;
        }
        const char * typeWord = robFileWords::JointTypeWord(kinematics->Type());
        if (!typeWord) {
            CMN_LOG_RUN_ERROR << ": Link " << index << " has a joint of undefined type." << std::endl;
            return FAILURE;
        }
        text << conventionWord;
        for (std::size_t position = 0; position < robKinematics::PARAMETER_COUNT; ++position) {
            text << ' ' << kinematics->GetParameter(position);
        }
        text << ' ' << typeWord << ' ' << robFileWords::JointModeWord((kinematics->Mode() == robJoint::PASSIVE) ? robJoint::PASSIVE : robJoint::ACTIVE)
             << ' ' << kinematics->Offset() << ' ' << kinematics->Minimum() << ' ' << kinematics->Maximum()
             << ' ' << kinematics->MaximumEffort();

        const robMass mass = chain[index].GetMass();
        const robMass::Matrix3 moments = mass.MomentOfInertia();
        const vctMatrixRotation3<double> axes = mass.PrincipalAxes();
        text << ' ' << mass.Mass();
        for (std::size_t element = 0; element < 3; ++element) {
            text << ' ' << mass.CenterOfMass()[element];
        }
        for (std::size_t element = 0; element < 3; ++element) {
            text << ' ' << moments.Element(element, element);
        }
        for (std::size_t axis = 0; axis < 3; ++axis) {
            for (std::size_t element = 0; element < 3; ++element) {
                text << ' ' << axes.Element(element, axis);
            }
        }
        text << std::endl;
    }

    std::ofstream file(fileName.c_str());
    if (!(file << text.str()) || !file.flush()) {
        CMN_LOG_RUN_ERROR << ": Couldn't write robot file " << fileName << std::endl;
        return FAILURE;
    }
    return SUCCESS;
}
