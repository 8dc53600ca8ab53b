#include "app/layoutfile.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "app/writeall.hpp"
#include "format/utf8.hpp"

namespace orvello {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view file_name = "orvello.toml";

}  // namespace

std::optional<fs::path> beside_executable_path() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    // The kernel marks an executable replaced while running; its directory still holds.
    fs::path dir = exe.parent_path();
    if (dir.empty()) return std::nullopt;
    return dir / file_name;
}

std::optional<fs::path> config_layout_path() {
    // A relative value would put the file wherever the program happens to be
    // started; the base-directory convention says to ignore it.
    const auto absolute = [](const char* value) -> std::optional<fs::path> {
        if (value == nullptr || *value != '/' || !is_valid_utf8(value)) return std::nullopt;
        return fs::path(value);
    };
    if (auto config = absolute(std::getenv("XDG_CONFIG_HOME"))) return *config / "orvello" / file_name;
    if (auto home = absolute(std::getenv("HOME"))) return *home / ".config" / "orvello" / file_name;
    return std::nullopt;
}

std::optional<fs::path> choose_layout_path(const std::optional<fs::path>& beside,
                                           const std::optional<fs::path>& config) {
    struct stat st {};
    if (beside && ::lstat(beside->c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) return beside;
    return config;
}

std::optional<fs::path> layout_path() { return choose_layout_path(beside_executable_path(), config_layout_path()); }

std::optional<std::string> read_text_file(const fs::path& path) {
    // Non-blocking so that a FIFO of that name cannot hang start-up; it is refused below anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > max_layout_file_bytes) {
        ::close(fd);
        return std::nullopt;
    }
    // Read to one byte past the limit, in case the file grows meanwhile.
    std::string text(max_layout_file_bytes + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (size > max_layout_file_bytes) return std::nullopt;
    text.resize(size);
    if (!is_valid_utf8(text)) return std::nullopt;
    return text;
}

namespace {

// Each missing folder on the way, private to the user as a configuration folder should be.
bool make_folders(const fs::path& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (errno != ENOENT || !dir.has_relative_path()) return false;
    if (!make_folders(dir.parent_path())) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

bool write_file_atomically(const fs::path& path, std::string_view text) {
    // Never through a link: the rename would replace the link itself, and
    // following it would let the link's maker pick the file we overwrite.
    // Another user's file is not ours to replace (root with a user's HOME).
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
    } else if (errno != ENOENT) {
        return false;
    }
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!make_folders(dir)) return false;
    // mkostemp opens with O_CREAT | O_EXCL and mode 0600 under a fresh name:
    // it cannot open an existing file, whatever is placed in the folder.
    std::string temp = (dir / fmt::format(".{}.XXXXXX", path.filename().string())).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write_all(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

LayoutConfig load_layout_from(const std::optional<fs::path>& path) {
    if (!path) return LayoutConfig{};
    if (auto text = read_text_file(*path)) return parse_layout(*text);
    return LayoutConfig{};
}

void save_layout_to(const std::optional<fs::path>& path, std::uint16_t left_pct, std::uint16_t matches_pct,
                    Direction direction) {
    if (!path) return;
    const LayoutConfig wanted{hold_pct(left_pct), hold_pct(matches_pct), direction};
    // Unchanged values keep the file as it is (or absent), with whatever the user wrote in it.
    if (load_layout_from(path) == wanted) return;
    write_file_atomically(*path, format_layout(left_pct, matches_pct, direction));
}

LayoutConfig load_layout() { return load_layout_from(layout_path()); }

void save_layout(std::uint16_t left_pct, std::uint16_t matches_pct, Direction direction) {
    save_layout_to(layout_path(), left_pct, matches_pct, direction);
}

}  // namespace orvello
