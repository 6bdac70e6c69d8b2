/*
  Reading the text of a robot file line.  A number that cannot be read leaves
  its destination as it was (the stream's own extraction would overwrite it with 0), and
  the stream's failure carries over to everything read after it.
*/
#pragma once

#include <algorithm>
#include <cctype>
#include <istream>
#include <string>

inline bool robReadNumber(std::istream & inputStream, double & destination)
{
    double value;
    if (inputStream >> value) {
        destination = value;
        return true;
    }
    return false;
}

// Words of a robot file are compared in upper case.
inline std::string robUpperCase(std::string word)
{
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char character) { return static_cast<char>(std::toupper(character)); });
    return word;
}
