// The list of a run's observers: each is told every event in order, and
// one that runs out of memory is told nothing more, the others all of it,
// and it gives up when the run ends.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "dialogue/observer.h"

namespace {

class Noting : public dialogue::Observer {
public:
    explicit Noting(bool starved = false) : starved_(starved) {}
    void shown(std::string_view t) override {
        if (starved_ && seen.size() > 2) throw std::bad_alloc();
        seen += t;
    }
    int finish(int status) override {
        finished = true;
        return status + 1;
    }
    void lost() override { gave_up = true; }
    std::string seen;
    bool finished = false, gave_up = false;

private:
    bool starved_;
};

TEST(Observers, OneOutOfMemoryGivesUpAndTheOthersGoOn) {
    Noting first, starved(true), last;
    dialogue::Observers list;
    list.add(&first);
    list.add(&starved);
    list.add(&last);
    for (const char* t : {"a", "b", "c", "d", "e"}) list.shown(t);
    EXPECT_EQ(first.seen, "abcde");
    EXPECT_EQ(starved.seen, "abc");
    EXPECT_EQ(last.seen, "abcde");
    // The status goes through those that finish, in order.
    EXPECT_EQ(list.finish(0), 2);
    EXPECT_TRUE(first.finished && last.finished);
    EXPECT_FALSE(starved.finished);
    EXPECT_TRUE(starved.gave_up);
    EXPECT_FALSE(first.gave_up || last.gave_up);
}

}  // namespace
