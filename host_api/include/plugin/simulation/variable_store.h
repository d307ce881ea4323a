#pragma once
// The host's variables of one device or unit, by kind and name.
//
// Threads: every operation may be called from any thread; a device writes its state
// variables from its own threads while the host cycles. Values are variants, so a read
// hands out a shared, immutable value and never blocks a writer for long.
// Lock order: the write observer runs under the store's lock (so that it sees the writes
// in the order they were stored and is never called once it was replaced); it must not
// call the store.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "velk/core/variant.h"

namespace plugin::simulation {

using velk::core::variant::Variant;

enum class VariableKind { Input, Output, State, Config };

// "input", "output", "state" or "config".
const char* kindName(VariableKind kind);

class VariableStore {
  public:
    // Declares a variable; declaring a name again resets it to `initial`.
    void declare(VariableKind kind, const std::string& name, const Variant& initial);
    bool contains(VariableKind kind, const std::string& name) const;
    std::vector<std::string> names(VariableKind kind) const;

    // An undeclared name reads as an empty variant.
    Variant read(VariableKind kind, const std::string& name) const;
    // Stores the value and counts the write. Returns false, storing nothing, for an
    // undeclared name.
    bool write(VariableKind kind, const std::string& name, const Variant& value);
    // Writes since the variable was declared.
    std::uint64_t writeCount(VariableKind kind, const std::string& name) const;

    // Hears every stored write, on the writing thread; an empty function hears none.
    using WriteObserver =
        std::function<void(VariableKind kind, const std::string& name, const Variant& value)>;
    void observeWrites(WriteObserver observer);
    // While a transaction is open, on any thread, writes are stored at once but the
    // observer hears them only when the outermost transaction ends, all together and in
    // the order they were stored. Transactions nest; an end without a begin is ignored.
    void beginTransaction();
    void endTransaction();

    Variant property(VariableKind kind, const std::string& name, const std::string& property) const;
    bool setProperty(VariableKind kind, const std::string& name, const std::string& property,
                     const Variant& value);

  private:
    struct Entry {
        Variant value;
        std::uint64_t writes = 0;
        std::map<std::string, Variant> properties;
    };
    using Key = std::pair<VariableKind, std::string>;

    mutable std::mutex mutex_;
    struct Write {
        VariableKind kind;
        std::string name;
        Variant value;
    };

    std::map<Key, Entry> entries_;
    WriteObserver writeObserver_;
    int openTransactions_ = 0;
    std::vector<Write> heldWrites_;  // for the observer, while a transaction is open
};

}  // namespace plugin::simulation
