// orvello-databuild fst build|dump|get|prefix: build FST images from sorted
// TSV and look inside them.
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "databuild/commands.hpp"
#include "format/fst.hpp"
#include "format/write/fstwriter.hpp"

namespace orvello {

namespace {

constexpr const char* kUsage =
    "usage: orvello-databuild fst build IN.tsv OUT | fst dump IMAGE | fst get IMAGE KEY | fst prefix IMAGE PREFIX\n";

// The message goes to stderr, which keeps stdout free for the data a command prints.
void complain(std::string_view where, std::string_view what) {
    std::string line = fmt::format("orvello-databuild: {}: {}\n", where, what);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string errno_text(int error) { return std::strerror(error); }

// Hands out the lines of a file one by one without holding more than one
// block of it, so inputs of tens of millions of lines stream through.
class LineReader {
public:
    // The file is only borrowed: the caller opens it, and closes it after the last read.
    explicit LineReader(std::FILE* file) : file_(file), block_(1 << 20) {}

    // The next line without its newline; nothing at the end or on a read
    // error (see failed()).
    std::optional<std::string_view> next() {
        // A line returned earlier may lie in carry_ or in the block, so its view holds only until
        // the next call.
        carry_.clear();
        for (;;) {
            if (pos_ == len_) {
                if (eof_) {
                    if (carry_.empty() && !partial_) return std::nullopt;
                    // Cleared so that a last line without a newline is handed out once; the next
                    // call then finds nothing left and returns nullopt.
                    partial_ = false;
                    return std::string_view(carry_);
                }
                len_ = std::fread(block_.data(), 1, block_.size(), file_);
                pos_ = 0;
                // fread comes back short only at the end or on an error. The bytes that did arrive
                // are still handed out as lines, so a caller must ask failed() after the loop
                // before trusting the input as complete.
                if (len_ < block_.size()) {
                    eof_ = true;
                    failed_ = std::ferror(file_) != 0;
                }
                continue;
            }
            const char* start = block_.data() + pos_;
            const void* nl = std::memchr(start, '\n', len_ - pos_);
            if (nl == nullptr) {
                // The line runs past the block: its start is saved here, because the next fread
                // overwrites the block.
                carry_.append(start, len_ - pos_);
                partial_ = true;
                pos_ = len_;
                continue;
            }
            std::size_t n = static_cast<const char*>(nl) - start;
            pos_ += n + 1;
            partial_ = false;
            // A line that lies wholly in the block is returned in place, without a copy; only one
            // that crosses a block boundary is put together in carry_.
            if (carry_.empty()) return std::string_view(start, n);
            carry_.append(start, n);
            return std::string_view(carry_);
        }
    }
    bool failed() const { return failed_; }

private:
    std::FILE* file_;
    std::vector<char> block_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    bool partial_ = false;  // bytes after the last newline form a final line
    std::string carry_;
};

// Quotes text for an error message, with control bytes made visible: a tab comes out as \x09.
std::string shown(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b >= 0x20 && b != 0x7f) {
            out += c;  // UTF-8 passes through so Finnish words stay readable
        } else {
            out += fmt::format("\\x{:02x}", b);
        }
    }
    return out + "\"";
}

// The largest value, 18446744073709551615, has 20 digits, hence the length limit. A 20-digit
// number above it passes the digit test but is refused by from_chars as out of range.
std::optional<std::uint64_t> parse_value(std::string_view text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Removes the temporary output unless the build got as far as renaming it.
struct TempFile {
    // An empty path means there is no file to remove.
    std::string path;
    bool keep = false;
    ~TempFile() {
        if (!path.empty() && !keep) std::remove(path.c_str());
    }
};

// Streams the TSV into the writer, then writes the finished image out. The first bad line ends the
// build with its file and line number, before any output file exists. Returns the exit status, 0
// or 1.
int build(const char* in_path, const char* out_path) {
    std::FILE* in = std::fopen(in_path, "rb");
    if (in == nullptr) {
        complain(in_path, fmt::format("cannot open: {}", errno_text(errno)));
        return 1;
    }
    FstWriter writer;
    LineReader lines(in);
    std::uint64_t number = 0;
    while (auto line = lines.next()) {
        ++number;
        std::string_view text = *line;
        // Drops the carriage return of a CRLF line, which would otherwise make the value
        // malformed.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        // The first tab ends the key; a second one falls into the value and is refused there.
        auto tab = text.find('\t');
        std::string where = fmt::format("{}:{}", in_path, number);
        if (tab == std::string_view::npos) {
            std::fclose(in);
            complain(where, "missing value (expected key, tab, value)");
            return 1;
        }
        std::string_view key = text.substr(0, tab);
        std::string_view value_text = text.substr(tab + 1);
        auto value = parse_value(value_text);
        if (!value) {
            std::fclose(in);
            complain(where,
                     fmt::format("malformed value {} (expected a decimal number below 2^64)", shown(value_text)));
            return 1;
        }
        if (auto added = writer.add(key, *value); !added) {
            std::fclose(in);
            complain(where, added.error().message);
            return 1;
        }
    }
    bool read_failed = lines.failed();
    // Saved before fclose, which may change errno.
    int read_errno = errno;
    std::fclose(in);
    if (read_failed) {
        complain(in_path, fmt::format("cannot read: {}", errno_text(read_errno)));
        return 1;
    }
    std::vector<std::uint8_t> image = writer.finish();

    // Written beside the target and renamed into place, so that a failed
    // build never leaves a partial image under the target's name.
    std::filesystem::path target(out_path);
    std::filesystem::path dir = target.parent_path();
    TempFile temp;
    // The temporary file shares the target's directory because rename cannot cross file systems.
    // "words.fst" becomes "./words.fst.XXXXXX".
    temp.path = ((dir.empty() ? std::filesystem::path(".") : dir) / (target.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the X's in the string itself, so temp.path then names the file it created.
    int fd = ::mkstemp(temp.path.data());
    if (fd < 0) {
        // No file was created, so the destructor must have nothing to remove.
        temp.path.clear();
        complain(out_path, fmt::format("cannot create: {}", errno_text(errno)));
        return 1;
    }
    std::size_t done = 0;
    while (done < image.size()) {
        // write may take fewer bytes than offered, so the loop goes on from `done`. An interrupted
        // call is repeated, while a result of 0 counts as failure and cannot loop forever.
        ssize_t n = ::write(fd, image.data() + done, image.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int e = errno;
            ::close(fd);
            complain(out_path, fmt::format("cannot write: {}", errno_text(e)));
            return 1;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        complain(out_path, fmt::format("cannot write: {}", errno_text(errno)));
        return 1;
    }
    // mkstemp creates the file for its owner only; an image is ordinary data.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temp.path.c_str(), 0666 & ~mask);
    // This comes after fsync, so the target's name does not move to the new image before its data
    // has been flushed.
    if (std::rename(temp.path.c_str(), out_path) != 0) {
        complain(out_path, fmt::format("cannot replace: {}", errno_text(errno)));
        return 1;
    }
    temp.keep = true;
    return 0;
}

// Loads the whole file into memory. An empty file gives an empty vector; nullopt means a failure
// that has already been reported.
std::optional<std::vector<std::uint8_t>> read_image(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        complain(path, fmt::format("cannot open: {}", errno_text(errno)));
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> block(1 << 20);
    for (;;) {
        std::size_t n = std::fread(block.data(), 1, block.size(), f);
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
        // A short block means the end or an error, which ferror tells apart below.
        if (n < block.size()) break;
    }
    bool failed = std::ferror(f) != 0;
    int e = errno;
    std::fclose(f);
    if (failed) {
        complain(path, fmt::format("cannot read: {}", errno_text(e)));
        return std::nullopt;
    }
    return bytes;
}

// A damaged image file is the user's input here, not compiled-in data, so
// it ends the command with an error instead of an abort.
[[noreturn]] void image_fault(const char* message) {
    complain("damaged image", message);
    // _Exit does not flush stdio, so without this the output buffered before the damage was met
    // would be lost.
    std::fflush(stdout);
    std::_Exit(1);
}

// The stream's error flag stays set after a failed write, so one check at the end covers the
// earlier unchecked fwrite calls, and the flush brings out failures still hidden in the buffer.
int finish_output(const char* path) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        complain(path, fmt::format("cannot write the output: {}", errno_text(errno)));
        return 1;
    }
    return 0;
}

// Prints key, tab and value, the line format that the build command reads.
int print_stream(FstStream stream, const char* path) {
    std::string line;
    while (auto item = stream.next()) {
        line.assign(item->key);
        line += '\t';
        fmt::format_to(std::back_inserter(line), "{}\n", item->value);
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return finish_output(path);
}

// Runs the three reading commands: dump takes only the image, the other two a key or prefix as
// well. Returns 0 on success, 1 on a failure or missing key, and 2 on wrong usage.
int inspect(std::string_view command, std::span<char*> args) {
    std::size_t want = command == "dump" ? 1 : 2;
    if (args.size() != want) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const char* path = args[0];
    auto bytes = read_image(path);
    if (!bytes) return 1;
    // `bytes` stays in scope for as long as the map is used; keep it so, as the map is opened on
    // its memory.
    auto map = FstMap::open(Bytes(bytes->data(), bytes->size()));
    if (!map) {
        complain(path, map.error().message);
        return 1;
    }
    // Errors found while opening come back as a result; the handler is for damage met later,
    // during a lookup or stream. It does not return, so the previous one is put back only after a
    // normal run.
    FstFaultHandler previous = set_fst_fault_handler(&image_fault);
    int status = 0;
    if (command == "dump") {
        status = print_stream(map->stream_all(), path);
    } else if (command == "prefix") {
        status = print_stream(map->stream_prefix(args[1]), path);
    } else {
        std::string_view key = args[1];
        // Tests whether the key is present, not its value, so a stored 0 is printed. A missing key
        // leaves stdout empty and gives status 1.
        if (auto value = map->get(key)) {
            fmt::print("{}\n", *value);
            status = finish_output(path);
        } else {
            complain(path, fmt::format("no key {}", shown(key)));
            status = 1;
        }
    }
    set_fst_fault_handler(previous);
    return status;
}

}  // namespace

// `args` starts at the subcommand, without the words before it. An absent or unknown subcommand,
// or a wrong number of arguments, prints the usage and returns 2.
int run_fst_command(std::span<char*> args) {
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string_view command = args[0];
    args = args.subspan(1);
    if (command == "build") {
        if (args.size() != 2) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        return build(args[0], args[1]);
    }
    if (command == "dump" || command == "get" || command == "prefix") return inspect(command, args);
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace orvello
