/*
 * Drives a widget with synthetic keys, clicks and wheel steps and compares what arrives with an
 * ordered list. EventLog turns each handled event into a short text, so order and content are
 * checked in one comparison.
 */
#include "WidgetDriver.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace varnly::testing {
namespace {

// Writes down the input events it receives.
class EventLog : public QWidget {
public:
    QStringList events;

protected:
    void keyPressEvent(QKeyEvent* e) override { events << "key " + e->text(); }
    void mousePressEvent(QMouseEvent* e) override { events << Mouse("press", e); }
    void mouseReleaseEvent(QMouseEvent* e) override { events << Mouse("release", e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { events << Mouse("double", e); }
    void wheelEvent(QWheelEvent* e) override {
        events << QString("wheel %1").arg(e->angleDelta().y());
    }

private:
    // Positions are floating point, but arg() prints whole ones without decimals, so 10.0 becomes
    // "10".
    static QString Mouse(const char* what, QMouseEvent* e) {
        return QString("%1 %2,%3").arg(what).arg(e->position().x()).arg(e->position().y());
    }
};

TEST(WidgetDriver, DeliversKeysClicksDoubleClicksAndWheelSteps) {
    EventLog log;
    log.resize(100, 60);
    log.show();

    TypeText(&log, "ab");
    Click(&log, QPoint(10, 20));
    DoubleClick(&log, QPoint(30, 40));
    Wheel(&log, -2);

    // A double click arrives as a full click first, then a double event and its own release. One
    // wheel step is 120 units, so -2 steps give -240.
    const QStringList expected = {
        "key a",          "key b",          "press 10,20",  "release 10,20",
        "press 30,40",    "release 30,40",  "double 30,40", "release 30,40",
        "wheel -240",
    };
    EXPECT_EQ(log.events, expected) << log.events.join(" | ").toStdString();
    EXPECT_FALSE(SaveScreenshot(&log, "widget_driver").isEmpty());
}

}  // namespace
}  // namespace varnly::testing
