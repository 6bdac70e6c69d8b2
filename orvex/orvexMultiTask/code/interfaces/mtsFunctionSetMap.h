// Function sets by name, shared between the threads that add, look up and remove them.
#pragma once

#include <cmnGenericObject.h>
#include <cmnLogger.h>
#include <cmnNamedMap.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A manager component keeps one set of functions per peer (component or process). Sets are added
// by the thread that adds a peer, removed by the disconnection clean-up, and looked up by command
// handlers, some of which run in their callers' threads. So every lookup, insertion and removal
// holds the lock for that step only, and a lookup hands out shared ownership: a set removed while
// a caller still uses it lives until that caller lets it go. The messages are those of the named
// map underneath (its name, the owner's class, the level the caller passes).
template <class _setType>
class mtsFunctionSetMap
{
public:
    typedef std::shared_ptr<_setType> SetPointer;

    explicit mtsFunctionSetMap(const std::string & mapName):
        Map(mapName, true)
    {}
    mtsFunctionSetMap(const mtsFunctionSetMap &) = delete;
    mtsFunctionSetMap & operator=(const mtsFunctionSetMap &) = delete;
    ~mtsFunctionSetMap() {
        Map.DeleteAll();
    }

    void SetOwner(const cmnGenericObject & owner) {
        const Lock lock(Mutex);
        Map.SetOwner(owner);
    }

    // False (logged at lod) when the name is taken; the map then holds no share of the set.
    bool AddItem(const std::string & name, const SetPointer & set, const cmnLogLevel lod) {
        std::unique_ptr<SetPointer> entry(new SetPointer(set));
        const Lock lock(Mutex);
        if (!Map.AddItem(name, entry.get(), lod)) {
            return false;
        }
        entry.release();
        return true;
    }
    bool FindItem(const std::string & name) const {
        const Lock lock(Mutex);
        return Map.FindItem(name);
    }
    // null when absent (logged at lod; 0 logs nothing)
    SetPointer GetItem(const std::string & name, const cmnLogLevel lod) const {
        const Lock lock(Mutex);
        const SetPointer * entry = Map.GetItem(name, lod);
        return entry ? *entry : SetPointer();
    }
    // Drops the map's share; false (logged at lod) when absent. A set whose last share this was is
    // destroyed after the lock is released.
    bool RemoveItem(const std::string & name, const cmnLogLevel lod) {
        SetPointer last;
        const Lock lock(Mutex);
        if (const SetPointer * entry = Map.GetItem(name, 0)) {
            last = *entry;
        }
        return Map.RemoveItem(name, lod);
    }
    std::vector<std::string> GetNames(void) const {
        const Lock lock(Mutex);
        return Map.GetNames();
    }

private:
    typedef std::lock_guard<std::mutex> Lock;

    mutable std::mutex Mutex;
    // owns its entries, each one share of a set
    cmnNamedMap<SetPointer> Map;
};
