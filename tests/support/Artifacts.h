#pragma once

// Where screen tests write what a person looks at (screenshots): the folder
// named by VELK_ARTIFACT_DIR, else <build>/artifacts beside the test
// programs' folder, in a subfolder per test program.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <string>

namespace testsupport {

inline QString artifactPath(const QString& fileName) {
  QString root;
  if (const char* dir = std::getenv("VELK_ARTIFACT_DIR"); dir && *dir) root = QString::fromLocal8Bit(dir);
  else root = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../artifacts"));
  QDir folder(QDir(root).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
  folder.mkpath(QStringLiteral("."));
  return QDir::cleanPath(folder.filePath(fileName));
}

// Grabs `widget` as it is drawn now and writes it as artifactPath(fileName);
// the picture, or a null image when it could not be written.
inline QImage saveScreenshot(QWidget* widget, const QString& fileName) {
  if (!widget) return {};
  const QImage shot = widget->grab().toImage();
  return shot.save(artifactPath(fileName)) ? shot : QImage();
}

}  // namespace testsupport
