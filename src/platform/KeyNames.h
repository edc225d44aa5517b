#pragma once
// The key names of scripted input (--input), for the program's help text.

#include <string>
#include <vector>

namespace plat {

// The named keys KeyFromName knows, in table order (letters A-Z and digits
// 0-9 are known besides).
std::vector<std::string> KeyNames();

}  // namespace plat
