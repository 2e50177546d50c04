/*
 * Supplies what the bank screens share: the module description handed to the kit, text and alert
 * helpers, factories for form parts, and the base screen. The factories give each part an object
 * name but no position; QV_Bank_placeRow later finds a caption by that name and sets it beside its
 * field. The base screen keeps the state that was current at its construction and uses it for its
 * queries, whose replies are tied to its alive flag.
 */
#include "QV_Bank/Controller/Bank/QV_BankBaseVC.h"

#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

TradeKit_ScreenModule QV_Bank_screenModule() {
  TradeKit_ScreenModule module;
  module.bundleName = QV_BankFundInterface::kBundleName;
  module.noDataKey = "QV_Bank_bank_mode_no_data";
  // Looked up on each call, so a state that is replaced later is picked up; without a state the
  // kit gets an empty session.
  module.session = [] {
    const auto state = QV_BankMemoryData::current();
    return state ? state->session() : TradeKit_TraderSession{};
  };
  module.state = []() -> std::shared_ptr<TradeKit_ModuleState> { return QV_BankMemoryData::current(); };
  module.errors = &QV_BankTools::tool();
  return module;
}

QString QV_Bank_text(const char* key) { return platform::ui::Bundle::named(QV_BankFundInterface::kBundleName).text(key); }

void QV_Bank_showAlert(const QString& message, std::function<void()> closed) {
  auto alert = platform::ui::AlertController::alertControllerWithTitle(QV_Bank_text("QV_Bank_promptInfo"), message);
  alert->addAction(QV_Bank_text("QV_Bank_confirmButtonTitile"), platform::ui::AlertActionStyle::Default,
                   std::move(closed));
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

platform::ui::Label* QV_Bank_caption(QWidget* root, const char* key) {
  auto* label = new platform::ui::Label(QV_Bank_text(key), root);
  // The bundle key doubles as the object name, which is how layout code finds the caption again,
  // so a key should occur once under a parent.
  label->setObjectName(QString::fromLatin1(key));
  label->setTextColor(QColor(85, 85, 85));
  QFont font = label->font();
  font.setPixelSize(14);
  label->setFont(font);
  return label;
}

platform::ui::TextField* QV_Bank_field(QWidget* root, const char* name, bool secure) {
  auto* field = new platform::ui::TextField(root);
  field->setObjectName(QString::fromLatin1(name));
  field->setBorder(1, QColor(204, 204, 204));
  field->setBackgroundColor(QColor(255, 255, 255));
  QFont font = field->font();
  font.setPixelSize(14);
  field->setFont(font);
  if (secure) field->setSecureTextEntry(true);
  return field;
}

platform::ui::Button* QV_Bank_button(QWidget* root, const char* name, const char* key, bool main) {
  auto* button = new platform::ui::Button(QV_Bank_text(key), root, platform::ui::Button::Type::Custom);
  button->setObjectName(QString::fromLatin1(name));
  button->setBackgroundColor(main ? QColor(233, 48, 56) : QColor(166, 166, 166));
  button->setTitleColor(QColor(255, 255, 255));
  button->setCornerRadius(4);
  return button;
}

platform::ui::View* QV_Bank_rootView(const std::string& name) {
  // Made without a parent: the caller has to hand it on, as a loadView does with setView.
  auto* root = new platform::ui::View;
  root->setObjectName(QString::fromStdString(name));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  return root;
}

void QV_Bank_placeRow(QWidget* root, const char* caption, QWidget* field, int top) {
  // Only direct children count, so a caption of the same name inside a nested panel is not moved
  // by mistake. The caption is 80 wide and ends at 95, 5 points short of the field; on a root 375
  // wide the field gets 375 - 100 - 15 = 260.
  if (auto* label = root->findChild<QWidget*>(QString::fromLatin1(caption), Qt::FindDirectChildrenOnly))
    label->setGeometry(15, top, kQV_Bank_FieldLeft - 20, kQV_Bank_RowHeight);
  if (field) field->setGeometry(kQV_Bank_FieldLeft, top, root->width() - kQV_Bank_FieldLeft - 15, kQV_Bank_RowHeight);
}

QV_BankBaseVC::QV_BankBaseVC() : TradeKit_BaseViewController(QV_Bank_screenModule()), state_(QV_BankMemoryData::current()) {}

// The reply closures of sendQuery hold a plain pointer to this screen; the shared flag outlives it
// and tells a late reply that the screen is gone.
QV_BankBaseVC::~QV_BankBaseVC() { *alive_ = false; }

void QV_BankBaseVC::viewDidLoad() {
  TradeKit_BaseViewController::viewDidLoad();
  if (auto* root = dynamic_cast<platform::ui::View*>(view())) root->setBackgroundColor(QColor(247, 247, 247));
}
