#pragma once
// What the stand-in frameworks were asked by this process: each call of a stand-in function or
// method is recorded with its arguments, so tests can check what was written and how often.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace host::calls {

struct Call {
    std::string name;      // the symbol or selector, e.g. "MADisplayFilterPrefSetType"
    nlohmann::json args;   // the arguments in order, e.g. [1, 16]
};

void record(std::string name, nlohmann::json args);
std::vector<Call> all();
// How many calls of that name since the last clear().
int count(const std::string& name);
void clear();

}  // namespace host::calls
