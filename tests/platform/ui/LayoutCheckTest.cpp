// The layout check on small fixture screens: each rule finds its fault and
// says nothing once the fault is mended or declared.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

using namespace platform::ui;
namespace ui = testsupport::ui;

namespace {

using Rule = layout::Finding::Rule;

// A screen pushed in a tab, as most screens are shown: 375 x 554 under the bars.
class LayoutCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_shared<ViewController>();
    screen->setTitle(QStringLiteral("检查"));
    ui::showPushedInTab(window, screen);
  }

  QWidget* view() { return screen->view(); }

  std::vector<layout::Finding> findings(Rule rule) {
    std::vector<layout::Finding> out;
    for (const auto& f : layout::check(window.widget()))
      if (f.rule == rule) out.push_back(f);
    return out;
  }
  QString all() {
    QString text;
    for (const auto& f : layout::check(window.widget())) text += f.toString() + '\n';
    return text;
  }

  Window window;
  std::shared_ptr<ViewController> screen;
};

Button* button(QWidget* parent, const QString& title, const char* name, QRect frame) {
  auto* b = new Button(title, parent, Button::Type::Custom);
  b->setObjectName(name);
  b->setBackgroundColor(QColor(70, 145, 238));
  b->setGeometry(frame);
  b->show();
  return b;
}

TEST_F(LayoutCheckTest, ScreenOfWellPlacedControlsPasses) {
  ASSERT_EQ(view()->size(), QSize(375, 667 - 64 - 49));
  button(view(), QStringLiteral("登录"), "logon", QRect(20, 20, 335, 44));
  auto* label = new Label(QStringLiteral("忘记密码"), view());
  label->setGeometry(20, 80, 120, 24);
  label->show();
  EXPECT_EQ(all(), QString());
}

TEST_F(LayoutCheckTest, OverlapIsFoundUnlessOneIsADeclaredOverlay) {
  button(view(), QStringLiteral("登录"), "logon", QRect(20, 20, 335, 44));
  auto* badge = button(view(), QStringLiteral("新"), "badge", QRect(320, 10, 30, 30));
  const auto overlaps = findings(Rule::Overlap);
  ASSERT_EQ(overlaps.size(), 1u) << all().toStdString();
  EXPECT_TRUE(overlaps[0].control.contains("#logon")) << overlaps[0].toString().toStdString();
  EXPECT_TRUE(overlaps[0].other.contains("#badge"));

  layout::setOverlay(badge);
  EXPECT_TRUE(findings(Rule::Overlap).empty());

  // Controls side by side with a shared border do not overlap; a clear tap
  // area over a label is allowed, over another tap area it is not.
  badge->hide();
  button(view(), QStringLiteral("注册"), "register", QRect(20, 64, 160, 40));
  auto* label = new Label(QStringLiteral("说明"), view());
  label->setGeometry(200, 64, 100, 40);
  label->show();
  auto* clear = new Button(view());
  clear->setGeometry(200, 64, 100, 40);
  clear->show();
  EXPECT_TRUE(findings(Rule::Overlap).empty()) << all().toStdString();
  clear->setGeometry(100, 64, 150, 40);
  ASSERT_EQ(findings(Rule::Overlap).size(), 1u) << all().toStdString();
}

TEST_F(LayoutCheckTest, ControlBeyondTheVisibleAreaIsFoundUnlessAScrollViewReachesIt) {
  // Laid out for the whole screen: the last row sits under the tab bar.
  auto* exit = button(view(), QStringLiteral("退出交易"), "exitTrade", QRect(0, 580, 375, 50));
  auto off = findings(Rule::OutsideVisibleArea);
  ASSERT_EQ(off.size(), 1u) << all().toStdString();
  EXPECT_TRUE(off[0].control.contains("#exitTrade"));

  // In a scroll view of the visible height whose content holds the row: reachable.
  auto* scroll = new ScrollView(view());
  scroll->setGeometry(view()->rect());
  exit->setParent(scroll->contentView());
  exit->show();
  scroll->show();
  scroll->setContentSize(QSizeF(375, 630));
  EXPECT_TRUE(findings(Rule::OutsideVisibleArea).empty()) << all().toStdString();
  // Content size too short: the scroll stops above the row.
  scroll->setContentSize(QSizeF(375, 600));
  EXPECT_EQ(findings(Rule::OutsideVisibleArea).size(), 1u);
  // A scroll view taller than the visible area hides its own bottom.
  scroll->setContentSize(QSizeF(375, 630));
  scroll->setGeometry(0, 0, 375, 667 - 64);
  off = findings(Rule::OutsideVisibleArea);
  ASSERT_EQ(off.size(), 1u) << all().toStdString();
  EXPECT_TRUE(off[0].control.startsWith("ScrollView"));
}

