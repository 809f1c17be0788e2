/*
 * Runs a settings store against a real file in a temporary directory that each test owns. Tests of
 * persistence close one store and open a second on the same directory, so what they read has to
 * come from the file. The others use a single store and check what its reads, deletes and listing
 * give after a series of writes: conversions between int and float, fallbacks, key order and odd
 * keys. The last one shares a store between threads.
 */
#include "platform/store/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/engine/log.h"
#include "support/temp_dir.h"

namespace {

using Type = SettingsStore::Type;

TEST(SettingsStore, ValuesSurviveReopeningWithTheirTypes) {
  TempDir dir;
  {
    // The inner scope closes this store before the next one opens, so the checks below cannot be
    // met by values still in memory.
    SettingsStore store(dir.path());
    store.SetInt("level", 7);
    store.SetInt("negative", -3);
    store.SetInt("max", INT_MAX);
    store.SetFloat("totalMoney", 12.5f);
    store.SetFloat("tiny", 0.1f);
    store.SetInt("retyped", 1);
    store.SetFloat("retyped", 2.25f);  // a later set replaces the type too
    store.SetInt("level", 8);
  }
  SettingsStore store(dir.path());
  EXPECT_EQ(store.GetInt("level"), 8);
  EXPECT_EQ(store.GetInt("negative"), -3);
  EXPECT_EQ(store.GetInt("max"), INT_MAX);
  EXPECT_EQ(store.GetFloat("totalMoney"), 12.5f);
  EXPECT_EQ(store.GetFloat("tiny"), 0.1f);  // exactly the float that was set
  EXPECT_EQ(store.GetFloat("retyped"), 2.25f);
  auto all = store.All();
  // Eight sets on six distinct keys leave six entries, since setting a key again replaces it.
  // Sorted, they are level, max, negative, retyped, tiny, totalMoney, which puts "retyped" at
  // index 3.
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[3].key, "retyped");
  EXPECT_EQ(all[3].type, Type::Float);
}

TEST(SettingsStore, MissingKeysGiveTheFallback) {
  TempDir dir;
  SettingsStore store(dir.path());
  EXPECT_EQ(store.GetInt("level", 42), 42);
  EXPECT_EQ(store.GetInt("level"), 0);
  EXPECT_EQ(store.GetFloat("totalMoney", 1.5f), 1.5f);
  EXPECT_EQ(store.GetFloat("totalMoney"), 0.f);
  EXPECT_FALSE(store.HasKey("level"));
  // Reading does not store anything.
  EXPECT_TRUE(store.All().empty());
}

TEST(SettingsStore, HasDeleteAndDeleteAll) {
  TempDir dir;
  SettingsStore store(dir.path());
  store.SetInt("level", 3);
  store.SetInt("tutorialCount", 2);
  store.SetFloat("totalMoney", 9.f);
  EXPECT_TRUE(store.HasKey("level"));

  store.DeleteKey("level");
  // Deleting a key that was never set must do nothing and leave the other entries alone.
  store.DeleteKey("never-set");
  EXPECT_FALSE(store.HasKey("level"));
  EXPECT_EQ(store.GetInt("level", -1), -1);
  EXPECT_TRUE(store.HasKey("tutorialCount"));
  EXPECT_TRUE(store.HasKey("totalMoney"));

  store.DeleteAll();
  EXPECT_TRUE(store.All().empty());
  store.SetInt("level", 1);  // still usable after emptying
  EXPECT_EQ(store.GetInt("level"), 1);
}

TEST(SettingsStore, AllIsSortedByKeyWithTypeAndValue) {
  TempDir dir;
  SettingsStore store(dir.path());
  store.SetInt("b", 2);
  store.SetFloat("aa", 0.5f);
  store.SetInt("a", -1);
  store.SetFloat("B", 3.f);
  auto all = store.All();
  // The order is by byte, not alphabetical: 'B' (0x42) comes before 'a' (0x61), and "a" comes
  // before "aa" because a prefix sorts first.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].key, "B");
  EXPECT_EQ(all[0].type, Type::Float);
  EXPECT_EQ(all[0].value, 3.0);
  EXPECT_EQ(all[1].key, "a");
  EXPECT_EQ(all[1].type, Type::Int);
  EXPECT_EQ(all[1].value, -1.0);
  EXPECT_EQ(all[2].key, "aa");
  EXPECT_EQ(all[2].value, 0.5);
  EXPECT_EQ(all[3].key, "b");
  EXPECT_EQ(all[3].type, Type::Int);
}

