/*
 * Gives the account manager's screens their common behaviour: text lookup, market lookup, the
 * route to the trading home page, the title view, keyboard handling, the busy indicator and remote
 * images. Keyboard and indicator work is passed on to FormScreenSupport, partly through the member
 * form_, which remembers the field being edited. viewDidLoad() subscribes to the keyboard, so a
 * derived screen that overrides it must call this version, or a remembered field is not lifted
 * when the keyboard comes up.
 */
#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"

#include <QLabel>
#include <algorithm>

#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Bundle.h"
#include "util/Views/RemoteImage.h"

QString TradeManagerBaseVC::bundleText(std::string_view key) {
  return QString::fromStdString(platform::ui::Bundle::named(kBundleName).localizedString(key).value_or(std::string()));
}

QString TradeManagerBaseVC::appText(std::string_view key) {
  return QString::fromStdString(platform::ui::Bundle::main().localizedString(key).value_or(std::string()));
}

// Markets without an ID are left out. emplace keeps the first market of a repeated ID, unlike
// MarketIndex, where the last one wins.
std::map<std::string, MarketVO> TradeManagerBaseVC::allMarketDic() {
  std::map<std::string, MarketVO> markets;
  for (const MarketVO& market : TradeManager_MemoryData::GetInstance()->allMarketInfoArray()) {
    if (market.marketID) markets.emplace(*market.marketID, market);
  }
  return markets;
}

// The test goes by storyboard identifier, not by class. gotoTraderMainPageVC() creates the page
// with the same identifier, so the two texts must change together.
bool TradeManagerBaseVC::isTradeMainPage(const platform::ui::ViewController* screen) {
  return screen && screen->storyboardIdentifier() == "TradeManager_TradeMainPageVC";
}

void TradeManagerBaseVC::gotoTraderMainPageVC(platform::ui::NavigationController* nav) {
  if (!nav) return;
  auto home = platform::ui::Storyboard("TradeManager_MainPageStoryboard")
                  .instantiateViewControllerWithIdentifier("TradeManager_TradeMainPageVC");
  if (!home) return;
  nav->setViewControllers({home}, false);
}

// A missing ID, an unknown market and a market without a name all give the same empty text, so a
// caller cannot tell them apart.
QString TradeManagerBaseVC::marketName(const std::map<std::string, MarketVO>& markets,
                                       const std::optional<std::string>& marketID) {
  if (!marketID) return {};
  const auto it = markets.find(*marketID);
  if (it == markets.end()) return {};
  return QString::fromStdString(it->second.marketName.value_or(std::string()));
}

TradeManagerBaseVC::TradeManagerBaseVC() = default;
TradeManagerBaseVC::~TradeManagerBaseVC() = default;

void TradeManagerBaseVC::viewDidLoad() {
  ViewController::viewDidLoad();
  FormScreenSupport::observeKeyboard(this, [this](QRect endFrame) { keyboardWasShown(endFrame); });
}

void TradeManagerBaseVC::showActivityIndicatorView() { form_.showActivityIndicator(view()); }

void TradeManagerBaseVC::hideActivityIndicatorView() { form_.hideActivityIndicator(); }

bool TradeManagerBaseVC::isActivityIndicatorShown() const { return form_.isActivityIndicatorShown(); }

void TradeManagerBaseVC::setNavigationItemTitle(const QString& title) {
  auto* titleView = new QWidget;
  titleView->setAttribute(Qt::WA_TranslucentBackground);
  auto* label = new QLabel(title, titleView);
  // navigationItemTitleText() finds the label by this name; without it the title would read back
  // as empty.
  label->setObjectName(kTitleLabelName);
  FormScreenSupport::styleNavigationTitle(label);
  // 150 points wide, wider when the title needs it (the bar keeps it within its room).
  const int width = std::max(150, label->sizeHint().width() + 4);
  titleView->setFixedSize(width, 44);
  label->setGeometry(0, 0, width, 44);
  navigationItem().setTitleView(titleView);
}

QString TradeManagerBaseVC::navigationItemTitleText() {
  QWidget* titleView = navigationItem().titleView();
  if (!titleView) return {};
  auto* label = titleView->findChild<QLabel*>(kTitleLabelName);
  return label ? label->text() : QString();
}

std::vector<QWidget*> TradeManagerBaseVC::allSubviews(QWidget* view) {
  return FormScreenSupport::allSubviews(view);
}

// The bar's delegate is this screen, taken from its shared owner. The screen must therefore
// already be held by a shared_ptr: in a constructor the lock gives null and the bar would get no
// delegate. Inputs added to the view later need another call.
void TradeManagerBaseVC::addToolbarToKeyboard() {
  form_.addToolbarToKeyboard(view(), std::dynamic_pointer_cast<UIKeyboardViewDelegate>(weak_from_this().lock()));
}

void TradeManagerBaseVC::toolbarButtonTap(platform::ui::Button& button) {
  FormScreenSupport::handleToolbarTap(button);
}

// Works as a pair with keyboardWasShown(): the field is remembered here, and the keyboard notice
// uses it if the keyboard is not up yet. Both pass the same margin, so the field ends at the same
// height either way.
void TradeManagerBaseVC::adaptKeyboardHeightByTextField(QWidget* field) {
  form_.rememberFieldAndLift(field, kKeyboardMargin);
}

void TradeManagerBaseVC::keyboardWasShown(const QRect& keyboardEndFrame) {
  form_.liftAboveKeyboard(keyboardEndFrame, kKeyboardMargin);
}

void TradeManagerBaseVC::recoverViewFrame() { FormScreenSupport::recoverViewFrame(); }

void TradeManagerBaseVC::setImageWithImageView(platform::ui::ImageView* imageView,
                                               const std::optional<std::string>& url,
                                               const std::optional<std::string>& fileUrl) {
  // Returning here leaves the view's present image in place, so a caller that reuses a view must
  // clear it first, as MarketIndex::show() does.
  if (!imageView || !url || url->empty()) return;
  remoteimage::show(imageView, FormScreenSupport::imageAddress(fileUrl.value_or(std::string()), *url),
                    remoteimage::placeholder());
}
