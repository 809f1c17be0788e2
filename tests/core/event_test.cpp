/*
 * Checks that Event calls its subscribers in the order they were added, leaves one added during a
 * raise for the next raise, and lets a callback remove itself without disturbing the one after it.
 */
#include "core/event.h"

#include <gtest/gtest.h>

#include <string>

TEST(Event, CallsInSubscriptionOrderAndIgnoresNoSubscriber) {
  Event e;
  e.Raise();  // nothing subscribed: nothing happens
  std::string order;
  e.Subscribe([&] { order += "a"; });
  e.Subscribe([&] { order += "b"; });
  e += [&] { order += "c"; };
  e.Raise();
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(e.Count(), 3u);
}

TEST(Event, SubscribedDuringRaiseIsNotCalledInThatRaise) {
  Event e;
  int late = 0;
  e.Subscribe([&] { e.Subscribe([&] { ++late; }); });
  e.Raise();
  EXPECT_EQ(late, 0);
  e.Raise();  // the first late subscriber runs now; a second one was added
  EXPECT_EQ(late, 1);
}

TEST(Event, UnsubscribeFromInsideACallbackIsSafe) {
  Event e;
  int a = 0, b = 0;
  // Captured by reference, as the id is known only after Subscribe returns.
  Event::Id ida = 0;
  ida = e.Subscribe([&] {
    ++a;
    e.Unsubscribe(ida);
  });
  e.Subscribe([&] { ++b; });
  e.Raise();
  e.Raise();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}
