// Every image the code asks the bundles for exists: the image names written
// in the sources of the frame, the shared views and the trade account
// manager, the tab items (and their selected forms) and the introduction
// pages at both screen sizes, each the size of its screen.

#include <gtest/gtest.h>

#include <QSize>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QV_FrameWork/Controller/Intro/Framework_IntroducePageVC.h"
#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Images.h"

namespace {

namespace fs = std::filesystem;

// The source folders and the bundles their images come from.
struct ImageSourceFolder {
  const char* folder;
  std::vector<const char*> bundles;
};

const std::vector<ImageSourceFolder>& imageSourceFolders() {
  static const std::vector<ImageSourceFolder> kFolders = {
      {"src/QV_FrameWork", {"Main.bundle"}},
      {"src/util", {"Main.bundle"}},
      {"src/QV_TradeManager", {"QV_TradeManagerBundle.bundle", "Main.bundle"}},
  };
  return kFolders;
}

fs::path imageNamesSourceRoot() {
  const char* root = std::getenv("VELK_SOURCE_DIR");
  return root ? fs::path(root) : fs::path();
}

std::string readImageNamesSource(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The image names a source asks for: PNG file names in string literals,
// names joined to a bundle's folder and names given to Bundle::image.
std::set<std::string> imageNamesIn(const std::string& source) {
  static const std::regex kPatterns[] = {
      std::regex(R"re("([A-Za-z0-9_-][A-Za-z0-9_@-]*\.png)")re"),
      std::regex(R"re(path\(\)\s*/\s*"([A-Za-z0-9_@-]+)")re"),
      std::regex(R"re(\.image\(\s*"([^"/]+)")re"),
  };
  std::set<std::string> names;
  for (const std::regex& pattern : kPatterns)
    for (std::sregex_iterator it(source.begin(), source.end(), pattern), end; it != end; ++it)
      names.insert((*it)[1].str());
  return names;
}

platform::ui::Image imageNamesImageOf(const char* bundle, const std::string& name) {
  return platform::ui::Image::fromFile(platform::ui::Bundle::named(bundle).path() / name);
}

TEST(ImageNames, EveryNameInTheSourcesIsInItsBundles) {
  ASSERT_FALSE(imageNamesSourceRoot().empty()) << "VELK_SOURCE_DIR is not set";
  std::size_t checked = 0;
  for (const ImageSourceFolder& folder : imageSourceFolders()) {
    for (const auto& entry : fs::recursive_directory_iterator(imageNamesSourceRoot() / folder.folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      for (const std::string& name : imageNamesIn(readImageNamesSource(entry.path()))) {
        bool found = false;
        for (const char* bundle : folder.bundles) found = found || !imageNamesImageOf(bundle, name).isNull();
        EXPECT_TRUE(found) << "\"" << name << "\" of " << entry.path().lexically_relative(imageNamesSourceRoot())
                           << " is in none of its bundles";
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 20u) << "the sources name fewer images than they do: is the pattern still right?";
}

TEST(ImageNames, EveryTabHasItsImageAndItsSelectedForm) {
  for (int index = 0; index < Framework_MainTabBarVC::kTabCount; ++index) {
    SCOPED_TRACE(index);
    const platform::ui::TabBarItem item = Framework_MainTabBarVC::makeTabItem(index);
    EXPECT_FALSE(item.image.isNull());
    EXPECT_FALSE(item.selectedImage.isNull());
    EXPECT_NE(item.image.toImage(), item.selectedImage.toImage()) << "the selected form looks the same";
  }
}

TEST(ImageNames, IntroductionPagesFitTheScreensTheyAreMadeFor) {
  for (const QSize screen : {QSize(375, 667), QSize(320, 480)}) {
    for (const std::string& name : Framework_IntroducePageVC::imageNamesForScreen(screen)) {
      SCOPED_TRACE(name);
      const platform::ui::Image page = imageNamesImageOf("Main.bundle", name);
      ASSERT_FALSE(page.isNull());
      EXPECT_EQ(page.size(), QSizeF(screen));
      EXPECT_EQ(page.scale(), 2.0) << "drawn for two pixels per point";
    }
  }
}

}  // namespace
