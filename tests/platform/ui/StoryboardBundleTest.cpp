// Storyboard lookup and segues; bundle strings and images.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <fstream>

#include "platform/foundation/Paths.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace {

using namespace platform::ui;
namespace fs = std::filesystem;

// --- Storyboard ----------------------------------------------------------------------

class ListScreen : public ViewController {
 public:
  // Stands for the row picked in the list; prepareForSegue hands it to the detail screen.
  std::string chosen = "row 3";
  // One entry for each segue prepared, with " from self" added when the screen passed itself as
  // the sender.
  std::vector<std::string> prepared;

 protected:
  // Defined after DetailScreen, because the cast in its body needs that class complete.
  void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;
};

class DetailScreen : public ViewController {
 public:
  std::string item;
  // A copy of item taken when the view loads. Had the segue prepared the screen too late, this
  // would be empty although item itself was right.
  std::string itemAtLoad;

 protected:
  void viewDidLoad() override { itemAtLoad = item; }
};

void ListScreen::prepareForSegue(StoryboardSegue& segue, QObject* sender) {
  prepared.push_back(segue.identifier() + (sender == this ? " from self" : ""));
  // Checked inside the callback, so it holds for whichever segue a test performs.
  EXPECT_EQ(&segue.source(), this);
  // The help screen is a plain ViewController, so the cast gives null and it gets no item.
  if (auto detail = std::dynamic_pointer_cast<DetailScreen>(segue.destination())) detail->item = chosen;
}

class StoryboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory asks for "Test_ListVC" when it runs, so registering that screen afterwards is
    // enough. The list thus comes wrapped in a navigation controller from the initial screen, or
    // bare when asked for by its identifier.
    Storyboard::registerScreen("Test_ListStoryboard", "Test_NavigationController", [] {
      return std::make_shared<NavigationController>(
          Storyboard("Test_ListStoryboard").instantiateViewControllerWithIdentifier("Test_ListVC"));
    });
    Storyboard::registerScreen("Test_ListStoryboard", "Test_ListVC", [] { return std::make_shared<ListScreen>(); });
    Storyboard::registerScreen("Test_ListStoryboard", "Test_DetailVC",
                               [] { return std::make_shared<DetailScreen>(); });
    // This storyboard gets no initial screen, and a test below relies on that.
    Storyboard::registerScreen("Test_OtherStoryboard", "Test_HelpVC", [] { return std::make_shared<ViewController>(); });
    Storyboard::setInitialScreen("Test_ListStoryboard", "Test_NavigationController");
    Storyboard::registerSegue("Test_ListStoryboard", "Test_ListVC", "detailSegue", {.destination = "Test_DetailVC"});
    // Same destination as detailSegue but presented, so the two differ in how the screen is shown
    // and not in how it is made.
    Storyboard::registerSegue("Test_ListStoryboard", "Test_ListVC", "modalSegue",
                              {.destination = "Test_DetailVC", .kind = SegueKind::Present, .animated = false});
    // The empty source makes the segue available to all scenes of this storyboard. The destination
    // is looked up in the other storyboard, which is named because it is not the source's own.
    Storyboard::registerSegue("Test_ListStoryboard", "", "helpSegue",
                              {.destination = "Test_HelpVC", .destinationStoryboard = "Test_OtherStoryboard"});
  }
  // The registry is static, so both names go, or the screens would be found by later tests.
  void TearDown() override {
    Storyboard::unregister("Test_ListStoryboard");
    Storyboard::unregister("Test_OtherStoryboard");
    testsupport::ui::settle();
  }
};

