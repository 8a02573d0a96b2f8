/*
 * Stands in for real storage by keeping strings in a map and running callbacks inside the call
 * itself. Tests set the public members to inject errors or hold reads back, then inspect the map
 * and the write counter.
 */
#pragma once

#include "core/state/StorageAdapter.h"

#include <map>
#include <vector>

namespace brindlet::test {

/// In-memory storage that answers at once, or holds reads back until the test answers them.
class FakeStorage : public StorageAdapter {
public:
    std::map<std::string, std::string> items;
    bool holdReads = false;
    std::vector<ReadDone> heldReads;
    std::optional<Error> readError;
    std::optional<Error> writeError;
    std::optional<Error> moveError;
    int writes = 0;

    void getItem(std::string key, ReadDone done) override
    {
        if (holdReads) {
            heldReads.push_back(std::move(done));
            return;
        }
        done(read(key));
    }

    void setItem(std::string key, std::string value, WriteDone done) override
    {
        // Counts attempts, so a write that fails with writeError is included although the map
        // stays unchanged.
        ++writes;
        if (writeError)
            return done(std::unexpected(*writeError));
        items[key] = std::move(value);
        done({});
    }

    void moveItem(std::string from, std::string to, WriteDone done) override
    {
        if (moveError)
            return done(std::unexpected(*moveError));
        // A missing source changes nothing and still reports success.
        if (const auto it = items.find(from); it != items.end()) {
            items[to] = it->second;
            items.erase(from);
        }
        done({});
    }

    Result<std::optional<std::string>> read(const std::string& key) const
    {
        if (readError)
            return std::unexpected(*readError);
        const auto it = items.find(key);
        return it == items.end() ? std::nullopt : std::optional(it->second);
    }

    /// Answers the held reads with what is stored now.
    void answerHeldReads(const std::string& key)
    {
        // The list is emptied before any callback runs, so a callback that reads again queues into
        // a fresh list. Held reads do not remember their keys; all get the value of the key passed
        // here.
        for (ReadDone& done : std::exchange(heldReads, {}))
            done(read(key));
    }
};

} // namespace brindlet::test
