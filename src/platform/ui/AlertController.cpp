/*
 * Builds an alert or action sheet from stored texts, actions and field functions, and answers its
 * buttons, keys and back key. Setting the message or adding an action or field ends in rebuild(),
 * which replaces the widgets once a view is loaded. All ways of choosing meet in triggerAction(),
 * which lets one action through per appearance and runs its handler when the dismissal completes.
 * The detail part keeps waiting alerts in one queue: scheduling posts a single call to the event
 * loop, and that call presents at most one alert.
 */
#include "platform/ui/AlertController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>
#include <deque>

#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

constexpr int kAlertWidth = 270;
const QColor kAlertHairline(219, 219, 224);

// `index` is the action's place in actions_, not its place on screen, so the object name stays the
// same whatever the display order.
Button* makeAlertActionButton(const AlertAction& action, std::size_t index, QWidget* parent) {
  auto* button = new Button(action.title, parent, Button::Type::System);
  button->setObjectName(QStringLiteral("alertAction%1").arg(index));
  button->setMinimumHeight(44);
  button->setProperty("alertActionStyle", static_cast<int>(action.style));
  QFont font = systemFont(17);
  font.setBold(action.style == AlertActionStyle::Cancel);
  button->setTitleFont(font);
  button->setTitleColor(action.style == AlertActionStyle::Destructive ? QColor(255, 59, 48) : QColor(0, 122, 255));
  button->setContentEdgeInsets({0, 8, 0, 8});
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return button;
}

View* makeAlertHairline(QWidget* parent, bool vertical) {
  auto* line = new View(parent);
  line->setBackgroundColor(kAlertHairline);
  if (vertical) line->setFixedWidth(1);
  else line->setFixedHeight(1);
  return line;
}

// The box's layout must stay a QVBoxLayout, as rebuild() casts it to one.
View* makeAlertBox(QWidget* parent) {
  auto* box = new View(parent);
  box->setObjectName(QStringLiteral("alertBox"));
  box->setBackgroundColor(QColor(248, 248, 248, 250));
  box->setCornerRadius(12);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 16, 0, 0);
  layout->setSpacing(4);
  return box;
}

}  // namespace

AlertController::AlertController(QString title, QString message, AlertControllerStyle style)
    : style_(style), message_(std::move(message)), keys_(*this, [this](int key) -> std::function<void()> {
        // Chosen when a key is asked about, so actions added later count. Any key other than
        // Escape is treated as Enter, and an empty function means there is no action for it.
        const auto index = key == Qt::Key_Escape ? escapeAction() : enterAction();
        if (!index) return {};
        return [this, i = *index] { triggerAction(i); };
      }) {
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
  // The position in this list is the index that buttons, preferred_ and triggerAction() use;
  // displayOrder() only arranges these indexes.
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
  // The fields exist only once the view is built. The pointers returned are of use only until the
  // next rebuild, which makes new fields.
  loadViewIfNeeded();
  std::vector<QLineEdit*> fields;
  for (auto& f : fields_)
    if (f) fields.push_back(f);
  return fields;
}

// Gives indexes into actions_ in the order shown. An alert with OK then Cancel gives 1, 0; a sheet
// with Cancel, A, B gives 1, 2, 0.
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

// An index out of range is ignored, so the action must be added before it is preferred.
void AlertController::setPreferredAction(std::size_t index) {
  if (index < actions_.size()) preferred_ = index;
}

// `index` must be valid. The style decides only when the role is Auto; an explicit role overrides
// it.
bool AlertController::isHarmless(std::size_t index) const {
  const AlertAction& action = actions_[index];
  return action.role == AlertActionRole::Harmless ||
         (action.role == AlertActionRole::Auto && action.style == AlertActionStyle::Cancel);
}

// A preferred action wins, then the only action that is not harmless, then a lone action. With
// automatic roles, Cancel and OK give OK, while Cancel, A and B give nothing.
std::optional<std::size_t> AlertController::enterAction() const {
  if (preferred_) return preferred_;
  std::optional<std::size_t> only;
  int others = 0;
  for (std::size_t i = 0; i < actions_.size(); ++i)
    if (!isHarmless(i)) {
      only = i;
      ++others;
    }
  if (others == 1) return only;
  if (actions_.size() == 1) return std::size_t(0);
  return std::nullopt;
}

std::optional<std::size_t> AlertController::escapeAction() const {
  for (std::size_t i = 0; i < actions_.size(); ++i)
    if (isHarmless(i)) return i;
  // A lone action closes the alert it is the answer of, unless it commits.
  if (actions_.size() == 1 && actions_[0].role != AlertActionRole::Committing) return std::size_t(0);
  return std::nullopt;
}

void AlertController::viewDidAppear(bool) {
  // The keys go to the alert: its first field, else the alert itself.
  QWidget* root = viewIfLoaded();
  if (!root) return;
  // Read before the focus moves below. Only a line edit outside the alert is remembered, so focus
  // already inside the alert does not replace it.
  if (QWidget* focus = QApplication::focusWidget(); focus && focus != root && !root->isAncestorOf(focus) &&
                                                     qobject_cast<QLineEdit*>(focus))
    previousFocus_ = focus;
  if (QWidget* top = root->window(); top && !top->isActiveWindow()) top->activateWindow();
  for (auto& field : fields_)
    if (field) {
      field->setFocus(Qt::OtherFocusReason);
      return;
    }
  root->setFocus(Qt::OtherFocusReason);
}

