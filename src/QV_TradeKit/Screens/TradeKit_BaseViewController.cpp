/*
 * Builds and lays out what a trading module's screens share: the hidden empty-list view, the
 * two-line title and the keyboard hooks. Loading creates the empty-list view and subscribes to the
 * keyboard; each later layout pass places its parts, found again by object name. The title is
 * built from the session at the moment setLogoTitle() is called, so a later change of session
 * needs another call. Busy indicator and keyboard work are handed to the form helper.
 */
#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"

#include <QLabel>

#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"

TradeKit_BaseViewController::TradeKit_BaseViewController(TradeKit_ScreenModule module) : module_(std::move(module)) {}

std::string TradeKit_BaseViewController::getCommodityNameWithCommodityID(const std::string& commodityID) const {
  // Calling an unset std::function throws, so a module that gives no name lookup gets the code
  // back instead.
  if (commodityID.empty() || !module_.commodityName) return commodityID;
  return module_.commodityName(commodityID);
}

TradeKit_BaseViewController::~TradeKit_BaseViewController() = default;

void TradeKit_BaseViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  FormScreenSupport::observeKeyboard(this, [this](QRect endFrame) { keyboardWasShown(endFrame); });
  // Needs the loaded view as its parent, so it can't move to the constructor.
  dataNullHeaderView();
}

void TradeKit_BaseViewController::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  // A layout pass may come before the empty-list view exists or after Qt has deleted it; the
  // QPointer reads null in both cases.
  if (!headerView_) return;
  headerView_->setGeometry(view()->rect());
  // The picture above the text, both centred a little above the middle.
  const int width = view()->width();
  // In a view 400 wide and 600 high the middle is 300: the picture takes x 170 and y 210 to 280,
  // the text y 284 to 328.
  const int middle = view()->height() / 2;
  if (auto* image = headerView_->findChild<QWidget*>("noDataImage")) image->setGeometry((width - 60) / 2, middle - 90, 60, 70);
  if (auto* label = headerView_->findChild<QLabel*>("noDataLabel")) label->setGeometry(0, middle - 16, width, 44);
}

void TradeKit_BaseViewController::dataNullHeaderView() {
  const auto bundle = platform::ui::Bundle::named(module_.bundleName);
  auto* header = new QWidget(view());
  header->setObjectName(kNoDataViewName);
  // Mouse events pass through to whatever lies beneath, so the view doesn't block the list it
  // covers when shown.
  header->setAttribute(Qt::WA_TransparentForMouseEvents);
  header->setAttribute(Qt::WA_TranslucentBackground);
  auto* image = new platform::ui::ImageView(header);
  image->setObjectName("noDataImage");
  image->setImage(platform::ui::Image::fromFile(bundle.path() / "no_data"));
  auto* label = new QLabel(bundle.text(module_.noDataKey.c_str()), header);
  label->setObjectName("noDataLabel");
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet("color: rgb(85, 85, 85); font-size: 15px; background: transparent;");
  header->hide();
  // The parent view owns the widget; headerView_ only watches it. It has no useful size until
  // viewDidLayoutSubviews() sets one.
  headerView_ = header;
}

void TradeKit_BaseViewController::setLogoTitle(const std::optional<QString>& title) {
  if (title) {
    navigationItem().setTitleView(nullptr);
    // Forgotten along with the title view, so that logoMarketText() and logoTraderText() answer
    // empty text under a plain title.
    logoView_ = nullptr;
    setTitle(*title);
    return;
  }
  const TradeKit_TraderSession session = module_.session ? module_.session() : TradeKit_TraderSession{};
  // As wide as the bar leaves between its buttons; two 21-point lines.
  const int width = std::max(120, platform::ui::Screen::width() - 160);
  auto* titleView = new QWidget;
  titleView->setAttribute(Qt::WA_TranslucentBackground);
  // A 390-point screen gives a width of 230; a 260-point one would give 100 and is raised to 120.
  // The lines below fill 1 to 22 and 22 to 43 of the 44 points.
  titleView->setFixedSize(width, 44);
  const auto line = [&](const char* name, const std::string& text, int top, int pointSize) {
    auto* label = new QLabel(QString::fromStdString(text), titleView);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QString("color: white; background: transparent; font-size: %1px;").arg(pointSize));
    label->setGeometry(0, top, width, 21);
  };
  line(kMarketLabelName, session.marketName, 1, 16);
  line(kTraderLabelName, session.traderID, 22, 13);
  navigationItem().setTitleView(titleView);
  logoView_ = titleView;
}

QString TradeKit_BaseViewController::logoMarketText() const {
  // Read back from the label itself, so this is the text on show, not the session's present
  // market.
  auto* label = logoView_ ? logoView_->findChild<QLabel*>(kMarketLabelName) : nullptr;
  return label ? label->text() : QString();
}

QString TradeKit_BaseViewController::logoTraderText() const {
  auto* label = logoView_ ? logoView_->findChild<QLabel*>(kTraderLabelName) : nullptr;
  return label ? label->text() : QString();
}

void TradeKit_BaseViewController::showActivityIndicatorView() { form_.showActivityIndicator(view()); }

void TradeKit_BaseViewController::hideActivityIndicatorView() { form_.hideActivityIndicator(); }

void TradeKit_BaseViewController::addToolbarToKeyboard() {
  // A cast across to the delegate base, which needs dynamic_pointer_cast. The delegate is null
  // unless a shared_ptr already owns the screen, so a call from a constructor would pass none.
  form_.addToolbarToKeyboard(view(), std::dynamic_pointer_cast<UIKeyboardViewDelegate>(weak_from_this().lock()));
}

void TradeKit_BaseViewController::toolbarButtonTap(platform::ui::Button& button) {
  FormScreenSupport::handleToolbarTap(button);
}

void TradeKit_BaseViewController::keyboardWasShown(const QRect& keyboardEndFrame) {
  form_.liftAboveKeyboard(keyboardEndFrame, kKeyboardMargin);
}
