#include "app/cli/styled.hpp"

namespace orvello::cli {

namespace {

// Dark grey is the palette's "bright black" (90), as the interactive program draws it.
const char* colour_code(ui::Color c) {
    switch (c) {
        case ui::Color::Red: return "31";
        case ui::Color::Yellow: return "33";
        case ui::Color::Cyan: return "36";
        case ui::Color::DarkGrey: return "90";
    }
    return "39";
}

std::string sgr(const ui::Style& s, Styling styling) {
    std::string codes;
    auto add = [&](const char* code) {
        if (!codes.empty()) codes += ';';
        codes += code;
    };
    if (s.bold) add("1");
    // Without colours grey is dim, as on screen (app/cellstyle), so that the expansions stand apart.
    if (s.dim || (styling != Styling::Colour && s.fg == ui::Color::DarkGrey)) add("2");
    if (s.underlined) add("4");
    if (s.reverse) add("7");
    if (styling == Styling::Colour && s.fg) add(colour_code(*s.fg));
    return codes.empty() ? std::string{} : "\x1b[" + codes + "m";
}

}  // namespace

std::string styled_text(std::span<const ui::Line> lines, Styling styling) {
    std::string out;
    for (const ui::Line& line : lines) {
        for (const ui::Span& span : line.spans) {
            const std::string on = styling == Styling::Plain ? std::string{} : sgr(span.style, styling);
            out += on;
            out += span.text;
            if (!on.empty()) out += "\x1b[0m";
        }
        out += '\n';
    }
    return out;
}

}  // namespace orvello::cli
