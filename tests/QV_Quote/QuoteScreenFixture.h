#pragma once

// The quote fixture for screens shown in the key window: quotes held still,
// and at the end the window emptied and the screens dropped before the
// servers stop.

#include <memory>

#include "QV_Quote/Controller/Quote_MainViewController.h"
#include "QuoteTestSupport.h"

namespace quotetest {

class QuoteScreenFixture : public QuoteFixture {
 protected:
  void SetUp() override {
    QuoteFixture::SetUp();
    quote->holdQuotes(true);
  }
  void TearDown() override {
    window.setRootViewController(std::make_shared<platform::ui::ViewController>());
    dropScreens();
    testsupport::ui::settle();
    QuoteFixture::TearDown();
  }
  // Lets go of the screens the test holds.
  virtual void dropScreens() {}
  // The demo trader's session loaded into `live`, the module's screens registered.
  void loadScreens() {
    live = loaded();
    Quote_registerScreens();
  }

  std::shared_ptr<Quote_MemoryData> live;
};

}  // namespace quotetest
