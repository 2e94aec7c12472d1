#pragma once
// The whole content of the popover: the header (icon, wordmark, hint line, main switch), the
// controls (notice, mode tiles, sliders, toggles with the schedule and the paused applications),
// an offered update, the footer (the maker's page, Quit) and the version line, on a paper
// background with grain and a sun glow that fades in and out with the paper look. Every control
// writes the engine's setting through the model at once; the panel keeps only its font-smoothing,
// login-item and login-note values, read afresh from the system each time it is shown.
// Main thread only; created once and kept for the process's life.
#include <QWidget>
#include <functional>
#include <optional>

#include "kit/UpdatesModel.h"
#include "panel/PanelModel.h"
#include "panel/PanelServices.h"

class QVariantAnimation;
class InkSwitch;
class InkSlider;
class ModeTile;
class Pill;
class TextLine;
class Disclosure;
class ScheduleEditor;
class PaperAppExceptions;
class QVBoxLayout;

class TovePanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 330, kPadding = 20, kSpacing = 18;

    TovePanel(PanelModel& model, UpdatesModel& updates, PanelServices services,
              QWidget* parent = nullptr);

    // The hint line under the wordmark and the notice above the tiles (nullopt: none).
    static QString hintText(const std::optional<QString>& pauseNote, bool enabled);
    static std::optional<QString> noticeText(bool filtersAvailable, const QStringList& conflicts);
    // The names joined as a list with "and" in the locale.
    static QString joinedNames(const QStringList& names, const QLocale& locale);

    // Actions of the controls.
    void selectMode(Mode mode);
    double grayscaleValue() const;
    void setGrayscaleValue(double value);
    void setFontSmoothing(bool on);
    void setOpenAtLogin(bool on);
    void openMakerSite();
    void quitAction();
    // Each time the panel is shown / taken off the screen (its window's showing and hiding run
    // them, whichever popover holds it).
    void refreshSystemState();
    void clearUpdateAnswer();

    bool fontSmoothing() const { return fontSmoothing_; }
    bool atLogin() const { return atLogin_; }
    const std::optional<QString>& loginNote() const { return loginNote_; }
    // The glow's opacity now (1 while the paper look shows, fading over 0.35 s).
    double glow() const { return glow_; }

    // Parts, for the popover and tests.
    InkSwitch* mainSwitch() const { return main_; }
    TextLine* hintLine() const { return hint_; }
    TextLine* notice() const { return notice_; }
    ModeTile* tile(Mode mode) const;
    QWidget* modeGrid() const { return modeGrid_; }
    QWidget* sliderGrid() const { return sliderGrid_; }
    QWidget* grayCell() const { return grayCell_; }
    InkSlider* slider(const QString& title) const;
    InkSwitch* toggle(const QString& title) const;
    QWidget* switchRow(const QString& title) const;
    ScheduleEditor* schedule() const { return schedule_; }
    PaperAppExceptions* pauseList() const { return apps_; }
    Disclosure* pauseGroup() const { return pauseGroup_; }
    TextLine* loginNoteLine() const { return loginLine_; }
    Pill* quitButton() const { return quit_; }
    Pill* makerButton() const { return maker_; }
    QWidget* header() const { return header_; }
    QWidget* controls() const { return controls_; }
    QWidget* footer() const { return footer_; }
    QWidget* updateBox() const { return updateBox_; }
    QWidget* versionLine() const { return versionLine_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildControls();
    QWidget* buildFooter();
    QWidget* switchRowFor(const QString& title, const QString& tip, QWidget* parent);
    void refresh();
    void refreshUpdates();
    void paperShownMoved();

    PanelModel& model_;
    UpdatesModel& updates_;
    PanelServices services_;
    bool fontSmoothing_ = true;
    bool atLogin_ = false;
    std::optional<QString> loginNote_;
    double glow_ = 0;
    QVariantAnimation* glowMotion_;
    // How far the controls show the switch as on (1) or off (0): tiles dim to 0.55 and the
    // sliders to 0.4 with it, in the same ease-out as the glow.
    double onLook_ = 0;
    QVariantAnimation* onMotion_;
    void applyOnLook();

    QVBoxLayout* column_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* controls_ = nullptr;
    QWidget* footer_ = nullptr;
    QWidget* footerBlock_ = nullptr;
    QVBoxLayout* footerColumn_ = nullptr;
    InkSwitch* main_ = nullptr;
    TextLine* hint_ = nullptr;
    TextLine* notice_ = nullptr;
    QWidget* modeGrid_ = nullptr;
    QList<ModeTile*> tiles_;
    QWidget* sliderGrid_ = nullptr;
    QWidget* grayCell_ = nullptr;
    QList<InkSlider*> sliders_;
    QList<InkSwitch*> toggles_;
    QWidget* ditherRow_ = nullptr;
    ScheduleEditor* schedule_ = nullptr;
    PaperAppExceptions* apps_ = nullptr;
    Disclosure* pauseGroup_ = nullptr;
    TextLine* loginLine_ = nullptr;
    Pill* maker_ = nullptr;
    Pill* quit_ = nullptr;
    QWidget* updateBox_ = nullptr;
    QWidget* updateRule_ = nullptr;
    QWidget* versionLine_ = nullptr;
};
