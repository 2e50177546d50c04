/*
 * Picks a folder for the running test and saves pictures into it as PNG files; a screenshot is a
 * widget grab handed to the same writer.
 */
#include "support/Artifacts.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>

namespace testsupport {

std::filesystem::path artifactDir() {
  std::filesystem::path base = VELK_ARTIFACT_DEFAULT_DIR;
  // An unset or empty variable keeps the build's default folder.
  if (const char* dir = std::getenv("VELK_ARTIFACT_DIR"); dir && *dir) base = dir;
  std::string test = "outside-a-test";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    test = std::string(info->test_suite_name()) + "." + info->name();
  const std::filesystem::path folder = base / test;
  // With an error code the call doesn't throw; if the folder can't be made, the later save fails
  // and gives an empty path.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::filesystem::path writeArtifact(const QImage& image, const std::string& name) {
  if (image.isNull()) return {};
  const std::filesystem::path file = artifactDir() / (name + ".png");
  return image.save(QString::fromStdString(file.string()), "PNG") ? file : std::filesystem::path();
}

QImage saveScreenshot(QWidget* widget, const std::string& fileName) {
  if (!widget) return {};
  std::string name = fileName;
  // The writer adds ".png" itself, so "bill.png" is cut to "bill" first.
  if (name.size() > 4 && name.ends_with(".png")) name.resize(name.size() - 4);
  const QImage shot = widget->grab().toImage();
  return writeArtifact(shot, name).empty() ? QImage() : shot;
}

}  // namespace testsupport
