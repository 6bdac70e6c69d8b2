/*
 * Turns a possibly null or empty environment value, or else the fallback, into a folder prefix:
 * "/a" becomes "/a/", "/a/" stays.
 */
#include "demoModelsFolder.h"

std::string demoModelsFolder(const char * environmentValue, const std::string & builtInFolder)
{
    std::string folder = ((environmentValue != nullptr) && (*environmentValue != '\0')) ? environmentValue
                                                                                          : builtInFolder;
    if (folder.empty() || (folder.back() != '/')) {
        folder += '/';
    }
    return folder;
}