TEST_F(StoryboardTest, ScreensAreFoundByStoryboardAndIdentifier) {
  auto initial = Storyboard("Test_ListStoryboard").instantiateInitialViewController();
  // nav and list are plain pointers into what initial owns; they stay valid while it is held.
  auto* nav = dynamic_cast<NavigationController*>(initial.get());
  ASSERT_NE(nav, nullptr);
  auto* list = dynamic_cast<ListScreen*>(nav->topViewController());
  ASSERT_NE(list, nullptr);
  // Instantiating a screen marks it with where it came from. A controller made by hand has no such
  // origin, and a segue asked of it fails, as the next test shows.
  EXPECT_EQ(list->storyboardName(), "Test_ListStoryboard");
  EXPECT_EQ(list->storyboardIdentifier(), "Test_ListVC");

  // Every call makes a new screen.
  auto one = Storyboard("Test_ListStoryboard").instantiate<DetailScreen>("Test_DetailVC");
  auto two = Storyboard("Test_ListStoryboard").instantiate<DetailScreen>("Test_DetailVC");
  ASSERT_TRUE(one && two);
  EXPECT_NE(one, two);

  // A failed lookup answers null and does not throw, whether the identifier or the storyboard is
  // unknown, no initial screen is set, or the screen is of another class than the one asked for.
  EXPECT_EQ(Storyboard("Test_ListStoryboard").instantiateViewControllerWithIdentifier("nope"), nullptr);
  EXPECT_EQ(Storyboard("No_Such_Storyboard").instantiateInitialViewController(), nullptr);
  EXPECT_EQ(Storyboard("Test_OtherStoryboard").instantiateInitialViewController(), nullptr);  // none set
  EXPECT_EQ(Storyboard("Test_ListStoryboard").instantiate<ListScreen>("Test_DetailVC"), nullptr);  // other class
  EXPECT_TRUE(Storyboard::exists("Test_OtherStoryboard"));
}

TEST_F(StoryboardTest, SegueMakesTheDestinationPreparesItThenShowsIt) {
  Window window;
  auto root = Storyboard("Test_ListStoryboard").instantiateInitialViewController();
  window.setRootViewController(root);
  window.makeKeyAndVisible();
  auto* nav = dynamic_cast<NavigationController*>(root.get());
  auto* list = dynamic_cast<ListScreen*>(nav->topViewController());

  ASSERT_TRUE(list->performSegueWithIdentifier("detailSegue", list));
  // The stack changes within the call, so the new top can be read at once without running the
  // event loop.
  auto* detail = dynamic_cast<DetailScreen*>(nav->topViewController());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->itemAtLoad, "row 3");  // prepared before its view loaded
  EXPECT_EQ(list->prepared, (std::vector<std::string>{"detailSegue from self"}));
  // Back to the list, so that the following segues start from it again.
  nav->popViewController(false);

  // A present segue; a segue shared by every scene, into another storyboard.
  ASSERT_TRUE(list->performSegueWithIdentifier("modalSegue"));
  EXPECT_NE(dynamic_cast<DetailScreen*>(window.topPresentedViewController()), nullptr);
  // Called on the list, which did the presenting; the help segue then pushes onto a stack with
  // nothing in front of it.
  list->dismissViewController(false);
  ASSERT_TRUE(list->performSegueWithIdentifier("helpSegue"));
  EXPECT_EQ(nav->topViewController()->storyboardIdentifier(), "Test_HelpVC");

  // An identifier that is not registered answers false and does not throw.
  EXPECT_FALSE(list->performSegueWithIdentifier("unknownSegue"));
  auto loose = std::make_shared<ViewController>();  // not from a storyboard
  EXPECT_FALSE(loose->performSegueWithIdentifier("detailSegue"));
}

// The list is the window's root with no navigation controller around it. The same detailSegue that
// pushes in the test above then falls back to presenting.
TEST_F(StoryboardTest, ShowSegueWithoutNavigationPresents) {
  Window window;
  auto list = Storyboard("Test_ListStoryboard").instantiate<ListScreen>("Test_ListVC");
  window.setRootViewController(list);
  window.makeKeyAndVisible();
  ASSERT_TRUE(list->performSegueWithIdentifier("detailSegue"));
  EXPECT_NE(dynamic_cast<DetailScreen*>(list->presentedViewController()), nullptr);
}

// --- Bundle ----------------------------------------------------------------------------

class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test's body, so no test goes on without its
    // folder.
    ASSERT_TRUE(dir.isValid());
    // The folder's name matters: the faults and the missing keys are reported under
    // "Sample.bundle".
    folder = fs::path(dir.path().toStdString()) / "Sample.bundle";
    // Made here because writing a file does not create the folder it goes into.
    fs::create_directories(folder / "icons");
    // Bundle keeps what it has read across objects, so each test starts and ends with an empty
    // cache.
    Bundle::clearCache();
  }
  void TearDown() override { Bundle::clearCache(); }

  // Replaces a file of the same name, and binary mode keeps the bytes exactly as given.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  // side is in pixels, not points, and the name's suffix picks the format. A failed save marks the
  // test as failed but returns from this helper only, not from the test.
  void writeImage(const std::string& name, int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString((folder / name).string())));
  }

  QTemporaryDir dir;
  fs::path folder;
};

