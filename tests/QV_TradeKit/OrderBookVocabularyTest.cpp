// The order-book modules' texts speak one vocabulary: an order opens by
// 订立, closes by 转让 (and turn-date turns by 调期), in every button, card,
// caption, badge, guide and query of the module's bundle. The list badges
// tell the order type by the option texts, so those must be the very words.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <optional>
#include <string>

#include "platform/ui/Bundle.h"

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
  const char* const kOtherWords[] = {"开仓", "平仓", "买开", "卖开", "买平", "卖平", "可开", "可平"};
  for (const char* bundle : {"QV_TimeBargainBundle.bundle", "QV_TurnDateBundle.bundle"}) {
    const auto texts = orderBookBundleTexts(bundle);
    ASSERT_GT(texts.size(), 100u) << bundle << ": its tables read";
    for (const auto& [key, text] : texts)
      for (const char* word : kOtherWords)
        EXPECT_FALSE(text.contains(QString::fromUtf8(word)))
            << bundle << " \"" << key.toStdString() << "\": " << text.toStdString();
  }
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
