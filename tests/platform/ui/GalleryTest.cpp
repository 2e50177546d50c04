// Builds one phone-sized screen with every control showing Chinese text and
// saves it as gallery.png beside the test program, for a person to look at.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <cmath>
#include <iostream>

#include "platform/ui/Canvas.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Toast.h"

using namespace platform::ui;

namespace {

// One object answers as both data source and delegate: the source side gives the three rows, the
// delegate side the header text.
class Quotes : public TableViewDataSource, public TableViewDelegate {
 public:
  QStringList names{QStringLiteral("黄金9999"), QStringLiteral("白银T+D"), QStringLiteral("铂金延期")};
  int numberOfRowsInSection(TableView&, int) override { return int(names.size()); }
  // No cell is registered for "q", so the dequeue gives null until a cell is free for reuse, and
  // then one is made here. Texts, colour and accessory are set after that point on both paths, so
  // a reused cell shows nothing of the row it held before.
  TableViewCell* cellForRowAtIndexPath(TableView& t, IndexPath ip) override {
    TableViewCell* c = t.dequeueReusableCell(QStringLiteral("q"));
    if (!c) c = new TableViewCell(QStringLiteral("q"), TableViewCell::Style::Value1);
    c->textLabel()->setText(names[ip.row]);
    // Rows 0, 1 and 2 read 380.50, 387.50 and 394.50.
    c->detailTextLabel()->setText(QStringLiteral("%1.50").arg(380 + ip.row * 7));
    // The remainder is 1 for row 1 only, which is green; rows 0 and 2 are red, so both colours are
    // in the picture.
    c->detailTextLabel()->setTextColor(ip.row % 2 ? QColor(0, 153, 0) : QColor(233, 48, 56));
    c->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    return c;
  }
  QString titleForHeaderInSection(TableView&, int) override { return QStringLiteral("自选商品"); }
};

// Each control is made with the screen as its parent, so Qt deletes them with it and no delete is
// needed here. The controls sit at fixed frames from top to bottom; adding one means finding free
// space by hand. The expectations cover the saved file and its width, not how anything looks.
TEST(GalleryTest, EveryControlOnOneScreen) {
  QWidget screen;
  screen.resize(375, 667);
  // Qt fills the widget with the palette's Window colour when this is on, which is why the colour
  // is set through the palette below.
  screen.setAutoFillBackground(true);
  QPalette pal = screen.palette();
  pal.setColor(QPalette::Window, QColor(239, 239, 244));
  screen.setPalette(pal);

  auto* title = new Label(QStringLiteral("交易所行情与下单（控件一览）"), &screen);
  title->setGeometry(10, 4, 355, 28);
  title->setFont(boldSystemFont(17));
  title->setTextAlignment(Qt::AlignHCenter);

  auto* search = new SearchBar(&screen);
  search->setGeometry(0, 32, 375, 44);
  search->setPlaceholder(QStringLiteral("输入商品代码或拼音首字母"));
  search->setShowsCancelButton(true);

  auto* seg = new SegmentedControl({QStringLiteral("买入"), QStringLiteral("卖出"), QStringLiteral("撤单"),
                                    QStringLiteral("持仓")},
                                   &screen);
  seg->setGeometry(10, 82, 355, 29);
  seg->setSelectedSegmentIndex(0);
  seg->setTintColor(QColor(231, 47, 46));

  auto* tabs = new SegmentedControl({QStringLiteral("分时"), QStringLiteral("K线"), QStringLiteral("明细")}, &screen);
  tabs->setStyle(SegmentedControl::Style::Underline);
  tabs->setGeometry(10, 114, 355, 30);
  tabs->setSelectedSegmentIndex(1);

  auto* user = new TextField(&screen);
  user->setGeometry(10, 150, 170, 34);
  user->setBorderStyle(TextField::BorderStyle::RoundedRect);
  user->setPlaceholder(QStringLiteral("请输入用户名"));
  auto* price = new TextField(&screen);
  price->setGeometry(195, 150, 170, 34);
  price->setBorderStyle(TextField::BorderStyle::RoundedRect);
  price->setKeyboardType(KeyboardType::DecimalPad);
  price->setText(QStringLiteral("386.50"));

  auto* buy = new Button(QStringLiteral("买入下单"), &screen, Button::Type::Custom);
  // The three buttons span 10 to 120, 130 to 240 and 250 to 365, which leaves gaps and margins of
  // 10 points on the 375 wide screen.
  buy->setGeometry(10, 190, 110, 36);
  buy->setBackgroundColor(QColor(231, 47, 46));
  buy->setCornerRadius(5);
  auto* reg = new Button(QStringLiteral("注册"), &screen);
  reg->setGeometry(130, 190, 110, 36);
  reg->setBorderWidth(1);
  reg->setBorderColor(QColor(215, 214, 214));
  reg->setCornerRadius(4);
  reg->setBackgroundColor(Qt::white);
  auto* off = new Button(QStringLiteral("已休市"), &screen);
  off->setGeometry(250, 190, 115, 36);
  off->setEnabled(false);

  auto* sw = new Switch(&screen);
  sw->move(10, 234);
  sw->setOn(true);
  auto* swLabel = new Label(QStringLiteral("记住密码"), &screen);
  swLabel->setGeometry(68, 234, 90, 31);
  auto* spinner = new ActivityIndicator(&screen, ActivityIndicator::Style::Gray);
  spinner->move(170, 240);
  spinner->startAnimating();
  // Thirteen characters in 165 points leave under 13 points for each, so this text is a case for
  // shrinking to fit.
  auto* shrink = new Label(QStringLiteral("上海黄金交易所延期交收合约"), &screen);
  shrink->setGeometry(200, 234, 165, 31);
  shrink->setAdjustsFontSizeToFitWidth(true);
  shrink->setMinimumScaleFactor(0.5);

  auto* dots = new PageControl(&screen);
  dots->setGeometry(0, 268, 375, 14);
  dots->setNumberOfPages(3);
  dots->setCurrentPage(1);
  dots->setCurrentPageIndicatorTintColor(Qt::red);

  Quotes quotes;
  auto* table = new TableView(&screen);
  table->setGeometry(0, 284, 375, 140);
  table->setDataSource(&quotes);
  table->setDelegate(&quotes);
  // Reloaded after both the source and the delegate are set, since the rows come from one and the
  // header from the other.
  table->reloadData();

  auto* chart = new CanvasView(&screen);
  chart->setGeometry(10, 430, 175, 90);
  chart->setBackgroundColor(Qt::black);
  chart->setPainter([](Canvas& c, const QRectF& r) {
    c.setStrokeColor(QColor(80, 80, 80));
    c.setLineDash(0, {3, 3});
    c.strokeLine({0, r.height() / 2}, {r.width(), r.height() / 2});
    // The empty pattern ends the dashes of the middle line; without it the curve below would be
    // dashed too.
    c.setLineDash(0, {});
    c.setStrokeColor(Qt::white);
    c.setLineWidth(1.5);
    c.beginPath();
    c.moveTo({0, 60});
    // The points run from x = 10 to 170 inside the 175 wide view, and y stays between 20 and 70 of
    // its 90 points. Dividing by 2.0 keeps the halves: with an integer division, i = 2 and i = 3
    // would get the same height.
    for (int i = 1; i <= 17; ++i) c.addLineTo({i * 10.0, 45 + 25 * std::sin(i / 2.0)});
    c.strokePath();
    c.drawText(QStringLiteral("最新 386.50"), QPointF(4, 2), systemFont(11), QColor(233, 48, 56));
  });
  chart->displayNow();

  auto* image = new ImageView(Image::withColor(QColor(70, 145, 238), QSizeF(40, 40)), &screen);
  image->setGeometry(195, 430, 40, 40);
  // Half of the 40 point side, which turns the square into a circle.
  image->setCornerRadius(20);
  auto* notes = new TextView(&screen);
  notes->setGeometry(245, 430, 120, 90);
  notes->setText(QStringLiteral("风险提示：交易有风险，入市需谨慎。"));

  auto* picker = new Picker(&screen);
  picker->setGeometry(0, 525, 375, 142);
  picker->setTitles({QStringLiteral("您母亲的名字？"), QStringLiteral("您的出生地？"), QStringLiteral("您的小学？"),
                     QStringLiteral("您最喜欢的颜色？")});
  picker->selectRow(1);

  Toast::show(&screen, QStringLiteral("当前服务器：上海一区"), Toast::Timing{0, 60000, 0});

  screen.show();
  // The picture is in device pixels: at a device pixel ratio of 2 it is 750 wide, which is why the
  // width check below multiplies by the ratio.
  const QImage shot = screen.grab().toImage();
  // The directory is known only while an application object exists, so the test program has to
  // create one before the tests run.
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("gallery.png"));
  // A failed save ends the test here, so the path is printed only for a picture that was written.
  ASSERT_TRUE(shot.save(path)) << path.toStdString();
  EXPECT_EQ(shot.width(), 375 * int(shot.devicePixelRatio()));
  std::cout << "gallery: " << path.toStdString() << "\n";
}

}  // namespace
