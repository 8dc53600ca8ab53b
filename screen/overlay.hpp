#pragma once
// The overlay over the whole screen and its documents: the four legal
// documents compiled into the program, in tab order, and the help
// (screen/help), which Tab does not leave.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/frame.hpp"

namespace orvello {

struct AppState;

enum class OverlayDoc : std::uint8_t { License, Privacy, Sources, Verify, Help };

inline OverlayDoc next_document(OverlayDoc doc) {
    if (doc == OverlayDoc::Help) return doc;
    return static_cast<OverlayDoc>((static_cast<int>(doc) + 1) % 4);
}

inline OverlayDoc previous_document(OverlayDoc doc) {
    if (doc == OverlayDoc::Help) return doc;
    return static_cast<OverlayDoc>((static_cast<int>(doc) + 3) % 4);
}

std::string_view overlay_label(OverlayDoc doc);
std::string_view overlay_title(OverlayDoc doc);
std::string_view overlay_text(OverlayDoc doc);

// The overlay over the whole frame; may lower `overlay_scroll`.
void draw_overlay(AppState& state, ui::Frame& frame);
std::vector<std::string> overlay_titles(OverlayDoc doc);

// A document's lines as the overlay draws them: its Markdown headings
// ("Title" over "====", "## Title") bold and without their marks or underline rows.
struct DocumentLine {
    std::string text;
    bool heading = false;
    bool operator==(const DocumentLine&) const = default;
};
std::vector<DocumentLine> document_lines(std::string_view text, std::uint16_t width);

// Word wrap that keeps each line's indentation and breaks words longer than
// the room; a blank line stays one empty line.
std::vector<std::string> wrap_document(std::string_view text, std::uint16_t width);

}  // namespace orvello
