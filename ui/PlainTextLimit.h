#pragma once

#include <QObject>

class QPlainTextEdit;

namespace varnly::ui {

// Keeps a multi-line field at most `max_length` characters long, as a line
// field's maximum length does: what is typed or pasted beyond it is dropped
// at the caret, so the text is never cut silently when it is stored.
// Owned by the field.
class PlainTextLimit : public QObject {
    Q_OBJECT

public:
    PlainTextLimit(QPlainTextEdit* field, int max_length);

private:
    void Enforce();

    QPlainTextEdit* field_;
    int max_length_;
};

}  // namespace varnly::ui
