#include "screen/layoutconfig.hpp"

#include <fmt/format.h>

#include <string>

// The layout code must not let an exception escape; toml++ then reports
// parse errors through its result type instead.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "format/utf8.hpp"

namespace orvello {

namespace {

// A present key must be an integer of 0..65535; anything else spoils the file.
enum class Field { Missing, Bad, Present };

struct Read {
    Field field;
    std::uint16_t value;
};

Read read_field(const toml::table& table, std::string_view key) {
    const toml::node* node = table.get(key);
    if (!node) return {Field::Missing, 0};
    const auto* integer = node->as_integer();
    if (!integer) return {Field::Bad, 0};
    const std::int64_t v = integer->get();
    if (v < 0 || v > 65535) return {Field::Bad, 0};
    return {Field::Present, static_cast<std::uint16_t>(v)};
}

// toml++ 3.3 reaches __builtin_unreachable (undefined behaviour) when it asks
// whether one of these characters is whitespace, as it does between tokens
// ("ä = 1"): its generated table misses them.
bool trips_toml_whitespace_test(char32_t c) {
    return (c >= 0xA1 && c <= 0x499) || (c >= 0x2C5E && c <= 0x3057 && c != 0x3000) || (c >= 0xFB26 && c <= 0xFEFE);
}

// No such character can be part of the two integers read here, and U+FFFD is
// accepted or refused wherever they are (in comments, strings, bare keys), so
// replacing them changes no outcome and keeps the parser on defined paths.
std::optional<std::string> without_toml_traps(std::string_view text) {
    std::optional<std::string> out;
    for (Utf8Char c : Utf8Chars(text)) {
        if (!out && !trips_toml_whitespace_test(c.value)) continue;
        if (!out) out.emplace(text.substr(0, c.offset));
        if (trips_toml_whitespace_test(c.value))
            append_utf8(*out, U'\uFFFD');
        else
            out->append(text.substr(c.offset, c.length));
    }
    return out;
}

}  // namespace

std::uint16_t hold_pct(std::uint32_t pct) {
    if (pct < min_pct) return min_pct;
    if (pct > max_pct) return max_pct;
    return static_cast<std::uint16_t>(pct);
}

LayoutConfig parse_layout(std::string_view text) {
    const LayoutConfig defaults;
    if (!is_valid_utf8(text)) return defaults;  // TOML is UTF-8 by definition
    const std::optional<std::string> safe = without_toml_traps(text);
    toml::parse_result parsed = toml::parse(safe ? std::string_view(*safe) : text);
    if (!parsed) return defaults;
    const toml::table& table = parsed.table();
    LayoutConfig config;
    // Read before the percentages can give up: a damaged percentage does not
    // cost the user the direction.
    if (const auto* name = table.get_as<std::string>("direction"))
        config.direction = direction_named(name->get()).value_or(Direction::FinnishToEnglish);
    const Read left = read_field(table, "left_pct");
    const Read matches = read_field(table, "matches_pct");
    if (left.field == Field::Bad || matches.field == Field::Bad) return LayoutConfig{.direction = config.direction};
    if (left.field == Field::Present) config.left_pct = left.value;
    if (matches.field == Field::Present) config.matches_pct = matches.value;
    config.left_pct = hold_pct(config.left_pct);
    config.matches_pct = hold_pct(config.matches_pct);
    return config;
}

std::string format_layout(std::uint16_t left_pct, std::uint16_t matches_pct, Direction direction) {
    return fmt::format(
        "# orvello layout, written automatically. Safe to delete.\nleft_pct = {}\nmatches_pct = {}\ndirection = "
        "\"{}\"\n",
        hold_pct(left_pct), hold_pct(matches_pct), direction_name(direction));
}

}  // namespace orvello
