// How the account forms treat the keyboard: a tap on a form's background
// ends editing (a tap on a control does not), the feedback contact's return
// key closes the keyboard, and the questions form scrolls only once the old
// answers are verified, with a taller content on a narrow screen.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "QV_FrameWork/Controller/UserCenter/FeedbackAbout/Framework_FeedbackAboutScreens.h"
#include "QV_FrameWork/Controller/UserCenter/Security/Framework_SecurityScreens.h"
#include "UserCenterFixture.h"
#include "platform/ui/Screen.h"

namespace {

namespace ui = testsupport::ui;

class UserCenterForms : public usercentertest::UserCenterFixture {
 protected:
  void TearDown() override {
    platform::ui::Screen::setPortraitSize(QSize());
    UserCenterFixture::TearDown();
  }

  std::shared_ptr<Framework_ModifyProtectionQuestionsVC> questionsForm() {
    auto form = make<Framework_ModifyProtectionQuestionsVC>("Framework_ModifyProtectionQuestionsVC");
    form->question1 = "您母亲的姓名是？";
    form->question2 = "您的小学校名是？";
    show(form);
    return form;
  }

  // Writes the window to the build's artifacts folder for a look by eye.
  void picture(const std::string& name) {
    QString folder = QString::fromLocal8Bit(qgetenv("VELK_ARTIFACT_DIR"));
    if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath() + "/../artifacts";
    folder += "/UserCenterForms";
    QDir().mkpath(folder);
    EXPECT_TRUE(window.widget()->grab().save(folder + "/" + QString::fromStdString(name)));
  }
};

TEST_F(UserCenterForms, ATapOnEachFormsBackgroundEndsEditing) {
  struct Form {
    const char* name;
    std::function<std::shared_ptr<platform::ui::ViewController>()> make;
    QString field;       // a field to edit
    QString background;  // a plain view of the form (empty: the root view)
  };
  const Form forms[] = {
      {"password", [&] { return make<Framework_ModifyPasswordVC>("Framework_ModifyPasswordVC"); },
       "setNewPasswordTextField", ""},
      {"questions", [&] { return questionsForm(); }, "old_anwser1", "questionsScrollView"},
      {"feedback", [&] { return make<Framework_FeedBackVC>("Framework_FeedBackVC"); }, "commitContact",
       "wordCountLabel"},
  };
  for (const Form& form : forms) {
    auto screen = form.make();
    ASSERT_NE(screen, nullptr) << form.name;
    if (!screen->window()) show(screen);
    auto* field = ui::find<platform::ui::TextField>(window, form.field);
    ASSERT_NE(field, nullptr) << form.name;
    QWidget* background = form.background.isEmpty() ? screen->view() : ui::find(window, form.background);
    ASSERT_NE(background, nullptr) << form.name;

    ASSERT_TRUE(field->becomeFirstResponder()) << form.name;
    ASSERT_TRUE(ui::tap(field)) << form.name;
    EXPECT_TRUE(field->isFirstResponder()) << form.name << ": a tap on the field goes on editing";
    ASSERT_TRUE(ui::tap(background)) << form.name;
    EXPECT_FALSE(field->isFirstResponder()) << form.name << ": the background tap ends editing";
    EXPECT_EQ(platform::ui::firstResponder(), nullptr) << form.name;
  }
}

TEST_F(UserCenterForms, FeedbackContactsReturnKeyIsDoneAndClosesTheKeyboard) {
  auto form = make<Framework_FeedBackVC>("Framework_FeedBackVC");
  show(form);
  auto* contact = form->commitContact();
  EXPECT_EQ(contact->returnKeyType(), platform::ui::ReturnKeyType::Done);
  EXPECT_EQ(contact->inputMethodQuery(Qt::ImEnterKeyType).toInt(), static_cast<int>(Qt::EnterKeyDone));
  ASSERT_TRUE(ui::fill(contact, "13800000000"));
  ASSERT_TRUE(contact->isFirstResponder());
  contact->pressReturn();
  EXPECT_FALSE(contact->isFirstResponder());
  EXPECT_EQ(contact->text(), "13800000000");
}

TEST_F(UserCenterForms, QuestionsFormScrollsOnlyAfterVerificationAndGrowsOnANarrowScreen) {
  platform::ui::Screen::setPortraitSize(QSize(320, 480));
  window.setOrientation(platform::ui::Orientation::Portrait);
  auto form = questionsForm();
  auto* scroll = form->scrollView();
  ASSERT_NE(scroll, nullptr);
  EXPECT_FALSE(scroll->isScrollEnabled()) << "locked while the old answers are verified";
  EXPECT_EQ(scroll->contentSize().height(), Framework_ModifyProtectionQuestionsVC::kNarrowContentHeight);
  picture("questions-320-verify.png");

  ASSERT_TRUE(ui::fill(window, "old_anwser1", "张三"));
  ASSERT_TRUE(ui::fill(window, "old_anwser2", "实验小学"));
  ASSERT_TRUE(ui::tap(window, "verifyButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return form->isReplacementStep(); }));
  EXPECT_TRUE(scroll->isScrollEnabled());
  EXPECT_GE(scroll->contentSize().height(), Framework_ModifyProtectionQuestionsVC::kNarrowContentHeight);
  // The confirm button at the bottom can be scrolled into view.
  scroll->setContentOffset(scroll->maximumContentOffset());
  testsupport::ui::settle();
  QWidget* confirm = ui::find(window, "setPQBtn");
  ASSERT_NE(confirm, nullptr);
  const QRect shown = QRect(confirm->mapTo(scroll, QPoint(0, 0)), confirm->size());
  EXPECT_TRUE(scroll->rect().contains(shown)) << "the confirm button is reachable";
  picture("questions-320-replace.png");

  // A wide screen: the content is what the form needs.
  window.setRootViewController(nullptr);
  platform::ui::Screen::setPortraitSize(QSize(375, 667));
  window.setOrientation(platform::ui::Orientation::Portrait);
  auto wide = questionsForm();
  EXPECT_LT(wide->scrollView()->contentSize().height(), Framework_ModifyProtectionQuestionsVC::kNarrowContentHeight);
  EXPECT_FALSE(wide->scrollView()->isScrollEnabled());
}

}  // namespace
