#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/registry_list.h"

namespace {
struct Item : Component {
  int id = 0;
};

struct Items {
  std::vector<std::shared_ptr<Item>> owned;
  Item* Make(int id) {
    owned.push_back(std::make_shared<Item>());
    owned.back()->id = id;
    return owned.back().get();
  }
};

std::vector<int> Ids(const ComponentList<Item>& list) {
  std::vector<int> out;
  list.ForEach([&](Item& i) { out.push_back(i.id); });
  return out;
}
}  // namespace

TEST(ComponentList, KeepsEnableOrderThroughRemovalsAndReAdds) {
  Items items;
  ComponentList<Item> list;
  std::vector<Item*> all;
  for (int i = 0; i < 100; ++i) all.push_back(items.Make(i));
  for (Item* i : all) list.Add(i);
  list.Add(all[3]);  // listed once only
  // Enough removals for the holes to be squeezed out on the way.
  for (int i = 0; i < 100; i += 2) list.Remove(all[i]);
  list.Remove(all[0]);  // no longer listed: nothing happens
  list.Add(all[10]);    // comes back at the end
  std::vector<int> want;
  for (int i = 1; i < 100; i += 2) want.push_back(i);
  want.push_back(10);
  EXPECT_EQ(Ids(list), want);
  EXPECT_TRUE(list.Contains(all[10]));
  EXPECT_FALSE(list.Contains(all[12]));
  EXPECT_EQ(list.First()->id, 1);
  EXPECT_EQ(list.FindIf([](const Item& i) { return i.id > 50; })->id, 51);
  EXPECT_EQ(list.Size(), want.size());
}

// A walk may remove any entry (itself, one ahead, one behind) and add new
// ones; what was removed ahead is not visited, what was added is.
TEST(ComponentList, EntriesMayLeaveAndJoinWhileTheListIsWalked) {
  Items items;
  ComponentList<Item> list;
  std::vector<Item*> all;
  for (int i = 0; i < 40; ++i) list.Add(all.emplace_back(items.Make(i)));
  Item* late = items.Make(101);
  std::vector<int> seen;
  list.ForEach([&](Item& i) {
    seen.push_back(i.id);
    if (i.id % 2 == 0) list.Remove(&i);
    if (i.id == 5) list.Remove(all[6]);
    if (i.id == 7) list.Remove(all[1]);
    if (i.id == 39) list.Add(late);
  });
  std::vector<int> want;
  for (int i = 0; i < 40; ++i)
    if (i != 6) want.push_back(i);
  want.push_back(101);
  EXPECT_EQ(seen, want);
  std::vector<int> left;
  for (int i = 3; i < 40; i += 2) left.push_back(i);
  left.push_back(101);
  EXPECT_EQ(Ids(list), left);
}

// An entry whose object is destroyed or freed without leaving is skipped,
// and an object made at a freed one's address can still join.
TEST(ComponentList, GoneEntriesAreSkippedAndTheirPlaceReused) {
  Items items;
  ComponentList<Item> list;
  Item* kept = items.Make(1);
  Item* destroyed = items.Make(2);
  list.Add(kept);
  list.Add(destroyed);
  destroyed->MarkDestroyed();
  EXPECT_EQ(Ids(list), (std::vector<int>{1}));

  auto loose = std::make_shared<Item>();
  loose->id = 3;
  Item* address = loose.get();
  list.Add(address);
  loose.reset();  // freed while listed
  EXPECT_EQ(Ids(list), (std::vector<int>{1}));
  auto again = std::make_shared<Item>();
  again->id = 4;
  // Whether or not the allocator hands out the same address, it joins once.
  list.Add(again.get());
  list.Add(again.get());
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 4}));
  // Many removals squeeze the holes out; the live entries stay in order.
  for (int i = 0; i < 40; ++i) list.Add(items.Make(10 + i));
  for (int i = 0; i < 40; ++i) list.Remove(items.owned[2 + i].get());
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 4}));
  list.Remove(again.get());
  list.Add(items.Make(99));
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 99}));
}
