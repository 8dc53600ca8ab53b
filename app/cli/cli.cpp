#include "app/cli/cli.hpp"

#include <fmt/format.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <variant>
#include <vector>

#include "app/cli/gloss.hpp"
#include "app/cli/lists.hpp"
#include "app/cli/lookup.hpp"
#include "app/cli/options.hpp"
#include "app/cli/output.hpp"
#include "app/cli/shown.hpp"
#include "app/cli/version.hpp"
#include "embedded/sources.hpp"
#include "format/bytes.hpp"
#include "format/report.hpp"

namespace orvello::cli {

namespace {

int report(const Console& console, const Error& error) {
    std::fflush(console.out);
    put(console.err, format_report(error));
    return 1;
}

int run_mode(const Options& o, const DataSets& data, const Console& console) {
    const Direction direction = o.english ? Direction::EnglishToFinnish : Direction::FinnishToEnglish;
    switch (o.mode) {
        case Mode::Lookup: return print_lookups(data, direction, o.words, o.json, console);
        case Mode::Prefix: return print_matches(data, direction, o.text, o.limit, o.json, console);
        case Mode::Forms: return print_forms(data, direction, o.text, o.limit, o.json, console);
        case Mode::Gloss: break;
        case Mode::Read:  // the interactive program's (app/readmain)
        case Mode::Help:
        case Mode::Version: return 0;
    }
    if (!o.gloss_file) return print_glossary(data, direction, console.in, "standard input", o.json, console);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(o.gloss_file->c_str(), "rb"), &std::fclose);
    if (!file) {
        put(console.err, fmt::format("orvello: cannot open {}: {}\n", shown(*o.gloss_file), std::strerror(errno)));
        return 1;
    }
    return print_glossary(data, direction, file.get(), *o.gloss_file, o.json, console);
}

}  // namespace

int run_command_line(std::span<const std::string> args, const Images& images, std::string_view data_sources,
                     const Console& console) {
    auto parsed = parse_options(args);
    if (const UsageError* error = std::get_if<UsageError>(&parsed)) {
        // CLI11's messages quote the argument they stumbled on.
        put(console.err, fmt::format("orvello: {}\n{}", shown(error->message, 2 * shown_characters), usage_text()));
        return 2;
    }
    const Options& o = std::get<Options>(parsed);
    if (o.mode == Mode::Help) {
        put(console.out, help_text());
        return checked_output(console, 0);
    }
    if (o.mode == Mode::Version) {
        Result<std::string> text = version_text(images, data_sources);
        if (!text) return report(console, text.error());
        put(console.out, *text);
        return checked_output(console, 0);
    }
    const Result<DataSets> data = load_data(images);
    if (!data) return report(console, data.error());
    const int status = checked_output(console, run_mode(o, *data, console));
    if (console.finish) console.finish(console, status);
    return status;
}

}  // namespace orvello::cli

namespace orvello {

namespace {

// As the interactive screen has it: from the terminal, not from COLUMNS,
// and no wider than any real terminal.
std::uint16_t terminal_width(int fd) {
    constexpr std::uint16_t widest = 1000;
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return std::min(size.ws_col, widest);
    return 80;
}

// The close can still fail (a file system that reports late); nothing
// writes to standard output after this.
int closed_output_status(const cli::Console& console, int status) {
    errno = 0;
    if (std::fclose(stdout) != 0 && status != cli::output_error_status)
        return cli::report_output_failure(console, errno != 0 ? errno : EIO);
    return status;
}

// Once the output is out and checked, the process ends without freeing what
// it loaded piece by piece: the kernel takes it all back at once.
[[noreturn]] void finish_process(const cli::Console& console, int status) {
    const int closed = closed_output_status(console, status);
    std::fflush(stderr);
    std::_Exit(closed);
}

}  // namespace

int run_command_line(int argc, char** argv, const Images& images) {
    std::vector<std::string> args(argv + 1, argv + argc);
    cli::Console console;
    const char* term = std::getenv("TERM");
    console.out_is_terminal = ::isatty(STDOUT_FILENO) == 1 && !(term && std::string_view(term) == "dumb");
    if (console.out_is_terminal) console.width = terminal_width(STDOUT_FILENO);
    const char* no_color = std::getenv("NO_COLOR");
    console.colour = !(no_color && *no_color);
    console.finish = finish_process;
    // Lines go out in blocks, also to a terminal; errors are written after a flush.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const int status = cli::run_command_line(args, images, as_chars(embedded::data_sources()), console);
    return closed_output_status(console, status);
}

}  // namespace orvello
