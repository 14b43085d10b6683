#pragma once
#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// Parameterised tests over a table of named cases: each test is named after its case, and the case
// prints as its name instead of as raw bytes. A test file brings the printer into the namespace of its
// case type (`using named_cases::PrintTo;`) so that gtest finds it there.
namespace named_cases {

template <class Case>
concept Named = requires(const Case& c) {
  { c.name } -> std::convertible_to<std::string_view>;
};

template <Named Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << std::string_view(c.name);
}

struct ByName {
  template <Named Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace named_cases
