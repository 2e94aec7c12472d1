#pragma once
// A compact pull-down menu drawn as a pill: the current choice's text (12-point medium, digits
// kept at one width) and a faint up-down chevron on a shade rounded rectangle, `width` wide and
// 26 high. Pressing it (or Space/Return) opens the list of choices with the current one marked;
// choosing emits chosen(index). Assistive technologies see a menu button with `label` as its
// name and the current text as its value.
#include <QAbstractButton>
#include <QStringList>

class QMenu;

class MenuPill : public QAbstractButton {
    Q_OBJECT

public:
    // The square the chevrons are drawn in, at the trailing end 10 points in.
    static constexpr double kChevronBox = 12;

    MenuPill(const QString& label, int width, QWidget* parent = nullptr);

    QString label() const { return label_; }
    void setChoices(const QStringList& choices, int current);
    const QStringList& choices() const { return choices_; }
    int current() const { return current_; }
    QString currentText() const;
    // What picking the choice in the open menu does.
    void choose(int index);
    // The menu as it opens (built afresh each time); the caller owns it.
    QMenu* buildMenu();

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void open();
    QString label_;
    QStringList choices_;
    int current_ = -1;
};

// Draws text with every digit in a cell as wide as the widest digit, so times keep their width.
void drawTabularText(class QPainter& painter, const QPointF& baselineStart, const QString& text);
double tabularWidth(const QFontMetricsF& metrics, const QString& text);
