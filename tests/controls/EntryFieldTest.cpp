/*
 * Exercises EntryField as a widget: key and mouse events go in through the driver helpers, and
 * text, caret, visible range and focus are read back. In the table tests a FieldFormat sets up a
 * fresh field per row; where there is a start text, SetText follows, and then Play sends the keys.
 * The later tests cover scrolling and clicks, then put fields into dialogs to check which keys the
 * field handles, which it leaves to the dialog, and how Attach swaps a field in for another
 * widget.
 */
#include "controls/EntryField.h"

#include "ControlsTestSupport.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace varnly::controls {
namespace {

using testing::Click;
using testing::PressKey;
using testing::SaveScreenshot;
using testing::TypeText;

// Sends keys to the field: characters are typed, and <B> <D> <L> <R> <H> <E>
// <U> <N> stand for Backspace, Delete, Left, Right, Home, End, Up and Down.
void Play(QWidget* field, const QString& keys) {
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i] == '<' && i + 2 < keys.size() && keys[i + 2] == '>') {
            // toLatin1() gives 0 for a character outside Latin-1; like other names not tested
            // below, that plays as Down.
            const char name = keys[i + 1].toLatin1();
            const Qt::Key key = name == 'B'   ? Qt::Key_Backspace
                                : name == 'D' ? Qt::Key_Delete
                                : name == 'L' ? Qt::Key_Left
                                : name == 'R' ? Qt::Key_Right
                                : name == 'H' ? Qt::Key_Home
                                : name == 'E' ? Qt::Key_End
                                : name == 'U' ? Qt::Key_Up
                                              : Qt::Key_Down;
            PressKey(field, key);
            i += 2;
        } else {
            TypeText(field, QString(keys[i]));
        }
    }
}

// The formats the screens set.
using FieldFormat = std::function<void(EntryField&)>;
// Does nothing, because a new field is already of the text kind.
const FieldFormat kText = [](EntryField&) {};
const FieldFormat kPhone = [](EntryField& f) { f.SetMask("(###) ###-####"); };
const FieldFormat kSocial = [](EntryField& f) { f.SetMask("###-##-####"); };
const FieldFormat kBankDate = [](EntryField& f) { f.SetMask("##/##/####"); };
const FieldFormat kDate = [](EntryField& f) { f.SetDateMode(); };
// Whole digits come first, then decimals: with (3, 2) the keys 12345 read 123.45.
const FieldFormat kMoney = [](EntryField& f) { f.SetNumberFormat(9, 2); };
const FieldFormat kQuantity = [](EntryField& f) { f.SetNumberFormat(9, 0); };
const FieldFormat kPercent = [](EntryField& f) { f.SetNumberFormat(3, 2); };

TEST(EntryField, EmptyFieldsReadTheNormalFormOfTheirKind) {
    const struct {
        const char* name;
        const FieldFormat* setup;
        int kind;
        const char* text;
        int caret;
    } cases[] = {
        {"text", &kText, kTextKind, "", 0},
        {"telephone", &kPhone, kMaskedKind, "(000) 000-0000", 1},
        {"social security number", &kSocial, kMaskedKind, "000-00-0000", 0},
        {"date", &kDate, kDatePatternKind, "00/00/0000", 0},
        {"money", &kMoney, kNumberKind, ".00", 0},
        {"quantity", &kQuantity, kNumberKind, "", 0},
    };
    for (const auto& c : cases) {
        EntryField field;
        (*c.setup)(field);
        // Setting the format alone puts the caret on the first place to fill, which for the
        // telephone is 1, behind the bracket. SetText is not called here because it would move the
        // caret to 0.
        EXPECT_EQ(field.Kind(), c.kind) << c.name;
        EXPECT_EQ(field.GetText(), c.text) << c.name;
        EXPECT_EQ(field.Caret(), c.caret) << c.name;
    }
}