TEST_F(LayoutCheckTest, TextCutShortIsFoundUnlessTheScreenAllowsIt) {
  auto* title = new Label(QStringLiteral("华东商品现货市场交易中心"), view());
  title->setGeometry(20, 20, 130, 24);
  title->show();
  auto* submit = button(view(), QStringLiteral("提交查询"), "submit", QRect(20, 60, 40, 44));
  auto* field = new TextField(view());
  field->setPlaceholder(QStringLiteral("请输入用户名或手机号码"));
  field->setGeometry(20, 120, 80, 36);
  field->show();
  auto cuts = findings(Rule::TextCut);
  ASSERT_EQ(cuts.size(), 3u) << all().toStdString();

  // Shrinking to fit is no cut; a declared cut is allowed; a wider control fits.
  title->setAdjustsFontSizeToFitWidth(true);
  title->setMinimumScaleFactor(0.5);
  layout::setTextCutAllowed(field);
  submit->setGeometry(20, 60, 120, 44);
  EXPECT_TRUE(findings(Rule::TextCut).empty()) << all().toStdString();

  // Too low for its font is a cut as well.
  submit->setGeometry(20, 60, 120, 12);
  EXPECT_EQ(findings(Rule::TextCut).size(), 1u) << all().toStdString();
}

bool mentions(const std::vector<layout::Finding>& found, const QString& what) {
  return std::any_of(found.begin(), found.end(), [&](const layout::Finding& f) { return f.control.contains(what); });
}

TEST_F(LayoutCheckTest, TextCutByAViewThatHoldsItIsFound) {
  // A confirmation card whose caption box starts 4 points left of the card.
  auto* card = new View(view());
  card->setBackgroundColor(Qt::white);
  card->setGeometry(47, 100, 280, 150);
  auto* caption = new Label(QStringLiteral("商品名称"), card);
  caption->setFont(systemFont(14));
  caption->setTextAlignment(Qt::AlignRight);
  caption->setAdjustsFontSizeToFitWidth(true);
  caption->setGeometry(-4, 50, 53, 25);
  card->show();
  EXPECT_TRUE(mentions(layout::check(window.widget()), QStringLiteral("商品名称"))) << all().toStdString();
  caption->setGeometry(4, 50, 58, 25);
  EXPECT_EQ(all(), QString());

  // A text inside a control, cut by the control: the tab's badge.
  auto* tab = button(view(), QStringLiteral("委托"), "ordersTab", QRect(20, 300, 100, 36));
  auto* badge = new Label(QStringLiteral("12条"), tab);
  badge->setFont(systemFont(12));
  badge->setGeometry(80, 4, 40, 16);
  badge->show();
  const auto clipped = findings(Rule::TextClipped);
  ASSERT_EQ(clipped.size(), 1u) << all().toStdString();
  EXPECT_TRUE(clipped[0].control.contains(QStringLiteral("12条")));
  EXPECT_TRUE(clipped[0].other.contains(QStringLiteral("#ordersTab")));
  // A box wider than its room whose text stays inside is no cut of the text.
  badge->setTextAlignment(Qt::AlignLeft);
  badge->setGeometry(60, 4, 60, 16);
  EXPECT_TRUE(findings(Rule::TextClipped).empty()) << all().toStdString();
  // Nor a row scrolled half out of its list.
  auto* scroll = new ScrollView(view());
  scroll->setGeometry(0, 400, 375, 100);
  scroll->setContentSize(QSizeF(375, 300));
  auto* row = new Label(QStringLiteral("第五行"), scroll->contentView());
  row->setGeometry(20, 90, 100, 24);
  scroll->show();
  EXPECT_TRUE(findings(Rule::TextClipped).empty()) << all().toStdString();
}

