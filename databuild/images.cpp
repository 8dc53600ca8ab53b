#include <cstdio>

#include "databuild/commands.hpp"

namespace orvello {

int run_images_command(std::span<char*>) {
    std::fputs("orvello-databuild: the images command is not built yet\n", stderr);
    return 1;
}

}  // namespace orvello