TEST(EntryField, SetTextIsForcedIntoTheFormat) {
    // 20031225 under the date pattern shows the overwriting: 20 fills the first pair, the next 0
    // gives way to a slash, 31 fills the second pair, 2 gives way to the other slash, and 25
    // starts a year completed with zeros.
    const struct {
        const FieldFormat* setup;
        const char* text;
        const char* shown;
    } cases[] = {
        // Literal places overwrite what is there; no digit moves.
        {&kPhone, "5551234567", "(551) 456-0000"},
        {&kPhone, "(555) 123-4567", "(555) 123-4567"},
        {&kDate, "12/25/2003", "12/25/2003"},
        {&kDate, "20031225", "20/31/2500"},
        {&kMoney, "12.5", "12.50"},
        {&kMoney, "0", ".00"},
        {&kQuantity, "0120", "120"},
        {&kPercent, "8.375", "8.37"},
        {&kText, "  Main St. ", "  Main St. "},
    };
    for (const auto& c : cases) {
        EntryField field;
        (*c.setup)(field);
        field.SetText(c.text);
        EXPECT_EQ(field.GetText(), c.shown) << c.text;
        // The caret goes to 0 even where that index is a literal; the first digit typed then walks
        // on to the first place.
        EXPECT_EQ(field.Caret(), 0) << c.text;
    }

    // Changing the kind normalises the text already there.
    EntryField field;
    field.SetText("19.999");
    field.SetNumberFormat(9, 2);
    EXPECT_EQ(field.GetText(), "19.99");
    EXPECT_TRUE(field.Mask().isEmpty());
    // The mask works on what the number format left. In 19.99 the point gives way to a slash, 99
    // fills the second pair, and the year, for which no characters remain, becomes 0000.
    field.SetMask("##/##/####");
    EXPECT_EQ(field.GetText(), "19/99/0000");
    EXPECT_EQ(field.Mask(), "##/##/####");
}

TEST(EntryField, TypingThroughKeyEvents) {
    // Here caret is the index after the last key. For 555123<B><B> the digits bring it past the
    // hyphen to 10; the first Backspace goes back over the hyphen and resets the 3 at index 8, the
    // second resets the 2 at index 7 and stays there.
    const struct {
        const char* name;
        const FieldFormat* setup;
        const char* start;
        const char* keys;
        const char* shown;
        int caret;
    } cases[] = {
        {"telephone typed in full", &kPhone, "", "5551234567", "(555) 123-4567", 14},
        {"telephone: letters and literals refused", &kPhone, "", "a(5)-", "(500) 000-0000", 2},
        {"telephone: backspace resets a place", &kPhone, "", "555123<B><B>", "(555) 100-0000", 7},
        {"telephone: delete clears the field", &kPhone, "(555) 123-4567", "<E><D>", "(000) 000-0000", 0},
        {"social security number", &kSocial, "", "123456789", "123-45-6789", 11},
        {"bank date mask", &kBankDate, "", "07042024", "07/04/2024", 10},
        {"date typed with its slashes", &kDate, "", "12/25/2003", "12/25/2003", 10},
        {"date: correct the year", &kDate, "12/25/2003", "<E><L><L><L><L>1999", "12/25/1999", 10},
        {"money", &kMoney, "", "19.99", "19.99", 5},
        {"money: zero first refused", &kMoney, "", "0", ".00", 0},
        {"money: retype a price", &kMoney, "19.99", "<H><D><D>25", "25.99", 2},
        {"money: letters and minus refused", &kMoney, "", "a-$", ".00", 0},
        {"money: a negative amount keeps its sign", &kMoney, "-12.50", "<E><B><B>75", "-12.75", 6},
        {"quantity", &kQuantity, "", "120", "120", 3},
        {"quantity: point refused", &kQuantity, "", "1.5", "15", 2},
        {"percentage skips the point", &kPercent, "", "12345", "123.45", 6},
        {"text keeps the case typed", &kText, "", "Main St. #4", "Main St. #4", 11},
        {"text: home, insert, end, backspace", &kText, "bc", "<E><H>a<E><B>", "ab", 2},
        {"up and down do nothing", &kMoney, "12.50", "<R><U><N><U>", "12.50", 1},
    };
    for (const auto& c : cases) {
        EntryField field;
        field.resize(200, 24);
        (*c.setup)(field);
        field.SetText(c.start);
        Play(&field, c.keys);
        EXPECT_EQ(field.GetText(), c.shown) << c.name;
        EXPECT_EQ(field.Caret(), c.caret) << c.name;
    }
}

