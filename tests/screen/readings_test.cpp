#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "format/utf8.hpp"
#include "format/write/vfstwriter.hpp"
#include "screen/view.hpp"
#include "tests/support/viewfixture.hpp"

namespace orvello {
namespace {

using viewtest::text_at;
using viewtest::trimmed;

// A transducer that knows the given words, each with the tags of one reading.
struct Morphology_ {
    std::vector<std::uint8_t> image;
    Analyser analyser;
};

std::unique_ptr<Morphology_> morphology_of(const std::vector<std::pair<std::string, std::vector<std::string>>>& words) {
    const std::vector<std::string> characters = {"a", "j", "l", "n", "o", "t"};
    const std::vector<std::string> symbols = vfst_fixture_symbols({}, characters, {"[Sg]", "[Sak]"});
    const auto symbol = [&](const std::string& s) {
        return static_cast<std::uint16_t>(std::find(symbols.begin(), symbols.end(), s) - symbols.begin());
    };
    std::vector<VfstStateInput> states;
    for (const auto& [surface, outputs] : words) {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> steps;
        for (const std::string& out : outputs) steps.emplace_back(0, symbol(out));
        for (char c : surface) steps.emplace_back(symbol(std::string(1, c)), 0);
        add_vfst_path(states, steps);
    }
    auto m = std::make_unique<Morphology_>();
    m->image = write_vfst(symbols, states);
    m->analyser = load_analyser(m->image).value();
    return m;
}

// The lemma group and the surface letters of a noun form of talo.
std::vector<std::string> talo(std::vector<std::string> tags, const std::string& ending) {
    std::vector<std::string> out = {"[Ln]", "[Xp]", "t", "a", "l", "o", "[X]", "t", "a", "l", "o"};
    out.insert(out.end(), tags.begin(), tags.end());
    for (char c : ending) out.emplace_back(1, c);
    return out;
}

TEST(InflectionReadings, RowsOnScreenShowTheirReadingWhereItFits) {
    const auto m = morphology_of({
        {"talot", talo({"[Sn]", "[Nm]"}, "t")},
        {"talot", talo({"[Sak]", "[Nm]"}, "t")},
        {"talon", talo({"[Sg]", "[Ny]"}, "n")},
    });
    fixture::DataSet data =
        fixture::make_data_set({fixture::word("talo", "noun", {"house"})},
                               {{"talon", {"talo"}, {}}, {"talot", {"talo"}, {}}, {"talojen", {"talo"}, {}}});
    data.analyser = m->analyser;
    AppState state(fixture::shared(data));
    ViewState view;
    apply(state, SetQuery{"talo"});
    ASSERT_EQ(state.inflections.size(), 3u);

    ui::Frame frame(120, 24);
    draw_screen(state, view, frame);
    const std::uint16_t top = view.inflections_rect->y + 1;
    EXPECT_EQ(trimmed(text_at(frame, top, 1, 47)), "> talojen  ~> talo");  // the transducer does not know it
    EXPECT_EQ(trimmed(text_at(frame, top + 1, 1, 47)), "  talon  ~> talo  gen. sg.");
    EXPECT_EQ(trimmed(text_at(frame, top + 2, 1, 47)), "  talot  ~> talo  nom. pl. / acc. pl.");
    EXPECT_EQ(frame.at(19, top + 1).style, ui::fg(ui::Color::DarkGrey).with_dim());

    // Narrower, the readings that fit stay and the rest is marked; none fits at all at the last.
    struct Width {
        std::uint16_t left_pct;
        std::string talot;
    };
    for (const Width& w : std::vector<Width>{{30, "  talot  ~> talo  nom. pl. / …"}, {20, "  talot  ~> talo"}}) {
        state.left_pct = w.left_pct;
        ui::Frame narrow(120, 24);
        draw_screen(state, view, narrow);
        const std::uint16_t right = static_cast<std::uint16_t>(view.inflections_rect->width - 1);
        EXPECT_EQ(trimmed(text_at(narrow, top + 2, 1, right)), w.talot) << w.left_pct;
    }
}

// Pane by pane one column wider: no reading, then the first reading and
// "…" from the first width that holds them both, then the whole of it.
TEST(InflectionReadings, AsThePaneWidensTheMarkComesAsSoonAsItFits) {
    const auto m = morphology_of({
        {"talot", talo({"[Sn]", "[Nm]"}, "t")},
        {"talot", talo({"[Sak]", "[Nm]"}, "t")},
    });
    fixture::DataSet data =
        fixture::make_data_set({fixture::word("talo", "noun", {"house"})}, {{"talot", {"talo"}, {}}});
    data.analyser = m->analyser;
    AppState state(fixture::shared(data));
    ViewState view;
    apply(state, SetQuery{"talo"});
    ASSERT_EQ(state.inflections.size(), 1u);

    const std::string row = "talot  ~> talo", full = "nom. pl. / acc. pl.", cut = "nom. pl. / …";
    std::map<std::size_t, std::string> shown_at_room;  // room: inner columns after the row and its two spaces
    for (std::uint16_t width = 64; width <= 200; ++width) {
        ui::Frame frame(width, 24);
        draw_screen(state, view, frame);
        const ui::Rect inner = view.inflections_rect->inner();
        const std::string text = trimmed(text_at(frame, static_cast<std::uint16_t>(inner.y), inner.x,
                                                 static_cast<std::uint16_t>(inner.x + inner.width)));
        ASSERT_EQ(text.substr(2, row.size()), row) << text;  // after the selection mark
        const std::size_t room = inner.width - 2 - row.size() - 2;
        std::string reading = text.size() > 2 + row.size() ? text.substr(2 + row.size() + 2) : "";
        shown_at_room[room] = reading;
    }
    // The sweep reaches all three: nothing, the cut reading, the whole one.
    ASSERT_TRUE(shown_at_room.contains(scalar_count(cut) - 1));
    ASSERT_TRUE(shown_at_room.contains(scalar_count(full)));
    for (const auto& [room, reading] : shown_at_room) {
        const std::string expected = room >= scalar_count(full) ? full : room >= scalar_count(cut) ? cut : "";
        EXPECT_EQ(reading, expected) << "room " << room;
    }
}

}  // namespace
}  // namespace orvello
