#pragma once
// The paper lock: while the engine holds one, the paper screen stays on, in grayscale, out of
// colour mode and with a grey filter at least as strong as the lock's minimum. enforce() bends
// the settings back into it after every change and, when they comply, shows the colour filter
// again after an outside change. No path of the application sets a lock.
#include <functional>
#include <optional>

#include "rules/PaperLock.h"

class Engine;

class PaperLocking {
public:
    explicit PaperLocking(Engine& engine) : engine_(engine) {}

    const std::optional<PaperLock>& lock() const { return lock_; }
    bool held() const { return lock_.has_value(); }
    // Writes the lock; a real change enforces it and re-evaluates pausing.
    void set(std::optional<PaperLock> lock);
    // What runs when a change is refused under the lock; nothing in the application sets it.
    void onRefused(std::function<void()> refused) { refused_ = std::move(refused); }
    void refuse() const;
    // Only while running; without a lock nothing is read.
    void enforce();

private:
    Engine& engine_;
    std::optional<PaperLock> lock_;
    std::function<void()> refused_;
};
