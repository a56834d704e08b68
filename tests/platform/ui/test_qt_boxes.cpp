// The real message boxes, answered as a user does: Escape, or the box's
// close button. They keep the contract of every dialog object.

#include "ModalSteps.h"

#include "platform/ui/QtDialogs.h"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

struct BoxCase {
    const char* Name;
    unsigned Buttons;
    TModalResult Closed;
};

class QtBox : public ::testing::TestWithParam<std::tuple<BoxCase, Closing>> {};

TEST_P(QtBox, ClosingAnswersCancelElseNoElseOk)
{
    const auto& [c, how] = GetParam();
    TQtDialogs dialogs;
    EXPECT_EQ(CloseTheBox(how, [&] { return dialogs.MessageDlg(QStringLiteral("?"), mtConfirmation, c.Buttons); }),
              c.Closed);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, QtBox,
                         ::testing::Combine(::testing::Values(BoxCase{"YesNoAbort", mbYes | mbNo | mbAbort, mrNo},
                                                              BoxCase{"YesNoCancel", mbYes | mbNo | mbCancel, mrCancel},
                                                              BoxCase{"YesNo", mbYes | mbNo, mrNo},
                                                              BoxCase{"OkCancel", mbOK | mbCancel, mrCancel},
                                                              BoxCase{"Ok", mbOK, mrOk}),
                                            ::testing::Values(Closing::Escape, Closing::CloseBox)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) +
                                    (std::get<1>(info.param) == Closing::Escape ? "Escape" : "CloseBox");
                         });

// Texts from files (names, comments, EXIF) reach the boxes: never markup.
TEST(Dialogs, BoxesShowTheirTextAsItIs)
{
    TQtDialogs dialogs;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    CloseTheBox(
        Closing::Escape,
        [&] {
            dialogs.ShowException(QStringLiteral("Cannot open file \"<b>2004\\05\\001</b>.txt\""));
            return mrNone;
        },
        [&](QMessageBox& box) {
            shown = box.text();
            format = box.textFormat();
        });
    EXPECT_EQ(shown, QStringLiteral("Cannot open file \"<b>2004\\05\\001</b>.txt\""));
    EXPECT_EQ(format, Qt::PlainText);
}

}  // namespace