void AlertController::loadView() {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("alertView"));
  view->setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(8, 8, 8, 8);
  // Must come before rebuild(), which does nothing without a loaded view and casts this view's
  // layout to QVBoxLayout.
  setView(view);
  rebuild();
}

// Makes all widgets anew from the stored data. Before the view is loaded it returns at once, so
// callers can set up the alert in any order and loadView() builds it.
void AlertController::rebuild() {
  QWidget* root = viewIfLoaded();
  if (!root) return;
  // Text typed so far survives a rebuild.
  std::vector<QString> typed;
  // Kept by position, so text goes back to the field with the same index.
  for (auto& f : fields_) typed.push_back(f ? f->text() : QString());
  if (box_) {
    // Deletion waits for the event loop, so the old box is hidden now to keep it from showing
    // beside the new one.
    box_->hide();
    box_->deleteLater();
  }
  // Deleting a layout item leaves its widget alone. This also clears the old stretches, which
  // would otherwise pile up with each rebuild.
  auto* rootLayout = static_cast<QVBoxLayout*>(root->layout());
  while (QLayoutItem* item = rootLayout->takeAt(0)) delete item;

  auto* container = new QWidget(root);
  auto* containerLayout = new QVBoxLayout(container);
  containerLayout->setContentsMargins(0, 0, 0, 0);
  containerLayout->setSpacing(8);
  box_ = container;

  View* box = makeAlertBox(container);
  auto* boxLayout = static_cast<QVBoxLayout*>(box->layout());
  auto addText = [&](const QString& text, const char* name, QFont font, int bottom) {
    auto* label = new Label(text, box);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setNumberOfLines(0);
    label->setLineBreakMode(Label::LineBreak::WordWrap);
    // Measured at 270 - 32 = 238, the alert's width less the row's two margins of 16. Rounding up
    // keeps the last line from being cut.
    label->setFixedHeight(int(std::ceil(label->sizeThatFits(QSizeF(kAlertWidth - 32, 0)).height())));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, bottom);
    row->addWidget(label);
    boxLayout->addLayout(row);
  };
  if (!title().isEmpty()) addText(title(), "alertTitle", boldSystemFont(17), 0);
  if (!message_.isEmpty()) addText(message_, "alertMessage", systemFont(13), 8);
  fields_.clear();
  for (std::size_t i = 0; i < fieldConfigs_.size(); ++i) {
    auto* field = new TextField(box);
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field->setFont(systemFont(14));
    field->setFixedHeight(30);
    field->setObjectName(QStringLiteral("alertTextField%1").arg(i));
    if (i < typed.size()) field->setText(typed[i]);
    // Runs again on a new field at each rebuild, so the function must not count on being called
    // once.
    if (fieldConfigs_[i]) fieldConfigs_[i](field);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(field);
    boxLayout->addLayout(row);
    fields_.emplace_back(field);
  }

  const auto order = displayOrder();
  const bool sheet = style_ == AlertControllerStyle::ActionSheet;
  // displayOrder() uses the same test to put the cancel button on the left; the two must change
  // together.
  const bool sideBySide = !sheet && order.size() == 2;
  QBoxLayout* buttons = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
  buttons->setSpacing(0);
  buttons->setContentsMargins(0, 0, 0, 0);
  if (!order.empty()) boxLayout->addSpacing(8);
  View* cancelBox = nullptr;
  bool first = true;
  for (std::size_t index : order) {
    const AlertAction& action = actions_[index];
    QWidget* parent = box;
    if (sheet && action.style == AlertActionStyle::Cancel) {
      // A sheet's cancel button gets a box of its own below the others, without the top margin
      // that the main box keeps for its text.
      cancelBox = makeAlertBox(container);
      cancelBox->layout()->setContentsMargins(0, 0, 0, 0);
      parent = cancelBox;
    }
    Button* button = makeAlertActionButton(action, index, parent);
    // The queued call has this controller as its context, so Qt drops it if the controller is
    // destroyed first.
    button->addAction([this, index](Button&) {
      // Not inside the button's own signal: the dismissal takes the button away.
      QMetaObject::invokeMethod(this, [this, index] { triggerAction(index); }, Qt::QueuedConnection);
    });
    if (parent == cancelBox) {
      cancelBox->layout()->addWidget(button);
      continue;
    }
    if (sideBySide && !first) buttons->addWidget(makeAlertHairline(box, true));
    // Stacked buttons each get a line above them, which also parts the first from the text.
    // Buttons side by side get one upright line between them.
    if (!sideBySide) buttons->addWidget(makeAlertHairline(box, false));
    buttons->addWidget(button);
    first = false;
  }
  // Added to the box rather than to the button row, where it would stand beside the buttons
  // instead of above them.
  if (sideBySide) boxLayout->addWidget(makeAlertHairline(box, false));
  boxLayout->addLayout(buttons);
  containerLayout->addWidget(box);
  if (cancelBox) containerLayout->addWidget(cancelBox);

  if (sheet) {
    // One stretch above pushes a sheet to the bottom; an alert has one on each side, which centres
    // it.
    rootLayout->addStretch(1);
    rootLayout->addWidget(container);
  } else {
    container->setFixedWidth(kAlertWidth);
    rootLayout->addStretch(1);
    rootLayout->addWidget(container, 0, Qt::AlignHCenter);
    rootLayout->addStretch(1);
  }
  // A child added to a parent that is already visible stays hidden until it is shown.
  container->show();
}

