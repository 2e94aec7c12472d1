#pragma once
// The decision rule of the flicker-safe backlight hold: fed the lowest backlight level every
// reading, it says whether to do nothing, pin the backlight again, fold the drop into the
// software brightness, or give up holding. It touches no hardware.
#include <cstdint>
#include <optional>

struct BacklightWatch {
    class Action {
    public:
        enum class Kind { fold, none, pin, giveUp };

        static constexpr Action fold(double level) { return Action(Kind::fold, level); }
        static const Action none;
        static const Action pin;
        static const Action giveUp;

        constexpr Kind kind() const { return kind_; }
        // The level to fold into the software brightness; 0 for the other kinds.
        constexpr double level() const { return level_; }

        friend constexpr bool operator==(const Action&, const Action&) = default;

    private:
        constexpr Action(Kind kind, double level) : kind_(kind), level_(level) {}
        Kind kind_;
        double level_;
    };

    // Single precision on purpose: the levels come from the framework as floats.
    static constexpr float heldLevel = 0.985f;  // at or above: held at full level
    static constexpr std::int64_t maxMisses = 8;
    static constexpr float smallDropLevel = 0.95f;  // above: a small drop, below heldLevel
    static constexpr float foldFloor = 0.75f;       // lowest level that is folded, not pinned

    bool heldConfirmed = false;
    std::int64_t misses = 0;
    bool smallDropSeen = false;

    BacklightWatch() = default;
    BacklightWatch(bool heldConfirmed, std::int64_t misses)
        : heldConfirmed(heldConfirmed), misses(misses) {}

    void reset();
    // level: the lowest backlight read, nullopt when none could be read. keysTapped: the
    // brightness-key tap is installed. settling: still before the settle deadline.
    Action step(std::optional<float> level, bool keysTapped, bool settling);
};

inline constexpr BacklightWatch::Action BacklightWatch::Action::none{Kind::none, 0.0};
inline constexpr BacklightWatch::Action BacklightWatch::Action::pin{Kind::pin, 0.0};
inline constexpr BacklightWatch::Action BacklightWatch::Action::giveUp{Kind::giveUp, 0.0};
