// orvello: a Finnish-English dictionary for the text terminal.

#include "app/run.hpp"
#include "embedded/images.hpp"

int main() {
    namespace e = orvello::embedded;
    orvello::RunOptions options;
#ifdef ORVELLO_QUIT_AFTER_FIRST_FRAME
    options.quit_after_first_frame = true;
#endif
    return orvello::run({e::glosses_fst(), e::glosses_bin(), e::inflections_fst(), e::inflections_multi(), e::mor_vfst()}, options);
}
