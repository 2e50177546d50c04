// The comment board: how answers merge (pinned rows as a head group of their
// own), which characters a comment keeps, the growing input field, and the
// board against the loopback comment service.

#include <QDateTime>
#include <QFontMetricsF>
#include <fstream>
#include <sstream>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/Comment/Quotation_CommentMerge.h"
#include "QV_Quotation/CustomView/InputTextView.h"
#include "QV_Quotation/screens/Comment/Quotation_HBVC.h"
#include "SideScreensFixture.h"
#include "SimServer.h"
#include "quotation/CommentServlet.h"

namespace {

using CommentTestRow = Quotation_CommentList::Row;
using CommentMergeOutcome = Quotation_CommentMerge::Outcome;

// The time is stored as decimal text, while the merge compares rows by number. User name and
// origin are the same for every row, so only the text, the time and the pinned mark tell rows
// apart.
CommentTestRow commentRow(const std::string& text, long long time, bool pinned = false) {
  CommentTestRow row;
  row.userName = "u";
  row.comment = text;
  row.time = std::to_string(time);
  row.from = "1";
  row.zhiding = pinned ? "Y" : "N";
  return row;
}

// One comparison of this list checks both which rows are there and their order. A row without a
// comment counts as an empty text instead of failing.
std::vector<std::string> commentTextsOf(const Quotation_CommentList& list) {
  std::vector<std::string> texts;
  for (const CommentTestRow& row : list.rows) texts.push_back(row.comment.value_or(""));
  return texts;
}

// Heights that name their row, so that the alignment shows.
double heightNamingRow(const CommentTestRow& row) { return static_cast<double>(Quotation_CommentMerge::timeOf(row) % 1000); }

using CommentTexts = std::vector<std::string>;

TEST(CommentMerge, PinnedRowsHeadTheListAndTheOthersGoByTime) {
  Quotation_CommentList list;
  // Every call merges into the same list, so each step below starts from what the step before left
  // behind. Steps cannot be reordered or dropped without changing the expected lists after them.
  const auto merge = [&](const std::vector<CommentTestRow>& rows, bool clean) {
    return Quotation_CommentMerge::merge(list, rows, clean, heightNamingRow);
  };
  EXPECT_EQ(Quotation_CommentMerge::newestUnpinnedTime(list.rows), "0") << "the first load";
  // P1 carries the oldest time of the three, 1001, and still leads: the mark decides its place,
  // not the time. Filling an empty list counts as Replaced even though clean is false.
  EXPECT_EQ(merge({commentRow("P1", 1001, true), commentRow("c3", 3003), commentRow("c2", 2002)}, false), CommentMergeOutcome::Replaced);
  EXPECT_EQ(commentTextsOf(list), (CommentTexts{"P1", "c3", "c2"}));
  EXPECT_EQ(Quotation_CommentMerge::newestUnpinnedTime(list.rows), "3003") << "skips the pinned row above";
  // The pinned row is ignored at this end too, otherwise the answer would be its time, 1001.
  EXPECT_EQ(Quotation_CommentMerge::oldestUnpinnedTime(list.rows), "2002");

  // Newer rows without pinned ones go in front of the others, under the pins.
  EXPECT_EQ(merge({commentRow("c5", 5005), commentRow("c4", 4004)}, false), CommentMergeOutcome::Prepended);
  EXPECT_EQ(commentTextsOf(list), (CommentTexts{"P1", "c5", "c4", "c3", "c2"}));
  // Older rows go behind.
  EXPECT_EQ(merge({commentRow("c1", 1), commentRow("c0", 0)}, false), CommentMergeOutcome::Appended);
  // Times 1 and 0 both lie below 2002, the oldest unpinned time so far, so the two rows go to the
  // end as a block.
  EXPECT_EQ(commentTextsOf(list), (CommentTexts{"P1", "c5", "c4", "c3", "c2", "c1", "c0"}));
  // Rows that overlap the list change nothing.
  EXPECT_EQ(merge({commentRow("x", 4500), commentRow("y", 2500)}, false), CommentMergeOutcome::Unchanged);
  // 4500 lies between c5 and c4, and 2500 between c3 and c2. Both are inside the span from 5005
  // down to 0 that the list already covers, so neither is newer or older than all of it.
  EXPECT_EQ(commentTextsOf(list).size(), 7u);
  // Pinned rows of an answer replace the pinned group, even when the answer's
  // other rows change nothing.
  EXPECT_EQ(merge({commentRow("P2", 9009, true), commentRow("Q", 8008, true), commentRow("y", 2500)}, false),
            CommentMergeOutcome::Replaced);
  // P1 is gone rather than kept beside the new pins. The row "y" at 2500 is still dropped, and the
  // six unpinned rows keep their order.
  EXPECT_EQ(commentTextsOf(list), (CommentTexts{"P2", "Q", "c5", "c4", "c3", "c2", "c1", "c0"}));
  // An answer without pinned rows keeps the pinned group.
  EXPECT_EQ(merge({commentRow("c6", 6006)}, false), CommentMergeOutcome::Prepended);
  // 6006 is newer than c5 at 5005 but older than both pins, at 9009 and 8008. It counts as newer
  // all the same, so only unpinned rows are compared.
  EXPECT_EQ(commentTextsOf(list), (CommentTexts{"P2", "Q", "c6", "c5", "c4", "c3", "c2", "c1", "c0"}));
  // The loop below reads both lists with one index, so it may only run when they are equally long.
  ASSERT_EQ(list.heights.size(), list.rows.size());
  // The nine times leave nine different remainders, such as 9 for P2 at 9009 and 4 for c4 at 4004.
  // A merge that moved rows without moving their heights would therefore show here.
  for (std::size_t i = 0; i < list.rows.size(); ++i) EXPECT_EQ(list.heights[i], heightNamingRow(list.rows[i]));

  // "SF" "Y" replaces the whole list.
  EXPECT_EQ(merge({commentRow("n", 7007)}, true), CommentMergeOutcome::Replaced);
  // The pins go as well, although the answer brings none. Without clean, the same kind of answer
  // kept them in the step before.
  EXPECT_EQ(commentTextsOf(list), (CommentTexts{"n"}));
  // 7007 leaves 7, so the heights are replaced together with the rows.
  EXPECT_EQ(list.heights, (std::vector<double>{7}));
}

TEST(CommentMerge, ACommentKeepsOnlyTheCharactersTheBoardAllows) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // The yen literals are split in two because a hex escape takes in every hex digit that follows
  // it, and the "1" would become part of the escape. The dash U+2014 stays while the ellipsis
  // U+2026 goes, so being in the same Unicode block does not settle whether a character is kept.
  const Case cases[] = {
      {"ascii, Chinese and full-width punctuation", "Go 上涨！，。", "Go 上涨！，。"},
      {"an emoji outside the basic plane", "好\xF0\x9F\x98\x80看", "好看"},
      {"line breaks stay, a tab goes", "a\r\nb\tc", "a\r\nbc"},
      {"the ellipsis and Hangul go", "等\xE2\x80\xA6\xED\x95\x9C", "等"},
      {"yen and the general punctuation block stay", "\xC2\xA5" "1\xE2\x80\x94", "\xC2\xA5" "1\xE2\x80\x94"},
      {"a letter outside the ranges goes", "caf\xC3\xA9", "caf"},
  };
  for (const Case& c : cases) EXPECT_EQ(Quotation_CommentMerge::disableEmoji(c.in), c.out) << c.name;
}

