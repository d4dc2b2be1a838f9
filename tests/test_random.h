// Random choices for the tests that run random cases, from a seed a failure
// shows, so that the case can be run again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

class TestRandom {
 public:
  explicit TestRandom(unsigned seed) : engine_(seed) {}
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_);
  }
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }
  template <typename T>
  void Shuffle(std::vector<T>& items) {
    std::shuffle(items.begin(), items.end(), engine_);
  }

 private:
  std::mt19937 engine_;
};
