#pragma once
// The host's variable value: a shared, type-erased value plus an id drawn from a
// process-wide counter when the value is made. Copies share the value and keep the id,
// so a reader can tell a fresh write from a value it has seen (units compare ids).
//
// Threads: a Variant is immutable once built; copies may be made and dropped on any
// thread. The id counter lives in velk_core, so every plug-in loaded into one process
// draws from the same sequence.

#include <atomic>
#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <exception>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace velk::core::variant {

class Id {
  public:
    constexpr Id() = default;
    constexpr explicit Id(std::uint32_t value) : value_(value) {}

    std::uint32_t value() const { return value_; }
    bool operator==(Id other) const { return value_ == other.value_; }
    bool operator!=(Id other) const { return value_ != other.value_; }

    // The id of an empty variant; never drawn from the counter.
    static const Id null;
    // Next id to hand out. Many threads build values at once, so the post-increment
    // is atomic; ids are still consecutive in construction order.
    static std::atomic<std::uint32_t> g_id;
    static Id next() { return Id(g_id++); }

  private:
    std::uint32_t value_ = 0;
};

class Variant {
    template <class T>
    using IsValue =
        std::enable_if_t<!std::is_same_v<std::decay_t<T>, Variant> && !std::is_array_v<T>>;

  public:
    // Empty: holds nothing, id null.
    Variant() = default;

    // Wraps a copy of `value` under a fresh id. May throw std::bad_alloc.
    template <class T, class = IsValue<T>>
    Variant(const T& value)
        : holder_(boost::make_shared<const boost::any>(value)), id_(Id::next()) {}

    // Text always travels as std::string, never as a character pointer.
    Variant(const char* text) : Variant(std::string(text)) {}
    static Variant fromStdString(const std::string& text) { return Variant(text); }

    bool isEmpty() const { return !holder_; }
    Id id() const { return id_; }
    // Type of the held value; typeid(void) when empty.
    const std::type_info& type() const { return holder_ ? holder_->type() : typeid(void); }
    template <class T>
    bool holds() const {
        return holder_ && boost::any_cast<T>(holder_.get()) != nullptr;
    }

    // The held value when it is exactly a T; a default T when empty or of another type.
    // Never throws.
    template <class T>
    T value() const {
        if (!holder_) return T();
        try {
            return boost::any_cast<T>(*holder_);
        } catch (const std::exception&) {
            return T();
        }
    }

    // Scalar conversions between bool, the integer types, float, double and text.
    // Text converts when it spells a number (or true/false for toBool), read the same
    // under every locale. On failure the result is 0, false or "" and *ok is false.
    bool toBool(bool* ok = nullptr) const;
    int toInt(bool* ok = nullptr) const;
    std::int32_t toInt32(bool* ok = nullptr) const;
    std::uint8_t toUInt8(bool* ok = nullptr) const;
    std::uint16_t toUInt16(bool* ok = nullptr) const;
    float toFloat(bool* ok = nullptr) const;
    std::string toString(bool* ok = nullptr) const;

  private:
    boost::shared_ptr<const boost::any> holder_;
    Id id_ = Id::null;
};

}  // namespace velk::core::variant
