#pragma once
// What the panel tests share beyond the kit's support: a fake engine model that records writes,
// stand-in services, and a window that holds a panel.
#include <gtest/gtest.h>
#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include "panel/PanelModel.h"
#include "panel/PanelServices.h"
#include "support/KitTestSupport.h"

namespace paneltest {

using namespace kittest;
using PanelFixture = kittest::KitFixture;

class FakeModel : public PanelModel {
public:
    bool enabled_ = true, paused_ = false, filters_ = true, dither_ = true;
    QString pausedName_ = "Photos";
    QStringList conflicts_;
    Mode mode_ = Mode::paper;
    double ink_ = 0.25, cotton_ = 0.5, warmth_ = 0.25, grayLevel_ = 1, colorLevel_ = 0.55;
    bool grayscale_ = true, noDither_ = false, autoSchedule_ = false;
    int hours_[3] = {7, 18, 22};
    Mode periodModes_[3] = {Mode::paper, Mode::amber, Mode::ember};
    QMap<QString, QString> apps_;
    QStringList writes;  // "name=value" in order
    bool addAnswer_ = true;
    QStringList added_;

    void note(const QString& what);
    void setPaused(bool paused);

    bool enabled() const override { return enabled_; }
    void setEnabled(bool v) override;
    bool paperShown() const override { return enabled_ && !paused_; }
    std::optional<QString> pauseNote() const override {
        return paused_ ? std::optional<QString>("Paused for " + pausedName_) : std::nullopt;
    }
    QStringList conflicts() const override { return conflicts_; }
    bool filtersAvailable() const override { return filters_; }
    bool ditherSupported() const override { return dither_; }
    Mode mode() const override { return mode_; }
    void setMode(Mode m) override;
    double ink() const override { return ink_; }
    void setInk(double v) override;
    double cotton() const override { return cotton_; }
    void setCotton(double v) override;
    double warmth() const override { return warmth_; }
    void setWarmth(double v) override;
    bool grayscale() const override { return grayscale_; }
    void setGrayscale(bool v) override;
    double grayLevel() const override { return grayLevel_; }
    void setGrayLevel(double v) override;
    double colorLevel() const override { return colorLevel_; }
    void setColorLevel(double v) override;
    bool noDither() const override { return noDither_; }
    void setNoDither(bool v) override;
    bool autoSchedule() const override { return autoSchedule_; }
    void setAutoSchedule(bool v) override;
    int hour(Period p) const override { return hours_[int(p)]; }
    void setHour(Period p, int h) override;
    Mode periodMode(Period p) const override { return periodModes_[int(p)]; }
    void setPeriodMode(Period p, Mode m) override;
    QMap<QString, QString> pauseApps() const override { return apps_; }
    bool addPauseApps(const QStringList& paths) override;
    void removePauseApp(const QString& id) override;
};

// Services that record what the panel asked of the system.
struct FakeSystem {
    bool smoothingDisabled = false;
    bool smoothingSticks = true;  // false: the system ignores the change
    PanelServices::LoginStatus login = PanelServices::LoginStatus::notRegistered;
    bool needsApproval = false;
    std::optional<QString> loginError;
    int settingsOpened = 0;
    int quits = 0;
    QStringList urls;
    std::optional<QStringList> chosen;
    QWidget* chooserOver = nullptr;  // the window the chooser was shown in front of
    PanelServices services();
};

// A plain window holding a panel, as the application's popover does; it owns the panel.
template <class Panel>
struct PanelWindow : QWidget {
    explicit PanelWindow(Panel* held) : panel(held) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(panel);
    }
    Panel* panel;
};

}  // namespace paneltest
