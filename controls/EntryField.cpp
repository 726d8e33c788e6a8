/*
 * Turns key, mouse, focus and resize events into edits of buffer_ and scroll requests to layout_,
 * then paints what the two hold. A key changes the buffer first, the layout is then told which way
 * the caret may have gone, and Arrange fits the text and writes the resulting caret back to the
 * buffer. The setters for format and text reset the layout before they arrange. Text is converted
 * to single bytes on its way in and back to QString on its way out, so one index means the same
 * character in the buffer, the layout and the drawn run.
 */
#include "controls/EntryField.h"

#include "controls/Placeholder.h"
#include "ui/StoredText.h"
#include "ui/UiFonts.h"

#include <QFocusEvent>
#include <QList>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace varnly::controls {
namespace {

constexpr int kFontPoints = 9;
constexpr const char* kDateMask = "mm/dd/yyyy";

// The field holds stored text: single-byte Windows-1252, as the database does.
// A character the code page cannot hold is left out (typing never enters one:
// the typing rules take printable ASCII only).
std::string ToBytes(const QString& text) {
    std::string bytes;
    // toUcs4 joins surrogate pairs, and converting one character at a time lets a character
    // outside the code page drop out alone instead of failing the whole string.
    for (const uint c : text.toUcs4()) {
        const char32_t character = c;
        bytes += ui::ToStored(QString::fromUcs4(&character, 1)).value_or(std::string());
    }
    return bytes;
}
QString FromBytes(std::string_view text) { return ui::FromStored(text); }

}  // namespace

EntryField::EntryField(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // Characters are taken in keyPressEvent alone; the class handles no input method events.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFont(ui::StandardFont(kFontPoints));
    setCursor(Qt::IBeamCursor);
}

bool EntryField::Attach(QWidget* placeholder) {
    if (!TakeOverPlaceholder(this, placeholder)) return false;
    // The field has just taken over another geometry, so the text must be fitted to the new width.
    Arrange();
    return true;
}

void EntryField::SetFormat(EditFormat format, int caret) {
    buffer_.SetFormat(std::move(format));
    // FirstPlace depends on the mask, so the new format must be in the buffer before it is asked.
    buffer_.SetCaret(caret < 0 ? buffer_.FirstPlace() : caret);
    layout_.Reset();
    Arrange();
}

void EntryField::SetMask(const QString& mask) {
    // Starts from a copy of the current format, so the digit counts survive a change to the masked
    // kind.
    EditFormat format = buffer_.Format();
    format.kind = kMaskedKind;
    format.mask = ToBytes(mask);
    SetFormat(std::move(format), -1);
}

void EntryField::SetDateMode() {
    EditFormat format = buffer_.Format();
    format.kind = kDatePatternKind;
    format.mask = kDateMask;
    SetFormat(std::move(format), 0);
}

void EntryField::SetNumberFormat(int integerDigits, int decimals) {
    EditFormat format = buffer_.Format();
    format.kind = kNumberKind;
    format.mask.clear();
    format.integerDigits = integerDigits;
    format.decimals = decimals;
    SetFormat(std::move(format), 0);
}

void EntryField::SetText(const QString& text) {
    buffer_.SetText(ToBytes(text), 0);
    layout_.Reset();
    Arrange();
}

QString EntryField::GetText() const { return FromBytes(buffer_.Text()); }

QString EntryField::Mask() const { return FromBytes(buffer_.Format().mask); }

QSize EntryField::sizeHint() const {
    const QFontMetrics metrics(font());
    const int frame = 2 * frameWidth();
    // Room for twelve capital Ms; the extra two pixels of width are the margins that InnerWidth
    // takes off again.
    return {metrics.horizontalAdvance(QLatin1Char('M')) * 12 + frame + 2, metrics.height() + frame + 4};
}

// One pixel of margin on either side. This must agree with the inner rectangle in paintEvent and
// the offset in ClickAt, or clicks and caret drift from the drawn text.
int EntryField::InnerWidth() const { return contentsRect().width() - 2; }

int EntryField::TextWidth(std::string_view text) const {
    return QFontMetrics(font()).horizontalAdvance(FromBytes(text));
}

void EntryField::Arrange() {
    const TextWidthFunction width = [this](std::string_view text) { return TextWidth(text); };
    // The layout may clamp the caret or place it from a pending click, so its answer has to go
    // back into the buffer.
    buffer_.SetCaret(layout_.Arrange(buffer_.Text(), buffer_.Caret(), InnerWidth(), width));
    update();
}

