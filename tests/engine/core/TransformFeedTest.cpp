// A transform feed lists each changed transform once per drain, for one reader.
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/TransformFeed.h"

using namespace vuvad;

namespace {

struct TransformFeedTest : ::testing::Test, test::EngineFixture {
    // Empties the feed and returns the names in the order it gives them, so a test can compare
    // both content and order.
    std::vector<std::string> Drained(TransformFeed& feed) {
        std::vector<std::string> names;
        feed.Drain([&](Transform& t) { names.push_back(t.gameObject().name()); });
        return names;
    }
};

TEST_F(TransformFeedTest, EachChangeIsListedOnceAndEveryReaderSeesIt) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->transform());
    GameObject* dying = GameObject::Create("D");
    GameObject::Create("Still");
    // Both feeds exist before the first change, and each keeps its own place: what physics drains
    // is still there for layout.
    TransformFeed physics, layout;
    parent->transform().SetPosition({1, 0, 0});
    parent->transform().Rotate({0, 90, 0});
    child->transform().SetLocalScale({2, 2, 2});
    dying->transform().SetPosition({0, 1, 0});
    Destroy(dying);
    Frames(1);
    EXPECT_EQ(Drained(physics), (std::vector<std::string>{"P", "C"}));  // D died, Still never moved
    EXPECT_TRUE(Drained(physics).empty());
    child->transform().SetParent(nullptr);
    // C was scaled and then reparented before layout's first drain, yet it is listed once.
    EXPECT_EQ(Drained(layout), (std::vector<std::string>{"P", "C"}));
    // Physics had already taken the scaling, so only the reparenting is new to it.
    EXPECT_EQ(Drained(physics), (std::vector<std::string>{"C"}));
}

TEST_F(TransformFeedTest, MovesMadeWhileDrainingWaitForTheNextDrain) {
    GameObject* a = GameObject::Create("A");
    TransformFeed feed;
    a->transform().SetPosition({1, 0, 0});
    int seen = 0;
    feed.Drain([&](Transform& t) {
        ++seen;
        t.SetPosition({2, 0, 0});
    });
    // The move made in the callback must not extend the running drain, or the loop would keep
    // feeding itself.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Drained(feed), (std::vector<std::string>{"A"}));
}

}  // namespace