TEST(SettingsStore, ReadingTheOtherTypeConverts) {
  TempDir dir;
  SettingsStore store(dir.path());
  struct Case {
    float stored;
    int asInt;
  };
  // Reading a float as an int rounds to the nearest instead of cutting off: 2.6 gives 3, and -2.6
  // gives -3. Values beyond the range of int stop at its limits, infinity included. The fallback
  // of 99 must not appear, because the key exists.
  const Case cases[] = {{2.6f, 3},
                        {2.4f, 2},
                        {-2.6f, -3},
                        {-0.4f, 0},
                        {1e20f, INT_MAX},
                        {-1e20f, INT_MIN},
                        {std::numeric_limits<float>::infinity(), INT_MAX}};
  for (const Case& c : cases) {
    store.SetFloat("k", c.stored);
    EXPECT_EQ(store.GetInt("k", 99), c.asInt) << "stored " << c.stored;
  }
  store.SetInt("k", -7);
  EXPECT_EQ(store.GetFloat("k", 99.f), -7.f);
  store.SetInt("k", INT_MAX);
  // A float cannot hold INT_MAX exactly; the cast rounds it up to 2147483648. The expected value
  // goes through the same cast so that both sides round alike.
  EXPECT_EQ(store.GetFloat("k"), static_cast<float>(INT_MAX));
}

TEST(SettingsStore, NanIsKeptAsAFloatAndNeverBecomesAnInt) {
  TempDir dir;
  SettingsStore store(dir.path());
  store.SetFloat("money", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(store.HasKey("money"));
  // NaN is not equal to itself, so isnan stands in for EXPECT_EQ. The fallback of 1 shows that the
  // NaN comes from the store; as an int there is no sensible value, so that read gives its
  // fallback.
  EXPECT_TRUE(std::isnan(store.GetFloat("money", 1.f)));
  EXPECT_EQ(store.GetInt("money", 5), 5);
  auto all = store.All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].type, Type::Float);
  EXPECT_TRUE(std::isnan(all[0].value));
}

TEST(SettingsStore, KeysThatLookLikeSqlAreStoredVerbatim) {
  TempDir dir;
  LogCapture log;
  // The explicit length of 10 keeps the whole "nul\0inside" (3 + 1 + 6 bytes); built from the
  // literal alone, the string would end at the null byte.
  const std::vector<std::string> keys = {
      "x'); DROP TABLE settings; --", "\" OR 1=1 --", "%", "_", "a%", "ab", "", "key with spaces", "Ünïcødé ✓",
      std::string("nul\0inside", 10), "?1",
  };
  {
    SettingsStore store(dir.path());
    for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i) + 100);
    // Patterns and wildcards match only themselves.
    store.DeleteKey("%");
    // Neither this key nor the next was stored. As a pattern "a_" would take "ab" and "a%" with
    // it, and a key cut at its null byte would make "nul" match the longer one. Both must survive.
    store.DeleteKey("a_");
    store.DeleteKey("nul");
  }
  SettingsStore store(dir.path());
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == "%") {
      EXPECT_FALSE(store.HasKey(keys[i]));
      continue;
    }
    EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int>(i) + 100) << "key " << keys[i];
  }
  std::vector<std::string> listed;
  for (auto& e : store.All()) listed.push_back(e.key);
  std::vector<std::string> expected;
  for (auto& k : keys)
    if (k != "%") expected.push_back(k);
  // std::string compares its characters as unsigned bytes, so the non-ASCII key sorts after the
  // ASCII ones and the empty key comes first. The store's listing has to agree with that.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(log.Entries().empty());
}

TEST(SettingsStore, ConcurrentWritersAllLand) {
  TempDir dir;
  SettingsStore store(dir.path());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // `t` is captured by value because the loop changes it while the threads run; the store is
    // shared by reference.
    threads.emplace_back([&store, t] {
      for (int i = 0; i < 50; ++i) {
        std::string key = "t" + std::to_string(t) + "." + std::to_string(i);
        store.SetInt(key, i);
        EXPECT_EQ(store.GetInt(key, -1), i);
        store.SetFloat("shared", static_cast<float>(i));
      }
    });
  }
  for (auto& th : threads) th.join();
  // Four threads with 50 keys of their own make 200, and "shared" is one more.
  EXPECT_EQ(store.All().size(), 201u);
  // Each thread's last write to "shared" is 49, so the result is 49 whichever thread finishes
  // last. The joins above must come first.
  EXPECT_EQ(store.GetFloat("shared"), 49.f);
}

}  // namespace