TEST_F(BundleTest, StringsAreFoundAndAMissingKeyIsToldApart) {
  // One key for each case: a text, a text of no length, and a value that is not a text. The last
  // counts as missing.
  write("strings.json", R"({"promptInfo": "提示", "empty": "", "number": 5})");
  Bundle bundle(folder);
  EXPECT_EQ(bundle.localizedString("promptInfo"), std::optional<std::string>("提示"));
  EXPECT_EQ(bundle.localizedString("empty"), std::optional<std::string>(""));  // present, empty
  EXPECT_EQ(bundle.localizedString("missing"), std::nullopt);
  EXPECT_EQ(bundle.localizedString("number"), std::nullopt);  // not a text
  EXPECT_EQ(bundle.text("promptInfo"), "提示");
  EXPECT_EQ(bundle.text("missing"), "missing");  // the phone's lookup answers the key
  EXPECT_EQ(bundle.localizedString("missing").value_or(""), "");
}

TEST_F(BundleTest, ScreenGroupTablesAddTextsAndAKeyGivenTwiceIsAFault) {
  write("strings.json", R"({"title": "主", "shared": "main", "twice": "1", "twice": "2"})");
  write("strings.logon.json", R"({"logonTitle": "登录", "shared": "logon"})");
  write("strings.center.json", R"({"centerTitle": "中心", "number": 5})");
  // The name does not end in .json, so the file is not read: "stale" stays missing and its second
  // "title" causes no fault.
  write("strings.json.bak", R"({"stale": "x", "title": "old"})");
  Bundle bundle(folder);
  EXPECT_EQ(bundle.localizedString("logonTitle"), std::optional<std::string>("登录"));
  EXPECT_EQ(bundle.localizedString("centerTitle"), std::optional<std::string>("中心"));
  EXPECT_EQ(bundle.localizedString("shared"), std::optional<std::string>("main")) << "the first text stays";
  EXPECT_EQ(bundle.localizedString("stale"), std::nullopt);
  // The faults follow the order of reading, not of writing: strings.json first, then center before
  // logon. That is also why the main table's "shared" wins over the one in the logon table.
  const std::vector<std::string> faults = bundle.tableFaults();
  ASSERT_EQ(faults.size(), 3u) << testing::PrintToString(faults);
  EXPECT_NE(faults[0].find("Sample.bundle/strings.json: \"twice\" is defined twice in the file"), std::string::npos);
  EXPECT_NE(faults[1].find("strings.center.json: the value of \"number\" is not a text"), std::string::npos);
  EXPECT_NE(faults[2].find("strings.logon.json: \"shared\" is defined twice in the bundle"), std::string::npos);
}

TEST_F(BundleTest, EveryKeyAskedForAndMissingIsRecordedOnce) {
  write("strings.json", R"({"promptInfo": "提示"})");
  Bundle bundle(folder);
  // The record is static and shared by all bundles, so it is emptied before the test asks for
  // anything.
  Bundle::takeMissingKeys();  // what other tests of the program asked
  EXPECT_EQ(bundle.text("promptInfo"), "提示");
  EXPECT_EQ(bundle.text("oneOrder_name"), "oneOrder_name");
  // Both lookups record a miss, although one answers the key and the other nothing.
  EXPECT_EQ(bundle.localizedString("conDate"), std::nullopt);
  bundle.text("oneOrder_name");
  // The key exists in Sample.bundle, yet it is missing here: the record goes by bundle and key
  // together.
  Bundle(folder / "absent.bundle").text("promptInfo");
  // In the order of first asking. "oneOrder_name" was asked for twice and stands once.
  const std::vector<Bundle::MissingKey> expected = {
      {"Sample.bundle", "oneOrder_name"}, {"Sample.bundle", "conDate"}, {"absent.bundle", "promptInfo"}};
  EXPECT_EQ(Bundle::takeMissingKeys(), expected);
  EXPECT_TRUE(Bundle::takeMissingKeys().empty()) << "taken once";
  bundle.text("conDate");
  EXPECT_EQ(Bundle::takeMissingKeys(), (std::vector<Bundle::MissingKey>{{"Sample.bundle", "conDate"}}))
      << "recorded again after a take";
}

