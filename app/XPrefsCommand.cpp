// "velmira xprefs ...": the checksummed store's support tool.

#include <iostream>
#include <string>
#include <vector>

#include "framework/prefs/XPrefsTool.h"

int RunXPrefsCommand(const std::vector<std::string>& args) {
    return com::quennel::lumora::XPrefsTool::Run(args, std::cout, std::cerr);
}
