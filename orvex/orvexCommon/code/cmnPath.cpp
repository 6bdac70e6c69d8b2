/*
 * Keeps an ordered list of directories and finds files by trying them from front to back, the
 * first readable match by the requested mode ending the search. Text enters either through Add,
 * where the Tokenizer splits it at ';' and honours quotes, or from an environment variable, split
 * at ':' without it. Both routes gather the directories in a vector first and end in Insert, the
 * one place where the list grows. The forms relative to the root variable only build a string and
 * pass it to Add.
 */
#include <cmnPath.h>

#include <cmnLogger.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include <unistd.h>

CMN_IMPLEMENT_SERVICES(cmnPath);

namespace {
    const char * const OrvexRootVariable = "ORVEX_ROOT";
    // Part of a directory name as well as of log text: GetOrvexShare appends it, giving
    // "/share/orvex-1.0".
    const char * const OrvexVersion = "1.0";
    // Separator of directory lists held by environment variables on this platform.
    const char EnvironmentListSeparator = ':';
}


cmnPath::cmnPath()
{
    Tokenizer.SetDelimiters(";");
    Tokenizer.SetEscapeCharacters("");
}


cmnPath::cmnPath(const std::string & path)
{
    // The Tokenizer must be set up before Set, which parses at once.
    Tokenizer.SetDelimiters(";");
    Tokenizer.SetEscapeCharacters("");
    Set(path);
}


cmnPath::~cmnPath()
{
}


const char * cmnPath::PositionName(bool addAtBeginning)
{
    return addAtBeginning ? "beginning" : "end";
}


void cmnPath::LogAdding(const std::string & path, bool addAtBeginning) const
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Adding the following \"" << path << "\" at the "
                               << PositionName(addAtBeginning) << std::endl;
}


void cmnPath::Insert(const std::vector<std::string> & directories, bool addAtBeginning)
{
    // The insertion point is taken once so that the new directories keep their order.
    const std::list<std::string>::iterator position = addAtBeginning ? Path.begin() : Path.end();
    // Inserts before the position: "/a;/b" added to a list holding "/c" gives /a, /b, /c at the
    // beginning and /c, /a, /b at the end. Duplicates are kept.
    Path.insert(position, directories.begin(), directories.end());
    CMN_LOG_CLASS_INIT_VERBOSE << "Path is now set to: " << ToString() << std::endl;
}


void cmnPath::Set(const std::string & path)
{
    Path.clear();
    // On the emptied list both ends are the same place, so the flag only shows in the log.
    Add(path, true);
}


void cmnPath::Add(const std::string & path, bool addAtBeginning)
{
    LogAdding(path, addAtBeginning);
    Tokenizer.Parse(path); // throws on an unclosed quote, before the list changes
    std::vector<std::string> directories;
    // The token array ends with a null pointer, not a count.
    for (const char * const * token = Tokenizer.GetTokensArray(); *token != nullptr; ++token) {
        directories.push_back(*token);
    }
    Insert(directories, addAtBeginning);
}


bool cmnPath::AddFromEnvironment(const std::string & variableName, bool addAtBeginning)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Adding path defined by the environment variable \"" << variableName
                               << "\" at the " << PositionName(addAtBeginning) << std::endl;
    const char * value = std::getenv(variableName.c_str());
    // Only an undefined variable fails; one defined as empty adds nothing and returns true.
    if (value == nullptr) {
        CMN_LOG_CLASS_INIT_ERROR << "The environment variable \"" << variableName
                                 << "\" doesn't seem to be defined" << std::endl;
        return false;
    }
    LogAdding(value, addAtBeginning);
    // No quoting in environment lists: every character but the separator belongs to a directory.
    std::vector<std::string> directories;
    std::istringstream list(value);
    std::string directory;
    while (std::getline(list, directory, EnvironmentListSeparator)) {
        // Empty pieces are dropped: "/a::/b" gives /a and /b.
        if (!directory.empty()) {
            directories.push_back(directory);
        }
    }
    Insert(directories, addAtBeginning);
    return true;
}


bool cmnPath::AddRelative(const char * operationName, bool baseFound, const std::string & base,
                          const std::string & subdirectory, bool addAtBeginning)
{
    if (!baseFound) {
        CMN_LOG_CLASS_INIT_ERROR << operationName << ": the environment variable \""
                                 << OrvexRootVariable << "\" doesn't seem to be defined" << std::endl;
        return false;
    }
    // Add parses the joined text like any other, so a ';' in it still separates directories.
    Add(base + "/" + subdirectory, addAtBeginning);
    return true;
}