TEST(EntryField, TypingPastTheRightEdgeScrollsAndHomeScrollsBack) {
    EntryField field;
    // The text must be wider than the field or nothing would scroll; the check that FirstVisible()
    // is above 0 confirms this for the font in use.
    field.resize(70, 24);
    field.show();
    const QString typed = "The quick brown fox jumps";
    TypeText(&field, typed);
    ASSERT_EQ(field.GetText(), typed);
    EXPECT_EQ(field.Caret(), typed.size());
    EXPECT_GT(field.FirstVisible(), 0);
    EXPECT_EQ(field.LastVisible(), typed.size() - 1);
    // What is drawn fits the field and ends at the caret.
    const QFontMetrics metrics(field.font());
    // The contents keep one pixel free on each side. The two checks below pin the scroll position
    // from both directions: the visible run fits, and one more character in front of it would not.
    const int inner = field.contentsRect().width() - 2;
    EXPECT_LE(metrics.horizontalAdvance(typed.mid(field.FirstVisible())), inner);
    EXPECT_GT(metrics.horizontalAdvance(typed.mid(field.FirstVisible() - 1)), inner);

    PressKey(&field, Qt::Key_Home);
    EXPECT_EQ(field.Caret(), 0);
    EXPECT_EQ(field.FirstVisible(), 0);
    EXPECT_LT(field.LastVisible(), typed.size() - 1);

    // Moving right keeps the caret in view.
    for (int i = 0; i < typed.size(); ++i) {
        PressKey(&field, Qt::Key_Right);
        EXPECT_GE(field.Caret(), field.FirstVisible());
        // The extra 1 allows the caret to stand behind the last visible character.
        EXPECT_LE(field.Caret(), field.LastVisible() + 1) << i;
    }
    // And left again: the first visible character follows the caret.
    PressKey(&field, Qt::Key_End);
    // Walking left inside the visible run moves the caret alone. The view starts to move with the
    // key that crosses its first character, and then by one character, not by a jump.
    const int scrolled = field.FirstVisible();
    while (field.Caret() > scrolled) PressKey(&field, Qt::Key_Left);
    EXPECT_EQ(field.FirstVisible(), scrolled);
    PressKey(&field, Qt::Key_Left);
    EXPECT_EQ(field.FirstVisible(), scrolled - 1);
    EXPECT_EQ(field.Caret(), scrolled - 1);
    SaveScreenshot(&field, "entry_field_scrolled");
}

TEST(EntryField, AClickPutsTheCaretAtTheClickedCharacter) {
    QDialog dialog;
    auto* field = new EntryField(&dialog);
    field->setGeometry(10, 10, 200, 24);
    ShowActive(&dialog);
    field->SetText("abcdef");
    // Focus is dropped so that the click below has to bring back both the focus and the caret.
    field->clearFocus();
    EXPECT_FALSE(field->ShowsCaret());

    const QFontMetrics metrics(field->font());
    const int left = field->contentsRect().left() + 1;
    const int y = field->height() / 2;
    // The caret goes before the first character whose right edge reaches the click.
    Click(field, QPoint(left + metrics.horizontalAdvance("abc") - 1, y));
    EXPECT_TRUE(field->ShowsCaret());
    EXPECT_EQ(field->Caret(), 2);
    Click(field, QPoint(left + metrics.horizontalAdvance("abc") + 1, y));
    EXPECT_EQ(field->Caret(), 3);
    Click(field, QPoint(left, y));
    EXPECT_EQ(field->Caret(), 0);
    Click(field, QPoint(field->width() - 3, y));
    EXPECT_EQ(field->Caret(), 6);
}

// A dialog of three entry fields between two line edits.
struct FocusDialog {
    // Declared first so that it exists when the children take it as parent. It also deletes them,
    // so the raw pointers need no cleanup. The children are created in layout order because Qt's
    // default Tab order follows creation.
    QDialog dialog;
    QLineEdit* before = new QLineEdit(&dialog);
    EntryField* first = new EntryField(&dialog);
    EntryField* second = new EntryField(&dialog);
    EntryField* third = new EntryField(&dialog);
    QLineEdit* after = new QLineEdit(&dialog);

    FocusDialog() {
        auto* layout = new QVBoxLayout(&dialog);
        // The list type is spelled out because QLineEdit* and EntryField* in one braced list give
        // no single type to deduce.
        for (QWidget* w : std::initializer_list<QWidget*>{before, first, second, third, after}) {
            layout->addWidget(w);
        }
    }
};