void EntryField::PressKey(EditKey key) {
    // The buffer moves first because the layout compares the new caret with the characters now in
    // view.
    buffer_.Press(key);
    switch (key) {
        case EditKey::Backspace:
        case EditKey::Delete:
        case EditKey::Left:
            layout_.CaretMovedLeft(buffer_.Caret());
            break;
        case EditKey::Right:
        case EditKey::End:
            layout_.CaretMovedRight(buffer_.Caret());
            break;
        case EditKey::Home:
            // Home makes the caret the first visible character; when the whole text fits, Arrange
            // sets the start back to 0.
            layout_.SetFirstVisible(buffer_.Caret());
            break;
    }
    Arrange();
}

void EntryField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Returning without the base handler leaves the event accepted, so Enter does not also
            // press the dialog's default button.
            focusNextChild();
            return;
        case Qt::Key_Backspace:
            PressKey(EditKey::Backspace);
            return;
        case Qt::Key_Delete:
            PressKey(EditKey::Delete);
            return;
        case Qt::Key_Left:
            PressKey(EditKey::Left);
            return;
        case Qt::Key_Right:
            PressKey(EditKey::Right);
            return;
        case Qt::Key_Home:
            PressKey(EditKey::Home);
            return;
        case Qt::Key_End:
            PressKey(EditKey::End);
            return;
        default:
            break;
    }
    // Keys that type nothing the field could take (Escape, Up, Ctrl+C ...)
    // are left to the dialog. A printable character the kind refuses is
    // swallowed without a sound.
    const QString typed = event->text();
    // all_of is true for an empty range, so keys without text need the separate isEmpty test.
    const bool printable = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar ch) {
        return ch.isPrint();
    });
    // Alt with a letter can still carry printable text, hence the modifier test. The base handler
    // ignores the event, which passes it on to the parent.
    if (!printable || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QFrame::keyPressEvent(event);
        return;
    }
    // A digit typed over the same digit of a mask moves only the caret; it
    // scrolls as well.
    bool changed = false;
    // Insert stands left of || so that it runs for every character; the other way round, the first
    // success would skip the rest.
    for (const QChar ch : typed) changed = buffer_.Insert(ch.unicode()) || changed;
    if (changed) layout_.CaretMovedRight(buffer_.Caret());
    Arrange();
}

void EntryField::ClickAt(int x) {
    // x counted from the inner area, which starts one pixel inside the frame.
    layout_.SetPendingClick(std::max(x - contentsRect().left() - 1, 0));
    // Gaining focus can run focusInEvent at once, and its Arrange then uses up the click. The
    // click is therefore recorded first, and the Arrange below finds nothing pending and keeps the
    // caret.
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    Arrange();
}

void EntryField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ClickAt(event->position().toPoint().x());
}

// Qt reports the second press of a quick pair as a double click; it places the caret just as a
// single click does.
void EntryField::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ClickAt(event->position().toPoint().x());
}

void EntryField::focusInEvent(QFocusEvent* event) {
    hasFocus_ = true;
    QFrame::focusInEvent(event);
    Arrange();
}

void EntryField::focusOutEvent(QFocusEvent* event) {
    hasFocus_ = false;
    QFrame::focusOutEvent(event);
    Arrange();
}

void EntryField::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    Arrange();
}

void EntryField::paintEvent(QPaintEvent*) {
    // Fit first: the caret or the width may have changed without a key.
    const TextWidthFunction width = [this](std::string_view text) { return TextWidth(text); };
    // Repeats the fitting of Arrange without calling it, because Arrange ends in update() and
    // would schedule another paint from within each paint.
    buffer_.SetCaret(layout_.Arrange(buffer_.Text(), buffer_.Caret(), InnerWidth(), width));

    QPainter painter(this);
    const QRect client = contentsRect();
    painter.fillRect(client, Qt::white);
    const QRect inner = client.adjusted(1, 1, -1, -1);
    painter.setClipRect(inner);
    painter.setFont(font());
    painter.setPen(Qt::black);

    const std::string& text = buffer_.Text();
    const int first = layout_.FirstVisible();
    const int last = layout_.LastVisible();
    // last is below first when the text is empty or when not even one character fits. It is
    // inclusive, so first 3 and last 7 draw five characters.
    if (last >= first) {
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         FromBytes(std::string_view(text).substr(first, last - first + 1)));
    }

    if (hasFocus_) {
        const QFontMetrics metrics(font());
        const int x = inner.left() + layout_.CaretX(text, buffer_.Caret(), width);
        int height = text.empty() ? metrics.boundingRect(QLatin1Char('M')).height() : metrics.height();
        int top = inner.top() + (inner.height() - height) / 2;
        // A caret taller than the inner area is cut to leave one pixel above and below: an inner
        // height of 12 gives a line of 10.
        if (height > inner.height()) {
            top = inner.top() + 1;
            height = inner.height() - 2;
        }
            painter.drawLine(x, top, x, top + height - 1);
    }
    // The frame lies outside the inner rectangle, so the clip must go before it is drawn.
    painter.setClipping(false);
    drawFrame(&painter);
}

}  // namespace varnly::controls
