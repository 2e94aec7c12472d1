/*
 * Parses the process id to watch from the first argument and exits with Guard::run's status.
 */
#include "guard/Guard.h"

int main(int argc, char** argv) {
    const auto pid = Guard::parsePid(argc > 1 ? argv[1] : nullptr);
    if (!pid) return Guard::kUsageStatus;
    return Guard::run(*pid);
}
