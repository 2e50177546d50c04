/*
 * Ties the storyboard names of the news, notice, search and detail screens to factories that build
 * them. Code elsewhere in the module asks a Storyboard for a screen by these names, so
 * registration has to come before the first such request. The names come from constants of the
 * screen classes and of News_Notice_WelcomeNVC, which keeps both ends of the lookup in step.
 */
#include "QV_News_Notice/Controller/News_Notice_Screens.h"

#include "QV_News_Notice/Controller/Detail/News_Notice_DetailViewController.h"
#include "QV_News_Notice/Controller/News/News_ChooseNewsModeViewController.h"
#include "QV_News_Notice/Controller/News/News_MainViewController.h"
#include "QV_News_Notice/Controller/News/News_Notice_PageNViewController.h"
#include "QV_News_Notice/Controller/Notice/Notice_MainViewController.h"
#include "QV_News_Notice/Controller/Notice/Notice_MarketViewController.h"
#include "QV_News_Notice/Controller/Notice/Notice_SettingsViewController.h"
#include "QV_News_Notice/Controller/News_Notice_WelcomeNVC.h"
#include "QV_News_Notice/Controller/Search/News_SearchViewController.h"
#include "platform/ui/Storyboard.h"

namespace News_Notice_Screens {

// Only the factories are stored here; each lambda makes a new screen when it is called.
void registerAll() {
  using platform::ui::Storyboard;
  const std::string news = News_Notice_WelcomeNVC::kNewsStoryboard;
  // The home names are the ones News_Notice_WelcomeNVC::goMain looks up; when that lookup gives
  // nothing, the loading screen stays.
  Storyboard::registerScreen(news, News_Notice_WelcomeNVC::kNewsHome,
                             [] { return std::make_shared<News_MainViewController>(); });
  Storyboard::registerScreen(news, News_Notice_PageNViewController::kIdentifier,
                             [] { return std::make_shared<News_Notice_PageNViewController>(); });
  Storyboard::registerScreen(news, News_ChooseNewsModeViewController::kIdentifier,
                             [] { return std::make_shared<News_ChooseNewsModeViewController>(); });
  const std::string notice = News_Notice_WelcomeNVC::kNoticeStoryboard;
  Storyboard::registerScreen(notice, News_Notice_WelcomeNVC::kNoticeHome,
                             [] { return std::make_shared<Notice_MainViewController>(); });
  // Notice_MainViewController makes one of these for a market tab and sets its market and notice
  // type afterwards, so the factory needs no arguments.
  Storyboard::registerScreen(notice, Notice_MarketViewController::kIdentifier,
                             [] { return std::make_shared<Notice_MarketViewController>(); });
  Storyboard::registerScreen(notice, Notice_TypeViewController::kIdentifier,
                             [] { return std::make_shared<Notice_TypeViewController>(); });
  // The notice home pushes the settings screen by identifier, both from its button and on the
  // first visit.
  Storyboard::registerScreen(notice, Notice_SettingsViewController::kIdentifier,
                             [] { return std::make_shared<Notice_SettingsViewController>(); });
  Storyboard::registerScreen(notice, Notice_MarketSelectViewController::kIdentifier,
                             [] { return std::make_shared<Notice_MarketSelectViewController>(); });
  Storyboard::registerScreen(notice, Notice_PushSettingsViewController::kIdentifier,
                             [] { return std::make_shared<Notice_PushSettingsViewController>(); });
  // Both search screens share one storyboard and differ only in their identifiers, so these must
  // stay distinct.
  Storyboard::registerScreen(News_SearchViewController::kStoryboard, News_SearchViewController::kIdentifier,
                             [] { return std::make_shared<News_SearchViewController>(); });
  Storyboard::registerScreen(News_SearchViewController::kStoryboard, News_SearchResultViewController::kIdentifier,
                             [] { return std::make_shared<News_SearchResultViewController>(); });
  Storyboard::registerScreen(News_Notice_DetailViewController::kStoryboard, News_Notice_DetailViewController::kIdentifier,
                             [] { return std::make_shared<News_Notice_DetailViewController>(); });
}

}  // namespace News_Notice_Screens
