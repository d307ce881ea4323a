/*
 * Every component is value-initialised, built from exactly N arguments converted to T, compared
 * exactly with no tolerance, and added or subtracted one component at a time.
 */
#pragma once
// A fixed-size vector of N components; the system uses Vector<float, 2> for positions.

#include <cstddef>
#include <type_traits>

namespace velk::math {

template <class T, std::size_t N>
class Vector {
  public:
    // Value-initialises every component, so a default Vector2f is (0, 0), the position of the null
    // pose.
    Vector() : components_{} {}
    // Enabled only for exactly N arguments, so a lone argument never converts implicitly; each
    // argument is cast to T, so int or double values narrow without a diagnostic.
    template <class... Args, class = std::enable_if_t<sizeof...(Args) == N>>
    Vector(Args... values) : components_{static_cast<T>(values)...} {}
    virtual ~Vector() = default;
    Vector(const Vector&) = default;
    Vector& operator=(const Vector&) = default;

    T& operator[](std::size_t i) { return components_[i]; }
    const T& operator[](std::size_t i) const { return components_[i]; }

    // x() and y() read components 0 and 1 unchecked, so they assume N is at least 2.
    T& x() { return components_[0]; }
    T x() const { return components_[0]; }
    T& y() { return components_[1]; }
    T y() const { return components_[1]; }

    // Exact comparison: a NaN component makes a vector unequal even to itself.
    bool operator==(const Vector& other) const {
        for (std::size_t i = 0; i < N; ++i)
            if (components_[i] != other.components_[i]) return false;
        return true;
    }
    bool operator!=(const Vector& other) const { return !(*this == other); }

    // Sum and difference are computed in double precision and rounded once per component.
    friend Vector operator+(const Vector& a, const Vector& b) {
        Vector result;
        for (std::size_t i = 0; i < N; ++i)
            result[i] = static_cast<T>(static_cast<double>(a[i]) + static_cast<double>(b[i]));
        return result;
    }
    friend Vector operator-(const Vector& a, const Vector& b) {
        Vector result;
        for (std::size_t i = 0; i < N; ++i)
            result[i] = static_cast<T>(static_cast<double>(a[i]) - static_cast<double>(b[i]));
        return result;
    }

  private:
    T components_[N];
};

using Vector2f = Vector<float, 2>;

}  // namespace velk::math