TEST(GrowingTextInput, CutsGrowsScrollsAndReportsItsHeight) {
  platform::ui::Window window;
  // The test does not delete the field: the window's widget is passed as its parent.
  auto* field = new InputTextView(window.widget());
  field->setGeometry(10, 10, 280, 40);
  field->setPlaceholder(QStringLiteral("我也来说两句"));
  field->setMaxNumberOfLines(3);
  field->setMaxNumberOfWord(50);
  std::vector<double> reported;
  field->setTextHeightChangeBlock([&](const QString&, double height) { reported.push_back(height); });
  // This has to be an assertion that stops the test, because the baseline below reads the last
  // element of the list.
  ASSERT_EQ(reported.size(), 1u) << "setting the action reports the current height at once";
  EXPECT_FALSE(field->placeholderView()->isHidden());
  const double oneLine = reported.back();

  field->typeText(QStringLiteral("好"));
  EXPECT_TRUE(field->placeholderView()->isHidden());
  EXPECT_EQ(reported.size(), 1u) << "the same height reports nothing";

  // Each setText in this test is followed by a textDidChange call, and the cutting, scrolling,
  // height and placeholder are checked only after it. The typeText call above needs no such second
  // step.
  field->setText(QString(60, QChar(u'涨')));
  field->textDidChange();
  EXPECT_EQ(field->text().size(), 50) << "cut to 50 characters";

  field->setText(QStringLiteral("1\n2\n3"));
  field->textDidChange();
  // Three lines equal the maximum set above, so the limit is inclusive and the field still grows
  // to show them all.
  EXPECT_FALSE(field->isScrollEnabled());
  const double threeLines = reported.back();
  EXPECT_GT(threeLines, oneLine);
  // The number of reports is kept as well as the height, because a repeated report of the same
  // height would not show in the last value.
  const std::size_t count = reported.size();
  field->setText(QStringLiteral("1\n2\n3\n4"));
  field->textDidChange();
  EXPECT_TRUE(field->isScrollEnabled()) << "a fourth line scrolls";
  EXPECT_EQ(reported.size(), count) << "and reports no new height";
  // Going back from four lines to three must switch scrolling off again, with the height still at
  // its three-line value.
  field->setText(QStringLiteral("1\n2\n3"));
  field->textDidChange();
  EXPECT_FALSE(field->isScrollEnabled());
  EXPECT_EQ(reported.back(), threeLines);

  // Emptying the field must undo the growth: the height returns to the one-line baseline and the
  // placeholder comes back.
  field->setText(QString());
  field->textDidChange();
  EXPECT_FALSE(field->placeholderView()->isHidden());
  EXPECT_EQ(reported.back(), oneLine);
}

