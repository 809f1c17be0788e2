// The short lists kept inside their owner: whatever is added and removed,
// the list reads back as a vector given the same calls would, in order,
// across the step from inside to the heap and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/inline_list.h"

namespace {

struct Op {
  bool add;
  int value;
};

TEST(InlineList, ReadsAsAVectorGivenTheSameAddsAndRemovals) {
  const std::vector<std::vector<Op>> cases = {
      {},
      {{true, 1}},
      {{true, 1}, {false, 1}},
      {{true, 1}, {true, 2}, {true, 3}},                           // onto the heap, in order
      {{true, 1}, {true, 2}, {false, 1}},                          // back inside: the survivor stays
      {{true, 1}, {true, 2}, {true, 3}, {false, 2}, {true, 4}},    // out, in, and out again
      {{true, 7}, {true, 7}, {true, 8}, {false, 7}},               // every equal entry goes
      {{true, 1}, {false, 9}},                                     // removing what is absent
      {{true, 1}, {true, 2}, {true, 3}, {false, 1}, {false, 2}, {false, 3}, {true, 5}},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    InlineList<int, 2> list;
    std::vector<int> expected;
    for (const Op& op : cases[c]) {
      if (op.add) {
        list.push_back(op.value);
        expected.push_back(op.value);
      } else {
        list.erase(op.value);
        std::erase(expected, op.value);
      }
      ASSERT_EQ(std::vector<int>(list.begin(), list.end()), expected) << "case " << c;
      ASSERT_EQ(list.size(), expected.size()) << "case " << c;
      ASSERT_EQ(list.empty(), expected.empty()) << "case " << c;
    }
  }
}

}  // namespace
