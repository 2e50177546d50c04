// The order-book modules' texts speak one vocabulary: an order opens by
// 订立, closes by 转让 (and turn-date turns by 调期), in every button, card,
// caption, badge, guide and query of the module's bundle, and in every text
// their code (and the kit's) spells out. The list badges tell the order type
// by the option texts, so those must be the very words.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/ui/Bundle.h"
#include "support/OrderBookWords.h"

namespace {

// Every text of a bundle's string tables, by key.
std::map<QString, QString> orderBookBundleTexts(const char* bundleName) {
  const platform::ui::Bundle bundle = platform::ui::Bundle::named(bundleName);
  std::map<QString, QString> texts;
  const QDir folder(QString::fromStdString(bundle.path().string()));
  for (const QString& name : folder.entryList({QStringLiteral("strings*.json")}, QDir::Files)) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = table.begin(); it != table.end(); ++it) texts[it.key()] = it.value().toString();
  }
  return texts;
}

TEST(OrderBookVocabulary, NoTextNamesAnOrderTypeByOpeningOrClosingAPosition) {
  for (const char* bundle : {"QV_TimeBargainBundle.bundle", "QV_TurnDateBundle.bundle"}) {
    const auto texts = orderBookBundleTexts(bundle);
    ASSERT_GT(texts.size(), 100u) << bundle << ": its tables read";
    for (const auto& [key, text] : texts)
      EXPECT_EQ(testsupport::orderBookOtherWordIn(text), std::nullopt)
          << bundle << " \"" << key.toStdString() << "\": " << text.toStdString();
  }
}

// Titles, buttons and captions the code builds (a card titled with a
// button's text and "确认", say) never spell the other words out either.
TEST(OrderBookVocabulary, NoSourceOfTheModulesOrTheirKitSpellsTheOtherWords) {
  const char* root = std::getenv("VELK_SOURCE_DIR");
  ASSERT_TRUE(root && *root) << "VELK_SOURCE_DIR is not set";
  std::size_t read = 0;
  for (const char* folder : {"src/QV_TimeBargain", "src/QV_TurnDate", "src/QV_TradeKit"}) {
    QDirIterator files(QDir(QString::fromUtf8(root)).filePath(QString::fromUtf8(folder)),
                       {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
      ++read;
      int line = 0;
      for (const QByteArray& text : file.readAll().split('\n')) {
        ++line;
        EXPECT_EQ(testsupport::orderBookOtherWordIn(QString::fromUtf8(text)), std::nullopt)
            << file.fileName().toStdString() << ":" << line;
      }
    }
  }
  EXPECT_GT(read, 100u) << "the sources read";
}

TEST(OrderBookVocabulary, TheOptionTextsAreTheWordsTheBadgesTellTheTypeBy) {
  struct Case {
    const char* bundle;
    const char* key;
    const char* text;
  };
  for (const Case& c : {Case{"QV_TimeBargainBundle.bundle", "buyFlag", "买入"},
                        Case{"QV_TimeBargainBundle.bundle", "sellFlag", "卖出"},
                        Case{"QV_TimeBargainBundle.bundle", "orderType1", "订立"},
                        Case{"QV_TimeBargainBundle.bundle", "orderType2", "转让"},
                        Case{"QV_TurnDateBundle.bundle", "buyFlag", "买入"},
                        Case{"QV_TurnDateBundle.bundle", "sellFlag", "卖出"},
                        Case{"QV_TurnDateBundle.bundle", "orderType1", "订立"},
                        Case{"QV_TurnDateBundle.bundle", "orderType2", "转让"},
                        Case{"QV_TurnDateBundle.bundle", "orderType3", "调期"}})
    EXPECT_EQ(platform::ui::Bundle::named(c.bundle).localizedString(c.key), std::optional<std::string>(c.text))
        << c.bundle << " " << c.key;
}

}  // namespace