TEST_F(LayoutCheckTest, TextDrawnUnderElevenPixelsIsFound) {
  auto* name = new Label(QStringLiteral("华东商品现货市场"), view());
  name->setFont(systemFont(10));
  name->setGeometry(20, 20, 200, 24);
  name->show();
  auto small = findings(Rule::SmallText);
  ASSERT_EQ(small.size(), 1u) << all().toStdString();
  EXPECT_TRUE(small[0].detail.contains(QStringLiteral("10 px")));
  name->setFont(systemFont(11));
  EXPECT_TRUE(findings(Rule::SmallText).empty()) << all().toStdString();
  // Shrunk to fit below eleven pixels is as small.
  name->setFont(systemFont(14));
  name->setAdjustsFontSizeToFitWidth(true);
  name->setGeometry(20, 20, 80, 24);
  EXPECT_EQ(findings(Rule::SmallText).size(), 1u) << all().toStdString();
  auto* title = button(view(), QStringLiteral("全部"), "all", QRect(20, 60, 80, 30));
  title->setTitleFont(systemFont(9));
  EXPECT_EQ(findings(Rule::SmallText).size(), 2u) << all().toStdString();
}

// A badge that paints its word itself, shortened to its circle, and says so.
class PaintedBadge : public QWidget {
 public:
  PaintedBadge(QString word, QWidget* parent) : QWidget(parent), word_(std::move(word)) {
    layout::reportPaintedTexts(this, {});
  }
  int pixels = 11;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QFont font = systemFont(pixels);
    const QRectF box(rect());
    const QString shown = QFontMetricsF(font).elidedText(word_, Qt::ElideRight, box.width());
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, shown);
    layout::reportPaintedTexts(this, {{word_, shown, box, font}});
  }

 private:
  QString word_;
};

// What the trading lists and cards plant: a side badge, a field and a card
// row, each found while its text is not whole, and passed once it is.
TEST_F(LayoutCheckTest, BadgeFieldAndCardRowShowingLessThanTheirTextsAreFound) {
  struct Planted {
    const char* what;
    Rule rule;
    std::function<QWidget*(QWidget*)> plant;
    std::function<void(QWidget*)> mend;
  };
  const std::vector<Planted> planted = {
      {"side badge: a two-character word in an 18-point circle", Rule::TextCut,
       [](QWidget* parent) {
         auto* circle = new View(parent);
         circle->setGeometry(6, 8, 18, 18);
         auto* word = new Label(QStringLiteral("买入"), circle);
         word->setFont(systemFont(11));
         word->setTextAlignment(Qt::AlignHCenter);
         word->setGeometry(0, 0, 18, 18);
         return word;
       },
       [](QWidget* w) { static_cast<Label*>(w)->setText(QStringLiteral("买")); }},
      {"painted badge: shortened to its circle", Rule::TextCut,
       [](QWidget* parent) {
         auto* badge = new PaintedBadge(QStringLiteral("卖出"), parent);
         badge->setGeometry(6, 8, 18, 18);
         return badge;
       },
       [](QWidget* w) { w->resize(26, 18); }},
      {"painted badge: under eleven pixels", Rule::SmallText,
       [](QWidget* parent) {
         auto* badge = new PaintedBadge(QStringLiteral("买"), parent);
         badge->pixels = 9;
         badge->setGeometry(6, 8, 18, 18);
         return badge;
       },
       [](QWidget* w) { static_cast<PaintedBadge*>(w)->pixels = 11; }},
      {"field: a code and name wider than its box", Rule::TextCut,
       [](QWidget* parent) {
         auto* field = new TextField(parent);
         field->setBorder(1, Qt::red);
         field->setTextAlignment(Qt::AlignHCenter);
         field->setText(QStringLiteral("901401(演示转期金)"));
         field->setGeometry(8, 8, 153, 30);
         return field;
       },
       [](QWidget* w) { w->resize(220, 30); }},
      {"card row: a value shrunk under eleven pixels to fit", Rule::SmallText,
       [](QWidget* parent) {
         auto* value = new Label(QStringLiteral("现价5750<5750.00"), parent);
         value->setFont(systemFont(14));
         value->setAdjustsFontSizeToFitWidth(true);
         value->setGeometry(62, 50, 74, 25);
         return value;
       },
       [](QWidget* w) {
         auto* value = static_cast<Label*>(w);
         value->setNumberOfLines(0);
         value->setGeometry(62, 50, 74, 75);
       }},
  };
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.what);
    auto* card = new View(view());
    card->setBackgroundColor(Qt::white);
    card->setGeometry(20, 20, 280, 150);
    QWidget* w = p.plant(card);
    card->show();
    EXPECT_EQ(findings(p.rule).size(), 1u) << all().toStdString();
    p.mend(w);
    EXPECT_EQ(all(), QString()) << all().toStdString();
    delete card;
  }
}

