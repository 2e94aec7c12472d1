#pragma once
// A disclosure group: a header (chevron and title in the panel's default font) that opens and
// closes the content below it, closed at first. The header is the control: Space/Return or a
// click toggles it; assistive technologies see a button with its expanded state.
#include <QAbstractButton>

class QVBoxLayout;

class DisclosureHeader : public QAbstractButton {
    Q_OBJECT

public:
    explicit DisclosureHeader(const QString& title, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

class Disclosure : public QWidget {
    Q_OBJECT

public:
    // `content` is shown `padding` points below the header while open.
    Disclosure(const QString& title, QWidget* content, int padding, QWidget* parent = nullptr);
    bool isOpen() const;
    void setOpen(bool open);
    DisclosureHeader* header() const { return header_; }
    QWidget* content() const { return content_; }

signals:
    void openChanged(bool open);

private:
    DisclosureHeader* header_;
    QWidget* content_;
    QWidget* holder_;
};
