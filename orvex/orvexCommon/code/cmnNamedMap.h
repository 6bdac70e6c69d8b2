// Items kept by pointer under unique names.
#pragma once

#include <cmnClassServicesBase.h>
#include <cmnGenericObject.h>
#include <cmnLogger.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// Names are unique, case-sensitive and ordered by their bytes taken as unsigned (a name before every
// longer name that begins with it). The map never copies, clones or compares items; an item may be
// null. It deletes an item only in RemoveItem and DeleteAll, and only when it owns its items;
// destroying the map deletes none. Its three failure messages are logged at the level the caller
// passes, with no file and line: as class-level lines of the owner's class once SetOwner was called
// (filtered by that class's mask), otherwise as free lines beginning "cmnNamedMap::" (filtered by
// the function mask). Items are printed by their own stream output operator, so any item type that
// has one can be listed. No lock: one thread at a time, or the holder's lock.
template <class _elementType>
class cmnNamedMap
{
public:
    typedef _elementType element_type;
    typedef std::map<std::string, _elementType *> MapType;
    typedef typename MapType::iterator iterator;
    typedef typename MapType::const_iterator const_iterator;

    explicit cmnNamedMap(const bool ownsItems = false):
        cmnNamedMap(std::string("undefined"), ownsItems)
    {}
    cmnNamedMap(const std::string & mapName, const bool ownsItems = false):
        OwnsItems(ownsItems),
        MapName(mapName),
        OwnerServices(nullptr)
    {}
    // Without it a quoted name would convert to the ownership flag.
    cmnNamedMap(const char * mapName, const bool ownsItems = false):
        cmnNamedMap(std::string(mapName), ownsItems)
    {}
    // A copy of an owning map would delete the same items twice.
    cmnNamedMap(const cmnNamedMap &) = delete;
    cmnNamedMap & operator=(const cmnNamedMap &) = delete;
    ~cmnNamedMap() = default;

    // Keeps the owner's class services as they are at the call; the last call wins.
    void SetOwner(const cmnGenericObject & owner) {
        OwnerServices = owner.Services();
    }
    cmnClassServicesBase * GetOwnerServices(void) const {
        return OwnerServices;
    }
    cmnLODMultiplexerStreambuf<char> * GetLogMultiplexer(void) const {
        return cmnLogger::GetMultiplexer();
    }

    // False, and the item neither stored nor deleted, when the name is already present.
    bool AddItem(const std::string & name, _elementType * item, const cmnLogLevel lod) {
        const const_iterator found = Entries.find(name);
        if (found != Entries.end()) {
            Log(lod, [&](std::ostream & line) {
                line << "AddItem: map \"" << MapName << "\" already contains an item named \"" << name << "\".";
            });
            return false;
        }
        Entries.emplace(name, item);
        return true;
    }

    bool FindItem(const std::string & name) const {
        return Entries.find(name) != Entries.end();
    }

    // Null both for an absent name (logged) and for a name stored with a null item (not logged).
    _elementType * GetItem(const std::string & name, const cmnLogLevel lod) const {
        const const_iterator found = Entries.find(name);
        if (found == Entries.end()) {
            Log(lod, [&](std::ostream & line) {
                line << "GetItem: can't find \"" << name << "\" in map \"" << MapName << "\"";
            });
            return nullptr;
        }
        return found->second;
    }

    // Deletes the item first when the map owns its items.
    bool RemoveItem(const std::string & name, const cmnLogLevel lod) {
        const iterator found = Entries.find(name);
        if (found == Entries.end()) {
            Log(lod, [&](std::ostream & line) {
                line << "RemoveItem: can't find \"" << name << "\" in map \"" << MapName << "\"";
            });
            return false;
        }
        if (OwnsItems) {
            delete found->second;
        }
        Entries.erase(found);
        return true;
    }

    // Deletes every item in name order when the map owns them, then empties the map.
    void DeleteAll(void) {
        if (OwnsItems) {
            for (const auto & entry : Entries) {
                delete entry.second;
            }
        }
        Entries.clear();
    }

    void GetNames(std::vector<std::string> & names) const {
        names.clear();
        for (const auto & entry : Entries) {
            names.push_back(entry.first);
        }
    }
    std::vector<std::string> GetNames(void) const {
        std::vector<std::string> names;
        GetNames(names);
        return names;
    }

    // Calls an operation of the item type without argument on every item, in name order; results
    // are ignored and null items skipped.
    template <class _operation>
    void ForEachItem(_operation operation) const {
        for (const auto & entry : Entries) {
            if (entry.second) {
                std::invoke(operation, *entry.second);
            }
        }
    }
    template <class _operation>
    void ForEachVoid(_operation operation) const {
        ForEachItem(operation);
    }

    iterator begin(void) {
        return Entries.begin();
    }
    iterator end(void) {
        return Entries.end();
    }
    const_iterator begin(void) const {
        return Entries.begin();
    }
    const_iterator end(void) const {
        return Entries.end();
    }

    // The entries themselves: changes through it bypass every test and message of the map.
    MapType & GetEntries(void) {
        return Entries;
    }
    const MapType & GetEntries(void) const {
        return Entries;
    }

    const std::string & GetMapName(void) const {
        return MapName;
    }
    bool GetOwnsItems(void) const {
        return OwnsItems;
    }

    // One line per entry in name order: - <map name>[<index>] ("<name>"): <item's text>
    void ToStream(std::ostream & outputStream) const {
        size_t index = 0;
        for (const auto & entry : Entries) {
            outputStream << "- " << MapName << "[" << index << "] (\"" << entry.first << "\"): ";
            if (entry.second) {
                outputStream << *(entry.second);
            } else {
                outputStream << "null";
            }
            outputStream << std::endl;
            ++index;
        }
    }

private:
    // Formats the message only when the masks let the level through.
    template <class _writer>
    void Log(const cmnLogLevel lod, _writer writeMessage) const {
        const bool enabled = OwnerServices ? cmnLogger::IsClassEnabled(OwnerServices, lod)
                                           : cmnLogger::IsFunctionEnabled(lod);
        if (!enabled) {
            return;
        }
        cmnLODOutputMultiplexer line(GetLogMultiplexer(), lod);
        line << cmnLogLevelToString(lod);
        if (OwnerServices) {
            line << " Class " << cmnLogClassName(OwnerServices) << ": ";
        } else {
            line << " cmnNamedMap::";
        }
        writeMessage(line);
        line << std::endl;
    }

    MapType Entries;
    const bool OwnsItems;
    const std::string MapName;
    cmnClassServicesBase * OwnerServices;
};
