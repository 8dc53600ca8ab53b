// orvello-databuild: tools for FST images, and the build of the images.
#include <cstdio>
#include <span>
#include <string_view>

#include "databuild/commands.hpp"

int main(int argc, char** argv) {
    // Without the argc test, an argc of 0 would turn -1 into a huge span size. For `images --out
    // d` the span holds three items, and the handler receives the last two.
    std::span<char*> args(argv + 1, argc > 0 ? static_cast<std::size_t>(argc - 1) : 0);
    if (!args.empty()) {
        std::string_view command = args[0];
        if (command == "fst") return orvello::run_fst_command(args.subspan(1));
        if (command == "images") return orvello::run_images_command(args.subspan(1));
    }
    // Reached with no command or an unknown one.
    std::fputs(
        "usage: orvello-databuild fst build IN.tsv OUT | fst dump IMAGE | fst get IMAGE KEY | fst prefix IMAGE PREFIX\n"
        "       orvello-databuild images --out DIR [source options]\n",
        stderr);
    return 2;
}