class CommentBoardTest : public SideScreenTest {
 protected:
  void SetUp() override {
    SideScreenTest::SetUp();
    server.start();
    // The start data is copied, changed and set again, since edits to the copy alone would not
    // reach the store.
    Quotation_StartData data = *store->startData();
    data.commentUrl = server.url("/comment");
    // This value and the session ID are distinctive texts that the load-and-post test later
    // searches for in the log file.
    data.pinsCode = "PINS-SECRET-77";
    data.sessionID = "SESSION-SECRET-88";
    data.userID = "demo";
    data.userName = "演示用户";
    store->setStartData(data);
    // Times are in milliseconds, one minute apart. The pinned row is the oldest and the newest
    // unpinned row is added last, so the order the board must show differs from the order of
    // insertion.
    comments.add("01", "0101", {"助手", "置顶：理性投资", 1704070800000, "1", true});
    comments.add("01", "0101", {"老张", "走势不错", 1704070860000, "1", false});
    comments.add("01", "0101", {"小李", "回调关注", 1704070920000, "2", false});
  }
  // The window goes while the store and the server are still there, and settling runs whatever its
  // closing has posted before the base fixture is torn down.
  void TearDown() override {
    window.reset();
    testsupport::ui::settle();
    SideScreenTest::TearDown();
    server.stop();
  }
  // Market and commodity are set before the push, because showing the board already sends the
  // first query.
  Quotation_HBVC& open() {
    board = std::make_shared<Quotation_HBVC>();
    board->setMarketID("01");
    board->setCommodityID("0101");
    // Delayed calls are collected instead of run. A test can check the delay that was asked for
    // and then run the call itself, without waiting for real time.
    board->setScheduler([this](std::chrono::milliseconds delay, std::function<void()> call) {
      delays.push_back(delay);
      scheduled.push_back(std::move(call));
    });
    return pushScreen(board);
  }
  // Both conditions are needed: the row count shows what was merged, and the hidden spinner shows
  // that the request is over. The result is false after ten seconds, so callers have to assert it.
  bool shows(std::size_t rows) {
    return testsupport::pumpUntil([&] { return board->dataArray().size() == rows && !board->isActivityIndicatorShown(); },
                                  std::chrono::seconds(10));
  }
  // "cxpl" requests read comments and "pl" requests post one, so the size of this list is the
  // number of reads so far.
  std::vector<sim::RecordedRequest> queries() const { return server.requestsNamed("cxpl"); }

