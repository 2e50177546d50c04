#pragma once

// Where a test writes what a person looks at afterwards (screenshots, logs):
// $VELK_ARTIFACT_DIR/<suite>.<test>/, by default <build>/artifacts/<suite>.<test>/,
// the same folders the end-to-end tests use.
//
//   const auto png = testsupport::writeArtifact(view.grab().toImage(), "bill-portrait");

#include <QImage>
#include <filesystem>
#include <string>

class QWidget;

namespace testsupport {

// The running test's artifact folder, created when missing.
std::filesystem::path artifactDir();
// Writes `image` as <artifactDir>/<name>.png and returns the file; an empty
// path when the image is null or cannot be written.
std::filesystem::path writeArtifact(const QImage& image, const std::string& name);
// Grabs `widget` as it is drawn now and writes it as an artifact named
// `fileName` (".png" may be given); the picture, or a null image when it
// could not be written.
QImage saveScreenshot(QWidget* widget, const std::string& fileName);

}  // namespace testsupport
