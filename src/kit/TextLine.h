#pragma once
// A line of plain text in a palette colour: never read as markup, so outside text (application
// names, system errors) shows literally. One line, elided at the end when it does not fit, or
// wrapped onto as many lines as it needs (height for width).
#include <QWidget>

#include "kit/Palette.h"

class TextLine : public QWidget {
    Q_OBJECT

public:
    TextLine(const QString& text, const QFont& font, Palette::Role role, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    Palette::Role role() const { return role_; }
    void setWrapping(bool wrap);
    bool wrapping() const { return wrap_; }
    // Alignment of the text inside the line (leading by default).
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wrap_; }
    int heightForWidth(int width) const override;
    // What is drawn at the current width (the text, or its elided form).
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QString text_;
    Palette::Role role_;
    bool wrap_ = false;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};
