#pragma once
// A checked array for component settings: a bad index throws IndexOutOfRange, which stops
// the current handler. Indices are compared as unsigned numbers, so -1 fails like one past
// the end.
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/core/Errors.h"

namespace engine {

template <class T>
class Array {
public:
    Array() = default;
    Array(std::initializer_list<T> items) : items_(items) {}
    explicit Array(std::size_t n) : items_(n) {}

    template <std::integral I>
    T& operator[](I i) {
        return items_[check(i)];
    }
    template <std::integral I>
    const T& operator[](I i) const {
        return items_[check(i)];
    }

    int Length() const { return static_cast<int>(items_.size()); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void resize(std::size_t n) { items_.resize(n); }
    void push_back(T v) { items_.push_back(std::move(v)); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::vector<T>& raw() { return items_; }
    const std::vector<T>& raw() const { return items_; }

private:
    template <std::integral I>
    std::size_t check(I i) const {
        const auto u = static_cast<std::size_t>(i);
        if (u >= items_.size()) throw IndexOutOfRange(u, items_.size());
        return u;
    }
    std::vector<T> items_;
};

}  // namespace engine
