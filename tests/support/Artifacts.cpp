#include "support/Artifacts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

std::filesystem::path artifactDir() {
  std::filesystem::path base = VELK_ARTIFACT_DEFAULT_DIR;
  if (const char* dir = std::getenv("VELK_ARTIFACT_DIR"); dir && *dir) base = dir;
  std::string test = "outside-a-test";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    test = std::string(info->test_suite_name()) + "." + info->name();
  const std::filesystem::path folder = base / test;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::filesystem::path writeArtifact(const QImage& image, const std::string& name) {
  if (image.isNull()) return {};
  const std::filesystem::path file = artifactDir() / (name + ".png");
  return image.save(QString::fromStdString(file.string()), "PNG") ? file : std::filesystem::path();
}

}  // namespace testsupport