TEST_F(BundleTest, UnreadableTablesMeanEveryKeyIsMissing) {
  for (const std::string broken : {"not json", "[\"a\", \"b\"]", ""}) {
    SCOPED_TRACE(broken);
    // The passes write to the same path, so without this a later one could be answered from what
    // an earlier one read.
    Bundle::clearCache();
    write("strings.json", broken);
    // The array contains the text "a", but elements are not keys: a table has to be a JSON object.
    EXPECT_EQ(Bundle(folder).localizedString("a"), std::nullopt);
  }
  EXPECT_EQ(Bundle(folder / "absent.bundle").localizedString("a"), std::nullopt);
  EXPECT_FALSE(Bundle(folder / "absent.bundle").exists());
}

TEST_F(BundleTest, ImagesPreferTheDoubleScaleFileAndDrawingsTheirDrawingScale) {
  writeImage("zixuan.png", 20);
  writeImage("zixuan@2x.png", 40);
  writeImage("close.png", 30);
  writeImage("icons/jiaoyi@2x.png", 50);
  // A drawing answers for its PNG name, rendered at two pixels per point.
  write("mark.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' width='22' height='16'><rect width='22' height='16'/></svg>");
  Bundle bundle(folder);

  struct Case {
    const char* name;
    QSize points;
    double ratio;
  };
  // Points are pixels divided by the ratio: zixuan takes its 40 pixel file for 20 points, jiaoyi
  // has 50 for 25, and close, with no @2x file, keeps 30 at ratio 1. The drawing's 22 by 16 points
  // make 44 by 32 pixels.
  for (const Case& c : {Case{"zixuan", {20, 20}, 2.0}, Case{"zixuan.png", {20, 20}, 2.0},
                        Case{"close", {30, 30}, 1.0}, Case{"icons/jiaoyi.png", {25, 25}, 2.0},
                        Case{"mark.png", {22, 16}, 2.0}, Case{"mark", {22, 16}, 2.0}}) {
    SCOPED_TRACE(c.name);
    const QPixmap image = bundle.image(c.name);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.deviceIndependentSize().toSize(), c.points);
    EXPECT_EQ(image.devicePixelRatio(), c.ratio);
  }
  EXPECT_TRUE(bundle.image("missing").isNull());
  // close.png does exist at the end of this path, so null here means that the way through ".." is
  // refused, not that the file is absent.
  EXPECT_TRUE(bundle.image("../Sample.bundle/close").isNull());  // stays inside the bundle
  // With std::filesystem, joining an absolute name drops the folder before it, so such a name has
  // to be turned away by itself.
  EXPECT_FALSE(bundle.pathForResource("/etc/passwd").has_value());
  EXPECT_TRUE(bundle.pathForResource("close.png").has_value());
  EXPECT_EQ(bundle.pathForResource("mark.jpg"), folder / "mark.svg") << "a drawing answers for its JPEG name too";
}

// The tables the client ships: every bundle's texts read without a fault.
TEST(BundleResources, EveryShippedBundleHasSoundTables) {
  int bundles = 0;
  for (const auto& entry : fs::directory_iterator(platform::paths::resources())) {
    if (entry.path().extension() != ".bundle") continue;
    ++bundles;
    // Names the bundle in a failure, as the loop runs over many.
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(Bundle(entry.path()).tableFaults(), std::vector<std::string>());
  }
  // Without a lower limit the test would pass on a folder that holds no bundles at all.
  EXPECT_GE(bundles, 10);
}

// named() takes a bare folder name and looks under the resource folder, which is how the screen
// flow test gets its texts; main() is Main.bundle in the same place.
TEST(BundleResources, ModuleBundlesLiveUnderTheResourceFolder) {
  const Bundle bundle = Bundle::named("TestBundle.bundle");
  EXPECT_EQ(bundle.path(), platform::paths::resources() / "TestBundle.bundle");
  EXPECT_EQ(bundle.text("promptInfo"), "提示");
  EXPECT_EQ(Bundle::main().path(), platform::paths::resources() / "Main.bundle");
}

}  // namespace
