#pragma once
// The paper look's overlay: one transparent, click-through window per screen carrying the grain
// and the black matte. Main thread only.
#include <cstdint>
#include <functional>
#include <set>

#include <QObject>

#include "overlay/Theme.h"
#include "platform/Defaults.h"

class ScreenOverlay : public QObject {
    Q_OBJECT
public:
    // store: the engine's defaults (reads "captureFilters" at creation);
    // announceChange: called when inCaptures is set.
    ScreenOverlay(platform::Defaults store, std::function<void()> announceChange,
                  QObject* parent = nullptr);
    ~ScreenOverlay() override;

    void apply(const std::set<std::uint32_t>& undimmed, Theme theme, double grain, double dim,
               double duration);
    double matte() const { return matte_; }
    void setMatte(double matte);
    bool paperOn() const { return paperOn_; }
    void setPaperOn(bool on);
    bool inCaptures() const { return inCaptures_; }
    void setInCaptures(bool in);
    bool lifted() const { return lifted_; }
    void setLifted(bool lifted, double duration);
    // Last grain > 0.001, last dim > 0.001 or matte > 0.001; lifting is not considered.
    bool isVisible() const;

private:
    platform::Defaults store_;
    std::function<void()> announceChange_;
    bool inCaptures_ = false;
    bool paperOn_ = true;
    double matte_ = 0;
    bool lifted_ = false;
    double lastGrain_ = 0;
    double lastDim_ = 0;
};
