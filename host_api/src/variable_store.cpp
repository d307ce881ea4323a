/*
 * Keeps every variable in one map keyed by kind and name, each with its value, write count and
 * property map, all guarded by one mutex. A write replaces the value and increments the count. It
 * then either calls the observer at once or, while a transaction is open, queues the write. The
 * outermost endTransaction replays the queued writes in the order they were stored.
 */
#include "plugin/simulation/variable_store.h"

namespace plugin::simulation {

const char* kindName(VariableKind kind) {
    switch (kind) {
        case VariableKind::Input:
            return "input";
        case VariableKind::Output:
            return "output";
        case VariableKind::State:
            return "state";
        case VariableKind::Config:
            return "config";
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer.
    return "?";
}

void VariableStore::declare(VariableKind kind, const std::string& name, const Variant& initial) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replacing the whole entry resets the value, the write count and the properties. Writes
    // already held for this name are still delivered at the end of the transaction.
    entries_[{kind, name}] = Entry{initial, 0, {}};
}

bool VariableStore::contains(VariableKind kind, const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.count({kind, name}) != 0;
}

std::vector<std::string> VariableStore::names(VariableKind kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> result;
    // The map orders keys by kind, then by name, so the names of one kind come out sorted.
    for (const auto& [key, entry] : entries_)
        if (key.first == kind) result.push_back(key.second);
    return result;
}

Variant VariableStore::read(VariableKind kind, const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find({kind, name});
    // The returned copy shares the stored value. A later write replaces the entry's Variant, so
    // the copy keeps the old value and its id.
    return it == entries_.end() ? Variant() : it->second.value;
}

bool VariableStore::write(VariableKind kind, const std::string& name, const Variant& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find({kind, name});
    if (it == entries_.end()) return false;
    it->second.value = value;
    ++it->second.writes;
    // Each held write keeps its own copy of the value. Writing 1 and then 2 inside a transaction
    // therefore produces two notifications later, 1 and then 2.
    if (openTransactions_ > 0)
        heldWrites_.push_back({kind, name, value});
    else if (writeObserver_)
        writeObserver_(kind, name, value);
    return true;
}

void VariableStore::observeWrites(WriteObserver observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    writeObserver_ = std::move(observer);
}

void VariableStore::beginTransaction() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++openTransactions_;
}

void VariableStore::endTransaction() {
    std::lock_guard<std::mutex> lock(mutex_);
    // For example, begin, begin, end leaves a depth of 1 and returns. The second end brings the
    // depth to 0 and flushes. An extra end at depth 0 returns at once.
    if (openTransactions_ == 0 || --openTransactions_ > 0) return;
    std::vector<Write> held;
    // Swapping first empties heldWrites_ even when no observer is set, so those writes are
    // discarded rather than kept for a later observer.
    held.swap(heldWrites_);
    if (!writeObserver_) return;
    for (const Write& write : held) writeObserver_(write.kind, write.name, write.value);
}

std::uint64_t VariableStore::writeCount(VariableKind kind, const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find({kind, name});
    return it == entries_.end() ? 0 : it->second.writes;
}

Variant VariableStore::property(VariableKind kind, const std::string& name,
                                const std::string& property) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find({kind, name});
    if (it == entries_.end()) return Variant();
    auto prop = it->second.properties.find(property);
    return prop == it->second.properties.end() ? Variant() : prop->second;
}

bool VariableStore::setProperty(VariableKind kind, const std::string& name,
                                const std::string& property, const Variant& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find({kind, name});
    // Like write, this refuses properties of variables that were never declared.
    if (it == entries_.end()) return false;
    it->second.properties[property] = value;
    return true;
}

}  // namespace plugin::simulation
