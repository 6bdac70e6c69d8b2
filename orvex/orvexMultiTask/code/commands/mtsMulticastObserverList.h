// The observers of a multicast command, safe to edit while the event is raised.
#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <vector>

// Observers (not owned) in the order they were added; one may appear more than once. Interfaces
// connect and disconnect while the event may be raised in another thread, so every pass and every
// edit holds one recursive lock:
// - an edit from another thread waits for a pass under way to end: once RemoveCommand has
//   returned, the removed observer is never called again;
// - an observer may edit the list from inside a pass (the same thread holds the lock already): a
//   removed entry is blanked and skipped, and the list closes up when the outermost pass ends, so
//   no other observer is skipped or called twice; one added during a pass is called in it.
// A pass allocates nothing. An observer must not wait, inside its call, for another thread that
// edits the same list.
//
// Ownership and ordering: the list never owns or frees an observer. Whoever frees one (a proxy
// component that goes with its peer, a disconnection) removes it first: the removal takes the lock
// that a pass on another thread holds from its first call to its last, so everything that pass did
// with the observer happens before Remove returns, and no later pass sees it. The raise path costs
// one uncontended lock and no allocation; only an edit ever waits, and only for a pass under way.
template <class _commandType>
class mtsMulticastObserverList
{
public:
    void Add(_commandType * observer) {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        Observers.push_back(observer);
    }

    // the first entry equal to observer; false for null or one that is not registered
    bool Remove(const _commandType * observer) {
        if (!observer) {
            return false;
        }
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        for (typename std::vector<_commandType *>::iterator entry = Observers.begin();
             entry != Observers.end(); ++entry) {
            if (*entry == observer) {
                if (PassDepth > 0) {
                    *entry = nullptr;
                    HasBlanks = true;
                } else {
                    Observers.erase(entry);
                }
                return true;
            }
        }
        return false;
    }

    // calls call(observer) for each observer, in order
    template <class _callType>
    void ForEach(_callType call) {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        ++PassDepth;
        // by index and size read anew: an observer may add to the list and make it grow
        for (size_t index = 0; index < Observers.size(); ++index) {
            _commandType * observer = Observers[index];
            if (observer) {
                call(observer);
            }
        }
        if ((--PassDepth == 0) && HasBlanks) {
            Observers.erase(std::remove(Observers.begin(), Observers.end(), nullptr), Observers.end());
            HasBlanks = false;
        }
    }

    // a copy of the observers, in order
    std::vector<_commandType *> GetObservers(void) const {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        std::vector<_commandType *> observers;
        for (_commandType * observer : Observers) {
            if (observer) {
                observers.push_back(observer);
            }
        }
        return observers;
    }

    // "\n  Registered observers:\n" and "  . CallBack [i]: " before each observer's own text, or
    // " with no registered observers"
    void ToStream(std::ostream & outputStream) const {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        size_t number = 0;
        for (const _commandType * observer : Observers) {
            if (observer) {
                outputStream << (number == 0 ? "\n  Registered observers:\n" : "")
                             << "  . CallBack [" << number << "]: ";
                observer->ToStream(outputStream);
                ++number;
            }
        }
        if (number == 0) {
            outputStream << " with no registered observers";
        }
    }

private:
    mutable std::recursive_mutex Mutex;
    std::vector<_commandType *> Observers;
    unsigned int PassDepth = 0;
    bool HasBlanks = false;
};
