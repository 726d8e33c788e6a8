#pragma once

#include "controls/EditBuffer.h"
#include "controls/EntryFieldLayout.h"

#include <QFrame>
#include <QString>

namespace varnly::controls {

// A single-line entry field for plain text, masked text (telephone and social
// security numbers), numbers with fixed integer digits and decimals, and dates
// typed as MM/DD/YYYY. Every key goes through the EditBuffer rules of the
// field's kind; the text is always held in the normal form of that kind.
// White background, black text, the standard face at 9 points. The field sends
// nothing: its owner reads GetText when it needs the value (as a rule on OK).
//
// Keys: typed characters, Backspace, Delete, Left, Right, Home and End edit;
// Tab and Enter move the focus to the next control of the dialog, Shift+Tab to
// the previous one; other keys (Up, Down, Page Up, Escape ...) are left to the
// dialog, so Escape still cancels it. A click puts the caret at the clicked character. The text scrolls
// sideways so that the caret stays in view.
class EntryField : public QFrame {
    Q_OBJECT

public:
    explicit EntryField(QWidget* parent = nullptr);

    // Takes the place of `placeholder` on its dialog (parent, geometry, layout
    // position and tab order); the placeholder goes away. False when the
    // placeholder has no parent.
    bool Attach(QWidget* placeholder);

    // Masked kind with `mask` ("#" is a digit place, anything else a literal,
    // e.g. "(###) ###-####"); the text is laid over the mask and the caret
    // goes to the first digit place.
    void SetMask(const QString& mask);
    // Date kind with the mask "mm/dd/yyyy"; an empty field reads 00/00/0000.
    // The field shows and returns MM/DD/YYYY; its owner converts to the
    // stored YYYYMMDD form. Caret 0.
    void SetDateMode();
    // Number kind with at most `integerDigits` digits before the point and
    // exactly `decimals` after it; the mask is emptied. Caret 0.
    void SetNumberFormat(int integerDigits, int decimals);
    // Replaces the text, normalised for the current kind (forced into a mask,
    // never refused). Caret 0.
    void SetText(const QString& text);
    // The text exactly as shown.
    QString GetText() const;

    // EditBuffer kind: kTextKind (the default), kMaskedKind, kNumberKind or
    // kDatePatternKind.
    int Kind() const { return buffer_.Format().kind; }
    QString Mask() const;
    int IntegerDigits() const { return buffer_.Format().integerDigits; }
    int Decimals() const { return buffer_.Format().decimals; }
    int Caret() const { return buffer_.Caret(); }
    int FirstVisible() const { return layout_.FirstVisible(); }
    int LastVisible() const { return layout_.LastVisible(); }
    // Whether the field shows its caret (it has the keyboard focus).
    bool ShowsCaret() const { return hasFocus_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Replaces the format and puts the caret at `caret`, or at the first
    // digit place when it is negative.
    void SetFormat(EditFormat format, int caret);
    void PressKey(EditKey key);
    void ClickAt(int x);
    // Fits the text into the field and repaints.
    void Arrange();
    int InnerWidth() const;
    int TextWidth(std::string_view text) const;

    EditBuffer buffer_;
    EntryFieldLayout layout_;
    bool hasFocus_ = false;
};

}  // namespace varnly::controls