// A field not being edited shows the start of a text wider than itself.
TEST_F(LayoutCheckTest, FieldShowsTheStartOfItsTextUnlessEdited) {
  auto* field = new TextField(view());
  field->setGeometry(20, 20, 120, 30);
  field->show();
  field->setText(QStringLiteral("901401(演示转期金)"));
  EXPECT_EQ(field->cursorPosition(), 0);
  ASSERT_TRUE(field->becomeFirstResponder());
  field->typeText(QStringLiteral("1"));
  EXPECT_GT(field->cursorPosition(), 0);
  field->resignFirstResponder();
  EXPECT_EQ(field->cursorPosition(), 0);
  // A text that fits keeps the cursor at its end, where typing goes on.
  field->setText(QStringLiteral("0301"));
  EXPECT_EQ(field->cursorPosition(), 4);
}

class Cells : public CollectionViewDataSource {
 public:
  bool drawn = false;
  int numberOfItemsInSection(CollectionView&, int) override { return 6; }
  CollectionViewCell* cellForItemAtIndexPath(CollectionView& view, IndexPath ip) override {
    auto* cell = view.dequeueReusableCell(QStringLiteral("market"));
    if (drawn) {
      auto* label = new Label(QStringLiteral("市场%1").arg(ip.row), cell->contentView());
      label->setGeometry(0, 0, 60, 20);
    }
    return cell;
  }
};

TEST_F(LayoutCheckTest, GridItemThatPaintsNothingIsFound) {
  Cells cells;
  auto* grid = new CollectionView(view());
  grid->setGeometry(view()->rect());
  grid->setItemSize(QSizeF(70, 70));
  grid->registerCell(QStringLiteral("market"), [](const QString& id) { return new CollectionViewCell(id); });
  grid->setDataSource(&cells);
  grid->show();
  grid->reloadData();
  EXPECT_EQ(findings(Rule::BlankItem).size(), 6u) << all().toStdString();

  cells.drawn = true;
  grid->reloadData();
  EXPECT_TRUE(findings(Rule::BlankItem).empty()) << all().toStdString();
}

TEST_F(LayoutCheckTest, DockedInputBarCoversNoControlAndTakesNoClickOutsideItsButtons) {
  auto* user = new TextField(view());
  user->setObjectName("user");
  user->setGeometry(20, 20, 335, 40);
  auto* password = new TextField(view());
  password->setObjectName("password");
  password->setGeometry(20, 66, 335, 40);
  auto* bottom = button(view(), QStringLiteral("登录"), "logon", QRect(20, 400, 335, 44));
  for (QWidget* w : {static_cast<QWidget*>(user), static_cast<QWidget*>(password)}) w->show();
  auto* bar = new Button(QStringLiteral("确定"));
  bar->setObjectName("done");
  bar->resize(375, 38);
  user->setInputAccessoryView(bar);
  password->setInputAccessoryView(bar);

  ASSERT_TRUE(user->becomeFirstResponder());
  ui::settle();
  ASSERT_TRUE(bar->isVisible());
  // The bar lies at the window's bottom; the screen ends above it.
  EXPECT_EQ(bar->mapTo(window.widget(), QPoint(0, 0)).y() + bar->height(), 667);
  EXPECT_EQ(view()->height(), 667 - 64 - 49 - 38);
  EXPECT_EQ(all(), QString());

  // A click on the next field goes to it.
  ASSERT_TRUE(ui::click(window, password));
  EXPECT_TRUE(password->isFirstResponder());
  EXPECT_FALSE(user->isFirstResponder());

  password->resignFirstResponder();
  ui::settle();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(view()->height(), 667 - 64 - 49);
  EXPECT_EQ(all(), QString());
  (void)bottom;
}

}  // namespace
