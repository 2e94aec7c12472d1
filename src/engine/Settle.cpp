/*
 * Every request shares one work item and one fixed delay.
 */
#include "engine/Settle.h"

#include <utility>

Settle::Settle(double delay) : delay_(delay) {}

void Settle::schedule(std::function<void()> action) {
    item_.schedule(delay_, std::move(action));
}