TEST(EntryField, TabAndEnterMoveOnShiftTabMovesBack) {
    FocusDialog d;
    ShowActive(&d.dialog);
    d.first->setFocus();
    ASSERT_TRUE(d.first->hasFocus());
    EXPECT_TRUE(d.first->ShowsCaret());

    PressKey(d.first, Qt::Key_Tab);
    EXPECT_TRUE(d.second->hasFocus());
    EXPECT_FALSE(d.first->ShowsCaret());
    EXPECT_TRUE(d.second->ShowsCaret());
    PressKey(d.second, Qt::Key_Return);
    EXPECT_TRUE(d.third->hasFocus());
    PressKey(d.third, Qt::Key_Enter);
    EXPECT_TRUE(d.after->hasFocus());
    PressKey(d.after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(d.third->hasFocus());
    // Going back can arrive as Key_Backtab or as Key_Tab with Shift held; the field must treat
    // both alike.
    PressKey(d.third, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(d.second->hasFocus());
    PressKey(d.second, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(d.first->hasFocus());

    // Up and Down neither move the focus nor change the field.
    TypeText(d.first, "ab");
    PressKey(d.first, Qt::Key_Up);
    PressKey(d.first, Qt::Key_Down);
    EXPECT_TRUE(d.first->hasFocus());
    EXPECT_EQ(d.first->GetText(), "ab");
    EXPECT_EQ(d.first->Caret(), 2);
    EXPECT_TRUE(d.dialog.isVisible());
}

TEST(EntryField, EnterInADialogMovesOnAndEscapeCancelsIt) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new EntryField(&dialog);
    auto* next = new QLineEdit(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    // A default button makes Return accept a QDialog if the key gets that far. The dialog staying
    // open shows that the field used the key up to move the focus.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(field);
    layout->addWidget(next);
    layout->addWidget(ok);
    ShowActive(&dialog);
    field->setFocus();
    PressKey(field, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(next->hasFocus());

    // Escape is the dialog's: it cancels it.
    field->setFocus();
    // The field has to let Escape through, because QDialog itself turns it into reject(), which
    // hides the dialog.
    PressKey(field, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(EntryField, AttachTakesThePlaceholdersPlace) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* before = new QLineEdit(&dialog);
    auto* placeholder = new QListWidget(&dialog);
    auto* after = new QLineEdit(&dialog);
    layout->addWidget(before);
    layout->addWidget(placeholder);
    layout->addWidget(after);

    // Attach makes the dialog the parent of this stack object. A QObject parent deletes the
    // children it still has, which must not happen to an object on the stack, so the field is
    // detached again below.
    EntryField field;
    ASSERT_TRUE(field.Attach(placeholder));
    EXPECT_EQ(field.parentWidget(), &dialog);
    EXPECT_EQ(layout->indexOf(&field), 1);
    EXPECT_EQ(layout->indexOf(placeholder), -1);
    ShowActive(&dialog);
    EXPECT_TRUE(field.isVisible());
    before->setFocus();
    // This checks the Tab chain apart from the layout: a widget created last would normally come
    // last, so Attach has to link the field in between its neighbours.
    PressKey(before, Qt::Key_Tab);
    EXPECT_TRUE(field.hasFocus());
    PressKey(&field, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    field.setParent(nullptr);  // the stack object leaves before the dialog

    EntryField orphan;
    // A widget without a parent offers no place to take over, so Attach returns false, as it does
    // for null.
    QWidget noParent;
    EXPECT_FALSE(orphan.Attach(&noParent));
    EXPECT_FALSE(orphan.Attach(nullptr));
}

// The four kinds as the employee and bank screens set them, for the reviewers.
TEST(EntryField, Screenshots) {
    // The typed column holds keystrokes, not the text shown: 03152024 appears as 03/15/2024 and
    // 5551234567 as (555) 123-4567.
    const struct {
        const char* name;
        const char* label;
        const FieldFormat* setup;
        const char* typed;
    } cases[] = {
        {"entry_field_text", "Address:", &kText, "1200 Harbour Road"},
        {"entry_field_masked", "Telephone:", &kPhone, "5551234567"},
        {"entry_field_number", "Hourly Pay Rate:", &kMoney, "18.75"},
        {"entry_field_date", "Hire Date:", &kDate, "03152024"},
    };
    for (const auto& c : cases) {
        QDialog dialog;
        auto* layout = new QHBoxLayout(&dialog);
        layout->addWidget(new QLabel(c.label, &dialog));
        auto* field = new EntryField(&dialog);
        field->setFixedWidth(160);
        layout->addWidget(field);
        (*c.setup)(*field);
        // The window is activated before setFocus(), since Qt gives a widget the keyboard focus
        // only while its window is active.
        ShowActive(&dialog);
        field->setFocus();
        TypeText(field, c.typed);
        EXPECT_FALSE(SaveScreenshot(&dialog, c.name).isEmpty()) << c.name;
    }
}

}  // namespace
}  // namespace varnly::controls
