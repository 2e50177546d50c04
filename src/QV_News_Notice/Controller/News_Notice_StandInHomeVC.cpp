/*
 * Shows a plain home screen for one side of the module: a heading and one line of text for each
 * news mode or notice type held in News_NoticeMemoryData. The identifier given at construction
 * picks the side for the object name, the title and the lines. The lines are read once, when the
 * view loads, so the side's start-up load should be over by then.
 */
#include "QV_News_Notice/Controller/News_Notice_StandInHomeVC.h"

#include <QLabel>
#include <QVBoxLayout>

#include "QV_News_Notice/Controller/News_Notice_WelcomeNVC.h"
#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UiTypes.h"

News_Notice_StandInHomeVC::News_Notice_StandInHomeVC(std::string identifier) : identifier_(std::move(identifier)) {
  // Reads identifier_, not the parameter, whose text has already been moved away.
  setObjectName(identifier_ == News_NoticeMemoryData::kNewsIdentifier ? QStringLiteral("News_MainViewController")
                                                                      : QStringLiteral("Notice_MainViewController"));
}

// An identifier other than the news one gives the notice types. An entry without a name still
// gives a line, an empty one.
QStringList News_Notice_StandInHomeVC::lines() const {
  QStringList out;
  auto state = News_NoticeMemoryData::GetInstance();
  if (identifier_ == News_NoticeMemoryData::kNewsIdentifier) {
    for (const auto& mode : *state->news_ModeArray()) out << QString::fromStdString(mode.name.value_or(""));
  } else {
    for (const auto& type : *state->notice_TypeArray())
      out << QString::fromStdString(type.noticetTypeName.value_or(""));
  }
  return out;
}

void News_Notice_StandInHomeVC::viewDidLoad() {
  News_Notice_BaseViewController::viewDidLoad();
  const bool news = identifier_ == News_NoticeMemoryData::kNewsIdentifier;
  setLogoTitle(bundleText(news ? "newsTitle" : "noticeTitle"));
  auto* column = new QWidget(view());
  column->setObjectName(QStringLiteral("newsNoticeStandInList"));
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(20, 16, 20, 16);
  layout->setSpacing(10);
  auto* heading = new QLabel(bundleText(news ? "newsModesHeading" : "noticeTypesHeading"), column);
  heading->setFont(platform::ui::boldSystemFont(16));
  layout->addWidget(heading);
  QStringList shown = lines();
  // With nothing loaded, a single line of text stands under the heading instead of a blank area.
  if (shown.isEmpty()) shown << bundleText("newsNoticeNothingYet");
  for (const QString& line : shown) {
    auto* label = new QLabel(line, column);
    label->setFont(platform::ui::systemFont(15));
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  // The stretch takes the spare height, so the lines stay together at the top.
  layout->addStretch(1);
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(column);
}

void News_Notice_StandInHomeVC::registerStandIns() {
  using platform::ui::Storyboard;
  // Uses the same storyboard and screen names as registerAll, so goMain finds either kind of home
  // without knowing which.
  Storyboard::registerScreen(News_Notice_WelcomeNVC::kNewsStoryboard, News_Notice_WelcomeNVC::kNewsHome, [] {
    return std::make_shared<News_Notice_StandInHomeVC>(News_NoticeMemoryData::kNewsIdentifier);
  });
  Storyboard::registerScreen(News_Notice_WelcomeNVC::kNoticeStoryboard, News_Notice_WelcomeNVC::kNoticeHome, [] {
    return std::make_shared<News_Notice_StandInHomeVC>(News_NoticeMemoryData::kNoticeIdentifier);
  });
}
