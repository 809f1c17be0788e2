// The free lists behind scene objects: whatever mix of sizes is taken and
// given back, no two live blocks share a byte and each is aligned for any
// scalar, including blocks carved from one refill and blocks handed back and
// taken again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/storage.h"

namespace {

struct Live {
  unsigned char* p;
  std::size_t bytes;
  unsigned char mark;
};

void ExpectApartAndIntact(std::vector<Live> live) {
  std::sort(live.begin(), live.end(), [](const Live& a, const Live& b) { return a.p < b.p; });
  for (std::size_t i = 0; i < live.size(); ++i) {
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(live[i].p) % alignof(std::max_align_t), 0u);
    if (i + 1 < live.size()) ASSERT_LE(live[i].p + live[i].bytes, live[i + 1].p) << "blocks overlap";
    for (std::size_t b = 0; b < live[i].bytes; ++b) ASSERT_EQ(live[i].p[b], live[i].mark) << "a block was written by another";
  }
}

TEST(Storage, BlocksOfEverySizeStayApartThroughReuse) {
  // Sizes within one class, across classes, the largest class and past it.
  const std::size_t sizes[] = {1, 16, 24, 48, 100, 4096, 5000};
  std::vector<Live> live;
  unsigned char mark = 1;
  auto take = [&](std::size_t bytes) {
    auto* p = static_cast<unsigned char*>(storage::Allocate(bytes));
    std::memset(p, mark, bytes);
    live.push_back({p, bytes, mark});
    mark = static_cast<unsigned char>(mark % 250 + 1);
  };
  for (int round = 0; round < 3000; ++round) take(sizes[round % 7]);
  ExpectApartAndIntact(live);

  // Every other block back, then as many again: the new ones come out of the
  // lists and must not land on a block still in use.
  std::vector<Live> kept;
  for (std::size_t i = 0; i < live.size(); ++i)
    if (i % 2)
      storage::Release(live[i].p, live[i].bytes);
    else
      kept.push_back(live[i]);
  live = kept;
  for (int round = 0; round < 3000; ++round) take(sizes[(round * 3) % 7]);
  ExpectApartAndIntact(live);

  for (const Live& l : live) storage::Release(l.p, l.bytes);
}

}  // namespace