  sim::LoopbackServer server;
  // Members are initialised in the order they are declared, so this one has to stay below the
  // server whose servlet it takes.
  sim::CommentServlet comments{server.servlet("/comment")};
  std::shared_ptr<Quotation_HBVC> board;
  std::vector<std::chrono::milliseconds> delays;
  std::vector<std::function<void()>> scheduled;
};

TEST_F(CommentBoardTest, LoadsPostsRefreshesAndLoadsMoreAgainstTheCommentService) {
  open();
  ASSERT_TRUE(shows(3));
  ASSERT_EQ(queries().size(), 1u);
  // "0" is what the merge gives as the newest unpinned time of an empty list, so the first query
  // has no lower bound from earlier rows.
  EXPECT_EQ(queries()[0].element("SJ"), "0");
  EXPECT_EQ(queries()[0].element("SL"), "20");
  EXPECT_EQ(board->dataArray()[0].comment, "置顶：理性投资");
  EXPECT_EQ(board->dataArray()[1].comment, "回调关注") << "newest first under the pinned one";
  EXPECT_EQ(board->cellHeightArray().size(), 3u);
  auto* row = dynamic_cast<Quotation_HBCell*>(board->myTableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->from()->text(), QStringLiteral("来自 Android客户端"));
  // The service's 1704070920000 milliseconds are 1704070920 seconds. The expected text is
  // formatted here in local time too, so the check does not depend on the machine's time zone.
  EXPECT_EQ(row->time()->text(), QDateTime::fromSecsSinceEpoch(1704070920).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
  EXPECT_FALSE(board->noResultView()->isVisible());
  screenshot("comment-board");

  // An empty text is refused before anything is sent.
  board->send();
  testsupport::ui::settle();
  EXPECT_EQ(testsupport::ui::alertMessage(*window), QStringLiteral("评论内容不能为空!"));
  ASSERT_TRUE(testsupport::ui::tapAlertAction(*window, QStringLiteral("确定")));
  EXPECT_TRUE(server.requestsNamed("pl").empty());

  board->inputTextView()->typeText(QStringLiteral("新评论"));
  board->send();
  // The board schedules its refresh after a successful post, so a collected call means that the
  // post's round trip is over and its alert and request can be checked.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !scheduled.empty(); }, std::chrono::seconds(10)));
  testsupport::ui::settle();
  EXPECT_EQ(testsupport::ui::alertMessage(*window), QStringLiteral("发送评论成功!"));
  ASSERT_TRUE(testsupport::ui::tapAlertAction(*window, QStringLiteral("确定")));
  const auto posts = server.requestsNamed("pl");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].element("PLNR"), "新评论");
  EXPECT_EQ(posts[0].element("YHM"), "demo");
  EXPECT_EQ(posts[0].element("LX"), "1");
  EXPECT_TRUE(board->inputTextView()->text().isEmpty()) << "the field is emptied";
  EXPECT_EQ(delays, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1000)}));
  EXPECT_EQ(queries().size(), 1u) << "the refresh waits its second";
  // Runs the collected refresh by hand in place of the one-second wait. It should bring the three
  // first rows to four.
  scheduled.front()();
  ASSERT_TRUE(shows(4));
  // This is the time of row 1. The pinned row 0 has 1704070800000, and asking from there would
  // fetch rows the list already has.
  EXPECT_EQ(queries().back().element("SJ"), "1704070920000") << "the topmost unpinned row's time";
  EXPECT_EQ(board->dataArray()[1].comment, "新评论");

  board->queryMoreData();
  // The third query is counted when it reaches the server, which is before its answer is handled,
  // so the spinner has to be awaited as well.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return queries().size() == 3 && !board->isActivityIndicatorShown(); }));
  // The sign gives the direction: "20" asked for newer rows, "-20" asks for older ones.
  EXPECT_EQ(queries().back().element("SL"), "-20");
  // The pinned row is older still, at 1704070800000, but does not count as the end of the list.
  EXPECT_EQ(queries().back().element("SJ"), "1704070860000") << "the oldest unpinned row's time";
  EXPECT_EQ(board->dataArray().size(), 4u) << "nothing older";

  // Neither the pins code nor the session ID reaches the log.
  VelkLog::flush();
  // Reading comes after the flush above, because lines still waiting to be written would be
  // missing from the search.
  std::ifstream logFile(VelkLog::fileLogger().filePath());
  std::stringstream log;
  log << logFile.rdbuf();
  EXPECT_EQ(log.str().find("PINS-SECRET-77"), std::string::npos);
  EXPECT_EQ(log.str().find("SESSION-SECRET-88"), std::string::npos);
}

