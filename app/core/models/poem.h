#pragma once

#include "app/core/models/locale_item.h"
#include "app/core/models/poem_lines.h"
#include "app/core/models/poem_readings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmo {

// One poem of the corpus. Built once from JSON and never changed afterwards;
// copies share their text buffers.
struct Poem {
    QString id;
    QString slug;
    QString titleSc;
    QString titleTw;
    QString titleHk;
    QString authorSc;
    QString authorTc;
    // Next to the titles and authors: a search reads these of every poem.
    PoemLines linesSc;
    PoemLines linesTw;
    PoemLines linesHk;
    QString dynastySc;
    QString dynastyTc;
    QString form;
    QString theme = QStringLiteral("咏史抒怀");
    QString emotion = QStringLiteral("婉约柔情");
    QString source;
    QMap<QString, QString> translations;
    QMap<QString, QString> appreciation;
    // Readings in context; empty for corpora that carry none.
    PoemReadings readings;

    // Nothing when a value has the wrong type (the corpus then fails as a whole).
    static std::optional<Poem> fromJson(const QJsonObject& obj, QString* error = nullptr);

    // Titles and lines follow the locale's code, author and dynasty its script.
    QString titleFor(const LocaleItem& locale) const;
    QStringList linesFor(const LocaleItem& locale) const { return linesIn(locale).toList(); }
    const PoemLines& linesIn(const LocaleItem& locale) const;
    QString authorFor(const LocaleItem& locale) const;
    QString dynastyFor(const LocaleItem& locale) const;
    QString translationFor(const LocaleItem& locale) const;
    QString appreciationFor(const LocaleItem& locale) const;

    // True when key names this poem in a link: its slug, else its id, ignoring case.
    bool matchesKey(const QString& key) const;
};

struct CorpusParseResult {
    std::optional<QList<Poem>> poems; // nothing when the text is not a valid corpus
    QString error;
};

// A JSON array of poem objects, all or nothing, in file order.
CorpusParseResult parseCorpus(const QByteArray& utf8);
// A corpus from outside (downloaded, or cached from a download): as above,
// and every record must be one the reading screen can show (an id, a slug, a
// title and lines) with texts of sane length, or the whole corpus is refused.
CorpusParseResult parseReceivedCorpus(const QByteArray& utf8);

// The index of the first poem a link key names (slug first, then id), or -1.
qsizetype findPoemByKey(const QList<Poem>& poems, const QString& key);

} // namespace velmo
