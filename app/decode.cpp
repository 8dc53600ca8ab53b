#include "app/decode.hpp"

#include <algorithm>

#include "format/utf8.hpp"

namespace orvello {

namespace {

std::uint16_t cell(unsigned one_based) {
    return static_cast<std::uint16_t>(std::min(one_based - 1, 65535u));
}

}  // namespace

std::optional<char32_t> Utf8Assembler::push(std::uint8_t byte) {
    if (byte < 0x80) {
        bytes_.clear();
        return byte;
    }
    if ((byte & 0xC0) != 0x80) {
        bytes_.assign(1, static_cast<char>(byte));
    } else if (!bytes_.empty()) {
        bytes_.push_back(static_cast<char>(byte));
    } else {
        return std::nullopt;  // a stray continuation byte
    }
    const auto lead = static_cast<unsigned char>(bytes_[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (bytes_.size() < length) return std::nullopt;
    const std::optional<Utf8Char> ch = is_valid_utf8(bytes_) ? decode_at(bytes_, 0) : std::nullopt;
    bytes_.clear();
    if (!ch) return std::nullopt;
    return ch->value;
}

std::optional<MouseEvent> decode_sgr_mouse(std::string_view body, MouseButton& held) {
    if (body.size() < 2 || body.front() != '<' || (body.back() != 'M' && body.back() != 'm')) return std::nullopt;
    unsigned values[3] = {0, 0, 0};
    std::size_t field = 0;
    for (char ch : body.substr(1, body.size() - 2)) {
        if (ch == ';') {
            if (++field == 3) return std::nullopt;
        } else if (ch >= '0' && ch <= '9') {
            values[field] = std::min(values[field] * 10 + static_cast<unsigned>(ch - '0'), 1'000'000u);
        } else {
            return std::nullopt;
        }
    }
    if (field != 2 || values[1] == 0 || values[2] == 0) return std::nullopt;
    const unsigned b = values[0];
    MouseEvent ev;
    ev.column = cell(values[1]);
    ev.row = cell(values[2]);
    ev.modifiers = Modifiers{.ctrl = (b & 16) != 0, .shift = (b & 4) != 0, .alt = (b & 8) != 0};
    if (b & 64) {
        constexpr MouseKind wheels[] = {MouseKind::WheelUp, MouseKind::WheelDown, MouseKind::WheelLeft,
                                        MouseKind::WheelRight};
        ev.kind = wheels[b & 3];
        return ev;
    }
    constexpr MouseButton buttons_by_code[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right,
                                               MouseButton::None};
    const MouseButton button = buttons_by_code[b & 3];
    if (b & 32) {
        ev.button = button != MouseButton::None ? button : held;
        ev.kind = ev.button == MouseButton::None ? MouseKind::Move : MouseKind::Drag;
    } else if (body.back() == 'm') {
        ev.kind = MouseKind::Release;
        ev.button = button;
        if (held == button) held = MouseButton::None;
    } else {
        ev.kind = MouseKind::Press;
        ev.button = held = button;
    }
    return ev;
}

}  // namespace orvello