bool cmnPath::AddRelativeToOrvexRoot(const std::string & subdirectory, bool addAtBeginning)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Adding path \"" << subdirectory << "\" relative to "
                               << OrvexRootVariable << " at the " << PositionName(addAtBeginning) << std::endl;
    std::string root;
    const bool found = GetOrvexRoot(root);
    return AddRelative("AddRelativeToOrvexRoot", found, root, subdirectory, addAtBeginning);
}


bool cmnPath::AddRelativeToOrvexShare(const std::string & subdirectory, bool addAtBeginning)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Adding path \"" << subdirectory << "\" relative to "
                               << OrvexRootVariable << "/share/orvex-" << OrvexVersion << "/ at the "
                               << PositionName(addAtBeginning) << std::endl;
    std::string share;
    const bool found = GetOrvexShare(share);
    return AddRelative("AddRelativeToOrvexShare", found, share, subdirectory, addAtBeginning);
}


std::string cmnPath::Find(const std::string & fileName, AccessModeType mode) const
{
    return FindWithSubdirectory(fileName, "", mode);
}


// Each directory is exhausted before the next: for path "/a;/b", subdirectory "s" and file "f" the
// order is /a/s/f, /a/f, /b/s/f, /b/f. Without a match the result is an empty string.
std::string cmnPath::FindWithSubdirectory(const std::string & fileName,
                                          const std::string & subdirectory,
                                          AccessModeType mode) const
{
    for (const std::string & directory : Path) {
        std::vector<std::string> candidates;
        if (!subdirectory.empty()) {
            candidates.push_back(directory + "/" + subdirectory + "/" + fileName);
        }
        candidates.push_back(directory + "/" + fileName);
        for (const std::string & candidate : candidates) {
            // The mode goes to access unchanged, so its values must be that call's own; the test
            // uses the process's real user and group and accepts a directory too.
            if (access(candidate.c_str(), mode) == 0) {
                CMN_LOG_CLASS_RUN_VERBOSE << "Found \"" << candidate << "\" in path " << ToString() << std::endl;
                return candidate;
            }
        }
    }
    CMN_LOG_CLASS_RUN_WARNING << "Couldn't find file \"" << fileName << "\" in path " << ToString() << std::endl;
    return std::string();
}


bool cmnPath::Remove(const std::string & directory)
{
    // Compares exact text, so "/a/" does not match "/a", and takes out the first match only: a
    // directory added twice is still found by Has afterwards.
    const std::list<std::string>::iterator found = std::find(Path.begin(), Path.end(), directory);
    if (found == Path.end()) {
        CMN_LOG_CLASS_INIT_VERBOSE << "Directory " << directory << " not found in current path." << std::endl;
        return false;
    }
    Path.erase(found);
    CMN_LOG_CLASS_INIT_VERBOSE << "Directory " << directory
                               << " found and removed from current path. Path is now set to: "
                               << ToString() << std::endl;
    return true;
}


bool cmnPath::Has(const std::string & directory) const
{
    return std::find(Path.begin(), Path.end(), directory) != Path.end();
}


void cmnPath::ToStream(std::ostream & outputStream) const
{
    // Empty before the first directory and ';' from then on, so none trails: "/a;/b".
    const char * separator = "";
    for (const std::string & directory : Path) {
        outputStream << separator << directory;
        separator = ";";
    }
}


const std::string & cmnPath::DirectorySeparator()
{
    static const std::string separator("/");
    return separator;
}


std::string cmnPath::GetWorkingDirectory()
{
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means the buffer was too small, and only then is a retry useful. Sizes double
        // from 256; 1048576 still passes this test, so the last attempt has 2097152 bytes. Any
        // other error, or failure at that size, gives an empty string.
        if (errno != ERANGE || buffer.size() > (1u << 20)) {
            return std::string();
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}


// On false the result is left untouched; a variable defined as empty counts as found.
bool cmnPath::GetOrvexRoot(std::string & result)
{
    const char * value = std::getenv(OrvexRootVariable);
    if (value == nullptr) {
        return false;
    }
    result = value;
    return true;
}


// Only joins text, without checking that the directory exists: root "/opt/orvex" gives
// "/opt/orvex/share/orvex-1.0".
bool cmnPath::GetOrvexShare(std::string & result)
{
    if (!GetOrvexRoot(result)) {
        return false;
    }
    result.append("/share/orvex-");
    result.append(OrvexVersion);
    return true;
}
