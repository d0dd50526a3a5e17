// velmira: the game, its headless driver and its support sub-commands.
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameMain.h"

int main(int argc, char** argv) {
    // Pictures, frames and text blocks are large and come and go with screens and window sizes.
    // glibc would raise its mmap threshold after the first is freed and serve the rest from a heap
    // that it seldom returns; a fixed threshold gives each back to the system when it goes.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Every thread that allocates (the mixer, the save writer, a picture decoded ahead) would get
    // an arena of its own, each holding on to what was freed in it; their allocations are few and
    // small, so sharing the main one costs an uncontended lock and saves those pages.
    mallopt(M_ARENA_MAX, 1);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = app::ParseCommandLine(args, error);
    if (!cl) {
        std::cerr << "velmira: " << error << "\n" << app::kUsage << ads::AdsCommandLine::kUsage;
        return 2;
    }
    if (cl->help) {
        std::cout << app::kUsage << ads::AdsCommandLine::kUsage;
        return 0;
    }
    return app::GameMain(*cl);
}
