#pragma once

// The main page's fast-track strip: one picture high, it shows the pictures
// of the "gethyperchannel" list one at a time in a random order drawn at the
// start, the next sliding up from below 10 seconds after the start and then
// every 11 seconds, round and round. imageInfo() is always the record whose
// picture has come in last, so a tap opens the page of what the user sees.
// One slide loop per strip (it sleeps on platform::Clock::defaultClock());
// clearing isAnimal stops it at once. Main thread.

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/Records/OrvaneInvestmentRecords.h"
#include "util/Views/ScreenLoop.h"

namespace platform::ui {
class ImageView;
}

class FrameWork_KSTDView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kFirstSlide{10};
  static constexpr std::chrono::seconds kSlideInterval{11};
  static constexpr std::chrono::milliseconds kSlideDuration{1000};
  static constexpr const char* kImageDirectory = "ADTradeImage";

  explicit FrameWork_KSTDView(QWidget* parent = nullptr);
  ~FrameWork_KSTDView() override;

  // The user-and-market file server the pictures lie below.
  void setFileServer(std::string fileServer) { fileServer_ = std::move(fileServer); }
  // The order is drawn from this source (the system's by default).
  void setRandomSource(mainpage::RandomSource random) { random_ = std::move(random); }

  // Starts with the records; slides only with more than one. Once.
  void startAmimalWithArray(const std::vector<Orvane_GethyperchannelResultListRec>& records);
  // One slide (the loop's step).
  void slideStep();

  const std::optional<Orvane_GethyperchannelResultListRec>& imageInfo() const { return imageInfo_; }
  bool isAnimal() const { return isAnimal_; }
  // false stops the slides.
  void setIsAnimal(bool on);
  bool isrun() const { return isrun_; }
  void setIsrun(bool on) { isrun_ = on; }
  // The shuffled records, twice in a row.
  const std::vector<Orvane_GethyperchannelResultListRec>& allArray() const { return allArray_; }
  platform::ui::ImageView* imageOne() const { return imageOne_; }
  platform::ui::ImageView* imageTwo() const { return imageTwo_; }
  // Entry of allArray() each picture shows.
  std::int64_t entryOfImageOne() const { return entryOne_; }
  std::int64_t entryOfImageTwo() const { return entryTwo_; }
  std::uint64_t loopsStarted() const { return loop_.loopsStarted(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void getTreadeImage(std::int64_t entry, platform::ui::ImageView* view);
  void startImageanimal();
  // Brings in picture two (one leaves upwards), or picture one.
  void startImageAnimalTwo();
  void startimageAnimalOne();
  void slide(platform::ui::ImageView* leaving, platform::ui::ImageView* coming, std::function<void()> finished);

  double cellhight_ = 0;
  std::vector<Orvane_GethyperchannelResultListRec> allArray_;
  std::int64_t index_ = 0;
  std::int64_t count_ = 0;
  bool isAnimal_ = false;
  bool isrun_ = false;
  platform::ui::ImageView* imageOne_;
  platform::ui::ImageView* imageTwo_;
  std::int64_t entryOne_ = -1;
  std::int64_t entryTwo_ = -1;
  std::optional<Orvane_GethyperchannelResultListRec> imageInfo_;
  std::string fileServer_;
  mainpage::RandomSource random_;
  QVariantAnimation animation_;
  ScreenLoop loop_{"FrameWork_KSTDView"};
};
