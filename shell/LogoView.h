#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>

namespace varnly::shell {

// What the main window shows below its toolbar while nobody is logged in:
// white, a one-pixel line along the top edge, and the logo centred.
class LogoView : public QWidget {
    Q_OBJECT

public:
    explicit LogoView(QWidget* parent = nullptr);

    // Where the logo's top left corner goes in an area of `area`: centred with
    // integer division, which may be negative when the area is smaller.
    static QPoint LogoPosition(QSize area, QSize logo);

    // A line shown under the logo, such as "Connecting to ...", and painted
    // at once; empty removes it.
    void SetStatus(const QString& status);
    const QString& Status() const { return status_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage logo_;
    QString status_;
};

}  // namespace varnly::shell
