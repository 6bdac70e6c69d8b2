// How callables and method-bound commands name the object whose method they call.
#pragma once

#include <string>

// Chosen by the object's static type, through overloads on a pointer to it. Any class that has no
// overload of its own is "UnnamedObject". A class that has a name to show declares its overload
// next to itself, in its own header:
//
//   std::string mtsObjectName(const someClass * object);
//
// and serves every class derived from it too, since a conversion to a base pointer ranks above the
// one to const void *. The callers find the overload where they are instantiated (by argument-
// dependent lookup), so a lower layer never needs to know the classes of the higher ones.
inline std::string mtsObjectName(const void *)
{
    return "UnnamedObject";
}