void AlertController::viewWillAppear(bool) {
  // Lets the same controller be shown again and answer once more.
  triggered_ = false;
  keys_.start();
}

void AlertController::viewDidDisappear(bool) { keys_.stop(); }

// False when no action fits or one has already been triggered.
bool AlertController::handleBackKey() {
  const std::optional<std::size_t> action = escapeAction();
  return action && triggerAction(*action);
}

bool AlertController::triggerAction(std::size_t index) {
  if (index >= actions_.size() || triggered_) return false;
  triggered_ = true;  // keys that come while it goes are still its own, and do nothing
  // The controller must be owned by a shared_ptr, as alertControllerWithTitle() makes it.
  auto self = shared_from_this();  // alive until the handler has run
  // Copied, so later changes to actions_ do not affect what runs after the dismissal.
  std::function<void()> handler = actions_[index].handler;
  // Becomes null if the field is deleted while the alert goes.
  QPointer<QWidget> field = previousFocus_;
  dismissViewController(true, [self, handler, field] {
    // The field being edited when the alert came (the one it is about) takes
    // the keyboard again, unless the handler gives it elsewhere.
    if (field && field->isVisible() && field->isEnabled()) {
      QWidget* focus = QApplication::focusWidget();
      if (!focus || focus == field->window()) field->setFocus(Qt::OtherFocusReason);
    }
    if (handler) handler();
  });
  return true;
}

// When titles repeat, the first action with the title is taken.
bool AlertController::triggerAction(const QString& title) {
  for (std::size_t i = 0; i < actions_.size(); ++i)
    if (actions_[i].title == title) return triggerAction(i);
  return false;
}

// --- The queue of waiting alerts ------------------------------------------------------------

namespace detail {

namespace {

// The presenter is held weakly, so waiting does not keep its screen alive; the alert is owned
// until it is shown or dropped.
struct Waiting {
  std::weak_ptr<ViewController> presenter;
  std::shared_ptr<ViewController> alert;
  bool animated;
  std::function<void()> completion;
};

// No lock guards the queue or gScheduled, so all calls must come from one thread.
std::deque<Waiting>& waiting() {
  static std::deque<Waiting> queue;
  return queue;
}

// True while a call to showNextQueuedAlert() is posted. That call clears it first, so presenting
// an alert can schedule the next one.
bool gScheduled = false;

// Follows the chain of presented controllers to its end; `c` must not be null.
ViewController* topOf(ViewController* c) {
  while (ViewController* next = c->presentedViewController()) c = next;
  return c;
}

void showNextQueuedAlert() {
  gScheduled = false;
  auto& queue = waiting();
  while (!queue.empty()) {
    std::shared_ptr<ViewController> presenter = queue.front().presenter.lock();
    // A presenter that is gone or no longer in a window is replaced by the key window's root
    // controller.
    if (!presenter || !presenter->window()) {
      Window* window = Window::key();
      presenter = window ? window->rootViewController() : nullptr;
    }
    if (!presenter) {
      qWarning("AlertController: no window to show a waiting alert in; it is dropped");
      queue.pop_front();
      continue;
    }
    // The entry stays at the front of the queue, so its turn is kept.
    if (dynamic_cast<AlertController*>(topOf(presenter.get()))) return;  // the next dismissal calls again
    // Taken out before presenting, so code that presenting runs finds the queue without this entry
    // and may add to it.
    Waiting next = std::move(queue.front());
    queue.pop_front();
    presenter->presentViewController(std::move(next.alert), next.animated, std::move(next.completion));
    return;
  }
}

}  // namespace

// Only stores the alert; scheduleQueuedAlert() must follow for it to be shown.
void enqueueAlert(std::weak_ptr<ViewController> presenter, std::shared_ptr<ViewController> alert, bool animated,
                  std::function<void()> completion) {
  waiting().push_back(Waiting{std::move(presenter), std::move(alert), animated, std::move(completion)});
}

void scheduleQueuedAlert() {
  if (gScheduled || waiting().empty()) return;
  auto* app = QCoreApplication::instance();
  // Returns before the flag is set, so a later call can still schedule.
  if (!app) return;
  gScheduled = true;
  QMetaObject::invokeMethod(app, [] { showNextQueuedAlert(); }, Qt::QueuedConnection);
}

// Alerts already handed to a presenter are not counted.
std::size_t queuedAlertCount() { return waiting().size(); }

}  // namespace detail

}  // namespace platform::ui
