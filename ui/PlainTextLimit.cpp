#include "ui/PlainTextLimit.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>

namespace varnly::ui {

PlainTextLimit::PlainTextLimit(QPlainTextEdit* field, int max_length)
    : QObject(field), field_(field), max_length_(max_length) {
    connect(field_, &QPlainTextEdit::textChanged, this, &PlainTextLimit::Enforce);
    Enforce();
}

void PlainTextLimit::Enforce() {
    const int excess = field_->toPlainText().size() - max_length_;
    if (excess <= 0) {
        return;
    }
    // The characters just typed or pasted end at the caret: drop the excess
    // there, or at the end when the caret is too near the start.
    QTextCursor cursor = field_->textCursor();
    const int end = std::max<int>(cursor.position(), excess);
    cursor.setPosition(end - excess);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    const QSignalBlocker blocker(field_);
    cursor.removeSelectedText();
    field_->setTextCursor(cursor);
}

}  // namespace varnly::ui
