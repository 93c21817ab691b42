#pragma once

#include <string>
#include <vector>

// The texts of the boss definitions and string tables in resources/.
std::vector<std::string> ZelcorBossDefinitions();
std::vector<std::string> ZelcorStringTables();
