#include "platform/ui/AlertController.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <deque>

#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

constexpr int kAlertWidth = 270;

QPushButton* makeActionButton(const AlertAction& action, std::size_t index, QWidget* parent) {
  auto* button = new QPushButton(action.title, parent);
  button->setObjectName(QStringLiteral("alertAction%1").arg(index));
  button->setFlat(true);
  button->setMinimumHeight(44);
  button->setProperty("alertActionStyle", static_cast<int>(action.style));
  QFont font = button->font();
  font.setPixelSize(17);
  font.setBold(action.style == AlertActionStyle::Cancel);
  button->setFont(font);
  QPalette palette = button->palette();
  palette.setColor(QPalette::ButtonText,
                   action.style == AlertActionStyle::Destructive ? QColor(255, 59, 48) : QColor(0, 122, 255));
  button->setPalette(palette);
  return button;
}

QFrame* makeBox(QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("alertBox"));
  box->setStyleSheet(QStringLiteral("#alertBox { background: rgba(248, 248, 248, 250); border-radius: 12px; }"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 16, 0, 0);
  layout->setSpacing(4);
  return box;
}

}  // namespace

AlertController::AlertController(QString title, QString message, AlertControllerStyle style)
    : style_(style), message_(std::move(message)) {
  setTitle(title);
  setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
  setModalBackground(ModalBackground::Dimmed);
}

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(const QString& title,
                                                                           const QString& message,
                                                                           AlertControllerStyle style) {
  return std::make_shared<AlertController>(title, message, style);
}

void AlertController::setMessage(const QString& message) {
  message_ = message;
  rebuild();
}

void AlertController::addAction(AlertAction action) {
  if (action.style == AlertActionStyle::Cancel) {
    for (const auto& a : actions_)
      if (a.style == AlertActionStyle::Cancel) {
        qWarning("AlertController: an alert holds one cancel action at most; \"%s\" ignored",
                 qUtf8Printable(action.title));
        return;
      }
  }
  actions_.push_back(std::move(action));
  rebuild();
}

void AlertController::addTextField(std::function<void(QLineEdit*)> configure) {
  if (style_ != AlertControllerStyle::Alert) {
    qWarning("AlertController: text fields belong to alerts, not action sheets");
    return;
  }
  fieldConfigs_.push_back(std::move(configure));
  rebuild();
}

std::vector<QLineEdit*> AlertController::textFields() {
  loadViewIfNeeded();
  std::vector<QLineEdit*> fields;
  for (auto& f : fields_)
    if (f) fields.push_back(f);
  return fields;
}

std::vector<std::size_t> AlertController::displayOrder() const {
  std::vector<std::size_t> order;
  std::optional<std::size_t> cancel;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (actions_[i].style == AlertActionStyle::Cancel)
      cancel = i;
    else
      order.push_back(i);
  }
  if (cancel) {
    // Two buttons side by side put the cancel one on the left; a list ends with it.
    if (style_ == AlertControllerStyle::Alert && actions_.size() == 2)
      order.insert(order.begin(), *cancel);
    else
      order.push_back(*cancel);
  }
  return order;
}

void AlertController::loadView() {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("alertView"));
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(8, 8, 8, 8);
  setView(view);
  rebuild();
}

