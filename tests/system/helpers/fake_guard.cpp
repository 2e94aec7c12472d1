// Stands in for MirlGuard's Dock modes: for its one argument it prints the next answer listed
// under "testGuard.answers.<argument>" in the simulated Mac's state (the last one again once the
// list is used up; nothing when there is none), exits with "testGuard.status" (0) and records
// the argument in "testGuard.runs".
#include <cstdio>
#include <string>

#include "host/State.h"

int main(int argc, char** argv) {
    const std::string argument = argc > 1 ? argv[1] : "";
    std::string answer;
    int status = 0;
    host::update([&](host::Json& state) {
        host::Json& fake = state["testGuard"];
        if (!fake.is_object()) fake = host::Json::object();
        fake["runs"].push_back(argument);
        if (fake.contains("status") && fake["status"].is_number_integer())
            status = fake["status"].get<int>();
        host::Json& answers = fake["answers"][argument];
        if (!answers.is_array() || answers.empty()) return;
        answer = answers[0].get<std::string>();
        if (answers.size() > 1) answers.erase(0);
    });
    std::fputs(answer.c_str(), stdout);
    return status;
}
