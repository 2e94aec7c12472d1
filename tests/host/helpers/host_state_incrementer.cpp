// host_state_incrementer N: adds 1 to the state's "counter" N times, each in its own update.
#include <cstdio>
#include <cstdlib>

#include "host/State.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    int n = std::atoi(argv[1]);
    for (int i = 0; i < n; ++i)
        host::update([](host::Json& s) { s["counter"] = s.value("counter", 0) + 1; });
    return 0;
}
