/*
 * Exercises RecentAddresses as a bounded store of gesture notes per address: Take returns and
 * removes the newest note, and Add drops the oldest once the constructor's capacity is reached.
 */
#include <gtest/gtest.h>

#include "platform/RecentAddresses.h"

using platform::RecentAddresses;
using platform::UserGesture;

TEST(RecentAddresses, TakesEachNoteOnceAndKeepsOnlyTheLatest) {
    RecentAddresses recent(3);
    recent.Add("http://a/", UserGesture::Absent);
    recent.Add("http://a/", UserGesture::Present);
    EXPECT_EQ(recent.Take("http://a/"), UserGesture::Present) << "the newest note first";
    EXPECT_EQ(recent.Take("http://a/"), UserGesture::Absent);
    EXPECT_EQ(recent.Take("http://a/"), std::nullopt);

    // Notes that are never taken (a refused frame) do not pile up: the oldest go.
    for (int i = 0; i < 100; ++i) recent.Add("http://frame/" + std::to_string(i));
    EXPECT_EQ(recent.Size(), 3u);
    // Capacity 3 after 100 adds keeps frames 97 to 99, so 96 is gone, and taking 97 leaves two.
    EXPECT_EQ(recent.Take("http://frame/96"), std::nullopt);
    EXPECT_EQ(recent.Take("http://frame/97"), UserGesture::Absent);
    EXPECT_EQ(recent.Size(), 2u);
}
