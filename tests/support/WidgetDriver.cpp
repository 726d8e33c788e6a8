/*
 * Sends synthetic keyboard, mouse and wheel input to widgets, saves pictures of them, extracts
 * text from PDF files and handles modal dialogs that would otherwise block a test. Input goes
 * straight to the given widget through Qt's test functions or sendEvent. Only the modal helper
 * defers its work: it must be called before the dialog is opened, because its timer fires inside
 * the dialog's own event loop.
 */
#include "WidgetDriver.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace varnly::testing {
namespace {

// QPoint(0, 0) counts as null, so asking for the top left corner gives the centre.
QPoint Where(QWidget* widget, QPoint pos) { return pos.isNull() ? widget->rect().center() : pos; }

}  // namespace

void TypeText(QWidget* widget, const QString& text) { QTest::keyClicks(widget, text); }

void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(widget, key, modifiers);
}

void Click(QWidget* widget, QPoint pos, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(widget, button, modifiers, Where(widget, pos));
}

void DoubleClick(QWidget* widget, QPoint pos) {
    const QPoint at = Where(widget, pos);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void Wheel(QWidget* widget, int steps, QPoint pos) {
    const QPointF at = Where(widget, pos);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

QString PdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A missing program, a run longer than 30 seconds and a non-zero exit code all give an empty
    // string.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString SaveScreenshot(QWidget* widget, const QString& name) {
    const QString folder = QStringLiteral(VARNLY_SCREENSHOT_DIR);
    if (!QDir().mkpath(folder)) return {};
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return widget->grab().save(path, "PNG") ? path : QString();
}

void WhenModalShown(std::function<void(QWidget* modal)> action, int timeoutMs) {
    QTimer::singleShot(0, [action = std::move(action), timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            ADD_FAILURE() << "no modal dialog is showing";
            return;
        }
        // Becomes null if the dialog is deleted while the watchdog waits. A modal widget that is
        // not a QDialog gets no watchdog.
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(modal);
        if (dialog) {
            // Started before the action, which may close the dialog or run an event loop of its
            // own. With the dialog as context, the timer does not fire once the dialog is gone.
            QTimer::singleShot(timeoutMs, dialog, [dialog] {
                if (dialog && dialog->isVisible()) {
                    ADD_FAILURE() << "a modal dialog was still open; closed by the watchdog";
                    dialog->reject();
                }
            });
        }
        action(modal);
    });
}

}  // namespace varnly::testing
