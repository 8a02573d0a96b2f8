#pragma once

#include "core/model/Error.h"

#include <functional>
#include <optional>
#include <string>

namespace brindlet {

/// The key-value storage the persisted state lives in. Every call returns at once; the work
/// (file reads and writes) happens elsewhere and the callback reports the outcome later, possibly
/// on another thread or before the call returns. Callers that touch their own state from a
/// callback must hand it back to their thread themselves. Calls on one key take effect in the
/// order they were made, so of several writes in flight the last one made is the one kept.
class StorageAdapter {
public:
    using ReadDone = std::function<void(Result<std::optional<std::string>>)>;
    using WriteDone = std::function<void(Result<void>)>;

    virtual ~StorageAdapter() = default;

    /// The text stored under `key`, or nothing when the key holds no value.
    virtual void getItem(std::string key, ReadDone done) = 0;
    /// Stores `value` under `key`, replacing what was there as one step.
    virtual void setItem(std::string key, std::string value, WriteDone done) = 0;
    /// Keeps the value of `from` under `to` (replacing what `to` held) so that a later write of
    /// `from` cannot destroy it; `from` may hold nothing afterwards. Works on the stored bytes,
    /// so a value that is not valid text survives too.
    virtual void moveItem(std::string from, std::string to, WriteDone done) = 0;
};

} // namespace brindlet