TEST_F(CommentBoardTest, ALongCommentBreaksWhereItsTextAllowsAndFitsItsRow) {
  // A line's worth of characters and a full stop: the stop must not stand alone.
  const QFontMetricsF metrics(platform::ui::systemFont(14.5));
  // The cast rounds down, so this many characters fit on one line and the full stop is the one too
  // many. With an advance of 14.5, for example, 305 / 14.5 gives 21.
  const int perLine = int((375 - 70) / metrics.horizontalAdvance(QStringLiteral("涨")));
  const QString text = QString(perLine, QChar(0x6DA8)) + QStringLiteral("。");
  // The time is later than those of the three prepared rows, which puts this comment at row 1,
  // right under the pinned one.
  comments.add("01", "0101", {"老王", text.toStdString(), 1704071000000, "1", false});
  open();
  ASSERT_TRUE(shows(4));
  auto* row = dynamic_cast<Quotation_HBCell*>(board->myTableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_NE(row, nullptr);
  auto* label = row->findChild<platform::ui::Label*>(QStringLiteral("userText"));
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(label->text(), text);
  const QStringList lines = label->displayedLines();
  ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
  // Breaking by width alone would leave the stop by itself on the second line. At least one
  // character has to move down with it.
  EXPECT_NE(lines.back(), QStringLiteral("。"));
  EXPECT_FALSE(label->isTextCut()) << "the row is as high as its lines";
}

TEST_F(CommentBoardTest, AnEmptyFirstAnswerShowsTheNoResultView) {
  // Built without the open() helper because this board needs a commodity for which the fixture
  // added no comments.
  board = std::make_shared<Quotation_HBVC>();
  board->setMarketID("02");
  board->setCommodityID("0201");
  pushScreen(board);
  // An empty list is also the state before any answer, so the test waits for the query and for the
  // end of the spinner rather than for a row count.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return queries().size() == 1 && !board->isActivityIndicatorShown(); }));
  EXPECT_TRUE(board->noResultView()->isVisible());
  screenshot("comment-board-empty");
}

TEST_F(CommentBoardTest, EmojiAreTakenOutAndTheEmojiKeyboardChangesNothing) {
  open();
  ASSERT_TRUE(shows(3));
  auto* field = board->inputTextView();
  field->typeText(QString::fromUtf8("好\xF0\x9F\x98\x80"));
  EXPECT_EQ(field->text(), QStringLiteral("好"));
  // The emoji takes two UTF-16 units, so the cursor stood at 3 before the removal. Left there, it
  // would point past the end of a text one character long.
  EXPECT_LE(field->textCursor().position(), 1);
  std::string language = "emoji";
  // The callback reads the variable by reference and is asked again while typing, so changing the
  // variable below is enough to switch the keyboard.
  board->setKeyboardLanguage([&] { return language; });
  field->typeText(QStringLiteral("看"));
  EXPECT_EQ(field->text(), QStringLiteral("好")) << "not even a key gets through";
  language = "zh-CN";
  field->typeText(QStringLiteral("看"));
  EXPECT_EQ(field->text(), QStringLiteral("好看"));
}

}  // namespace
