// The key decoder apart from any terminal: bytes fed one at a time, with
// kNoByte where the wait for the next byte ran out.
#include "runtime/text/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rt::keys::Decoder;
using rt::keys::kNoByte;

constexpr int kGap = kNoByte;  // no byte came within the wait

struct Decoded {
    int key;
    std::string echo;
    std::size_t used;        // bytes (and gaps) the decoder took
    std::vector<int> waits;  // the wait asked for before each
    int left;                // the byte that ended the key, not part of it
};

// Feeds the events until the key is whole; the events must be enough.
Decoded decode(const std::vector<int>& events) {
    Decoder d;
    Decoded r{};
    bool whole = false;
    while (!whole && r.used < events.size()) {
        r.waits.push_back(d.wait_ms());
        whole = d.feed(events[r.used++]);
    }
    EXPECT_TRUE(whole) << "the decoder wants more than the events given";
    r.key = d.key();
    r.echo = std::string(d.echo());
    r.left = d.left_over();
    return r;
}

struct Case {
    const char* what;
    std::vector<int> events;
    int key;
    std::string echo;
    std::size_t used;
    int left = kNoByte;  // left over for the next read
};

TEST(KeyDecoder, KeysTheirCodesTheirEchoesAndTheBytesTheyTake) {
    const Case cases[] = {
        {"a letter", {'a', 'b'}, 'a', "a", 1},
        {"blank", {' '}, ' ', " ", 1},
        {"tilde, the last printable byte", {'~'}, '~', "~", 1},
        {"Ctrl-C", {0x03}, 3, "", 1},
        {"Enter", {'\r'}, '\r', "", 1},
        {"Backspace (DEL)", {0x7F}, 0x7F, "", 1},
        {"Escape alone", {0x1B, kGap, 'x'}, 0x1B, "", 2},
        {"cursor up", {0x1B, '[', 'A', 'x'}, 0, "", 3},
        {"F1, SS3 form", {0x1B, 'O', 'P', 'x'}, 0, "", 3},
        {"F5, with a number", {0x1B, '[', '1', '5', '~', 'x'}, 0, "", 5},
        {"Ctrl-right, with parameters", {0x1B, '[', '1', ';', '5', 'C'}, 0, "", 6},
        {"a sequence cut short", {0x1B, '[', '1', kGap, 'x'}, 0, "", 4},
        {"Shift-F1, CSI with a modifier", {0x1B, '[', '1', ';', '2', 'P', 'x'}, 0, "", 6},
        {"Shift-F1, SS3 with a modifier", {0x1B, 'O', '2', 'P', 'x'}, 0, "", 4},
        // What cannot go on with a key ends it and is left for the next read.
        {"Escape, then digits typed at once", {0x1B, '2', '0'}, 0x1B, "", 2, '2'},
        {"Escape, then Enter", {0x1B, '\r'}, 0x1B, "", 2, '\r'},
        {"Escape twice", {0x1B, 0x1B}, 0x1B, "", 2, 0x1B},
        {"a sequence ended by a CR", {0x1B, '[', '1', '\r', 'x'}, 0, "", 4, '\r'},
        {"a sequence ended by DEL", {0x1B, '[', 0x7F}, 0, "", 3, 0x7F},
        {"a lead byte, then a letter", {0xC3, 'a'}, 0xC3, "\xC3", 2, 'a'},
        {"two-byte character", {0xC3, 0xB1, 'x'}, 0xC3, "\xC3\xB1", 2},
        {"three-byte character", {0xE2, 0x82, 0xAC, 'x'}, 0xE2, "\xE2\x82\xAC", 3},
        {"four-byte character", {0xF0, 0x9F, 0x98, 0x80, 'x'}, 0xF0, "\xF0\x9F\x98\x80", 4},
        {"character cut short", {0xE2, 0x82, kGap, 'x'}, 0xE2, "\xE2\x82", 3},
        {"lead byte alone", {0xC3, kGap}, 0xC3, "\xC3", 2},
        {"stray continuation byte", {0xA9, 'x'}, 0xA9, "\xA9", 1},
        {"input gone before a key", {kGap}, -1, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = decode(c.events);
        EXPECT_EQ(d.key, c.key);
        EXPECT_EQ(d.echo, c.echo);
        EXPECT_EQ(d.used, c.used);
        EXPECT_EQ(d.left, c.left);
    }
}

TEST(KeyDecoder, WaitsForeverForAKeyAndBrieflyWithinOne) {
    const std::vector<int> sequence_then_first{Decoder::kForever, rt::keys::kSequenceGapMs, rt::keys::kSequenceGapMs};
    EXPECT_EQ(decode({0x1B, '[', 'A'}).waits, sequence_then_first);
    EXPECT_EQ(decode({0xE2, 0x82, 0xAC}).waits, sequence_then_first);
    EXPECT_EQ(decode({'a'}).waits, std::vector<int>{Decoder::kForever});
}

TEST(KeyDecoder, AWholeKeyTakesNoMoreBytes) {
    Decoder d;
    ASSERT_TRUE(d.feed('q'));
    EXPECT_TRUE(d.feed('r'));
    EXPECT_EQ(d.key(), 'q');
    EXPECT_EQ(d.echo(), "q");
}

}  // namespace
