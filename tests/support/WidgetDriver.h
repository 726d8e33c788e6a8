#pragma once

// Input and screenshots for widget tests. Every helper delivers its events
// synchronously, so a test reads the widget's state right after the call.

#include <QPoint>
#include <QString>
#include <Qt>

#include <functional>

class QWidget;

namespace varnly::testing {

// Types `text` into `widget`, one key press and release per character.
void TypeText(QWidget* widget, const QString& text);
// Presses and releases one key.
void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left click (or `button`) at `pos`; the widget's centre when pos is null.
void Click(QWidget* widget, QPoint pos = {}, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A double-click at `pos`, delivered as the press, release, double-click and
// release of a real one.
void DoubleClick(QWidget* widget, QPoint pos = {});
// Turns the wheel by `steps` notches (120 units each) at `pos`; positive
// steps turn away from the user (scroll up).
void Wheel(QWidget* widget, int steps, QPoint pos = {});

// Saves a PNG of `widget` as <build folder>/screenshots/<name>.png for
// reviewers to look at, and returns the file's path (empty on failure).
QString SaveScreenshot(QWidget* widget, const QString& name);

// The text of a PDF file as pdftotext lays it out; empty when it cannot be
// read.
QString PdfText(const QString& path);

// Runs `action` as soon as the event loop runs, i.e. once a modal dialog
// opened by the caller's next statement is showing. A watchdog closes any
// modal dialog still open after `timeoutMs`, so that a test that fails to
// close its dialog ends with a failure instead of hanging.
void WhenModalShown(std::function<void(QWidget* modal)> action, int timeoutMs = 5000);

}  // namespace varnly::testing
