/*
 * Registers the screens before the entry, so they are in place once the frame can reach the
 * module.
 */
#include "QV_FrameWork/Bridges/Framework_NewsNoticeEntry.h"

#include <memory>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_News_Notice/News_NoticeCommunicate.h"

void Framework_registerNewsNoticeModule() {
  News_NoticeCommunicate::registerScreens();
  Framework_ModuleEntries::setNewsNotice(std::make_shared<News_NoticeCommunicateClass>());
}
