/*
 * Drives the modal text prompt InputBox through its widgets, with simulated typing, clicks and key
 * presses. AskAndAnswer covers the blocking call InputBox::Ask, while two tests build the box
 * themselves to look at its labels, masking and stored answer. The tests keep an empty answer
 * apart from no answer: the first is an empty string, the second std::nullopt.
 */
#include "ui/InputBox.h"

#include "WidgetDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <gtest/gtest.h>

namespace varnly::ui {
namespace {

using testing::Click;
using testing::PressKey;
using testing::SaveScreenshot;
using testing::TypeText;
using testing::WhenModalShown;

// Types into the running box and closes it with `close`.
std::optional<QString> AskAndAnswer(const QString& prompt, bool password, const QString& typed,
                                    std::function<void(InputBox*)> close) {
    // The handler has to be set up before Ask, which does not return until the box closes.
    // Capturing by reference works because the handler runs while this function is still waiting
    // in Ask.
    WhenModalShown([&](QWidget* modal) {
        auto* box = qobject_cast<InputBox*>(modal);
        ASSERT_NE(box, nullptr);
        TypeText(box->Field(), typed);
        close(box);
    });
    return InputBox::Ask(prompt, password);
}

TEST(InputBox, OkReturnsTheTypedText) {
    const auto answer = AskAndAnswer("Please enter the new product category:", false, "Hardware",
                                     [](InputBox* box) { Click(box->OkButton()); });
    EXPECT_EQ(answer, QString("Hardware"));
}

TEST(InputBox, EnterAcceptsAndAnEmptyFieldIsAnEmptyAnswer) {
    const auto answer = AskAndAnswer("Prompt", false, "",
                                     [](InputBox* box) { PressKey(box->Field(), Qt::Key_Return); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->isEmpty());
}

TEST(InputBox, CancelAndEscapeReturnNothing) {
    // Text is typed first to show that cancelling discards it.
    EXPECT_EQ(AskAndAnswer("Prompt", false, "typed",
                           [](InputBox* box) { Click(box->CancelButton()); }),
              std::nullopt);
    EXPECT_EQ(AskAndAnswer("Prompt", false, "typed",
                           [](InputBox* box) { PressKey(box->Field(), Qt::Key_Escape); }),
              std::nullopt);
}

TEST(InputBox, BuildsCaptionPromptAndButtons) {
    InputBox box("How many days do you wish to propagate this employee schedule?(Max 30 days)");
    EXPECT_EQ(box.windowTitle(), "Please enter the requested value...");
    EXPECT_EQ(box.PromptLabel()->text(),
              "How many days do you wish to propagate this employee schedule?(Max 30 days)");
    EXPECT_EQ(box.OkButton()->text(), "OK");
    EXPECT_EQ(box.CancelButton()->text(), "Cancel");
    EXPECT_EQ(box.Field()->echoMode(), QLineEdit::Normal);
    // Nothing has been accepted yet, so there is no answer.
    EXPECT_EQ(box.Answer(), std::nullopt);
    box.show();
    TypeText(box.Field(), "12");
    SaveScreenshot(&box, "input_box");
}

TEST(InputBox, PasswordModeMasksTheTextButReturnsIt) {
    InputBox box("Enter Account password:", true);
    // open() shows the box modally but returns at once, unlike Ask, so the test can inspect the
    // masked field before pressing OK.
    box.open();
    TypeText(box.Field(), "s3cret");
    EXPECT_EQ(box.Field()->echoMode(), QLineEdit::Password);
    // The mask character depends on the widget style, so it is looked up rather than fixed; six
    // typed characters must show as six of them.
    const QChar mask(static_cast<char16_t>(box.Field()->style()->styleHint(
        QStyle::SH_LineEdit_PasswordCharacter, nullptr, box.Field())));
    EXPECT_EQ(box.Field()->displayText(), QString(6, mask));
    EXPECT_NE(box.Field()->displayText(), "s3cret");
    SaveScreenshot(&box, "input_box_password");
    Click(box.OkButton());
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.Answer(), QString("s3cret"));
}

}  // namespace
}  // namespace varnly::ui
