#include "databuild/packages.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace orvello {

namespace {

std::string shell_quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The first line a command prints; empty when it fails or prints nothing.
std::string first_line_of(const std::string& command) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(::popen((command + " 2>/dev/null").c_str(), "r"), &::pclose);
    if (!pipe) return {};
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    if (::pclose(pipe.release()) != 0) return {};
    out.resize(std::min(out.find('\n'), out.size()));
    return out;
}

}  // namespace

std::vector<SourcePackage> source_packages(std::span<const std::filesystem::path> files) {
    std::vector<SourcePackage> out;
    for (const std::filesystem::path& file : files) {
        // "package: /path" (or "a, b: /path" when several packages share it);
        // dpkg knows a file by the path it installed, which may be a link.
        std::string owner = first_line_of("dpkg-query -S " + shell_quoted(file.string()));
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(file, ec);
        if (owner.empty() && !ec) owner = first_line_of("dpkg-query -S " + shell_quoted(real.string()));
        SourcePackage p;
        const std::size_t colon = owner.find(": ");
        if (colon == std::string::npos) {
            p.package = file.string();
        } else {
            p.package = owner.substr(0, std::min(colon, owner.find(", ")));
            p.version = first_line_of("dpkg-query -W -f='${Version}\\n' " + shell_quoted(p.package));
        }
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(std::move(p));
    }
    return out;
}

std::string format_source_packages(std::span<const SourcePackage> packages) {
    std::string out;
    for (const SourcePackage& p : packages) {
        out += p.package;
        if (!p.version.empty()) {
            out += '\t';
            out += p.version;
        }
        out += '\n';
    }
    return out;
}

}  // namespace orvello
