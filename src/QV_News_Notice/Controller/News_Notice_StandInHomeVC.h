#pragma once

// The first screen of each side until the news screens are registered under
// "News"/"News_MainViewController" and "Notice"/"Notice_MainViewController":
// the side's title and what its start-up loaded (the news modes, or the
// notice types), one line each.

#include <string>

#include "QV_News_Notice/Controller/News_Notice_BaseViewController.h"

class News_Notice_StandInHomeVC : public News_Notice_BaseViewController {
  Q_OBJECT
 public:
  explicit News_Notice_StandInHomeVC(std::string identifier);
  const std::string& identifier() const { return identifier_; }
  // The lines shown under the heading.
  QStringList lines() const;

  // Registers the stand-ins under the home screens' names.
  static void registerStandIns();

 protected:
  void viewDidLoad() override;

 private:
  std::string identifier_;
};
