// velmira: the game, its headless driver and its support sub-commands.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameMain.h"

int main(int argc, char** argv) {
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