void AlertController::rebuild() {
  QWidget* root = viewIfLoaded();
  if (!root) return;
  // Text typed so far survives a rebuild.
  std::vector<QString> typed;
  for (auto& f : fields_) typed.push_back(f ? f->text() : QString());
  if (box_) {
    box_->hide();
    box_->deleteLater();
  }
  auto* rootLayout = static_cast<QVBoxLayout*>(root->layout());
  while (QLayoutItem* item = rootLayout->takeAt(0)) delete item;

  auto* container = new QWidget(root);
  auto* containerLayout = new QVBoxLayout(container);
  containerLayout->setContentsMargins(0, 0, 0, 0);
  containerLayout->setSpacing(8);
  box_ = container;

  QFrame* box = makeBox(container);
  auto* boxLayout = static_cast<QVBoxLayout*>(box->layout());
  if (!title().isEmpty()) {
    auto* label = new QLabel(title(), box);
    label->setObjectName(QStringLiteral("alertTitle"));
    QFont font = label->font();
    font.setPixelSize(17);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(16, 0, 16, 0);
    boxLayout->addWidget(label);
  }
  if (!message_.isEmpty()) {
    auto* label = new QLabel(message_, box);
    label->setObjectName(QStringLiteral("alertMessage"));
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(16, 0, 16, 8);
    boxLayout->addWidget(label);
  }
  fields_.clear();
  for (std::size_t i = 0; i < fieldConfigs_.size(); ++i) {
    auto* field = new QLineEdit(box);
    field->setObjectName(QStringLiteral("alertTextField%1").arg(i));
    if (i < typed.size()) field->setText(typed[i]);
    if (fieldConfigs_[i]) fieldConfigs_[i](field);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(field);
    boxLayout->addLayout(row);
    fields_.emplace_back(field);
  }

  const auto order = displayOrder();
  const bool sheet = style_ == AlertControllerStyle::ActionSheet;
  const bool sideBySide = !sheet && order.size() == 2;
  QBoxLayout* buttons = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
  buttons->setSpacing(0);
  buttons->setContentsMargins(0, 8, 0, 0);
  QFrame* cancelBox = nullptr;
  for (std::size_t index : order) {
    const AlertAction& action = actions_[index];
    QWidget* parent = box;
    if (sheet && action.style == AlertActionStyle::Cancel) {
      cancelBox = makeBox(container);
      cancelBox->layout()->setContentsMargins(0, 0, 0, 0);
      parent = cancelBox;
    }
    QPushButton* button = makeActionButton(action, index, parent);
    connect(button, &QPushButton::clicked, this, [this, index] {
      // Not inside the button's own signal: the dismissal takes the button away.
      QMetaObject::invokeMethod(this, [this, index] { triggerAction(index); }, Qt::QueuedConnection);
    });
    if (parent == cancelBox)
      cancelBox->layout()->addWidget(button);
    else
      buttons->addWidget(button);
  }
  boxLayout->addLayout(buttons);
  containerLayout->addWidget(box);
  if (cancelBox) containerLayout->addWidget(cancelBox);

  if (sheet) {
    rootLayout->addStretch(1);
    rootLayout->addWidget(container);
  } else {
    container->setFixedWidth(kAlertWidth);
    rootLayout->addStretch(1);
    rootLayout->addWidget(container, 0, Qt::AlignHCenter);
    rootLayout->addStretch(1);
  }
  container->show();
}

void AlertController::viewWillAppear(bool) { triggered_ = false; }

bool AlertController::triggerAction(std::size_t index) {
  if (index >= actions_.size() || triggered_) return false;
  triggered_ = true;
  auto self = shared_from_this();  // alive until the handler has run
  std::function<void()> handler = actions_[index].handler;
  dismissViewController(true, [self, handler] {
    if (handler) handler();
  });
  return true;
}

bool AlertController::triggerAction(const QString& title) {
  for (std::size_t i = 0; i < actions_.size(); ++i)
    if (actions_[i].title == title) return triggerAction(i);
  return false;
}

// --- The queue of waiting alerts ------------------------------------------------------------

namespace detail {

namespace {

struct Waiting {
  std::weak_ptr<ViewController> presenter;
  std::shared_ptr<ViewController> alert;
  bool animated;
  std::function<void()> completion;
};

std::deque<Waiting>& waiting() {
  static std::deque<Waiting> queue;
  return queue;
}

bool gScheduled = false;

ViewController* topOf(ViewController* c) {
  while (ViewController* next = c->presentedViewController()) c = next;
  return c;
}

void showNextQueuedAlert() {
  gScheduled = false;
  auto& queue = waiting();
  while (!queue.empty()) {
    std::shared_ptr<ViewController> presenter = queue.front().presenter.lock();
    if (!presenter || !presenter->window()) {
      Window* window = Window::key();
      presenter = window ? window->rootViewController() : nullptr;
    }
    if (!presenter) {
      qWarning("AlertController: no window to show a waiting alert in; it is dropped");
      queue.pop_front();
      continue;
    }
    if (dynamic_cast<AlertController*>(topOf(presenter.get()))) return;  // the next dismissal calls again
    Waiting next = std::move(queue.front());
    queue.pop_front();
    presenter->presentViewController(std::move(next.alert), next.animated, std::move(next.completion));
    return;
  }
}

}  // namespace

void enqueueAlert(std::weak_ptr<ViewController> presenter, std::shared_ptr<ViewController> alert, bool animated,
                  std::function<void()> completion) {
  waiting().push_back(Waiting{std::move(presenter), std::move(alert), animated, std::move(completion)});
}

void scheduleQueuedAlert() {
  if (gScheduled || waiting().empty()) return;
  auto* app = QCoreApplication::instance();
  if (!app) return;
  gScheduled = true;
  QMetaObject::invokeMethod(app, [] { showNextQueuedAlert(); }, Qt::QueuedConnection);
}

std::size_t queuedAlertCount() { return waiting().size(); }

}  // namespace detail

}  // namespace platform::ui
