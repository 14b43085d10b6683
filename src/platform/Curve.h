#pragma once
#include <vector>

namespace engine {

// A curve of float over float given by keys, linear between keys and flat outside them.
class Curve {
 public:
  struct Key {
    float time;
    float value;
  };

  Curve() = default;
  Curve(std::initializer_list<Key> keys);

  float Evaluate(float t) const;
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;  // sorted by time
};

}  // namespace engine
