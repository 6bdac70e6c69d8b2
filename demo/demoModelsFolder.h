// Where the demo finds the robot file and the meshes.
#pragma once

#include <string>

// The folder of the environment variable ORVEX_MODELS when it is set and not empty, else the
// built-in folder; always with a final "/", as the file names are appended to it as they stand.
std::string demoModelsFolder(const char * environmentValue, const std::string & builtInFolder);
