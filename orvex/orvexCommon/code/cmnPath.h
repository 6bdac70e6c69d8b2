/*
  Ordered list of directories searched for a file by name.
*/

#pragma once

#include <cmnGenericObject.h>
#include <cmnClassRegisterMacros.h>
#include <mscTokenizer.h>

#include <list>
#include <ostream>
#include <string>
#include <vector>

/*!
  Directories are searched in list order; the same directory may appear more
  than once.  An explicit list (Set, Add) separates directories with ";"; a
  part in double or single quotes may hold ";", backslashes are ordinary
  characters and empty parts are skipped.  A list read from an environment
  variable (AddFromEnvironment) follows the platform's own convention and is
  split on ":", so that a real PATH can be searched.

  Operations that add directories take a position flag: true adds them at the
  beginning of the list, false at its end; the added directories keep their
  order either way.  Text with an unclosed quote makes the tokenizer throw
  std::runtime_error; the list is then unchanged.
*/
class cmnPath: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    /*! Access modes handed unchanged to the platform's file-access test. */
    typedef short AccessModeType;
    static constexpr AccessModeType AccessExists = 0;
    static constexpr AccessModeType AccessWritable = 2;
    static constexpr AccessModeType AccessReadable = 4;
    static constexpr AccessModeType AccessReadWrite = 6;

    cmnPath();
    cmnPath(const std::string & path);
    virtual ~cmnPath();

    /*! Empties the list, then adds the directories of the text at the
      beginning. */
    void Set(const std::string & path);

    /*! Adds every directory of a ";" separated text. */
    void Add(const std::string & path, bool addAtBeginning = true);

    /*! Adds the directories of the variable's value, split on ":"; false
      when the variable is not defined. */
    bool AddFromEnvironment(const std::string & variableName, bool addAtBeginning = true);

    /*! Adds ORVEX_ROOT/subdirectory; false when ORVEX_ROOT is not defined. */
    bool AddRelativeToOrvexRoot(const std::string & subdirectory, bool addAtBeginning = true);

    /*! Adds ORVEX_ROOT/share/orvex-<version>/subdirectory; false when
      ORVEX_ROOT is not defined. */
    bool AddRelativeToOrvexShare(const std::string & subdirectory, bool addAtBeginning = true);

    /*! Full path of the first directory holding the file with the given
      access, or an empty string. */
    std::string Find(const std::string & fileName, AccessModeType mode = AccessReadable) const;

    /*! As Find, but in each directory tries directory/subdirectory/file
      before directory/file, and only then moves to the next directory. */
    std::string FindWithSubdirectory(const std::string & fileName,
                                     const std::string & subdirectory,
                                     AccessModeType mode = AccessReadable) const;

    /*! Removes the first entry equal to the directory. */
    bool Remove(const std::string & directory);

    bool Has(const std::string & directory) const;

    /*! The directories joined by ";", nothing before, after or at the end. */
    void ToStream(std::ostream & outputStream) const override;

    static const std::string & DirectorySeparator();
    /*! Current working directory, or an empty string when it cannot be
      obtained. */
    static std::string GetWorkingDirectory();
    /*! Copies the value of ORVEX_ROOT; false and the string left alone when
      the variable is not defined. */
    static bool GetOrvexRoot(std::string & result);
    /*! ORVEX_ROOT followed by "/share/orvex-" and the version. */
    static bool GetOrvexShare(std::string & result);

private:
    static const char * PositionName(bool addAtBeginning);
    void LogAdding(const std::string & path, bool addAtBeginning) const;
    void Insert(const std::vector<std::string> & directories, bool addAtBeginning);
    // Adds base/subdirectory, or logs that ORVEX_ROOT is missing when the base was not found.
    bool AddRelative(const char * operationName, bool baseFound, const std::string & base,
                     const std::string & subdirectory, bool addAtBeginning);

    std::list<std::string> Path;
    mscTokenizer Tokenizer;
};
